#ifndef VORN_CLOCK_H
#define VORN_CLOCK_H

#include <cstdint>
#include <ctime>

// The two clocks the game reads: SDL's tick count and the calendar time in whole seconds. The
// game reads the real ones; a test or a benchmark fixes either one and steps it, so that nothing
// has to sleep for time to pass.
class CClock
{
public:
  // Milliseconds since SDL started, or the fixed tick count.
  static std::uint32_t GetTicks();
  // Seconds since the epoch, or the fixed calendar time.
  static std::time_t GetCalendarSeconds();

  // From now on GetTicks answers ticks until it is stepped, fixed again or set back to real.
  static void FixTicks(std::uint32_t ticks);
  // Moves fixed ticks forward; fatal while the ticks are real.
  static void StepTicks(std::uint32_t milliseconds);
  static void FixCalendarSeconds(std::time_t seconds);
  // Moves a fixed calendar time forward; fatal while it is real.
  static void StepCalendarSeconds(std::time_t seconds);
  // Both clocks read the real time again.
  static void UseRealClocks();

private:
  // A reading that a test has fixed, or none.
  template <typename T>
  struct Fixed
  {
    bool bSet;
    T value;
  };

  static Fixed<std::uint32_t> ticks;
  static Fixed<std::time_t> calendarSeconds;
};

#endif
