/*
 * Tests CProfileScope, a scope-based profiler whose slots live in the static table samples.
 * Constructing a scope opens the slot for its name, the lowest free one for a new name, and
 * destruction closes it, adds the elapsed clock time and charges that time to the directly
 * enclosing scope. WriteReport sends each used slot's share of the outermost section to the
 * installed IProfilerOutputHandler and then resets the per-interval counts while keeping a running
 * minimum, average and maximum. Time comes from the game clock, held fixed and stepped by Advance,
 * so durations are exact. Because the table is static, the fixture clears it around each test and
 * installs a recording handler, which ProfileLogTest replaces with CProfileLogHandler writing to
 * applog.txt.
 */
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Clock.h"
#include "Log.h"
#include "TestSupport.h"
#include "profiler.h"

namespace
{
void Advance(std::uint32_t milliseconds)
{
  // Steps the fixed clock, the only way time passes in these tests.
  CClock::StepTicks(milliseconds);
}

struct ReportedSlot
{
  // Fields follow the order in which ReportSlot receives them; shares are percentages.
  float minShare;
  float averageShare;
  float maxShare;
  float seconds;
  int openCount;
  std::string name;
  int nestingDepth;
};

// Takes the slot name by value, as any handler may: the interface must accept that override.
class RecordingHandler : public IProfilerOutputHandler
{
public:
  void BeginReport(float totalSeconds) override
  {
    total = totalSeconds;
    // Each report replaces the lines of the previous one, so Slot finds the latest report's
    // values.
    slots.clear();
  }

  void ReportSlot(float minShare, float averageShare, float maxShare, float seconds, int openCount, std::string name,
                  int nestingDepth) override
  {
    slots.push_back({minShare, averageShare, maxShare, seconds, openCount, name, nestingDepth});
  }

  void EndReport() override { ++endedReports; }

  // Searches by name in report order; a missing name records a failure and returns a zeroed static
  // so the caller never holds a dangling reference.
  const ReportedSlot& Slot(const std::string& name) const
  {
    for (const ReportedSlot& slot : slots)
    {
      if (slot.name == name)
        return slot;
    }
    ADD_FAILURE() << "no report line for " << name;
    static const ReportedSlot missing{};
    return missing;
  }

  // -1 shows that no report has begun.
  float total = -1.0f;
  std::vector<ReportedSlot> slots;
  int endedReports = 0;
};

// Shares are in percent, so this allows a hundredth of a percent; seconds allow a hundredth of a
// millisecond.
const float shareTolerance = 0.01f;
const float secondsTolerance = 1e-5f;

// An outermost section "A" of 10 ms whose nested "B" takes the given milliseconds.
void RunFrame(std::uint32_t nestedMilliseconds)
{
  // A lasts 2 + n + (8 - n) = 10 ms and B lasts n, so A's own time is 10 - n; n must not exceed 8.
  CProfileScope outer("A");
  Advance(2);
  {
    CProfileScope inner("B");
    Advance(nestedMilliseconds);
  }
  Advance(8 - nestedMilliseconds);
}

class ProfilerTest : public ::testing::Test
{
protected:
  // The slots outlive a test: a full table left behind would abort the next test's first section.
  static void ClearProfiler()
  {
    // Every static field is reset, including the open-scope state that an aborted test could leave
    // behind.
    for (ProfileSlot& slot : CProfileScope::samples)
      slot = ProfileSlot();
    CProfileScope::lastOpenedSlot = -1;
    CProfileScope::openScopeCount = 0;
    CProfileScope::rootStartTime = 0.0f;
    CProfileScope::rootEndTime = 0.0f;
  }

  void SetUp() override
  {
    ClearProfiler();
    // Installed after clearing, so every report in a test reaches the recorder.
    CProfileScope::outputHandler = &handler;
  }

  void TearDown() override
  {
    CProfileScope::outputHandler = nullptr;
    ClearProfiler();
  }

  // The game's own clock, which the profiler reads like every other part.
  ScopedFixedClock clock{0};
  RecordingHandler handler;
};

using ProfilerDeathTest = ProfilerTest;

TEST_F(ProfilerTest, NewNameTakesLowestFreeSlotAndKnownNameKeepsItsSlot)
{
  // Marking slot 1 used shows that new names skip it: First takes 0 and Second takes 2.
  CProfileScope::samples[1].bInUse = true;
  CProfileScope::samples[1].name = "Taken";
  {
    CProfileScope first("First");
  }
  {
    CProfileScope second("Second");
  }
  {
    CProfileScope firstAgain("First");
  }

  EXPECT_EQ("First", CProfileScope::samples[0].name);
  EXPECT_EQ(2, CProfileScope::samples[0].openCount);
  EXPECT_EQ("Taken", CProfileScope::samples[1].name);
  EXPECT_EQ("Second", CProfileScope::samples[2].name);
  EXPECT_FALSE(CProfileScope::samples[3].bInUse);
}

TEST_F(ProfilerTest, NameWrittenInTheCodeAndTheSameNameAsAStringShareASlot)
{
  {
    CProfileScope written("Kernel task loop");
  }
  {
    // A name built at run time still finds the slot of the same text, so names are matched by
    // content.
    CProfileScope made(std::string("Kernel task") + " loop");
  }

  EXPECT_EQ("Kernel task loop", CProfileScope::samples[0].name);
  EXPECT_EQ(2, CProfileScope::samples[0].openCount);
  EXPECT_FALSE(CProfileScope::samples[1].bInUse);
}

TEST_F(ProfilerTest, NestedScopesRecordDepthAndChargeOnlyTheirDirectParent)
{
  {
    CProfileScope outer("Outer");
    // Outer lasts 1 + 7 + 2 = 10 ms, Middle 2 + 3 + 2 = 7 ms and Inner 3 ms; subtracting only
    // direct children gives own times 3, 4 and 3 ms, shares 30, 40 and 30 percent.
    Advance(1);
    {
      CProfileScope middle("Middle");
      Advance(2);
      {
        CProfileScope inner("Inner");
        EXPECT_EQ(3, CProfileScope::openScopeCount);
        Advance(3);
      }
      Advance(2);
    }
    Advance(2);
  }
  // Once every scope has closed, no slot is the last opened and the open count is back to 0.
  EXPECT_EQ(-1, CProfileScope::lastOpenedSlot);
  EXPECT_EQ(0, CProfileScope::openScopeCount);

  CProfileScope::WriteReport();

  ASSERT_EQ(3u, handler.slots.size());
  EXPECT_NEAR(0.010f, handler.total, secondsTolerance);
  const struct
  {
    const char* name;
    int depth;
    float ownSeconds;
    float share;
  } expected[] = {
      {"Outer", 0, 0.003f, 30.0f},
      {"Middle", 1, 0.004f, 40.0f},
      {"Inner", 2, 0.003f, 30.0f},
  };
  for (const auto& want : expected)
  {
    SCOPED_TRACE(want.name);
    const ReportedSlot& got = handler.Slot(want.name);
    EXPECT_EQ(want.depth, got.nestingDepth);
    EXPECT_NEAR(want.ownSeconds, got.seconds, secondsTolerance);
    EXPECT_NEAR(want.share, got.averageShare, shareTolerance);
  }
}

TEST_F(ProfilerTest, ReopeningInOneFrameAddsBothDurations)
{
  {
    CProfileScope outer("A");
    {
      CProfileScope first("B");
      Advance(2);
    }
    Advance(5);
    {
      CProfileScope second("B");
      Advance(3);
    }
  }

  CProfileScope::WriteReport();

  // B runs 2 + 3 = 5 ms over two openings, 50 percent of A's 10 ms.
  EXPECT_EQ(2, handler.Slot("B").openCount);
  EXPECT_NEAR(0.005f, handler.Slot("B").seconds, secondsTolerance);
  EXPECT_NEAR(50.0f, handler.Slot("B").averageShare, shareTolerance);
  EXPECT_EQ(1, handler.Slot("A").openCount);
}

TEST_F(ProfilerTest, ReportSharesTheOutermostSectionAndStartsANewInterval)
{
  RunFrame(4);

  CProfileScope::WriteReport();

  EXPECT_NEAR(0.010f, handler.total, secondsTolerance);
  ASSERT_EQ(2u, handler.slots.size());
  // Lines come in slot order: A took slot 0 and B slot 1.
  EXPECT_EQ("A", handler.slots[0].name);
  EXPECT_NEAR(60.0f, handler.slots[0].averageShare, shareTolerance);
  EXPECT_NEAR(0.006f, handler.slots[0].seconds, secondsTolerance);
  EXPECT_EQ("B", handler.slots[1].name);
  EXPECT_NEAR(40.0f, handler.slots[1].averageShare, shareTolerance);
  EXPECT_EQ(1, handler.endedReports);
  // After the report each slot's interval counters are zero and it has counted one report.
  for (int i = 0; i < 2; ++i)
  {
    const ProfileSlot& slot = CProfileScope::samples[i];
    EXPECT_EQ(0, slot.openCount);
    EXPECT_EQ(0.0f, slot.accumulatedTime);
    EXPECT_EQ(0.0f, slot.childrenTime);
    EXPECT_EQ(1u, slot.reportCount);
  }
}

TEST_F(ProfilerTest, ReportsKeepRunningAverageMinimumAndMaximum)
{
  for (std::uint32_t nestedMilliseconds : {4u, 6u, 5u})
  {
    RunFrame(nestedMilliseconds);
    CProfileScope::WriteReport();
  }

  const ReportedSlot& nested = handler.Slot("B");
  // B's shares over the three reports are 40, 60 and 50, so the minimum is 40, the maximum 60 and
  // the average (40 + 60 + 50) / 3 = 50.
  EXPECT_NEAR(40.0f, nested.minShare, shareTolerance);
  EXPECT_NEAR(50.0f, nested.averageShare, shareTolerance);
  EXPECT_NEAR(60.0f, nested.maxShare, shareTolerance);
  EXPECT_EQ(3u, CProfileScope::samples[1].reportCount);
}

TEST_F(ProfilerTest, ClearingStatisticsMakesTheNextShareTheNewAverage)
{
  RunFrame(4);
  CProfileScope::WriteReport();
  RunFrame(6);
  CProfileScope::WriteReport();

  // An unknown name changes no slot.
  CProfileScope::ClearSlotStatistics("Nobody");
  EXPECT_EQ(2u, CProfileScope::samples[0].reportCount);
  EXPECT_EQ(2u, CProfileScope::samples[1].reportCount);

  CProfileScope::ClearSlotStatistics("B");
  // Clearing marks the minimum and maximum with -1 and restarts the report count, leaving A as it
  // was.
  EXPECT_EQ(-1.0f, CProfileScope::samples[1].minShare);
  EXPECT_EQ(-1.0f, CProfileScope::samples[1].maxShare);
  EXPECT_EQ(0u, CProfileScope::samples[1].reportCount);
  EXPECT_EQ(2u, CProfileScope::samples[0].reportCount);

  RunFrame(2);
  CProfileScope::WriteReport();
  const ReportedSlot& nested = handler.Slot("B");
  // B's first share after clearing, 20, is its minimum, average and maximum alike.
  EXPECT_NEAR(20.0f, nested.minShare, shareTolerance);
  EXPECT_NEAR(20.0f, nested.averageShare, shareTolerance);
  EXPECT_NEAR(20.0f, nested.maxShare, shareTolerance);
  const ReportedSlot& outer = handler.Slot("A");
  // A's shares were 60, 40 and 80, so its statistics run from 40 to 80 with average 60.
  EXPECT_NEAR(40.0f, outer.minShare, shareTolerance);
  EXPECT_NEAR(60.0f, outer.averageShare, shareTolerance);
  EXPECT_NEAR(80.0f, outer.maxShare, shareTolerance);

  CProfileScope::ClearAllStatistics();
  for (int i = 0; i < 2; ++i)
  {
    EXPECT_EQ(-1.0f, CProfileScope::samples[i].minShare);
    EXPECT_EQ(-1.0f, CProfileScope::samples[i].maxShare);
    EXPECT_EQ(0u, CProfileScope::samples[i].reportCount);
  }
}

TEST_F(ProfilerTest, OutermostSectionMeasuredAsZeroGivesZeroShares)
{
  {
    CProfileScope outer("A");
    // Declared second, so it closes first and nests inside A; with no clock step the outermost
    // time is 0, and shares come out 0.
    CProfileScope inner("B");
  }

  CProfileScope::WriteReport();

  EXPECT_EQ(0.0f, handler.total);
  for (const ReportedSlot& slot : handler.slots)
  {
    SCOPED_TRACE(slot.name);
    EXPECT_EQ(0.0f, slot.minShare);
    EXPECT_EQ(0.0f, slot.averageShare);
    EXPECT_EQ(0.0f, slot.maxShare);
  }
}

class ProfileLogTest : public ProfilerTest
{
protected:
  void SetUp() override
  {
    // The base SetUp clears the table and installs the recorder, which the next lines replace with
    // the log handler.
    ProfilerTest::SetUp();
    new CLog;
    ASSERT_TRUE(CLog::Instance().OpenFiles());
    CProfileScope::outputHandler = &logHandler;
  }

  void TearDown() override
  {
    // The log goes before the base clears the table and the scratch directory goes after both.
    CLog::DestroyInstance();
    ProfilerTest::TearDown();
  }

  ScopedWorkDir workDir;
  CProfileLogHandler logHandler;
};

TEST_F(ProfileLogTest, ReportWritesTotalHeaderIndentedLinesAndClosingBlankLines)
{
  RunFrame(4);

  CProfileScope::WriteReport();

  // 60 divided by 0.010 seconds gives 6000 frames a minute; the seconds column prints one decimal,
  // so 0.006 shows as 0.0, and each nesting level adds one space before the name.
  const std::vector<std::string> expected = {
      "Profile of 0.010 seconds (6000.00 frames a minute at this length)",
      "  Min :   Avg :   Max :  Secs :   # : Profile Name",
      "60.0 : 60.0 : 60.0 : 0.0 :   1 : A",
      "40.0 : 40.0 : 40.0 : 0.0 :   1 :  B",
      "",
      "",
  };
  EXPECT_EQ(expected, ReadLines("applog.txt"));
}

TEST_F(ProfileLogTest, OutermostSectionMeasuredAsZeroLogsNoRate)
{
  {
    CProfileScope outer("A");
  }

  CProfileScope::WriteReport();

  const std::vector<std::string> lines = ReadLines("applog.txt");
  ASSERT_GE(lines.size(), 3u);
  // A zero-length section prints a rate of 0.00 rather than dividing by zero.
  EXPECT_EQ("Profile of 0.000 seconds (0.00 frames a minute at this length)", lines[0]);
  EXPECT_EQ("0.0 : 0.0 : 0.0 : 0.0 :   1 : A", lines[2]);
}

TEST_F(ProfileLogTest, OversizedFieldsAreCutToTheirWidth)
{
  const std::string longName(400, 'n');
  // Each number field is cut to 15 characters and the indented name to 255, so 2 spaces plus 253
  // letters fill it, and depth 100000 leaves only spaces.
  const struct
  {
    const char* what;
    float value;
    int depth;
    std::string name;
    std::string indentedName;
  } cases[] = {
      {"long name", 1.0f, 2, longName, "  " + longName.substr(0, 253)},
      {"deep nesting", 1.0f, 100000, "X", std::string(255, ' ')},
      {"huge value", 1e30f, 0, "Y", "Y"},
      {"infinite value", INFINITY, 1, "Z", " Z"},
  };
  for (const auto& c : cases)
    logHandler.ReportSlot(c.value, c.value, c.value, c.value, 123456789, c.name, c.depth);

  const std::vector<std::string> lines = ReadLines("applog.txt");
  ASSERT_EQ(sizeof(cases) / sizeof(cases[0]), lines.size());
  for (std::size_t i = 0; i < lines.size(); ++i)
  {
    SCOPED_TRACE(cases[i].what);
    char fullNumber[64];
    std::snprintf(fullNumber, sizeof(fullNumber), "%3.1f", cases[i].value);
    const std::string number = std::string(fullNumber).substr(0, 15);
    const std::string expected =
        number + " : " + number + " : " + number + " : " + number + " : 123456789 : " + cases[i].indentedName;
    EXPECT_EQ(expected, lines[i]);
  }
}

TEST_F(ProfilerDeathTest, FiftyFirstNameRunsOutOfSlots)
{
  // Each pass opens and closes a new name, taking a fresh slot until the table is full.
  for (int i = 0; i < CProfileScope::MaxProfileSlots; ++i)
    CProfileScope scope("Section " + std::to_string(i));

  // Death tests run in a child process, so the parent's full table stays until TearDown clears it.
  EXPECT_DEATH({ CProfileScope scope("Section 50"); },
               "Assertion failed: storeIndex>=0: Profiler has run out of sample slots!");
}

TEST_F(ProfilerDeathTest, OpeningAnOpenNameIsFatal)
{
  CProfileScope outer("A");

  // The name A is still open in the outer scope, so opening it again must abort.
  EXPECT_DEATH(
      { CProfileScope inner("A"); },
      "Assertion failed: !samples\\[i\\]\\.bIsOpen: Tried to profile a sample which was already being profiled");
}

TEST_F(ProfilerDeathTest, ReportWithoutHandlerIsFatal)
{
  CProfileScope::outputHandler = nullptr;

  // A report with no handler installed must abort rather than write nowhere.
  EXPECT_DEATH(CProfileScope::WriteReport(), "Assertion failed: outputHandler: Profiler has no output handler set");
}
} // namespace
