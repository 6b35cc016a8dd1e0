/*
 * Checks the static tick state of CGlobalTimerTask. Init zeroes frameSeconds, and each Tick moves
 * currentTicks into previousTicks and sets frameSeconds from their difference in milliseconds. SDL
 * is started for each test so the tick source runs.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include "TimerTask.h"

namespace
{
class TimerTaskTest : public ::testing::Test
{
protected:
  void SetUp() override { SDL_Init(0); }
  void TearDown() override { SDL_Quit(); }

  CGlobalTimerTask timer;
};

TEST_F(TimerTaskTest, FrameTimeIsZeroUntilTheFirstTickWhichMeasuresFromInit)
{
  CGlobalTimerTask::frameSeconds = 0.5f;
  ASSERT_TRUE(timer.Init());
  EXPECT_EQ(CGlobalTimerTask::frameSeconds, 0.0f);
  // As if the tasks inserted after the timer had spent 250 ms loading.
  CGlobalTimerTask::currentTicks -= 250;
  const std::uint32_t initTicks = CGlobalTimerTask::currentTicks;
  timer.Tick();
  EXPECT_EQ(CGlobalTimerTask::previousTicks, initTicks);
  // Init's stored tick is pulled back by 250, so the first frame must span at least a quarter
  // second: the first Tick measures from Init.
  EXPECT_GE(CGlobalTimerTask::frameSeconds, 0.25f);
  EXPECT_FLOAT_EQ(CGlobalTimerTask::frameSeconds, (CGlobalTimerTask::currentTicks - initTicks) / 1000.0f);
}

TEST_F(TimerTaskTest, TwoPassesWithinOneMillisecondGiveZero)
{
  timer.Init();
  bool bSameMillisecondSeen = false;
  // Up to 1000 ticks are tried until two consecutive readings fall in the same millisecond.
  for (int i = 0; i < 1000 && !bSameMillisecondSeen; ++i)
  {
    timer.Tick();
    bSameMillisecondSeen = CGlobalTimerTask::currentTicks == CGlobalTimerTask::previousTicks;
  }
  ASSERT_TRUE(bSameMillisecondSeen);
  EXPECT_EQ(CGlobalTimerTask::frameSeconds, 0.0f);
}

TEST_F(TimerTaskTest, WrapOfTheTickCounterStillGivesTheElapsedTime)
{
  timer.Init();
  const std::uint32_t beforeWrap = 0xFFFFFFFFu - 20;
  CGlobalTimerTask::currentTicks = beforeWrap;
  timer.Tick();
  // If Tick reads 5, the unsigned span is 5 + 21 = 26 ms, the distance across the wrap; the 600 s
  // bound rules out a near four-billion gap.
  const std::uint32_t elapsed = CGlobalTimerTask::currentTicks + 21;
  EXPECT_FLOAT_EQ(CGlobalTimerTask::frameSeconds, static_cast<float>(elapsed / 1000.0));
  EXPECT_LT(CGlobalTimerTask::frameSeconds, 600.0f);
}
} // namespace
