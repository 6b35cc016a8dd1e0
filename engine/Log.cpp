/*
 * Writes lines to a bitmask of targets: three files, the console and a dialog. OpenFiles must run
 * first; it truncates the files and fills the template table that WriteMessage formats from.
 */
#include "Log.h"

#include <cstdarg>
#include <cstdio>

#include "Console.h"
#include "Platform.h"

bool CLog::OpenFiles()
{
  // Each run starts the three files empty.
  applicationFile.open("applog.txt", std::ios::out | std::ios::trunc);
  clientFile.open("clntlog.txt", std::ios::out | std::ios::trunc);
  serverFile.open("srvrlog.txt", std::ios::out | std::ios::trunc);
  if (!LoadMessageTemplates())
  {
    PrintLine("Couldn't load Log Strings");
    return false;
  }
  return true;
}

bool CLog::LoadMessageTemplates()
{
  char buffer[maxLineLength + 1];
  for (int id = 0; id < maxMessages; ++id)
  {
    // Loading stops at the first id that is not found; the later ids keep empty templates, and the
    // result is true however many loaded.
    if (!LoadEngineString(id, buffer, sizeof(buffer)))
      break;
    messageTemplates[id] = buffer;
  }
  return true;
}

int CLog::WriteText(int targets, const char* format, ...)
{
  char text[maxLineLength + 1];
  va_list args;
  va_start(args, format);
  // Text past 1023 characters is cut off, and the buffer stays terminated.
  std::vsnprintf(text, sizeof(text), format, args);
  va_end(args);
  return WriteLine(targets, text);
}

int CLog::WriteMessage(int targets, int messageId, ...)
{
  VORN_ASSERT(messageId >= 0 && messageId < maxMessages, "log message id out of range");
  char text[maxLineLength + 1];
  va_list args;
  va_start(args, messageId);
  // The template is the format, so the arguments must match its conversions.
  std::vsnprintf(text, sizeof(text), messageTemplates[messageId].c_str(), args);
  va_end(args);
  return WriteLine(targets, text);
}

const std::string& CLog::GetMessageTemplate(int messageId) const
{
  VORN_ASSERT(messageId >= 0 && messageId < maxMessages, "log message id out of range");
  return messageTemplates[messageId];
}

int CLog::WriteLine(int targets, const char* text)
{
  // For example, LogToApplication | LogToServer, which is 5, writes applog.txt, the console and
  // srvrlog.txt.
  if (targets & LogToApplication)
  {
    applicationFile << text << '\n' << std::flush;
    PrintLine(text);
  }
  if (targets & LogToClient)
    clientFile << text << '\n' << std::flush;
  if (targets & LogToServer)
    serverFile << text << '\n' << std::flush;
  // The dialog comes last, so the files hold the line before the box appears; the box's result is
  // returned.
  if (targets & LogToDialog)
    return ShowMessageBox("Message", text);
  return 0;
}
