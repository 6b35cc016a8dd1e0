#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "Harness.h"

namespace
{
const int startTimeoutMs = 60000;

class StartupTest : public ::testing::TestWithParam<const char*>
{
};

// The frame loop runs until the player quits, so the harness ends the program once it is up.
TEST_P(StartupTest, PrintsItsStartLinesEmptiesItsLogsAndKeepsRunning)
{
  XServer server(800, 600);
  ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
  RunFolder folder;
  for (const char* log : {"applog.txt", "clntlog.txt", "srvrlog.txt"})
    folder.WriteFile(log, "left over from an earlier run\n");

  GameProcess game(server, folder, GetParam());
  ASSERT_TRUE(game.WaitForOutput("Starting Kernel Loop from VORN", startTimeoutMs)) << game.Stdout() << game.Stderr();
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_FALSE(game.WaitForExit(0)) << "exit code " << game.ExitCode() << "\n" << game.Stderr();
  std::vector<std::string> expected = {"hello world",
                                       "VORN started: Creating Log Files",
                                       "starting Settings Manager and Kernel... done.",
                                       "Add Video Task...",
                                       "Add Input Task...",
                                       "Add Timer Task...",
                                       "Add Render Task..."};
  const std::vector<std::string> textures = ProjectTextureLines();
  expected.insert(expected.end(), textures.begin(), textures.end());
  expected.push_back("Starting Kernel Loop from VORN");
  EXPECT_EQ(SplitLines(game.Stdout()), expected);
  for (const char* log : {"applog.txt", "clntlog.txt", "srvrlog.txt"})
    EXPECT_EQ(folder.ReadFile(log), "") << log;
}

INSTANTIATE_TEST_SUITE_P(EveryVariant, StartupTest, ::testing::Values("strict", "tolerant", "shadowless"));

TEST(StartupAudioTest, AudioDeviceThatCannotOpenEndsTheProgramWithExitCode1)
{
  XServer server(800, 600);
  ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
  RunFolder folder;
  GameProcess game(server, folder, "strict", {}, {{"SDL_AUDIODRIVER", "no-such-driver"}});
  ASSERT_TRUE(game.WaitForExit(startTimeoutMs));
  EXPECT_EQ(game.ExitCode(), 1);
  EXPECT_EQ(game.Stdout(), "hello world\nVORN started: Creating Log Files\nstarting Settings Manager and Kernel... ");
}
} // namespace
