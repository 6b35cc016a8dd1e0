/*
 * Drives CRenderTask through Init and Tick with no window or GL context, setting the tick count on
 * the fixed clock before each frame. SetUp creates the world singleton and stamps tick 5000 as the
 * level start; each frame the task reads that stamp, the game state, the level and the flag slot
 * from the world. The tests pin the one-second frame-rate window, the sixty-second countdown that
 * a taken flag speeds up, the switch to a loss, and the seven-character limit on the number texts.
 */
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "Clock.h"
#include "Flag.h"
#include "ModelManager.h"
#include "RenderTask.h"
#include "TestSupport.h"
#include "World.h"
#include "game/WorldFixture.h"

// The render task without any window: what it keeps of its frame is the frames per second, the
// countdown and the loss by time, all on a fixed clock.
namespace
{
const char* const extensionLine = "I require ARB_depth_texture and ARB_shadow extensionsn\n";
// Where the level starts on the fixed clock.
const std::uint32_t levelStart = 5000;

// count tick counts from first, step apart.
std::vector<std::uint32_t> EveryMs(std::uint32_t first, std::uint32_t step, int count)
{
  std::vector<std::uint32_t> ticks;
  for (int k = 0; k < count; ++k)
    ticks.push_back(first + step * k);
  return ticks;
}

class RenderTaskTest : public ::testing::Test
{
protected:
  // clock is declared before task, so the fixed clock at levelStart exists before the task is
  // built and outlives it.
  RenderTaskTest() : clock(levelStart), task(RenderVariant::Tolerant) {}

  void SetUp() override
  {
    // The new world is what CWorld::Instance() returns from here on; StampLevelStart records the
    // fixed tick 5000 as the level start.
    new CWorld;
    CWorld::Instance().StampLevelStart();
    // Init's output is kept so that tests can check it is the single extension line.
    testing::internal::CaptureStdout();
    bInitResult = task.Init();
    initOutput = testing::internal::GetCapturedStdout();
  }

  void TearDown() override
  {
    // Output from tearing down the world is captured and dropped; the sweep then frees the objects
    // left on the dead list.
    testing::internal::CaptureStdout();
    CWorld::DestroyInstance();
    IMMObject::SweepDeadObjects();
    testing::internal::GetCapturedStdout();
  }

  // One frame at the given tick count.
  void TickAt(std::uint32_t ticks)
  {
    // The clock is moved before Tick, which takes its frame time from it.
    CClock::FixTicks(ticks);
    task.Tick();
  }

  static CWorld& World() { return CWorld::Instance(); }

  ScopedFixedClock clock;
  CRenderTask task;
  bool bInitResult = false;
  std::string initOutput;
};

TEST_F(RenderTaskTest, StartsWithItsFixedValuesAndAZeroFilledReadBack)
{
  EXPECT_EQ(task.worldSize, 64.0f);
  EXPECT_EQ(task.frames, 0);
  EXPECT_EQ(task.fps, 0);
  EXPECT_EQ(task.lastFpsTicks, 0u);
  EXPECT_EQ(task.runPriority, 5000);
  EXPECT_EQ(CRenderTask::shadowMapSize, 512);
  const float light[4] = {32.0f, 32.0f, 30.0f, 1.0f};
  EXPECT_EQ(std::memcmp(CRenderTask::lightPosition, light, sizeof(light)), 0);
  // One float per texel of the 512 by 512 shadow map, all zero until something is read back.
  ASSERT_EQ(task.depthReadback.size(), 512u * 512u);
  for (float depth : task.depthReadback)
    ASSERT_EQ(depth, 0.0f);
  EXPECT_EQ(task.variant, RenderVariant::Tolerant);
}

TEST(RenderTaskInitTest, WithoutAWindowOnlyTheStrictVariantRefusesAndEachSaysWhyOnce)
{
  struct Case
  {
    RenderVariant variant;
    bool bStarts;
  };
  // Strict is the one variant that refuses without a window; each of the three prints the
  // extension line exactly once and reports no GL context.
  const Case cases[] = {
      {RenderVariant::Strict, false}, {RenderVariant::Tolerant, true}, {RenderVariant::Shadowless, true}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(static_cast<int>(c.variant));
    CRenderTask task(c.variant);
    testing::internal::CaptureStdout();
    EXPECT_EQ(task.Init(), c.bStarts);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), extensionLine);
    EXPECT_FALSE(task.bHasGLContext);
  }
}

TEST_F(RenderTaskTest, WithoutAWindowTheFrameDrawsNothingButCountsTime)
{
  ASSERT_TRUE(bInitResult);
  EXPECT_EQ(initOutput, extensionLine) << "nothing but the line: no texture is read without GL";
  // Every switch that would reach a GL entry point of the loader, which is null without a context.
  for (int toggle : {DisplayToggle::ShadowMap, DisplayToggle::Wireframe, DisplayToggle::Reflections})
    World().FlipToggle(toggle);
  World().SetEntity(Place<VOB>(30.0f, 30.0f, 0.0f, "player"), CWorld::playerSlot);
  testing::internal::CaptureStdout();
  // 2500 ms in leaves 57.5 s, rounded up to 58. Since lastFpsTicks is 0 and the tick is 7500, more
  // than a second has passed, so fps takes the zero frames counted and frames restarts at 0.
  TickAt(levelStart + 2500);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(task.secondsLeft, 58);
  EXPECT_STREQ(task.timeText, "58");
  EXPECT_EQ(task.frames, 0) << "the first frame 7.5 s after SDL started updates the rate";
  EXPECT_EQ(task.fps, 0);
  for (float depth : task.depthReadback)
    ASSERT_EQ(depth, 0.0f);
}

TEST_F(RenderTaskTest, FramesPerSecondAreUpdatedOnlyAfterMoreThanASecond)
{
  struct Case
  {
    const char* name;
    std::uint32_t lastUpdate;
    // Ticks of the frames after the last update.
    std::vector<std::uint32_t> frames;
    int fps;
    int framesLeft;
  };
  // With lastUpdate 10000 and fps preset to 7, a frame at 11000 is exactly 1000 ms later and is
  // only counted. A frame at 11001 sets fps to the 2 frames before it, resets frames to 0 and
  // moves lastFpsTicks to 11001. The 59-frame case ends at 10017 + 58 × 17 = 11003, which gives
  // 58.
  const Case cases[] = {
      {"three frames within exactly one second", 10000, {10100, 10500, 11000}, 7, 3},
      {"the third frame just past the second", 10000, {10100, 10500, 11001}, 2, 0},
      {"59 frames 17 ms apart", 10000, EveryMs(10017, 17, 59), 58, 0},
      {"one frame after 1500 ms", 10000, {11500}, 0, 0},
      {"one frame after 999 ms keeps the old rate", 10000, {10999}, 7, 1},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    // The fixture's task carries its rate window from case to case, so each case sets it again.
    task.lastFpsTicks = c.lastUpdate;
    task.frames = 0;
    task.fps = 7;
    for (std::uint32_t ticks : c.frames)
      TickAt(ticks);
    EXPECT_EQ(task.fps, c.fps);
    EXPECT_EQ(task.frames, c.framesLeft);
    // fpsText is the decimal of fps, including when fps keeps its old value.
    EXPECT_STREQ(task.fpsText, std::to_string(c.fps).c_str());
    if (c.framesLeft == 0)
      EXPECT_EQ(task.lastFpsTicks, c.frames.back());
    else
      EXPECT_EQ(task.lastFpsTicks, c.lastUpdate);
  }
}

TEST_F(RenderTaskTest, CountdownFollowsTheLevelStartAndLosesTheGameInPlay)
{
  struct Case
  {
    const char* name;
    int level;
    bool bFlagTaken;
    std::uint32_t sinceStart;
    int secondsLeft;
    int stateAfter;
  };
  // The limit is 60 s, counted in whole seconds rounded up, so 59999 ms in leaves 1. A taken flag
  // counts elapsed time twice: 20 s in leaves 60 - 40 = 20, and 30 s ends the time. Reaching 0
  // while Playing turns the state to Lost, on level 0 as well. The last case wraps to tick 4000,
  // 1000 ms before the start; the difference is taken as signed and gives 61.
  const Case cases[] = {
      {"at the start", 1, false, 0, 60, GameState::Playing},
      {"one millisecond before the end", 1, false, 59999, 1, GameState::Playing},
      {"at the end", 1, false, 60000, 0, GameState::Lost},
      {"the selection map alike", 0, false, 60000, 0, GameState::Lost},
      {"the selection map before the end", 0, false, 59000, 1, GameState::Playing},
      {"flag taken, 20 s in", 2, true, 20000, 20, GameState::Playing},
      {"flag taken, just before 30 s", 2, true, 29999, 1, GameState::Playing},
      {"flag taken at 30 s", 2, true, 30000, 0, GameState::Lost},
      {"the clock behind the level start", 3, false, static_cast<std::uint32_t>(-1000), 61, GameState::Playing},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    World().SetLevel(c.level);
    World().SetGameState(GameState::Playing);
    // Setting currentTicks and calling UpdateCountdown directly tests the countdown without
    // running a frame.
    task.currentTicks = levelStart + c.sinceStart;
    task.UpdateCountdown(c.bFlagTaken);
    EXPECT_EQ(task.secondsLeft, c.secondsLeft);
    EXPECT_EQ(World().GetGameState(), c.stateAfter);
  }
}

TEST_F(RenderTaskTest, EachFrameRecomputesTheCountdownSoTakingTheFlagCutsItAtOnce)
{
  TickAt(levelStart + 20000);
  EXPECT_EQ(task.secondsLeft, 40);
  // A direct call with the flag taken halves the time left at once, but the next Tick looks at the
  // flag slot again.
  task.UpdateCountdown(true);
  EXPECT_EQ(task.secondsLeft, 20);
  TickAt(levelStart + 21000);
  EXPECT_EQ(task.secondsLeft, 39) << "no flag in its slot counts as not taken";
  EXPECT_EQ(World().GetGameState(), GameState::Playing);
}

TEST_F(RenderTaskTest, FrameCountsDoubleWhileTheFlagInItsSlotIsTaken)
{
  ScopedWorkDir dir;
  // The model manager is created before the flag and the VOB are built, and the output of building
  // them is dropped.
  new CModelManager;
  testing::internal::CaptureStdout();
  const CMMSmartPtr<Flag> flag(new Flag);
  const CMMSmartPtr<VOB> carrier = Place<VOB>(3.0f, 3.0f, 1.0f, "enemy");
  testing::internal::GetCapturedStdout();
  World().SetEntity(flag.Get(), CWorld::flagSlot);

  TickAt(levelStart + 20000);
  EXPECT_EQ(task.secondsLeft, 40) << "a free flag";
  // With a carrier set, the same tick 20 s in gives 60 - 2 × 20 = 20.
  flag->SetCarrier(carrier.Get());
  TickAt(levelStart + 20000);
  EXPECT_EQ(task.secondsLeft, 20) << "a taken flag";
  World().SetEntity(nullptr, CWorld::flagSlot);
  CModelManager::DestroyInstance();
}

TEST_F(RenderTaskTest, AfterAWinOrALossTheCountdownRunsOnWithoutChangingTheState)
{
  for (int state : {GameState::Won, GameState::Lost})
  {
    SCOPED_TRACE(state);
    World().SetGameState(state);
    // 75 s in gives 60 - 75 = -15. The countdown runs on past zero and leaves Won or Lost as it
    // is.
    TickAt(levelStart + 75000);
    EXPECT_EQ(task.secondsLeft, -15);
    EXPECT_STREQ(task.timeText, "-15");
    EXPECT_EQ(World().GetGameState(), state);
  }
}

TEST_F(RenderTaskTest, ANewLevelStartGivesTheFullMinuteAgain)
{
  TickAt(levelStart + 60000);
  ASSERT_EQ(World().GetGameState(), GameState::Lost);
  // The clock is still fixed at 65000, so re-stamping makes the elapsed time 0 again.
  World().StampLevelStart();
  World().SetGameState(GameState::Playing);
  TickAt(levelStart + 60000);
  EXPECT_EQ(task.secondsLeft, 60);
  EXPECT_EQ(World().GetGameState(), GameState::Playing);
}

TEST_F(RenderTaskTest, NumberTextsAreCutToSevenCharacters)
{
  // Almost 25 days behind: more seconds than seven characters hold.
  World().SetGameState(GameState::Won);
  // 2147483000 ms is 2147483 s, so 60 - 2147483 = -2147423, and its eight characters are cut to
  // the first seven.
  TickAt(levelStart + 2147483000u);
  EXPECT_EQ(task.secondsLeft, -2147423);
  EXPECT_STREQ(task.timeText, "-214742");
  task.fps = 123456789;
  // The same tick again leaves fps unrecomputed, so fpsText is formatted from the nine-digit value
  // set above and must still come out at seven characters.
  task.Tick();
  EXPECT_EQ(std::string(task.fpsText).size(), 7u);
}
} // namespace
