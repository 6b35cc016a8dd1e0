/*
 * Tests for the CLog singleton, which writes a line to its application, client and server files,
 * the console or standard error, as picked by a bit mask of targets. Each test makes the log with
 * `new CLog` and calls OpenFiles, which empties the three files, then writes through WriteText or
 * WriteMessage and reads the files back. The fixture keeps a scratch working directory for the
 * files and destroys the log after each test. Formatting, cutting of long lines, the template
 * table, the dialog target, lines reaching the files without a clean shutdown, and fatal ids are
 * all covered.
 */
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Log.h"
#include "TestSupport.h"

namespace
{
// The ScopedWorkDir member is built before SetUp and destroyed after TearDown, so the log opens
// and closes its files inside the scratch directory.
class LogTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // The pointer is not kept: Instance reaches the object, and DestroyInstance in TearDown
    // deletes it.
    new CLog;
    ASSERT_TRUE(CLog::Instance().OpenFiles());
  }
  void TearDown() override { CLog::DestroyInstance(); }

  ScopedWorkDir workDir;
};

// A plain test rather than the fixture, so the files can be filled before any log opens them;
// OpenFiles must then truncate each of the three.
TEST(LogFilesTest, OpeningEmptiesAllThreeFiles)
{
  ScopedWorkDir workDir;
  for (const char* name : {"applog.txt", "clntlog.txt", "srvrlog.txt"})
    WriteWholeFile(name, "an earlier run\n");
  new CLog;
  EXPECT_TRUE(CLog::Instance().OpenFiles());
  for (const char* name : {"applog.txt", "clntlog.txt", "srvrlog.txt"})
    EXPECT_EQ(ReadWholeFile(name), "") << name;
  CLog::DestroyInstance();
}

// Only LogToApplication echoes the line to standard output, a mask of 0 writes nowhere, and a
// combined mask writes to each chosen file.
TEST_F(LogTest, TargetsChooseTheFilesAndTheConsole)
{
  const struct
  {
    int targets;
    const char* app;
    const char* client;
    const char* server;
    const char* console;
  } cases[] = {
      {0, "", "", "", ""},
      {LogToApplication, "line\n", "", "", "line\n"},
      {LogToClient, "", "line\n", "", ""},
      {LogToServer, "", "", "line\n", ""},
      {LogToApplication | LogToClient, "line\n", "line\n", "", "line\n"},
  };
  // The log made in the last pass stays open and is destroyed by TearDown.
  for (const auto& c : cases)
  {
    CLog::DestroyInstance(); // a fresh log empties the files for each case
    new CLog;
    CLog::Instance().OpenFiles();
    testing::internal::CaptureStdout();
    // WriteText returns 0 for file and console targets; the dialog target returns 1.
    EXPECT_EQ(CLog::Instance().WriteText(c.targets, "%s", "line"), 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.console) << c.targets;
    EXPECT_EQ(ReadWholeFile("applog.txt"), c.app) << c.targets;
    EXPECT_EQ(ReadWholeFile("clntlog.txt"), c.client) << c.targets;
    EXPECT_EQ(ReadWholeFile("srvrlog.txt"), c.server) << c.targets;
  }
}

// 2000 characters go in; the text is cut to 1023 and the newline is added, so each file holds 1024
// bytes.
TEST_F(LogTest, LongTextIsCutAt1023Characters)
{
  const std::string longText(2000, 'x');
  CLog::Instance().WriteText(LogToClient, "%s", longText.c_str());
  // The template text plus the long argument is cut the same way, so the server line also ends at
  // 1024 bytes with its newline.
  CLog::Instance().WriteMessage(LogToServer, LogMsgVideoModeFailed, 1, 2, 3, longText.c_str());
  EXPECT_EQ(ReadWholeFile("clntlog.txt"), std::string(1023, 'x') + "\n");
  const std::string server = ReadWholeFile("srvrlog.txt");
  EXPECT_EQ(server.size(), 1024u);
  EXPECT_EQ(server.back(), '\n');
}

// The conversions inside the argument must appear literally, so the argument is copied as text and
// only the template is used as a format.
TEST_F(LogTest, PercentInsideAnArgumentIsWrittenUnchanged)
{
  const char* sdlError = "100% broken: %s %d %n";
  CLog::Instance().WriteMessage(LogToClient, LogMsgSubsystemInitFailed, "Video", sdlError);
  const std::string line = ReadWholeFile("clntlog.txt");
  EXPECT_NE(line.find("Video"), std::string::npos);
  EXPECT_NE(line.find(sdlError), std::string::npos) << line;
}

TEST_F(LogTest, TemplatesZeroToTwelveAreLoadedAndTheRestStayEmpty)
{
  EXPECT_FALSE(CLog::Instance().GetMessageTemplate(0).empty());
  for (int id : {LogMsgLiveObject, LogMsgSubsystemInitFailed, LogMsgVideoModeFailed, LogMsgProfileTotal,
                 LogMsgProfileHeader, LogMsgProfileLine})
    EXPECT_FALSE(CLog::Instance().GetMessageTemplate(id).empty()) << id;
  // Ids 13 up to maxMessages have no template text.
  for (int id = 13; id < CLog::maxMessages; ++id)
    EXPECT_TRUE(CLog::Instance().GetMessageTemplate(id).empty()) << id;
  // Id 200 lies inside the table but has no template, so the written line is just its newline.
  CLog::Instance().WriteMessage(LogToClient, 200);
  EXPECT_EQ(ReadWholeFile("clntlog.txt"), "\n");
}

TEST_F(LogTest, VideoModeTemplateCarriesTheAskedModeAndSdlText)
{
  // Only the presence of each value is checked, so the template's wording may change without
  // breaking the test.
  CLog::Instance().WriteMessage(LogToClient, LogMsgVideoModeFailed, 1024, 600, 16, "No video mode large enough");
  const std::string line = ReadWholeFile("clntlog.txt");
  for (const char* part : {"1024", "600", "16", "No video mode large enough"})
    EXPECT_NE(line.find(part), std::string::npos) << part;
}

TEST_F(LogTest, DialogTargetShowsTheTextOnStandardErrorWithoutBlocking)
{
  testing::internal::CaptureStderr();
  // The dialog target writes "[Message] " and the text to standard error and returns at once.
  EXPECT_EQ(CLog::Instance().WriteText(LogToDialog, "press %s", "OK"), 1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "[Message] press OK\n");
}

TEST_F(LogTest, EveryLineIsInItsFileWhenTheProcessEndsWithoutDestroyingTheLog)
{
  // The block runs in a child process and std::_Exit skips destructors and exit handlers, so the
  // lines reach the files only if each write is flushed at once.
  EXPECT_EXIT(
      {
        CLog::Instance().WriteText(LogToApplication | LogToClient | LogToServer, "last words");
        std::_Exit(3);
      },
      ::testing::ExitedWithCode(3), "");
  for (const char* name : {"applog.txt", "clntlog.txt", "srvrlog.txt"})
    EXPECT_EQ(ReadWholeFile(name), "last words\n") << name;
}

TEST_F(LogTest, MessageIdOutsideTheTableIsFatal)
{
  // Id 256 lies past the table and must abort with this message rather than read beyond it.
  EXPECT_DEATH(CLog::Instance().WriteMessage(LogToClient, 256), "log message id out of range");
}
} // namespace
