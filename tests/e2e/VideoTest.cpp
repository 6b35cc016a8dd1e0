#include <string>

#include <gtest/gtest.h>

#include "Harness.h"

namespace
{
const int startTimeoutMs = 60000;

// True when the X server has a window of exactly width x height (SDL centres a smaller mode inside
// a screen-sized black window, so the GL window is looked for among all of them).
bool HasWindowOfSize(const std::string& display, int width, int height)
{
  const std::string tree = RunOnDisplay(display, "xwininfo -root -tree");
  return tree.find(" " + std::to_string(width) + "x" + std::to_string(height) + "+") != std::string::npos;
}

TEST(VideoTest, OpensAFullScreenWindowOfTheDefaultMode)
{
  XServer server(800, 600);
  ASSERT_FALSE(server.Display().empty());
  RunFolder folder;
  GameProcess game(server, folder, "strict");
  ASSERT_TRUE(game.WaitForOutput("Starting Kernel Loop from VORN", startTimeoutMs)) << game.Stderr();
  EXPECT_TRUE(HasWindowOfSize(server.Display(), 800, 600));
  const std::string shot = folder.ScratchPath() + "/window.png";
  ASSERT_TRUE(Screenshot(server.Display(), shot));
  EXPECT_EQ(RunOnDisplay("", "identify -format '%wx%h' '" + shot + "'"), "800x600");
  // With nothing on the field the frame is cleared to black.
  EXPECT_EQ(PixelColour(shot, 400, 300), "0,0,0");
  EXPECT_FALSE(game.WaitForExit(0));
  EXPECT_EQ(folder.ReadFile("clntlog.txt"), "");
}

TEST(VideoTest, CommandLineWidthOverridesTheSettingsFile)
{
  XServer server(1280, 1024);
  ASSERT_FALSE(server.Display().empty());
  RunFolder folder;
  folder.WriteFile("settings.esf", "screenX=1024\n");
  GameProcess game(server, folder, "strict", {"screenX=640"});
  ASSERT_TRUE(game.WaitForOutput("Starting Kernel Loop from VORN", startTimeoutMs)) << game.Stderr();
  EXPECT_TRUE(HasWindowOfSize(server.Display(), 640, 600)) << RunOnDisplay(server.Display(), "xwininfo -root -tree");
  EXPECT_FALSE(HasWindowOfSize(server.Display(), 1024, 600));
  EXPECT_FALSE(game.WaitForExit(0));
}

TEST(VideoTest, VideoThatCannotStartIsLoggedAndTheOtherTasksGoOn)
{
  XServer server(800, 600);
  ASSERT_FALSE(server.Display().empty());
  RunFolder folder;
  GameProcess game(server, folder, "strict", {}, {{"SDL_VIDEODRIVER", "no-such-driver"}});
  ASSERT_TRUE(game.WaitForOutput("Starting Kernel Loop from VORN", startTimeoutMs)) << game.Stderr();
  const std::string clientLog = folder.ReadFile("clntlog.txt");
  const std::string failed = "Unable to start the Video subsystem: ";
  EXPECT_EQ(clientLog.compare(0, failed.size(), failed), 0) << clientLog;
  EXPECT_GT(clientLog.size(), failed.size() + 1) << clientLog;
  EXPECT_FALSE(HasWindowOfSize(server.Display(), 800, 600));
  EXPECT_FALSE(game.WaitForExit(1000)) << "the timer and input tasks should keep the loop running";
}

TEST(VideoTest, ModeLargerThanTheScreenIsLoggedAndTheOtherTasksGoOn)
{
  XServer server(800, 600);
  ASSERT_FALSE(server.Display().empty());
  RunFolder folder;
  GameProcess game(server, folder, "strict", {"screenX=1024"});
  ASSERT_TRUE(game.WaitForOutput("Starting Kernel Loop from VORN", startTimeoutMs)) << game.Stderr();
  // SDL's own wording may change with its version; that some text of it follows is what counts.
  const std::string clientLog = folder.ReadFile("clntlog.txt");
  const std::string asked = "Unable to set the video mode 1024 x 600 x 16: ";
  EXPECT_EQ(clientLog.compare(0, asked.size(), asked), 0) << clientLog;
  EXPECT_GT(clientLog.size(), asked.size() + 1) << clientLog;
  EXPECT_NE(clientLog.find("No video mode large enough"), std::string::npos) << clientLog;
  EXPECT_FALSE(HasWindowOfSize(server.Display(), 1024, 600));
  EXPECT_FALSE(game.WaitForExit(1000)) << "the timer and input tasks should keep the loop running";
}
} // namespace
