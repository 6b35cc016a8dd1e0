/*
 * BeginPass starts both the pass clock and the task clock. Each EndTask stores the time since the
 * previous mark, and EndPass stamps the pass and appends it. Write dumps the kept passes as text
 * after the loop.
 */
#include "FrameRecord.h"

#include <cstdio>
#include <cstdlib>

#include <sys/resource.h>

#include "Console.h"

int (*CFrameRecord::phaseSource)() = nullptr;

namespace
{
// An hour at 100 frames a second.
const std::size_t defaultCapacity = 360000;

std::int64_t Nanoseconds(std::chrono::steady_clock::duration d)
{
  return std::chrono::duration_cast<std::chrono::nanoseconds>(d).count();
}
} // namespace

CFrameRecord::CFrameRecord(std::string pathIn, std::size_t capacityIn)
    : path(std::move(pathIn)), capacity(capacityIn), recordStart(Clock::now())
{
  passes.reserve(capacity);
}

std::unique_ptr<CFrameRecord> CFrameRecord::FromEnvironment()
{
  const char* path = std::getenv("VORN_FRAME_LOG");
  // An unset or empty variable gives no record.
  if (!path || !*path)
    return nullptr;
  return std::make_unique<CFrameRecord>(path, defaultCapacity);
}

void CFrameRecord::BeginPass()
{
  // Only the first taskCount entries of tasks are written, so older entries need no clearing.
  current.taskCount = 0;
  passStart = Clock::now();
  // The first task's time counts from the start of the pass.
  taskStart = passStart;
}

void CFrameRecord::EndTask(int priority)
{
  const Clock::time_point now = Clock::now();
  // Beyond 12 tasks, the time is dropped; the mark still moves on, so the next task is not charged
  // for it.
  if (current.taskCount < maxTasksPerPass)
    current.tasks[current.taskCount++] = {priority, Nanoseconds(now - taskStart)};
  taskStart = now;
}

void CFrameRecord::EndPass(std::int32_t heapBytes)
{
  const Clock::time_point now = Clock::now();
  // Zero means no pass has ended yet, so the wall time is taken at the first pass's end, even
  // after capacity is full.
  if (firstPassEndWallNanoseconds == 0)
    firstPassEndWallNanoseconds =
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
            .count();
  if (passes.size() >= capacity)
    return;
  // endNanoseconds counts from construction; nanoseconds is this pass's length.
  current.endNanoseconds = Nanoseconds(now - recordStart);
  current.nanoseconds = Nanoseconds(now - passStart);
  current.phase = phaseSource ? phaseSource() : 0;
  current.heapBytes = heapBytes;
  passes.push_back(current);
}

bool CFrameRecord::Write() const
{
  std::FILE* file = std::fopen(path.c_str(), "w");
  if (!file)
  {
    PrintErrorLine("The frame record cannot be written");
    return false;
  }
  for (const Pass& pass : passes)
  {
    // Line format: "pass 16000000 15000000 2 1048576 10:200 20:3000", meaning end time, length,
    // phase, heap bytes, then priority:time for each task.
    std::fprintf(file, "pass %lld %lld %d %d", static_cast<long long>(pass.endNanoseconds),
                 static_cast<long long>(pass.nanoseconds), pass.phase, pass.heapBytes);
    for (int i = 0; i < pass.taskCount; ++i)
      std::fprintf(file, " %d:%lld", pass.tasks[i].priority, static_cast<long long>(pass.tasks[i].nanoseconds));
    std::fputc('\n', file);
  }
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::fprintf(file, "first_frame_wall_ns %lld\n", static_cast<long long>(firstPassEndWallNanoseconds));
  std::fprintf(file, "peak_rss_kb %ld\n", usage.ru_maxrss);
  // A stream error or a failed close both make the result false.
  const bool bWritten = std::ferror(file) == 0;
  return std::fclose(file) == 0 && bWritten;
}
