#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/Harness.h"
#include "game/MapText.h"

namespace
{
const int startTimeoutMs = 60000;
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

void WaitForTheSelectionMap(GameProcess& game, size_t from)
{
  ASSERT_TRUE(game.WaitForOutput(SelectionTerrainText(), startTimeoutMs, from)) << game.Stdout() << game.Stderr();
}

void QuitAndRead(GameProcess& game, const XServer& server, const RunFolder& folder, ExitReport* report)
{
  ASSERT_TRUE(QuitFromTheSelectionMap(game, server)) << "exit code " << game.ExitCode() << "\n" << game.Stderr();
  report->liveSizes = LiveObjectSizes(folder.ReadFile("applog.txt"));
  report->stderrText = game.Stderr();
}

void RunAndQuitAtOnce(ExitReport* report)
{
  XServer server(800, 600);
  ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
  RunFolder folder;
  GameProcess game(server, folder, "tolerant", {}, LeakCheckerThatShowsItRan());
  ASSERT_NO_FATAL_FAILURE(WaitForTheSelectionMap(game, 0));
  QuitAndRead(game, server, folder, report);
}

// Loads the busy level, fires every weapon and plants towers there, goes back and quits.
void RunThroughALevelAndQuit(ExitReport* report)
{
  XServer server(800, 600);
  ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
  RunFolder folder;
  folder.WriteMap("level1.map", BusyLevel());
  GameProcess game(server, folder, "tolerant", {}, LeakCheckerThatShowsItRan());
  ASSERT_NO_FATAL_FAILURE(WaitForTheSelectionMap(game, 0));
  ASSERT_TRUE(PressKeyUntilOutput(game, server, "5", "LVL CHANGE TO LVL 1\n")) << game.Stdout();
  for (int weapon = 0; weapon < 3; ++weapon)
  {
    HoldKey(server.Display(), "space", 300);
    HoldKey(server.Display(), "Tab");
  }
  HoldKey(server.Display(), "z");
  RunOnDisplay(server.Display(), "xdotool mousedown 3 sleep 0.2 mouseup 3");
  const size_t left = game.Stdout().size();
  ASSERT_TRUE(PressKeyUntilOutput(game, server, "Escape", "LEVEL CHANGE\n", left)) << game.Stdout();
  ASSERT_NO_FATAL_FAILURE(WaitForTheSelectionMap(game, left));
  QuitAndRead(game, server, folder, report);
}
} // namespace

// What lives on at exit after a level is what lives on when the game never left the selection map:
// the selection map's objects, held by its scene graph to the end. The leak checker finds nothing of
// ours unreachable besides: the log, the model and sound managers and the render task's buffers
// either stay reachable or are freed.
TEST(ShutdownLeakTest, AfterALevelOnlyTheSelectionMapsObjectsLiveOnAndNothingIsLost)
{
  ExitReport atOnce;
  ASSERT_NO_FATAL_FAILURE(RunAndQuitAtOnce(&atOnce));
  ExitReport afterALevel;
  ASSERT_NO_FATAL_FAILURE(RunThroughALevelAndQuit(&afterALevel));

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
