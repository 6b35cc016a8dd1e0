#ifndef VORN_FRAMERECORD_H
#define VORN_FRAMERECORD_H

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// Lengths of kernel passes and of every task's Tick on the steady clock, for the frame benchmark.
// The kernel asks for one only when VORN_FRAME_LOG names a file; otherwise no clock is read. Room
// for the passes is reserved up front, so recording allocates nothing while the game runs.
class CFrameRecord
{
public:
  static constexpr int maxTasksPerPass = 12;

  struct TaskTime
  {
    std::int32_t priority;
    std::int64_t nanoseconds;
  };

  struct Pass
  {
    std::int64_t endNanoseconds;
    std::int64_t nanoseconds;
    std::int32_t phase;
    std::int32_t heapBytes;
    std::int32_t taskCount;
    TaskTime tasks[maxTasksPerPass];
  };

  // A record that writes to path, with room for capacity passes; later passes are not kept.
  CFrameRecord(std::string path, std::size_t capacity);

  // The record VORN_FRAME_LOG asks for, or none.
  static std::unique_ptr<CFrameRecord> FromEnvironment();
  // What the passes are tagged with, such as the level on show; 0 without one.
  static int (*phaseSource)();

  void BeginPass();
  void EndTask(int priority);
  void EndPass(std::int32_t heapBytes);

  // One line per pass, then the wall-clock time the first pass ended (the first frame on screen)
  // and the peak resident memory. False when the file cannot be written.
  bool Write() const;

  const std::vector<Pass>& Passes() const { return passes; }

private:
  using Clock = std::chrono::steady_clock;

  std::string path;
  std::vector<Pass> passes;
  std::size_t capacity;
  Pass current{};
  Clock::time_point passStart;
  Clock::time_point taskStart;
  Clock::time_point recordStart;
  std::int64_t firstPassEndWallNanoseconds = 0;
};

#endif
