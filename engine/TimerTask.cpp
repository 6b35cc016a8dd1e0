/*
 * Keeps the clock ticks of the last two passes and turns their difference into frameSeconds, which
 * other code reads from the statics. Init must run before the first Tick so that the first
 * difference measures from the start.
 */
#include "TimerTask.h"

#include "Clock.h"

float CGlobalTimerTask::frameSeconds = 0.0f;
std::uint32_t CGlobalTimerTask::previousTicks = 0;
std::uint32_t CGlobalTimerTask::currentTicks = 0;

bool CGlobalTimerTask::Init()
{
  // Previous and current start equal, so a difference taken right away is 0.
  currentTicks = CClock::GetTicks();
  previousTicks = currentTicks;
  frameSeconds = 0.0f;
  return true;
}

void CGlobalTimerTask::Tick()
{
  previousTicks = currentTicks;
  currentTicks = CClock::GetTicks();
  // Unsigned difference: right across the wrap of the tick counter.
  const std::uint32_t elapsed = currentTicks - previousTicks;
  // Ticks are divided by 1000, so 16 ticks give 0.016 s. Across the wrap, 0xFFFFFFF0 then 0x10
  // gives 32 ticks, which is 0.032 s.
  frameSeconds = static_cast<float>(elapsed / 1000.0);
}

void CGlobalTimerTask::Shutdown()
{
}
