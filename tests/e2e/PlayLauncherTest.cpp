#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/Harness.h"
#include "TestSupport.h"

namespace
{
// The game draws into an 800 x 600 viewport in the lower left of a screen of the mode's size.
const int screenWidth = 800;
const int screenHeight = 600;

const std::string noSoundLine = "No sound device: the game runs without sound (SDL_AUDIODRIVER=dummy).";
const std::string noDisplayLine = "No DISPLAY: the game runs on a virtual X server (Xvfb, 800x600x24).";

struct ProcessEntry
{
  pid_t pid;
  pid_t parent;
  char state;
  std::string name;
};

std::vector<ProcessEntry> ProcessTable()
{
  std::vector<ProcessEntry> table;
  DIR* proc = opendir("/proc");
  if (!proc)
    return table;
  while (const dirent* entry = readdir(proc))
  {
    const std::string name = entry->d_name;
    if (name.find_first_not_of("0123456789") != std::string::npos)
      continue;
    // The command name sits in parentheses and may hold spaces; state and parent follow it.
    const std::string stat = ReadWholeFile("/proc/" + name + "/stat");
    const size_t open = stat.find('(');
    const size_t close = stat.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close + 4 > stat.size())
      continue;
    ProcessEntry process;
    process.pid = std::stoi(name);
    process.name = stat.substr(open + 1, close - open - 1);
    process.state = stat[close + 2];
    process.parent = std::atoi(stat.c_str() + close + 4);
    table.push_back(process);
  }
  closedir(proc);
  return table;
}

// Every process below root that has not ended.
std::vector<ProcessEntry> RunningDescendants(pid_t root)
{
  const std::vector<ProcessEntry> table = ProcessTable();
  std::vector<ProcessEntry> found;
  std::vector<pid_t> parents = {root};
  while (!parents.empty())
  {
    const pid_t parent = parents.back();
    parents.pop_back();
    for (const ProcessEntry& process : table)
      if (process.parent == parent)
      {
        if (process.state != 'Z')
          found.push_back(process);
        parents.push_back(process.pid);
      }
  }
  return found;
}

std::string Names(const std::vector<ProcessEntry>& processes)
{
  std::string names;
  for (const ProcessEntry& process : processes)
    names += process.name + " (" + std::to_string(process.pid) + ") ";
  return names;
}

bool HasProcessNamed(const std::vector<ProcessEntry>& processes, const std::string& name)
{
  return std::any_of(processes.begin(), processes.end(),
                     [&](const ProcessEntry& process) { return process.name == name; });
}

// The file names in folder that start with prefix, in order.
std::vector<std::string> FilesStartingWith(const std::string& folder, const std::string& prefix)
{
  std::vector<std::string> names;
  if (DIR* directory = opendir(folder.c_str()))
  {
    while (const dirent* entry = readdir(directory))
      if (std::string(entry->d_name).rfind(prefix, 0) == 0)
        names.push_back(entry->d_name);
    closedir(directory);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The launcher's screenshots in the order it took them, those it has finished writing.
std::vector<std::string> FinishedShots(const std::string& folder)
{
  std::vector<std::string> paths;
  for (const std::string& name : FilesStartingWith(folder, "shot-"))
    paths.push_back(folder + "/" + name);
  return paths;
}

struct PictureFacts
{
  double litShare = 0;
  size_t colours = 0;
};

PictureFacts LookAt(const std::string& pngPath)
{
  PictureFacts facts;
  const std::string rgb =
      RunOnDisplay("", "convert '" + pngPath + "' -gravity SouthWest -crop " + std::to_string(screenWidth) + "x" +
                           std::to_string(screenHeight) + "+0+0 +repage -depth 8 rgb:-");
  if (rgb.size() != static_cast<size_t>(screenWidth) * screenHeight * 3)
    return facts;
  std::map<int, int> colours;
  size_t lit = 0;
  for (size_t i = 0; i < rgb.size(); i += 3)
  {
    const int r = static_cast<unsigned char>(rgb[i]);
    const int g = static_cast<unsigned char>(rgb[i + 1]);
    const int b = static_cast<unsigned char>(rgb[i + 2]);
    if (std::max({r, g, b}) > 24)
      ++lit;
    ++colours[(r << 16) | (g << 8) | b];
  }
  facts.litShare = static_cast<double>(lit) / (screenWidth * screenHeight);
  facts.colours = colours.size();
  return facts;
}

// The game's drawn picture fills the screen: most of it lit, in many colours.
bool ShowsTheGame(const PictureFacts& picture)
{
  return picture.litShare > 0.5 && picture.colours > 100;
}

// The launcher's first screenshot that shows the drawn game, or empty when none came before the
// deadline; the shots before it may show the screen before the game's first frame.
std::string WaitForAShotOfTheGame(const std::string& folder, const Deadline& deadline)
{
  size_t seen = 0;
  for (;;)
  {
    const std::vector<std::string> shots = FinishedShots(folder);
    for (; seen < shots.size(); ++seen)
      if (ShowsTheGame(LookAt(shots[seen])))
        return shots[seen];
    if (deadline.Passed())
      return "";
    PollPause();
  }
}

// The launcher's run step with a build folder of the test's own: the scratch folder, whose run
// folder gets the strict game beside its Resources.
class PlayLauncherTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // Whatever the launcher leaves running once it has ended becomes the test's child, where it is
    // found, and killed after the test.
    ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    // The launcher's own tools (X server, xauth, ImageMagick) run without the sanitizers' preload,
    // which would report their leaks; only the game gets it.
    const std::string game = folder.FilePath("vornWin-strict");
    WriteWholeFile(game, "#!/bin/sh\nLD_PRELOAD='" + GamePreload() + "' exec " VORN_RUN_DIR "/vornWin-strict \"$@\"\n");
    ASSERT_EQ(chmod(game.c_str(), 0755), 0);
  }

  void TearDown() override
  {
    launcher.reset();
    for (const ProcessEntry& process : RunningDescendants(getpid()))
      kill(process.pid, SIGKILL);
    while (waitpid(-1, nullptr, WNOHANG) > 0)
    {
    }
  }

  GameProcess& Launch(GameProcess::Environment environment, const std::vector<std::string>& settingLines = {})
  {
    launcher.reset();
    environment.push_back({"VORN_BUILD", folder.ScratchPath()});
    environment.push_back({"LD_PRELOAD", ""});
    std::vector<std::string> arguments = {VORN_SOURCE_DIR "/setup.sh", "run"};
    arguments.insert(arguments.end(), settingLines.begin(), settingLines.end());
    launcher = std::make_unique<GameProcess>("/bin/bash", folder, arguments, environment);
    return *launcher;
  }

  std::string ShotsFolder() const { return folder.FilePath("screenshots"); }

  // The launcher passed its signal on as SIGTERM, and the game ended as on Escape: it marked its
  // tasks, shut down, reported its live objects in its log and said goodbye.
  void ExpectTheGameEndedInOrder(const GameProcess& game) const
  {
    const std::vector<std::string> lines = SplitLines(game.Stdout());
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "goodbye cruel world") << game.Stdout();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "VORN KillAllTasks"), lines.end()) << game.Stdout();
    EXPECT_NE(folder.ReadFile("applog.txt").find("Live object: "), std::string::npos);
  }

  RunFolder folder;
  const Deadline deadline;
  std::unique_ptr<GameProcess> launcher;
};

TEST_F(PlayLauncherTest, WithoutSoundOrScreenTheGameRunsOnAVirtualScreenAndAnInterruptLeavesNothingRunning)
{
  GameProcess& game = Launch({});
  ASSERT_TRUE(game.WaitForOutput("Starting Kernel Loop from VORN", deadline)) << game.Stdout() << game.Stderr();
  ASSERT_TRUE(game.WaitForOutput(SelectionTerrainText(), deadline)) << game.Stdout() << game.Stderr();

  const std::vector<std::string> lines = SplitLines(game.Stdout());
  const std::vector<std::string> launcherLines = {noSoundLine, noDisplayLine,
                                                  "Screenshots every 5 seconds: " + ShotsFolder()};
  ASSERT_GT(lines.size(), launcherLines.size() + 4) << game.Stdout();
  EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 3), launcherLines);
  const std::vector<std::string> gameStart = {"hello world", "VORN started: Creating Log Files",
                                              "starting Settings Manager and Kernel... done.", "Add Video Task..."};
  EXPECT_EQ(std::vector<std::string>(lines.begin() + 3, lines.begin() + 7), gameStart);
  const std::vector<std::string> after = LinesAfterTheRenderTask();
  EXPECT_NE(std::search(lines.begin(), lines.end(), after.begin(), after.end()), lines.end()) << game.Stdout();

  // The screenshots show the game's picture once its first frames are drawn.
  const std::string shot = WaitForAShotOfTheGame(ShotsFolder(), deadline);
  ASSERT_FALSE(shot.empty()) << "no screenshot of the game in " << ShotsFolder() << ": "
                             << FilesStartingWith(ShotsFolder(), "shot-").size() << " shots";

  const std::vector<ProcessEntry> running = RunningDescendants(game.Pid());
  for (const char* name : {"Xvfb", "vornWin-strict", "bash"})
    EXPECT_TRUE(HasProcessNamed(running, name)) << name << " in " << Names(running);

  game.Signal(SIGINT);
  ASSERT_TRUE(game.WaitForExit(deadline)) << Names(RunningDescendants(game.Pid()));
  EXPECT_EQ(game.ExitCode(), 130);
  ExpectTheGameEndedInOrder(game);
  EXPECT_EQ(Names(RunningDescendants(getpid())), "");
  EXPECT_EQ(FilesStartingWith(ShotsFolder(), ".shot-"), std::vector<std::string>());
}

TEST_F(PlayLauncherTest, AnAudioDriverTheUserSetThatCannotOpenStillEndsTheGameWithExitCodeOne)
{
  GameProcess& game = Launch({{"SDL_AUDIODRIVER", "alsa"}});
  ASSERT_TRUE(game.WaitForExit(deadline)) << game.Stdout() << game.Stderr();
  EXPECT_EQ(game.ExitCode(), 1) << game.Stdout() << game.Stderr();
  const std::vector<std::string> lines = SplitLines(game.Stdout());
  ASSERT_GE(lines.size(), 3u) << game.Stdout();
  EXPECT_EQ(lines[0], noDisplayLine);
  EXPECT_EQ(lines[2], "hello world");
  EXPECT_EQ(game.Stdout().find("No sound device"), std::string::npos) << game.Stdout();
  EXPECT_EQ(Names(RunningDescendants(getpid())), "");
}

// The game then looks for the server itself, which ends it, or under the sanitizers may hang it:
// the launcher is stopped either way.
TEST_F(PlayLauncherTest, ASoundServerTheMachineNamesKeepsTheDummyDriverOut)
{
  GameProcess& game = Launch({{"PULSE_SERVER", "unix:/nonexistent/pulse/native"}});
  ASSERT_TRUE(game.WaitForOutput("hello world", deadline)) << game.Stdout() << game.Stderr();
  EXPECT_EQ(game.Stdout().find("No sound device"), std::string::npos) << game.Stdout();
  game.Signal(SIGINT);
  ASSERT_TRUE(game.WaitForExit(deadline));
  EXPECT_EQ(Names(RunningDescendants(getpid())), "");
}

struct ModeSizeCase
{
  const char* name;
  std::string settingsFile;
  std::vector<std::string> settingLines;
  int signal;
  int exitCode;
};

// SDL cannot open a mode larger than the screen ("No video mode large enough"). The launcher is
// ended by SIGINT, SIGTERM or a hang-up, with the exit code its trap gives each, and the game in
// order every time, with nothing left running.
TEST_F(PlayLauncherTest, TheVirtualScreenTakesTheModeSizeFromTheSettingsFileThenTheSettingLines)
{
  const ModeSizeCase cases[] = {
      {"setting lines, SIGINT", "", {"screenX=1024", "screenY=768"}, SIGINT, 130},
      {"settings file with CR LF, then a setting line, SIGTERM",
       "screenX=1024\r\nscreenY=600\r\n",
       {"screenY=768"},
       SIGTERM,
       143},
      {"settings file alone, a hang-up", "screenX=1024\nscreenY=768\n", {}, SIGHUP, 129},
  };
  for (const ModeSizeCase& c : cases)
  {
    SCOPED_TRACE(c.name);
    folder.WriteFile("settings.esf", c.settingsFile);
    GameProcess& game = Launch({}, c.settingLines);
    ASSERT_TRUE(game.WaitForOutput("Starting Kernel Loop from VORN", deadline)) << game.Stdout() << game.Stderr();
    const std::vector<std::string> lines = SplitLines(game.Stdout());
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[1], "No DISPLAY: the game runs on a virtual X server (Xvfb, 1024x768x24).");
    // The launcher kills a game still running 20 s after it passed the signal on. The game reads it
    // between two frames, and its first frame may take longer than that on a loaded machine: it is
    // signalled once that frame shows.
    ASSERT_FALSE(WaitForAShotOfTheGame(ShotsFolder(), deadline).empty()) << "no screenshot of the game";
    game.Signal(c.signal);
    ASSERT_TRUE(game.WaitForExit(deadline));
    EXPECT_EQ(game.ExitCode(), c.exitCode);
    ExpectTheGameEndedInOrder(game);
    EXPECT_EQ(Names(RunningDescendants(getpid())), "");
  }
}

TEST_F(PlayLauncherTest, WithADisplayTheGameRunsOnItAsTheLauncherItself)
{
  XServer server(screenWidth, screenHeight);
  ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
  GameProcess& game = Launch({{"DISPLAY", server.Display()}, {"SDL_AUDIODRIVER", "dummy"}});
  ASSERT_TRUE(game.WaitForOutput("Starting Kernel Loop from VORN", deadline)) << game.Stdout() << game.Stderr();
  EXPECT_EQ(ReadWholeFile("/proc/" + std::to_string(game.Pid()) + "/comm"), "vornWin-strict\n");
  EXPECT_EQ(SplitLines(game.Stdout()).front(), "hello world");
  EXPECT_NE(access(ShotsFolder().c_str(), F_OK), 0) << "a screenshots folder with a display of its own";
  EXPECT_TRUE(QuitFromTheSelectionMap(game, server, deadline)) << game.Stdout() << game.Stderr();
}
} // namespace
