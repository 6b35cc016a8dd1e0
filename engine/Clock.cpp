#include "Clock.h"

#include <SDL.h>

#include "Assert.h"

bool CClock::bTicksFixed = false;
std::uint32_t CClock::fixedTicks = 0;
bool CClock::bCalendarFixed = false;
std::time_t CClock::fixedCalendarSeconds = 0;

std::uint32_t CClock::GetTicks()
{
  return bTicksFixed ? fixedTicks : SDL_GetTicks();
}

std::time_t CClock::GetCalendarSeconds()
{
  return bCalendarFixed ? fixedCalendarSeconds : std::time(nullptr);
}

void CClock::FixTicks(std::uint32_t ticks)
{
  bTicksFixed = true;
  fixedTicks = ticks;
}

void CClock::StepTicks(std::uint32_t milliseconds)
{
  VORN_ASSERT(bTicksFixed, "StepTicks needs fixed ticks");
  fixedTicks += milliseconds;
}

void CClock::FixCalendarSeconds(std::time_t seconds)
{
  bCalendarFixed = true;
  fixedCalendarSeconds = seconds;
}

void CClock::StepCalendarSeconds(std::time_t seconds)
{
  VORN_ASSERT(bCalendarFixed, "StepCalendarSeconds needs a fixed calendar time");
  fixedCalendarSeconds += seconds;
}

void CClock::UseRealClocks()
{
  bTicksFixed = false;
  bCalendarFixed = false;
}
