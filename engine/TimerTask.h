#ifndef VORN_TIMERTASK_H
#define VORN_TIMERTASK_H

#include <cstdint>

#include "Kernel.h"

// Measures the length of the last frame; runs first in every pass.
class CGlobalTimerTask : public ITask
{
public:
  // Starts the clock: the first pass measures from here.
  bool Init() override;
  void Tick() override;
  void Shutdown() override;
  std::uint32_t GetObjectSize() override { return sizeof(CGlobalTimerTask); }

  // Seconds between the last two ticks; 0 until the first Tick.
  static float frameSeconds;
  static std::uint32_t previousTicks;
  static std::uint32_t currentTicks;
};

#endif
