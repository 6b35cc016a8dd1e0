#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/GameScreen.h"
#include "support/GlyphMatcher.h"
#include "support/Harness.h"
#include "support/HelpPageLines.h"
#include "TestSupport.h"
#include "game/MapText.h"

// The whole game as a player meets it, driven only by keys on its own X server, read from
// screenshots by matching the head-up display's glyph cells against the font. Positions are overlay
// units from the lower-left corner of the 800 x 600 screen.
namespace
{
using Clock = std::chrono::steady_clock;

// A notice stays 2.5 s from the frame that saw the key, which comes after the key went down.
const int noticeMs = 2500;

const OverlayText title = LargeText("It's A Vorn!", 100, 500, 1.0f, 0.0f, 0.0f);
const OverlayText wonText = LargeText("GEWONNEN!", 300, 50, 0.0f, 1.0f, 0.0f);
const OverlayText lostText = LargeText("VERLOREN!", 300, 50, 1.0f, 0.0f, 0.0f);
const OverlayText fpsLabel = PlainText("FPS: ", 0, 0);
const OverlayText fpsNoticeName = PlainText("FPS", 0, 580);
const OverlayText fpsNoticeOff = PlainText(": OFF", 164, 580);

int MsSince(Clock::time_point start)
{
  return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
}

// The foot of the help page's first line: below the title on the selection map, and 16 lower again
// while a win or a loss shows, as it may on a machine slow enough for the countdown to run out.
int HelpPageTop(const ScreenImage& shot, bool bSelectionMap)
{
  const bool bOutcome = Shows(shot, wonText) || Shows(shot, lostText);
  return (bSelectionMap ? 484 : 500) - (bOutcome ? 16 : 0);
}

// The eleven help lines, 16 apart; all of them, or none.
bool ShowsHelpPage(const ScreenImage& shot, bool bSelectionMap, bool bShown)
{
  int y = HelpPageTop(shot, bSelectionMap);
  for (const char* line : helpPageLines)
  {
    if (Shows(shot, PlainText(line, 170, y)) != bShown)
      return false;
    y -= 16;
  }
  return true;
}

// The seconds left, read from the number set at (384, 0); longer numbers are tried first, so that
// "6" does not pass for "60".
std::optional<int> ReadCountdown(const ScreenImage& shot)
{
  std::vector<int> candidates;
  for (int n = 60; n >= -9; --n)
    candidates.push_back(n);
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](int a, int b) { return std::to_string(a).size() > std::to_string(b).size(); });
  for (int n : candidates)
    if (Shows(shot, PlainText(std::to_string(n), 384, 0, 1)))
      return n;
  return std::nullopt;
}

// The smallest box around the pixels of rows first to last that differ between two screenshots;
// left > right when none does.
ScreenBox ChangedBounds(const ScreenImage& before, const ScreenImage& after, int firstRow, int lastRow)
{
  ScreenBox bounds{after.width, after.height, -1, -1};
  for (int row = firstRow; row <= lastRow; ++row)
    for (int x = 0; x < after.width; ++x)
      if (DiffersClearly(before.At(x, row), after.At(x, row)))
        bounds = {std::min(bounds.left, x), std::min(bounds.top, row), std::max(bounds.right, x),
                  std::max(bounds.bottom, row)};
  return bounds;
}

class GameScreensTest : public ::testing::TestWithParam<const char*>
{
protected:
  void SetUp() override { ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start"; }

  // Starts the game and waits for its first frame's terrain.
  void Start()
  {
    game = std::make_unique<GameProcess>(server, folder, GetParam());
    ASSERT_TRUE(game->WaitForOutput("Starting Kernel Loop from VORN", deadline)) << game->Stdout() << game->Stderr();
    ASSERT_TRUE(game->WaitForOutput(SelectionTerrainText(), deadline)) << game->Stdout();
    screen = std::make_unique<GameScreen>(server, *game, deadline);
  }

  // Presses key until the map file loads, and returns where the console stood before.
  size_t LoadMapWith(const std::string& key, const std::string& mapFile)
  {
    const size_t from = game->Stdout().size();
    EXPECT_TRUE(PressKeyUntilOutput(*game, server, key, "Loading Map Resources/Maps/" + mapFile + "\n", deadline, from))
        << game->Stdout();
    return from;
  }

  void ExpectNoticeComesAndGoes(const std::string& step)
  {
    const auto noticeShows = [](const ScreenImage& shot)
    { return Shows(shot, fpsNoticeName) && Shows(shot, fpsNoticeOff); };
    const auto noticeGone = [](const ScreenImage& shot)
    { return !Shows(shot, fpsNoticeName) && !Shows(shot, fpsNoticeOff); };
    ASSERT_TRUE(screen->PressUntil("F3", noticeShows)) << "no \"FPS: OFF\" notice top left";
    screen->Keep(step + "-notice");
    EXPECT_FALSE(Shows(screen->Last(), fpsLabel)) << "F3 hides the frames per second";
    ASSERT_TRUE(screen->WaitFor(noticeGone)) << "the notice stays";
    EXPECT_GE(MsSince(screen->LastPress()), noticeMs) << "the notice went early";
    screen->Keep(step + "-notice-gone");
    EXPECT_FALSE(Shows(screen->Last(), fpsLabel));
  }

  XServer server{800, 600};
  RunFolder folder;
  const Deadline deadline;
  std::unique_ptr<GameProcess> game;
  std::unique_ptr<GameScreen> screen;
};

TEST_P(GameScreensTest, TitleHelpNoticeCountdownAndWinFromTheSelectionMapToTheQuit)
{
  // The project's selection map, as a player meets it, and a level 2 with no enemy on it.
  folder.WriteMap("select.map", ReadWholeFile(std::string(VORN_RUN_DIR) + "/Resources/Maps/select.map"));
  folder.WriteMap("level2.map", MapText().Set(16, 16, 's').Text());
  ASSERT_NO_FATAL_FAILURE(Start());

  const auto titleShows = [](const ScreenImage& shot) { return Shows(shot, title); };
  ASSERT_TRUE(screen->WaitFor(titleShows)) << "no title";
  EXPECT_TRUE(Shows(screen->Last(), fpsLabel));
  EXPECT_TRUE(ReadCountdown(screen->Last()).has_value());
  screen->Keep("selection");
  screen->KeepForReadme("selection-map", GetParam());

  // Below the title, the help page starts at row 100.
  ASSERT_TRUE(screen->PressUntil("F1", [](const ScreenImage& shot) { return ShowsHelpPage(shot, true, true); }));
  screen->Keep("selection-help");
  ASSERT_TRUE(screen->PressUntil("F1", [](const ScreenImage& shot) { return ShowsHelpPage(shot, true, false); }));

  LoadMapWith("5", "level1.map");
  ASSERT_TRUE(screen->WaitFor([](const ScreenImage& shot) { return !Shows(shot, title); }));
  ASSERT_TRUE(screen->WaitFor([](const ScreenImage& shot) { return ReadCountdown(shot).has_value(); }));
  const int firstReading = *ReadCountdown(screen->Last());
  screen->Keep("level1");
  screen->KeepForReadme("level-1", GetParam());
  ASSERT_TRUE(screen->WaitFor(
      [firstReading](const ScreenImage& shot)
      {
        const std::optional<int> reading = ReadCountdown(shot);
        return reading && *reading != firstReading;
      }));
  const int secondReading = *ReadCountdown(screen->Last());
  EXPECT_LE(firstReading, 60);
  EXPECT_LT(secondReading, firstReading);

  // On a level, with no title above it, the help page starts at row 84.
  ASSERT_TRUE(screen->PressUntil("F1", [](const ScreenImage& shot) { return ShowsHelpPage(shot, false, true); }));
  screen->Keep("level1-help");
  ASSERT_TRUE(screen->PressUntil("F1", [](const ScreenImage& shot) { return ShowsHelpPage(shot, false, false); }));
  ASSERT_NO_FATAL_FAILURE(ExpectNoticeComesAndGoes("level1"));

  LoadMapWith("Escape", "select.map");
  ASSERT_TRUE(screen->WaitFor(titleShows)) << "no title back on the selection map";
  LoadMapWith("6", "level2.map");
  ASSERT_TRUE(screen->WaitFor([](const ScreenImage& shot) { return Shows(shot, wonText); }))
      << "a level without enemies is won at once";
  EXPECT_FALSE(Shows(screen->Last(), title));
  screen->Keep("won");

  // The key's own pass already draws the title over the old outcome; the load in the next clears it.
  LoadMapWith("Escape", "select.map");
  ASSERT_TRUE(screen->WaitFor([](const ScreenImage& shot) { return Shows(shot, title) && !Shows(shot, wonText); }))
      << "the new map is played again";
  ASSERT_TRUE(QuitFromTheSelectionMap(*game, server, deadline)) << game->Stdout() << game->Stderr();
}

// A minute of standing still: every variant draws the loss, but the countdown that ends in it is the
// game's own, so the sanitizers' build, which makes each frame several times as long, plays the
// minute once.
class GameCountdownTest : public GameScreensTest
{
};

TEST_P(GameCountdownTest, StandingStillUntilTheCountdownEndsLosesTheGame)
{
  ASSERT_NO_FATAL_FAILURE(Start());
  ASSERT_TRUE(screen->WaitFor([](const ScreenImage& shot) { return Shows(shot, title); }));
  EXPECT_FALSE(Shows(screen->Last(), lostText));
  const ScreenImage playing = screen->Last();
  const auto lost = [](const ScreenImage& shot) { return Shows(shot, lostText); };
  ASSERT_TRUE(screen->WaitFor(lost)) << "no loss when the countdown ran out";
  screen->Keep("lost");
  const std::optional<int> reading = ReadCountdown(screen->Last());
  ASSERT_TRUE(reading.has_value());
  EXPECT_LE(*reading, 0);
  EXPECT_TRUE(Shows(screen->Last(), title)) << "the title stays over the loss";
  // The player stands still on an empty field: around the text's box, between the title's line and
  // the display's bottom lines, the loss changes nothing else.
  const ScreenBox changed = ChangedBounds(playing, screen->Last(), 440, 567);
  EXPECT_GE(changed.left, 300);
  EXPECT_LE(changed.right, 492);
  EXPECT_GE(changed.top, 518);
  EXPECT_LE(changed.bottom, 549);
  ASSERT_TRUE(QuitFromTheSelectionMap(*game, server, deadline)) << game->Stdout() << game->Stderr();
}

std::string VariantName(const ::testing::TestParamInfo<const char*>& info)
{
  return info.param;
}

INSTANTIATE_TEST_SUITE_P(EveryVariant, GameScreensTest, ::testing::Values("strict", "tolerant", "shadowless"),
                         VariantName);
#if defined(__SANITIZE_ADDRESS__)
INSTANTIATE_TEST_SUITE_P(Countdown, GameCountdownTest, ::testing::Values("strict"), VariantName);
#else
INSTANTIATE_TEST_SUITE_P(Countdown, GameCountdownTest, ::testing::Values("strict", "tolerant", "shadowless"),
                         VariantName);
#endif
} // namespace
