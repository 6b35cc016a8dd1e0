/*
 * A set slot answers its fixed value; an unset one falls through to SDL_GetTicks or std::time. Fix
 * sets a slot, Step requires a set slot and adds to it, and UseRealClocks clears both flags but
 * leaves the values.
 */
#include "Clock.h"

#include <SDL.h>

#include "Assert.h"

CClock::Fixed<std::uint32_t> CClock::ticks = {false, 0};
CClock::Fixed<std::time_t> CClock::calendarSeconds = {false, 0};

std::uint32_t CClock::GetTicks()
{
  return ticks.bSet ? ticks.value : SDL_GetTicks();
}

std::time_t CClock::GetCalendarSeconds()
{
  return calendarSeconds.bSet ? calendarSeconds.value : std::time(nullptr);
}

void CClock::FixTicks(std::uint32_t milliseconds)
{
  ticks = {true, milliseconds};
}

void CClock::StepTicks(std::uint32_t milliseconds)
{
  VORN_ASSERT(ticks.bSet, "StepTicks needs fixed ticks");
  // Unsigned, so the value wraps: 4294967295 plus 1 becomes 0.
  ticks.value += milliseconds;
}

void CClock::FixCalendarSeconds(std::time_t seconds)
{
  calendarSeconds = {true, seconds};
}

void CClock::StepCalendarSeconds(std::time_t seconds)
{
  VORN_ASSERT(calendarSeconds.bSet, "StepCalendarSeconds needs a fixed calendar time");
  calendarSeconds.value += seconds;
}

void CClock::UseRealClocks()
{
  ticks.bSet = false;
  calendarSeconds.bSet = false;
}
