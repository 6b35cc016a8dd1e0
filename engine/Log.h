#ifndef VORN_LOG_H
#define VORN_LOG_H

#include <fstream>
#include <string>

#include "Singleton.h"

enum LogTarget
{
  LogToApplication = 1, // "applog.txt" and the console
  LogToClient = 2,      // "clntlog.txt"
  LogToServer = 4,      // "srvrlog.txt"
  LogToDialog = 8,      // a message box captioned "Message"
};

enum LogMessageId
{
  LogMsgLiveObject = 1,
  LogMsgSubsystemInitFailed = 8,
  LogMsgVideoModeFailed = 9,
  LogMsgProfileTotal = 10,
  LogMsgProfileHeader = 11,
  LogMsgProfileLine = 12,
};

// The engine's log: lines to any mix of targets, from a format or from a numbered template.
// Never destroyed in the game, so every line is flushed as it is written.
class CLog : public CSingleton<CLog>
{
public:
  static const int maxMessages = 256;
  static const int maxLineLength = 1023;

  CLog() = default;

  // Opens and empties the three files, then loads the templates; false only if that fails.
  bool OpenFiles();
  // Loads templates from id 0 up to the first one missing; the rest stay empty.
  bool LoadMessageTemplates();

  // Writes one line, cut at 1023 characters; returns the message box's button when it is shown.
  int WriteText(int targets, const char* format, ...) __attribute__((format(printf, 3, 4)));
  // The same for template messageId (0 to 255); the result is written as it is, never reformatted.
  int WriteMessage(int targets, int messageId, ...);

  const std::string& GetMessageTemplate(int messageId) const;

private:
  int WriteLine(int targets, const char* text);

  std::ofstream applicationFile;
  std::ofstream clientFile;
  std::ofstream serverFile;
  std::string messageTemplates[maxMessages];
};

#endif
