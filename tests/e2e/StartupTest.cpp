#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Harness.h"

namespace
{
const int runTimeoutMs = 60000;

class StartupTest : public ::testing::TestWithParam<const char*>
{
};

TEST_P(StartupTest, PrintsItsStartAndEndLinesAndExitsCleanly)
{
  XServer server(800, 600);
  ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
  RunFolder folder;
  for (const char* log : {"applog.txt", "clntlog.txt", "srvrlog.txt"})
    folder.WriteFile(log, "left over from an earlier run\n");

  GameProcess game(server, folder, GetParam());
  ASSERT_TRUE(game.WaitForExit(runTimeoutMs)) << game.Stdout();
  EXPECT_EQ(game.ExitCode(), 0) << game.Stderr();
  EXPECT_EQ(SplitLines(game.Stdout()),
            (std::vector<std::string>{"hello world", "VORN started: Creating Log Files",
                                      "starting Settings Manager and Kernel... done.", "Starting Kernel Loop from VORN",
                                      // the three screen settings, released with the settings manager
                                      "object died", "object died", "object died", "goodbye cruel world"}));
  for (const char* log : {"applog.txt", "clntlog.txt", "srvrlog.txt"})
    EXPECT_EQ(folder.ReadFile(log), "") << log;
}

INSTANTIATE_TEST_SUITE_P(EveryVariant, StartupTest, ::testing::Values("strict", "tolerant", "shadowless"));
} // namespace
