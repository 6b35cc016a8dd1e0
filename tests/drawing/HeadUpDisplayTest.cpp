/*
 * Draws the head-up display in a real GL window and checks it from screenshots, using the
 * project's Resources through a render task that HudFixture starts in a scratch work directory
 * under a fixed clock. Each test puts the world into a state (level, game state, toggles, player),
 * calls ShowFrame to tick the task and capture the window, then checks named text with the font's
 * glyph matcher and checks chosen boxes for stray pixels with CountDrawn or DrawnBounds.
 * OverlayPrinterTest and GlyphSkipTest call the text printers directly after BeginPrinting,
 * without a frame. Clock steps between frames drive the timed notices and the countdown.
 */
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <GL/glew.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include "support/GlyphMatcher.h"
#include "RenderHeadUpDisplay.h"
#include "ModelManager.h"
#include "Player.h"
#include "support/GLWindow.h"
#include "support/HelpPageLines.h"
#include "RenderTask.h"
#include "RenderTaskStart.h"
#include "TestSupport.h"
#include "World.h"

// The head-up display as the render task's frame draws it in a real GL window, with the project's
// own Resources, read from screenshots by matching the glyph cells against the font's own glyphs.
// Positions are overlay units from the lower-left corner; rows are screenshot rows from the top.
namespace
{
using CaseNames::operator<<;

const int screenWidth = 800;
const int screenHeight = 600;
const Rgb black{0, 0, 0};
// Value the fixed clock starts at; tests move it forward only through CClock::StepTicks, so the
// notice and countdown timings are exact.
const std::uint32_t startTicks = 100000;

// A pixel counts as background when every channel is below 24, so the black clear colour and
// near-black edges are not counted as drawn.
bool IsDark(const unsigned char* p)
{
  return p[0] < 24 && p[1] < 24 && p[2] < 24;
}

// Columns left to right and rows top to bottom, inclusive.
struct Box
{
  int left;
  int top;
  int right;
  int bottom;
};

// Counts the pixels in the box, edges included, that IsDark rejects; a zero result means nothing
// was drawn there.
int CountDrawn(const ScreenImage& shot, Box box)
{
  int drawn = 0;
  for (int row = box.top; row <= box.bottom; ++row)
    for (int x = box.left; x <= box.right; ++x)
      drawn += IsDark(shot.At(x, row)) ? 0 : 1;
  return drawn;
}

// The smallest box around every pixel of the region that is not dark; left > right when none is.
Box DrawnBounds(const ScreenImage& shot, Box region)
{
  // Starts inverted at (screenWidth, screenHeight, -1, -1), so a region with no drawn pixel comes
  // back with left 800 > right -1; each drawn pixel then widens the box.
  Box bounds{screenWidth, screenHeight, -1, -1};
  for (int row = region.top; row <= region.bottom; ++row)
    for (int x = region.left; x <= region.right; ++x)
      if (!IsDark(shot.At(x, row)))
        bounds = {std::min(bounds.left, x), std::min(bounds.top, row), std::max(bounds.right, x),
                  std::max(bounds.bottom, row)};
  return bounds;
}

template <typename Base>
class HudFixture : public GLWindowSuite<Base>
{
protected:
  // Every step asserts, so a failure returns early and leaves the task unstarted; derived SetUps
  // must check HasFatalFailure before drawing.
  void SetUp() override
  {
    ASSERT_TRUE(this->window->IsOpen()) << "no GL window: " << this->window->Error();
    ASSERT_TRUE(ProjectFont().IsLoaded());
    const std::string resources = std::string(VORN_RUN_DIR) + "/Resources";
    // Links the project's Resources into the scratch directory, where the render task looks for
    // its font and models.
    ASSERT_EQ(symlink(resources.c_str(), (dir.Path() + "/Resources").c_str()), 0);
    bool bStarted = false;
    std::string initOutput;
    ASSERT_NO_FATAL_FAILURE(StartRenderTask(task, RenderVariant::Tolerant, &bStarted, &initOutput));
    ASSERT_TRUE(bStarted) << initOutput;
    // The model manager is a singleton that TearDown releases through
    // CModelManager::DestroyInstance after the render task has stopped.
    new CModelManager;
    ASSERT_NE(task->fontTexture.glTexture, 0u) << "the Resources' font did not load";
    World().StampLevelStart();
  }

  void TearDown() override
  {
    StopRenderTask(task);
    CModelManager::DestroyInstance();
  }

  static CWorld& World() { return CWorld::Instance(); }

  // A player of the Resources' model with weapon 0 (rocket launcher), 1 (laser MG) or 2 (shotgun).
  static void SetPlayer(int weaponIndex, int health)
  {
    ASSERT_TRUE(weaponIndex >= 0 && weaponIndex < Player::weaponCount);
    testing::internal::CaptureStdout();
    CMMSmartPtr<Player> player(new Player);
    testing::internal::GetCapturedStdout();
    // Steps through the weapons until the wanted index comes up; the assertion above keeps the
    // loop from running forever on an index that does not exist.
    while (player->GetWeaponIndex() != weaponIndex)
      player->NextWeapon();
    player->SetHealth(health);
    // Far off the field, which the water covers whole: the camera sees only black around the display.
    player->SetNextPosition(200.0f, 200.0f, 1.0f);
    player->CommitMove();
    World().SetEntity(CMMSmartPtr<VOB>(player.Get()), CWorld::playerSlot);
  }

  // Shows the back buffer and takes the screenshot that a test of the whole game would take.
  ScreenImage Show()
  {
    this->ShowAndKeep();
    return CaptureScreen(this->window->Display(), screenWidth, screenHeight);
  }

  // Tick draws one whole game frame into the back buffer, the way the running game does, before
  // the screenshot is taken.
  ScreenImage ShowFrame()
  {
    task->Tick();
    return Show();
  }

  // For the printers on their own: the font bound on unit 0, unit 1 untextured, white ink, over black.
  void BeginPrinting()
  {
    glActiveTexture(GL_TEXTURE1);
    glDisable(GL_TEXTURE_2D);
    glActiveTexture(GL_TEXTURE0);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, task->fontTexture.glTexture);
    glColor3f(1.0f, 1.0f, 1.0f);
  }

  // With no background given, the matcher checks only the glyphs' own strokes, so text can be
  // matched over a scene; passing black also requires the rest of each glyph cell to be dark.
  static void ExpectText(const ScreenImage& shot, const OverlayText& text,
                         const std::optional<Rgb>& background = std::nullopt)
  {
    const TextMatch match = ProjectFont().Match(shot, text, background);
    EXPECT_TRUE(match.Matches()) << "\"" << text.text << "\" at (" << text.x << ", " << text.y << "):\n"
                                 << match.Describe();
  }

  // Scratch working directory that holds the Resources link for the length of one test.
  ScopedWorkDir dir;
  ScopedFixedClock clock{startTicks};
  CMMSmartPtr<CRenderTask> task;
};

using HeadUpDisplayTest = HudFixture<::testing::Test>;

TEST_F(HeadUpDisplayTest, SelectionMapShowsItsTitleInRedAndALevelDoesNot)
{
  SetPlayer(2, 100);
  const ScreenImage selection = ShowFrame();
  ExpectText(selection, LargeText("It's A Vorn!", 100, 500, 1.0f, 0.0f, 0.0f), black);
  // The backdrop's corners run clockwise, and culling is on.
  const Box backdrop{210, 168, 599, 311};
  // The backdrop's box is 390 columns (210..599) by 144 rows (168..311); none of it may be lit in
  // a normal frame.
  EXPECT_EQ(CountDrawn(selection, backdrop), 0);
  glClear(GL_COLOR_BUFFER_BIT);
  // With culling off, only the display is drawn again over a cleared buffer, so every pixel of the
  // box counts: 390 × 144 = 56160.
  glDisable(GL_CULL_FACE);
  task->DrawHeadUpDisplay();
  EXPECT_EQ(CountDrawn(Show(), backdrop), 390 * 144) << "without culling the backdrop shows in the frame's white";

  World().SetLevel(1);
  const ScreenImage level = ShowFrame();
  // Rows 24 to 567 leave out the bottom lines (weapon, health, FPS) and the top notice rows.
  EXPECT_EQ(CountDrawn(level, {0, 24, 799, 567}), 0) << "no title and no backdrop on a level";
}

struct OutcomeCase
{
  const char* name;
  int state;
  const char* text;
  float red;
  float green;
};

// A null text means the state shows no outcome line, and the test then expects the whole middle
// region to stay dark.
const OutcomeCase outcomeCases[] = {
    {"Won", GameState::Won, "GEWONNEN!", 0.0f, 1.0f},
    {"Lost", GameState::Lost, "VERLOREN!", 1.0f, 0.0f},
    {"Playing", GameState::Playing, nullptr, 0.0f, 0.0f},
};

class OutcomeTest : public HudFixture<::testing::TestWithParam<OutcomeCase>>
{
};

TEST_P(OutcomeTest, WinAndLossTextsFillTheirBoxAndNothingElse)
{
  const OutcomeCase& c = GetParam();
  World().SetLevel(1);
  World().SetGameState(c.state);
  const ScreenImage shot = ShowFrame();
  // Everything above the weapon's line and below the notices.
  const Box region{0, 24, 799, 567};
  if (!c.text)
  {
    EXPECT_EQ(CountDrawn(shot, region), 0);
    return;
  }
  ExpectText(shot, LargeText(c.text, 300, 50, c.red, c.green, 0.0f), black);
  const Box bounds = DrawnBounds(shot, region);
  // The large text is drawn at 1.5 × 2 scale: nine glyphs advancing 14 × 1.5 = 21, so the last
  // starts at 300 + 8 × 21 = 468 and is 16 × 1.5 = 24 wide, ending before column 492. Its 32 rows
  // run from 600 − 50 − 32 = 518 down to 549.
  EXPECT_GE(bounds.left, 300);
  EXPECT_LE(bounds.right, 492);
  EXPECT_GE(bounds.top, 518);
  EXPECT_LE(bounds.bottom, 549);
}

INSTANTIATE_TEST_SUITE_P(GameStates, OutcomeTest, ::testing::ValuesIn(outcomeCases),
                         [](const ::testing::TestParamInfo<OutcomeCase>& info) { return info.param.name; });

struct HelpCase
{
  const char* name;
  int level;
  int state;
  // Overlay y of the first line's foot, and the screenshot row of its top.
  int firstY;
  int firstRow;
};

// The table's first lines move down 16 for the selection map's title and another 16 for an outcome
// line, starting from 500 on a plain level.
const HelpCase helpCases[] = {
    {"SelectionMap", 0, GameState::Playing, 484, 100},
    {"Level", 1, GameState::Playing, 500, 84},
    {"SelectionMapLost", 0, GameState::Lost, 468, 116},
    {"LevelWon", 3, GameState::Won, 484, 100},
};

class HelpPageTest : public HudFixture<::testing::TestWithParam<HelpCase>>
{
};

TEST_P(HelpPageTest, ElevenLinesStartBelowTheTitleAndTheOutcome)
{
  const HelpCase& c = GetParam();
  World().SetLevel(c.level);
  World().SetGameState(c.state);
  World().FlipToggle(DisplayToggle::Help);
  const ScreenImage shot = ShowFrame();
  // Checks the table against the row convention, e.g. SelectionMap: 600 − 484 − 16 = 100.
  ASSERT_EQ(screenHeight - c.firstY - 16, c.firstRow);
  int y = c.firstY;
  // Each following line stands one glyph height (16) lower.
  for (const char* line : helpPageLines)
  {
    ExpectText(shot, PlainText(line, 170, y));
    y -= 16;
  }
  // Past the text's right end the scene shows: the culled backdrop covers nothing.
  EXPECT_EQ(CountDrawn(shot, {570, 168, 599, 311}), 0);
  // This is the top-left notice area; switching help on through its toggle must not add a notice
  // there.
  EXPECT_EQ(CountDrawn(shot, {0, 0, 250, 23}), 0) << "help gets no notice";
}

INSTANTIATE_TEST_SUITE_P(Screens, HelpPageTest, ::testing::ValuesIn(helpCases),
                         [](const ::testing::TestParamInfo<HelpCase>& info) { return info.param.name; });

TEST_F(HeadUpDisplayTest, FramesPerSecondShowOnlyWhileTheirToggleIsOn)
{
  World().SetLevel(1);
  // 12345 frames over the 100 s since the last update.
  task->frames = 12344;
  const ScreenImage shown = ShowFrame();
  // Over the 100 s that the fixed clock reports, the frame drawn here brings the count to 12345,
  // giving 123.
  ExpectText(shown, PlainText("FPS: ", 0, 0), black);
  ExpectText(shown, PlainText("123", 128, 0, 1), black);

  World().FlipToggle(DisplayToggle::Fps);
  const ScreenImage hidden = ShowFrame();
  // With the FPS line hidden, the bottom row band is dark up to column 383; the countdown at 384
  // still shows.
  EXPECT_EQ(CountDrawn(hidden, {0, 584, 383, 599}), 0);
  ExpectText(hidden, PlainText("60", 384, 0, 1), black);
}

TEST_F(HeadUpDisplayTest, NoticeStandsTopLeftUntilItsTimeHasRunOut)
{
  World().SetLevel(1);
  World().FlipToggle(DisplayToggle::Fps);
  const Box noticeArea{0, 0, 799, 60};
  // The cumulative steps are 0, noticeMs − 1 and then exactly noticeMs, and the notice must still
  // stand in all three frames.
  for (std::uint32_t step : {0u, CWorld::noticeMs - 1, 1u})
  {
    CClock::StepTicks(step);
    const ScreenImage shot = ShowFrame();
    ExpectText(shot, PlainText("FPS", 0, 580), black);
    ExpectText(shot, PlainText(": OFF", 164, 580), black);
    // The notice text at y = 580 covers rows 600 − 580 − 16 = 4 to 19, which the bounds checks
    // allow.
    const Box bounds = DrawnBounds(shot, noticeArea);
    EXPECT_GE(bounds.left, 0);
    EXPECT_LE(bounds.right, 250);
    EXPECT_GE(bounds.top, 4);
    EXPECT_LE(bounds.bottom, 20);
  }
  // The run-out notice showed once more; from now on it is gone.
  const ScreenImage gone = ShowFrame();
  EXPECT_EQ(CountDrawn(gone, noticeArea), 0);
}

TEST_F(HeadUpDisplayTest, SeveralNoticesAreListedDownwardsInToggleOrder)
{
  World().SetLevel(1);
  // Toggled in this order, the notices come out with the last toggle on top, each 16 below the one
  // before.
  World().FlipToggle(DisplayToggle::EnemyPaths);
  World().FlipToggle(DisplayToggle::Fps);
  World().FlipToggle(DisplayToggle::SceneGraph);
  const ScreenImage shot = ShowFrame();
  ExpectText(shot, PlainText("Scenegraph", 0, 580), black);
  ExpectText(shot, PlainText(": ON", 164, 580), black);
  ExpectText(shot, PlainText("FPS", 0, 564), black);
  ExpectText(shot, PlainText(": OFF", 164, 564), black);
  ExpectText(shot, PlainText("Pfade", 0, 548), black);
  ExpectText(shot, PlainText(": ON", 164, 548), black);
  // Below the three notices (which end at row 52) and above the bottom lines, nothing is drawn.
  EXPECT_EQ(CountDrawn(shot, {0, 53, 799, 500}), 0);
}

struct PlayerCase
{
  const char* name;
  bool bPlayer;
  int weaponIndex;
  int health;
  // Empty for none.
  std::string weaponName;
  std::string healthText;
};

const PlayerCase playerCases[] = {
    {"RocketLauncher", true, 0, 100, "Raketenwerfer", "100"},
    {"LaserMG", true, 1, 75, "LaserMG", "75"},
    {"Shotgun", true, 2, 1, "Pumpgun", "1"},
    {"NegativeHealth", true, 2, -5, "Pumpgun", "-5"},
    // The 8-byte field keeps seven characters.
    {"HealthCutToSevenCharacters", true, 2, -12345678, "Pumpgun", "-123456"},
    {"NoPlayer", false, 0, 0, "", ""},
};

class PlayerLinesTest : public HudFixture<::testing::TestWithParam<PlayerCase>>
{
};

TEST_P(PlayerLinesTest, WeaponNameStandsAboveTheHealth)
{
  const PlayerCase& c = GetParam();
  World().SetLevel(1);
  if (c.bPlayer)
    SetPlayer(c.weaponIndex, c.health);
  const ScreenImage shot = ShowFrame();
  // Rows 568..583 are the band of text at y = 16 (600 − 16 − 16 = 568); from column 384 on it must
  // stay dark when there is no weapon line.
  if (c.weaponName.empty())
    EXPECT_EQ(CountDrawn(shot, {384, 568, 799, 583}), 0);
  else
    ExpectText(shot, PlainText(c.weaponName, 630, 16), black);
  if (c.healthText.empty())
  {
    EXPECT_EQ(CountDrawn(shot, {430, 584, 799, 599}), 0);
    return;
  }
  // Checks the stored string too, so the cut to the field's size is seen apart from what is drawn.
  EXPECT_STREQ(task->healthText, c.healthText.c_str());
  // The value covers the label's trailing space.
  ExpectText(shot, PlainText("Health:", 630, 0), black);
  ExpectText(shot, PlainText(c.healthText, 728, 0), black);
}

INSTANTIATE_TEST_SUITE_P(Players, PlayerLinesTest, ::testing::ValuesIn(playerCases),
                         [](const ::testing::TestParamInfo<PlayerCase>& info) { return info.param.name; });

TEST_F(HeadUpDisplayTest, RocketLauncherRunsPastTheRightEdge)
{
  World().SetLevel(1);
  SetPlayer(0, 100);
  const ScreenImage shot = ShowFrame();
  const TextMatch match = ProjectFont().Match(shot, PlainText("Raketenwerfer", 630, 16), black);
  // One glyph per letter; the matcher still lists the clipped one, which lets the check below look
  // at its visible pixels.
  ASSERT_EQ(match.glyphs.size(), 13u);
  EXPECT_TRUE(match.Matches()) << match.Describe();
  // 630 + 12 x 14 = 798: of the last 'r' two columns are on the screen.
  EXPECT_FALSE(match.glyphs[11].IsClipped());
  EXPECT_TRUE(match.glyphs[12].IsClipped());
  // Two visible columns of a 16-row glyph.
  EXPECT_EQ(match.glyphs[12].visiblePixels, 2 * 16);
}

TEST_F(HeadUpDisplayTest, CountdownInTheNumberSetGoesBelowZeroAndLosesTheGame)
{
  World().SetLevel(1);
  const ScreenImage start = ShowFrame();
  ExpectText(start, PlainText("60", 384, 0, 1), black);
  // 61 s against a 60 s count brings it to 60 − 61 = −1.
  CClock::StepTicks(61000);
  const ScreenImage late = ShowFrame();
  // The minus of the number set is glyph 141.
  ExpectText(late, PlainText("-1", 384, 0, 1), black);
  ExpectText(late, LargeText("VERLOREN!", 300, 50, 1.0f, 0.0f, 0.0f), black);
}

// Unit 1 as the object drawing leaves it after the lit pass: textured with the shadow map and its
// coordinate generation, while unit 0 is the active one.
void LeaveShadowUnitOn(float depth)
{
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, CRenderTask::shadowTexture);
  // Fills the whole shadow map with one depth, so whatever the texture coordinates generated on
  // unit 1, every lookup sees the same occluder.
  const std::vector<float> depths(CRenderTask::shadowMapSize * CRenderTask::shadowMapSize, depth);
  glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, CRenderTask::shadowMapSize, CRenderTask::shadowMapSize, GL_DEPTH_COMPONENT,
                  GL_FLOAT, depths.data());
  glEnable(GL_TEXTURE_2D);
  for (GLenum generation : {GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_TEXTURE_GEN_R, GL_TEXTURE_GEN_Q})
    glEnable(generation);
  glActiveTexture(GL_TEXTURE0);
}

TEST_F(HeadUpDisplayTest, DisplayShowsWhateverTheShadowMapHoldsAndGivesUnitOneBack)
{
  SetPlayer(1, 100);
  // No level is set, so this is the selection map, and its title is expected below.
  task->Tick();
  // Something stands within the light's depth range everywhere.
  LeaveShadowUnitOn(0.5f);
  glClear(GL_COLOR_BUFFER_BIT);
  task->DrawHeadUpDisplay();
  GLint activeUnit = 0;
  glGetIntegerv(GL_ACTIVE_TEXTURE, &activeUnit);
  // The display drawing must hand back unit 0 as active and leave unit 1 enabled as it found it.
  EXPECT_EQ(activeUnit, GL_TEXTURE0);
  glActiveTexture(GL_TEXTURE1);
  EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
  glActiveTexture(GL_TEXTURE0);
  const ScreenImage shot = Show();
  ExpectText(shot, LargeText("It's A Vorn!", 100, 500, 1.0f, 0.0f, 0.0f), black);
  ExpectText(shot, PlainText("LaserMG", 630, 16), black);
}

class OverlayPrinterTest : public HeadUpDisplayTest
{
protected:
  void SetUp() override
  {
    HeadUpDisplayTest::SetUp();
    // When the base SetUp failed there is no window or task state to print with, so the GL calls
    // are skipped.
    if (!HasFatalFailure())
      BeginPrinting();
  }
};

struct SkipCase
{
  const char* name;
  int set;
  std::string text;
};

const SkipCase skipCases[] = {
    {"SetOneFrom160", 1,
     "1\xA0\xC8\xFF"
     "2"},
    {"SetZeroBelow32", 0,
     "A\t\x1F"
     "B"},
    {"SetTwoFrom32", 2, "\x10 A"},
    {"SetAboveTwoIsSetOne", 7,
     "4\xA0"
     "2"},
};

class GlyphSkipTest : public HudFixture<::testing::TestWithParam<SkipCase>>
{
};

// A list that draws a magenta square and advances, where the list a code names would stand.
void PlantDecoy(GLuint list)
{
  glNewList(list, GL_COMPILE);
  glDisable(GL_TEXTURE_2D);
  glColor3f(1.0f, 0.0f, 1.0f);
  glBegin(GL_QUADS);
  glVertex2i(0, 0);
  glVertex2i(16, 0);
  glVertex2i(16, 16);
  glVertex2i(0, 16);
  glEnd();
  glTranslated(14, 0, 0);
  glEndList();
}

TEST_P(GlyphSkipTest, CodesWithoutAGlyphDrawNothingButKeepTheirAdvance)
{
  const SkipCase& c = GetParam();
  // Sets above 2 are drawn as set 1, so the decoys go where the printer would look for that set.
  const int set = c.set > 2 ? 1 : c.set;
  int skipped = 0;
  for (unsigned char code : c.text)
  {
    // A negative result means the set has no glyph for this code; only such codes get a decoy.
    if (OverlayGlyph(set, code) >= 0)
      continue;
    ++skipped;
    // Under the list base that the printer uses for a set (glyphListBase + set × 128 − 32), a code
    // maps to this list, so if the printer called the list instead of skipping the code, magenta
    // would show.
    PlantDecoy(CRenderTask::glyphListBase + set * 128 - 32 + code);
  }
  // Makes sure each case really holds a code without a glyph, or the magenta check below would
  // prove nothing.
  ASSERT_GT(skipped, 0);
  BeginPrinting();
  // Prints with the raw set number, so the case with set 7 also exercises the printer's own
  // mapping of high sets to set 1.
  PrintOverlayText(300, 300, c.set, "%s", c.text.c_str());
  const ScreenImage shot = Show();
  OverlayText expected = PlainText(c.text, 300, 300, c.set);
  ExpectText(shot, expected, black);
  int magenta = 0;
  for (int row = 0; row < screenHeight; ++row)
    for (int x = 0; x < screenWidth; ++x)
    {
      const unsigned char* p = shot.At(x, row);
      // Counts strongly magenta pixels only, so white glyphs and black background never count.
      magenta += (p[0] > 150 && p[1] < 80 && p[2] > 150) ? 1 : 0;
    }
  EXPECT_EQ(magenta, 0) << "a list past the glyphs was called";
}

INSTANTIATE_TEST_SUITE_P(Sets, GlyphSkipTest, ::testing::ValuesIn(skipCases),
                         [](const ::testing::TestParamInfo<SkipCase>& info) { return info.param.name; });

TEST_F(OverlayPrinterTest, NullFormatDrawsNothingAndTouchesNoState)
{
  glDisable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  // The list base is set to 7 first, so a printer that changed it before seeing the null format
  // would be caught.
  GLint listBase = 0;
  glListBase(7);
  const char* noFormat = nullptr;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-security"
  PrintOverlayText(100, 100, 0, noFormat);
  PrintOverlayTextScaled(100, 100, 0, 2.0f, 2.0f, noFormat);
#pragma GCC diagnostic pop
  EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
  EXPECT_TRUE(glIsEnabled(GL_BLEND));
  glGetIntegerv(GL_LIST_BASE, &listBase);
  EXPECT_EQ(listBase, 7);
  const ScreenImage shot = Show();
  EXPECT_EQ(CountDrawn(shot, {0, 0, 799, 599}), 0);
}

TEST_F(OverlayPrinterTest, TextIsCutAfter1023Characters)
{
  // Shifted left so that characters 1020 on are the first on the screen.
  const std::string text = std::string(1020, 'x') + "ABCDE";
  // Starts at x = −1020 × 14 = −14280, so character 1020 ('A') lands at column 0.
  PrintOverlayText(-1020 * 14, 300, 0, "%s", text.c_str());
  const ScreenImage shot = Show();
  // D and E, characters 1023 and 1024, are gone.
  ExpectText(shot, PlainText("ABC  ", 0, 300), black);
}

TEST_F(OverlayPrinterTest, NumbersAreFormattedPrintfStyle)
{
  PrintOverlayText(200, 200, 1, "%d:%s", -17, "7");
  PrintOverlayTextScaled(200, 100, 0, 3.0f, 1.0f, "%s %d", "Vorn", 5);
  const ScreenImage shot = Show();
  ExpectText(shot, PlainText("-17:7", 200, 200, 1), black);
  OverlayText wide = PlainText("Vorn 5", 200, 100);
  wide.scaleX = 3.0f;
  ExpectText(shot, wide, black);
}

TEST_F(OverlayPrinterTest, PrinterLeavesTheStateItPromises)
{
  GLint projectionDepth = 0;
  GLint viewDepth = 0;
  glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &projectionDepth);
  glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &viewDepth);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  // Only the translation parts are read back later (view[12] = 3, view[14] = 5); the printer must
  // put back the model-view matrix it found.
  glTranslatef(3.0f, 4.0f, 5.0f);
  glEnable(GL_LIGHTING);
  PrintOverlayTextScaled(10, 10, 1, 1.5f, 2.0f, "%s", "42");

  EXPECT_FALSE(glIsEnabled(GL_BLEND));
  EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
  EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
  EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
  EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
  GLint value = 0;
  glGetIntegerv(GL_MATRIX_MODE, &value);
  EXPECT_EQ(value, GL_MODELVIEW);
  glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &value);
  EXPECT_EQ(value, projectionDepth);
  glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &value);
  EXPECT_EQ(value, viewDepth);
  GLfloat view[16];
  glGetFloatv(GL_MODELVIEW_MATRIX, view);
  EXPECT_EQ(view[12], 3.0f);
  EXPECT_EQ(view[14], 5.0f);
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &value);
  EXPECT_EQ(static_cast<GLuint>(value), task->fontTexture.glTexture);
  glGetIntegerv(GL_LIST_BASE, &value);
  // After printing in set 1 the list base stays at that set's offset, glyphListBase + 128 − 32.
  EXPECT_EQ(static_cast<GLuint>(value), CRenderTask::glyphListBase + 128 - 32);
  EXPECT_TRUE(glIsList(CRenderTask::glyphListBase + 255));
}

TEST_F(OverlayPrinterTest, MatcherTellsWrongTextPlaceAndColourApart)
{
  glColor3f(0.0f, 1.0f, 0.0f);
  PrintOverlayTextScaled(300, 50, 0, 1.5f, 2.0f, "%s", "GEWONNEN!");
  glColor3f(1.0f, 1.0f, 1.0f);
  PrintOverlayText(100, 300, 0, "%s", "EF");
  const ScreenImage shot = Show();
  const FontGlyphs& font = ProjectFont();
  EXPECT_TRUE(font.Match(shot, LargeText("GEWONNEN!", 300, 50, 0, 1, 0), black).Matches());
  // Without a background only the green strokes are compared, and they still match.
  EXPECT_TRUE(font.Match(shot, LargeText("GEWONNEN!", 300, 50, 0, 1, 0)).Matches()) << "background unknown";
  EXPECT_TRUE(font.Match(shot, PlainText("EF", 100, 300)).Matches());
  // Each of these changes one thing (text, colour, place by two pixels, or scale) against the same
  // drawing, so each must fail on its own.
  EXPECT_FALSE(font.Match(shot, LargeText("VERLOREN!", 300, 50, 0, 1, 0)).Matches());
  EXPECT_FALSE(font.Match(shot, LargeText("GEWONNEN!", 300, 50, 1, 0, 0)).Matches()) << "red for green";
  EXPECT_FALSE(font.Match(shot, LargeText("GEWONNEN!", 302, 50, 0, 1, 0)).Matches()) << "two pixels right";
  EXPECT_FALSE(font.Match(shot, LargeText("GEWONNEN!", 300, 52, 0, 1, 0)).Matches()) << "two pixels up";
  EXPECT_FALSE(font.Match(shot, PlainText("GEWONNEN!", 300, 50)).Matches()) << "unscaled";
  // Over an unknown background only the model's own strokes are checked: E's foot could be the scene.
  EXPECT_TRUE(font.Match(shot, PlainText("FF", 100, 300)).Matches());
  // Requiring a black background brings the E's foot into the check as dark pixels, and it is lit.
  EXPECT_FALSE(font.Match(shot, PlainText("FF", 100, 300), black).Matches());
  EXPECT_FALSE(font.Match(shot, PlainText("EE", 100, 300)).Matches());
  // Set 1 is another glyph set, so the same letters from it do not match what set 0 drew.
  EXPECT_FALSE(font.Match(shot, PlainText("EF", 100, 300, 1)).Matches()) << "the bold set";
}
} // namespace
