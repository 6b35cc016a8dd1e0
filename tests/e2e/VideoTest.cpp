#include <regex>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "support/Harness.h"

namespace
{
// True when the X server has a window of exactly width x height (SDL centres a smaller mode inside
// a screen-sized black window, so the GL window is looked for among all of them).
bool HasWindowOfSize(const std::string& display, int width, int height)
{
  const std::string tree = RunOnDisplay(display, "xwininfo -root -tree");
  return tree.find(" " + std::to_string(width) + "x" + std::to_string(height) + "+") != std::string::npos;
}

// True when a top-level window of exactly width x height is shown at the screen's corner with the
// window manager bypassed (override-redirect): how SDL puts a full-screen mode on the screen. A
// windowed mode has an ordinary top-level window instead.
bool HasFullScreenWindow(const std::string& display, int width, int height)
{
  const std::string children = RunOnDisplay(display, "xwininfo -root -children");
  const std::regex topLevel("^\\s+(0x[0-9a-f]+) ");
  std::istringstream lines(children);
  for (std::string line; std::getline(lines, line);)
  {
    std::smatch id;
    if (!std::regex_search(line, id, topLevel))
      continue;
    const std::string info = RunOnDisplay(display, "xwininfo -id " + id[1].str());
    if (info.find("Override Redirect State: yes") != std::string::npos &&
        info.find("Map State: IsViewable") != std::string::npos &&
        info.find("Absolute upper-left X:  0\n") != std::string::npos &&
        info.find("Absolute upper-left Y:  0\n") != std::string::npos &&
        info.find("Width: " + std::to_string(width) + "\n") != std::string::npos &&
        info.find("Height: " + std::to_string(height) + "\n") != std::string::npos)
      return true;
  }
  return false;
}

TEST(VideoTest, OpensAFullScreenWindowOfTheDefaultMode)
{
  XServer server(800, 600);
  ASSERT_FALSE(server.Display().empty());
  RunFolder folder;
  const Deadline deadline;
  GameProcess game(server, folder, "strict");
  ASSERT_TRUE(game.WaitForOutput("Starting Kernel Loop from VORN", deadline)) << game.Stderr();
  EXPECT_TRUE(HasWindowOfSize(server.Display(), 800, 600));
  EXPECT_TRUE(HasFullScreenWindow(server.Display(), 800, 600))
      << RunOnDisplay(server.Display(), "xwininfo -root -tree");
  const std::string shot = folder.ScratchPath() + "/window.png";
  // The window fills the screen, and the game draws into it: a frame holds more than one colour.
  // On a loaded machine the first frame can come a while after the window.
  ASSERT_TRUE(WaitForAFrame(server.Display(), deadline)) << "the first frame never showed";
  ASSERT_TRUE(Screenshot(server.Display(), shot));
  EXPECT_EQ(RunOnDisplay("", "identify -format '%wx%h' '" + shot + "'"), "800x600");
  EXPECT_NE(RunOnDisplay("", "identify -format '%k' '" + shot + "'"), "1");
  EXPECT_FALSE(game.HasExited());
  EXPECT_EQ(folder.ReadFile("clntlog.txt"), "");
  EXPECT_TRUE(QuitFromTheSelectionMap(game, server, deadline)) << game.Stderr();
}

// The file sets the height, which the command line leaves alone, and a width that it overrides.
TEST(VideoTest, SettingsFileAppliesAndTheCommandLineOverridesIt)
{
  XServer server(1280, 1024);
  ASSERT_FALSE(server.Display().empty());
  RunFolder folder;
  const Deadline deadline;
  folder.WriteFile("settings.esf", "screenX=1024\nscreenY=480\n");
  GameProcess game(server, folder, "strict", {"screenX=640"});
  ASSERT_TRUE(game.WaitForOutput("Starting Kernel Loop from VORN", deadline)) << game.Stderr();
  EXPECT_TRUE(HasWindowOfSize(server.Display(), 640, 480)) << RunOnDisplay(server.Display(), "xwininfo -root -tree");
  EXPECT_FALSE(HasWindowOfSize(server.Display(), 1024, 480));
  EXPECT_FALSE(game.HasExited());
  EXPECT_TRUE(QuitFromTheSelectionMap(game, server, deadline)) << game.Stderr();
}

TEST(VideoTest, VideoThatCannotStartIsLoggedAndTheOtherTasksGoOn)
{
  XServer server(800, 600);
  ASSERT_FALSE(server.Display().empty());
  RunFolder folder;
  const Deadline deadline;
  GameProcess game(server, folder, "strict", {}, {{"SDL_VIDEODRIVER", "no-such-driver"}});
  ASSERT_TRUE(game.WaitForOutput("Starting Kernel Loop from VORN", deadline)) << game.Stderr();
  const std::string clientLog = folder.ReadFile("clntlog.txt");
  const std::string failed = "Unable to start the Video subsystem: ";
  EXPECT_EQ(clientLog.compare(0, failed.size(), failed), 0) << clientLog;
  EXPECT_GT(clientLog.size(), failed.size() + 1) << clientLog;
  EXPECT_FALSE(HasWindowOfSize(server.Display(), 800, 600));
  EXPECT_TRUE(game.KeepsRunning(deadline)) << "the timer and input tasks should keep the loop running";
}

TEST(VideoTest, ModeLargerThanTheScreenIsLoggedAndTheOtherTasksGoOn)
{
  XServer server(800, 600);
  ASSERT_FALSE(server.Display().empty());
  RunFolder folder;
  const Deadline deadline;
  GameProcess game(server, folder, "strict", {"screenX=1024"});
  ASSERT_TRUE(game.WaitForOutput("Starting Kernel Loop from VORN", deadline)) << game.Stderr();
  // SDL's own wording may change with its version; that some text of it follows is what counts.
  const std::string clientLog = folder.ReadFile("clntlog.txt");
  const std::string asked = "Unable to set the video mode 1024 x 600 x 16: ";
  EXPECT_EQ(clientLog.compare(0, asked.size(), asked), 0) << clientLog;
  EXPECT_GT(clientLog.size(), asked.size() + 1) << clientLog;
  EXPECT_NE(clientLog.find("No video mode large enough"), std::string::npos) << clientLog;
  EXPECT_FALSE(HasWindowOfSize(server.Display(), 1024, 600));
  EXPECT_TRUE(game.KeepsRunning(deadline)) << "the timer and input tasks should keep the loop running";
}
} // namespace
