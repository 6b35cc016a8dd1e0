/*
 * Checks CFrameRecord, which logs the per-task timing of each kernel pass. A record keeps a fixed
 * number of passes, tagging each with the phase from phaseSource and a heap figure.
 * FromEnvironment builds one only when VORN_FRAME_LOG names a file. The last two tests run a real
 * CKernel loop in a scratch folder and read back frames.txt: one line per pass, then wall-clock
 * and peak-memory lines. Without the variable, no file is written.
 */
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FrameRecord.h"
#include "Kernel.h"
#include "TestSupport.h"

namespace
{
// Splits on any run of whitespace, so extra spaces in a logged line do not make empty words.
std::vector<std::string> Words(const std::string& line)
{
  std::istringstream stream(line);
  std::vector<std::string> words;
  for (std::string word; stream >> word;)
    words.push_back(word);
  return words;
}

class CountingTask : public ITask
{
public:
  explicit CountingTask(int priority, int passesToRun) : passesLeft(passesToRun) { runPriority = priority; }
  std::uint32_t GetObjectSize() override { return sizeof(CountingTask); }
  bool Init() override { return true; }
  void Tick() override
  {
    // The pre-decrement means the task kills every task during its passesToRun-th Tick; a count of
    // 3 ends the loop in the third pass.
    if (--passesLeft == 0)
      CKernel::Instance().KillAllTasks();
  }
  void Shutdown() override {}

  int passesLeft;
};

// Sets or clears VORN_FRAME_LOG for the life of the object.
class ScopedFrameLog
{
public:
  explicit ScopedFrameLog(const char* path)
  {
    if (path)
      setenv("VORN_FRAME_LOG", path, 1);
    else
      unsetenv("VORN_FRAME_LOG");
  }
  // Always unsets on exit, even when the variable was set before the object was made, so no later
  // test inherits a frame log.
  ~ScopedFrameLog() { unsetenv("VORN_FRAME_LOG"); }
};

int phaseForTest()
{
  return 3;
}
} // namespace

TEST(FrameRecordTest, KeepsEachPassWithItsTasksPhaseAndHeapUpToItsRoom)
{
  // Every recorded pass asks this hook for its phase; it is reset to null after the loop so the
  // fixed 3 reaches no other test.
  CFrameRecord::phaseSource = phaseForTest;
  // Room for 2 passes: of the three recorded below, only the first two are kept.
  CFrameRecord record("unused", 2);
  for (int pass = 0; pass < 3; ++pass)
  {
    record.BeginPass();
    record.EndTask(10);
    record.EndTask(5000);
    // The argument becomes the pass's heapBytes, so the kept passes hold 100 and 101.
    record.EndPass(100 + pass);
  }
  CFrameRecord::phaseSource = nullptr;
  ASSERT_EQ(record.Passes().size(), 2u);
  for (int pass = 0; pass < 2; ++pass)
  {
    const CFrameRecord::Pass& p = record.Passes()[pass];
    EXPECT_EQ(p.phase, 3);
    EXPECT_EQ(p.heapBytes, 100 + pass);
    ASSERT_EQ(p.taskCount, 2);
    EXPECT_EQ(p.tasks[0].priority, 10);
    EXPECT_EQ(p.tasks[1].priority, 5000);
    // A pass's time covers its tasks plus the record's own overhead, so it can only be at least
    // their sum.
    EXPECT_GE(p.nanoseconds, p.tasks[0].nanoseconds + p.tasks[1].nanoseconds);
  }
  // End times are measured from one origin, so the second pass ends no earlier than the first end
  // plus its own duration.
  EXPECT_GE(record.Passes()[1].endNanoseconds, record.Passes()[0].endNanoseconds + record.Passes()[1].nanoseconds);
}

TEST(FrameRecordTest, OnlyTheEnvironmentTurnsItOn)
{
  {
    ScopedFrameLog unset(nullptr);
    EXPECT_EQ(CFrameRecord::FromEnvironment(), nullptr);
  }
  {
    // An empty value counts the same as no variable at all.
    ScopedFrameLog empty("");
    EXPECT_EQ(CFrameRecord::FromEnvironment(), nullptr);
  }
  ScopedFrameLog set("frames.txt");
  EXPECT_NE(CFrameRecord::FromEnvironment(), nullptr);
}

TEST(FrameRecordTest, AnUnwritableFileIsReportedAsAFailure)
{
  CFrameRecord record("/nonexistent-folder/frames.txt", 4);
  record.BeginPass();
  record.EndPass(0);
  EXPECT_FALSE(record.Write());
}

TEST(FrameRecordTest, TheKernelWritesOneLinePerPassWithEveryTickWhenTheLoopEnds)
{
  ScopedWorkDir dir;
  ScopedFrameLog set("frames.txt");
  new CKernel;
  for (int priority : {5000, 10})
  {
    // Priority 10 runs before 5000 and kills every task at its third Tick. Passes 1 and 2 log both
    // tasks; pass 3 logs only the 10 task, which is why its line has one word fewer.
    CMMSmartPtr<ITask> task(new CountingTask(priority, priority == 10 ? 3 : 100));
    CKernel::Instance().InsertTask(task);
  }
  CKernel::Instance().RunTaskLoop();
  CKernel::DestroyInstance();
  IMMObject::SweepDeadObjects();

  const std::vector<std::string> lines = ReadLines("frames.txt");
  // Three pass lines, then first_frame_wall_ns and peak_rss_kb.
  ASSERT_EQ(lines.size(), 5u);
  for (int pass = 0; pass < 3; ++pass)
  {
    const std::vector<std::string> words = Words(lines[pass]);
    ASSERT_GE(words.size(), 6u) << lines[pass];
    EXPECT_EQ(words[0], "pass");
    EXPECT_EQ(words[5].substr(0, 3), "10:");
    // The pass that kills every task ticks nothing after the killer.
    if (pass < 2)
    {
      ASSERT_EQ(words.size(), 7u) << lines[pass];
      EXPECT_EQ(words[6].substr(0, 5), "5000:");
    }
    else
    {
      EXPECT_EQ(words.size(), 6u) << lines[pass];
    }
  }
  EXPECT_EQ(Words(lines[3])[0], "first_frame_wall_ns");
  EXPECT_GT(std::stoll(Words(lines[3])[1]), 0);
  EXPECT_EQ(Words(lines[4])[0], "peak_rss_kb");
  EXPECT_GT(std::stol(Words(lines[4])[1]), 0);
}

TEST(FrameRecordTest, WithoutTheEnvironmentTheKernelWritesNothing)
{
  ScopedWorkDir dir;
  ScopedFrameLog unset(nullptr);
  new CKernel;
  CMMSmartPtr<ITask> task(new CountingTask(10, 2));
  CKernel::Instance().InsertTask(task);
  // Drops the test's own reference so the kernel holds the only one for the rest of the run.
  task = nullptr;
  CKernel::Instance().RunTaskLoop();
  CKernel::DestroyInstance();
  IMMObject::SweepDeadObjects();
  EXPECT_TRUE(ReadLines("frames.txt").empty());
}
