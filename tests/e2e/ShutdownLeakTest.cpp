#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/GameScreen.h"
#include "support/Harness.h"
#include "game/MapText.h"

namespace
{
const std::string liveObjectStart = "Live object: ";

// A level with something of every kind the map loader makes, for the game to load and leave.
std::string BusyLevel()
{
  MapText map;
  for (int x = 20; x < 30; ++x)
    map.Set(x, 24, 'w');
  return map.Set(16, 16, 's').Set(40, 40, 'f').Set(30, 30, 'e').Set(34, 20, 'e').Set(10, 40, 't').Text();
}

// The sizes of the objects that the live-object report at exit lists, smallest first. A line may
// hold line ends among an object's first bytes, so the report is split at its own start text.
std::vector<unsigned> LiveObjectSizes(const std::string& log)
{
  std::vector<unsigned> sizes;
  for (size_t at = log.find(liveObjectStart); at != std::string::npos; at = log.find(liveObjectStart, at + 1))
  {
    const size_t bytes = log.find(" bytes", at);
    const size_t comma = log.rfind(", ", bytes);
    sizes.push_back(static_cast<unsigned>(std::stoul(log.substr(comma + 2, bytes - comma - 2))));
  }
  std::sort(sizes.begin(), sizes.end());
  return sizes;
}

// The sanitizers' options as the test run sets them, with the leak checker asked to list the
// suppressions it used: a list that shows it ran at exit.
GameProcess::Environment LeakCheckerThatShowsItRan()
{
  const char* options = std::getenv("LSAN_OPTIONS");
  return {{"LSAN_OPTIONS", std::string(options ? options : "") + ":print_suppressions=1"}};
}

bool SanitizedBuild()
{
#ifdef __SANITIZE_ADDRESS__
  return true;
#else
  return false;
#endif
}

struct ExitReport
{
  std::vector<unsigned> liveSizes;
  std::string stderrText;
};

void WaitForTheSelectionMap(GameProcess& game, size_t from, const Deadline& deadline)
{
  ASSERT_TRUE(game.WaitForOutput(SelectionTerrainText(), deadline, from)) << game.Stdout() << game.Stderr();
}

void QuitAndRead(GameProcess& game, const XServer& server, const RunFolder& folder, const Deadline& deadline,
                 ExitReport* report)
{
  ASSERT_TRUE(QuitFromTheSelectionMap(game, server, deadline)) << "exit code " << game.ExitCode() << "\n"
                                                               << game.Stderr();
  report->liveSizes = LiveObjectSizes(folder.ReadFile("applog.txt"));
  report->stderrText = game.Stderr();
}

void RunAndQuitAtOnce(const Deadline& deadline, ExitReport* report)
{
  XServer server(800, 600);
  ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
  RunFolder folder;
  GameProcess game(server, folder, "tolerant", {}, LeakCheckerThatShowsItRan());
  ASSERT_NO_FATAL_FAILURE(WaitForTheSelectionMap(game, 0, deadline));
  QuitAndRead(game, server, folder, deadline, report);
}

// Where the player at (16, 16) stands on the screen, and where what it builds and fires shows while
// it faces the cursor held below the window's centre: its shots fly down the screen, the tower
// behind it stands above, the ring of towers around it.
const int aimX = 400;
const int aimY = 550;
const ScreenBox shotLane = {300, 330, 499, 509};
const ScreenBox behindThePlayer = {320, 120, 479, 269};
const ScreenBox aroundThePlayer = {330, 230, 469, 359};

// The shots' glowing dots are the only near-white pixels of the level's scene.
bool ShotsFly(const ScreenImage& shot)
{
  int bright = 0;
  for (int row = shotLane.top; row <= shotLane.bottom; ++row)
    for (int x = shotLane.left; x <= shotLane.right; ++x)
    {
      const unsigned char* p = shot.At(x, row);
      bright += (p[0] > 200 && p[1] > 200 && p[2] > 200) ? 1 : 0;
    }
  return bright >= 5;
}

// Pixels of the box that changed clearly between two screenshots.
int ChangedPixels(const ScreenImage& before, const ScreenImage& after, const ScreenBox& box)
{
  int changed = 0;
  for (int row = box.top; row <= box.bottom; ++row)
    for (int x = box.left; x <= box.right; ++x)
      changed += DiffersClearly(before.At(x, row), after.At(x, row)) ? 1 : 0;
  return changed;
}

bool ShowsWeapon(const ScreenImage& shot, const char* name)
{
  return Shows(shot, PlainText(name, 630, 16));
}

// Fires each weapon until its shots fly, switching to the next until its name shows, then builds a
// tower behind the player and a ring around it until each stands on the screen.
void FireEveryWeaponAndBuild(GameScreen& screen, const XServer& server)
{
  RunOnDisplay(server.Display(), "xdotool mousemove " + std::to_string(aimX) + " " + std::to_string(aimY));
  const std::vector<const char*> weapons = {"Pumpgun", "Raketenwerfer", "LaserMG"};
  for (size_t i = 0; i < weapons.size(); ++i)
  {
    SCOPED_TRACE(weapons[i]);
    // The shots of the weapon before have gone.
    ASSERT_TRUE(
        screen.WaitFor([&](const ScreenImage& shot) { return ShowsWeapon(shot, weapons[i]) && !ShotsFly(shot); }));
    ASSERT_TRUE(screen.PressUntil("space", ShotsFly)) << "no shots";
    if (i + 1 < weapons.size())
    {
      ASSERT_TRUE(screen.PressUntil("Tab", [&](const ScreenImage& shot) { return ShowsWeapon(shot, weapons[i + 1]); }));
    }
  }
  ASSERT_TRUE(screen.WaitFor([](const ScreenImage& shot) { return !ShotsFly(shot); }));
  const ScreenImage beforeTower = screen.Last();
  ASSERT_TRUE(screen.ClickUntil(3, [&](const ScreenImage& shot)
                                { return ChangedPixels(beforeTower, shot, behindThePlayer) > 800; }))
      << "no tower behind the player";
  const ScreenImage beforeRing = screen.Last();
  ASSERT_TRUE(screen.PressUntil("z", [&](const ScreenImage& shot)
                                { return ChangedPixels(beforeRing, shot, aroundThePlayer) > 3000; }))
      << "no ring of towers";
}

// Loads the busy level, fires every weapon and plants towers there, goes back and quits.
void RunThroughALevelAndQuit(const Deadline& deadline, ExitReport* report)
{
  XServer server(800, 600);
  ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
  RunFolder folder;
  folder.WriteMap("level1.map", BusyLevel());
  GameProcess game(server, folder, "tolerant", {}, LeakCheckerThatShowsItRan());
  ASSERT_NO_FATAL_FAILURE(WaitForTheSelectionMap(game, 0, deadline));
  ASSERT_TRUE(PressKeyUntilOutput(game, server, "5", "LVL CHANGE TO LVL 1\n", deadline)) << game.Stdout();
  GameScreen screen(server, game, deadline);
  ASSERT_NO_FATAL_FAILURE(FireEveryWeaponAndBuild(screen, server));
  screen.Keep("built");
  const size_t left = game.Stdout().size();
  ASSERT_TRUE(PressKeyUntilOutput(game, server, "Escape", "LEVEL CHANGE\n", deadline, left)) << game.Stdout();
  ASSERT_NO_FATAL_FAILURE(WaitForTheSelectionMap(game, left, deadline));
  QuitAndRead(game, server, folder, deadline, report);
}
} // namespace

// What lives on at exit after a level is what lives on when the game never left the selection map:
// the selection map's objects, held by its scene graph to the end. The leak checker finds nothing of
// ours unreachable besides: the log, the model and sound managers and the render task's buffers
// either stay reachable or are freed.
TEST(ShutdownLeakTest, AfterALevelOnlyTheSelectionMapsObjectsLiveOnAndNothingIsLost)
{
  const Deadline deadline;
  ExitReport atOnce;
  ASSERT_NO_FATAL_FAILURE(RunAndQuitAtOnce(deadline, &atOnce));
  ExitReport afterALevel;
  ASSERT_NO_FATAL_FAILURE(RunThroughALevelAndQuit(deadline, &afterALevel));

  EXPECT_FALSE(atOnce.liveSizes.empty());
  EXPECT_EQ(afterALevel.liveSizes, atOnce.liveSizes);
  for (const ExitReport* report : {&atOnce, &afterALevel})
  {
    EXPECT_EQ(report->stderrText.find("ERROR:"), std::string::npos) << report->stderrText;
    if (SanitizedBuild())
    {
      EXPECT_NE(report->stderrText.find("Suppressions used:"), std::string::npos)
          << "the leak checker did not run at exit\n"
          << report->stderrText;
    }
  }
}
