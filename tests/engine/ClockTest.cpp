/*
 * Checks the clock facade. ScopedFixedClock pins the tick count and the calendar seconds so tests
 * can step them by hand. With real clocks, GetTicks and GetCalendarSeconds fall between
 * SDL_GetTicks and std::time readings taken around them. The frame timer and the profiler read
 * this same tick source.
 */
#include <ctime>

#include <SDL.h>
#include <gtest/gtest.h>

#include "Clock.h"
#include "TestSupport.h"
#include "TimerTask.h"
#include "profiler.h"

namespace
{
TEST(ClockTest, FixedTicksStayUntilStepped)
{
  ScopedFixedClock clock(5000);
  EXPECT_EQ(CClock::GetTicks(), 5000u);
  EXPECT_EQ(CClock::GetTicks(), 5000u);
  CClock::StepTicks(333);
  EXPECT_EQ(CClock::GetTicks(), 5333u);
  CClock::FixTicks(10);
  EXPECT_EQ(CClock::GetTicks(), 10u);
}

TEST(ClockTest, FixedCalendarSecondsStayUntilStepped)
{
  ScopedFixedClock clock(0, 1700000000);
  EXPECT_EQ(CClock::GetCalendarSeconds(), 1700000000);
  CClock::StepCalendarSeconds(2);
  EXPECT_EQ(CClock::GetCalendarSeconds(), 1700000002);
}

TEST(ClockTest, RealClocksReadSdlAndTheCalendar)
{
  ASSERT_EQ(SDL_Init(SDL_INIT_TIMER), 0);
  {
    // Built and dropped at once with unusual values, so the reads below show that leaving its
    // scope puts the real clocks back.
    ScopedFixedClock clock(0xFFFF0000u, 5);
  }
  const std::time_t before = std::time(nullptr);
  const std::time_t seconds = CClock::GetCalendarSeconds();
  EXPECT_LE(before, seconds);
  EXPECT_LE(seconds, std::time(nullptr));
  const Uint32 sdlBefore = SDL_GetTicks();
  const std::uint32_t ticks = CClock::GetTicks();
  EXPECT_LE(sdlBefore, ticks);
  EXPECT_LE(ticks, SDL_GetTicks());
  SDL_Quit();
}

TEST(ClockDeathTest, SteppingARealClockIsFatal)
{
  CClock::UseRealClocks();
  EXPECT_DEATH(CClock::StepTicks(1), "StepTicks needs fixed ticks");
  EXPECT_DEATH(CClock::StepCalendarSeconds(1), "StepCalendarSeconds needs a fixed calendar time");
}

TEST(ClockTest, FrameTimerAndProfilerReadTheGamesTickSource)
{
  ScopedFixedClock clock(40000);
  CGlobalTimerTask timer;
  ASSERT_TRUE(timer.Init());
  // Each Tick measures the ticks since the previous Tick: 250 ms gives 0.25 s, 16 ms gives 0.016
  // s, and a Tick with no step between gives 0.
  CClock::StepTicks(250);
  timer.Tick();
  EXPECT_EQ(CGlobalTimerTask::frameSeconds, 0.25f);
  CClock::StepTicks(16);
  timer.Tick();
  EXPECT_EQ(CGlobalTimerTask::frameSeconds, 0.016f);
  timer.Tick();
  EXPECT_EQ(CGlobalTimerTask::frameSeconds, 0.0f);
  // 40000 + 250 + 16 = 40266 ms, which the profiler reports as 40.266 seconds.
  EXPECT_EQ(CProfileScope::NowSeconds(), 40.266f);
}
} // namespace
