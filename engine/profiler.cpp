/*
 * Times named sections with stack-scoped objects and reports each section's own time as a share of
 * the outermost section. Each name owns one of the fixed slots. Opening a scope records its start.
 * Closing it adds the elapsed time to its slot and to its parent's children time, and the parent
 * is tracked through lastOpenedSlot and openScopeCount. WriteReport turns each slot's time into a
 * share, folds it into the slot's minimum, average and maximum, hands it to the output handler,
 * and clears the interval's counters.
 */
#include "profiler.h"

#include <algorithm>
#include <cstdio>

#include "Assert.h"
#include "Clock.h"
#include "Log.h"

ProfileSlot CProfileScope::samples[CProfileScope::MaxProfileSlots];
IProfilerOutputHandler* CProfileScope::outputHandler = nullptr;
int CProfileScope::lastOpenedSlot = -1;
int CProfileScope::openScopeCount = 0;
float CProfileScope::rootStartTime = 0.0f;
float CProfileScope::rootEndTime = 0.0f;

namespace
{
// Field sizes of a report line, terminator included; longer text is cut to fit.
const int numberFieldSize = 16;
const int nameFieldSize = 256;

struct NumberField
{
  char text[numberFieldSize];
};

NumberField FormatTenths(float value)
{
  NumberField field;
  std::snprintf(field.text, sizeof(field.text), "%3.1f", value);
  return field;
}

NumberField FormatCount(int count)
{
  NumberField field;
  std::snprintf(field.text, sizeof(field.text), "%3d", count);
  return field;
}

// One blank per nesting level before the name.
std::string IndentName(const std::string& name, int nestingDepth)
{
  const int maxLength = nameFieldSize - 1;
  // The indent is clamped to the field, and the name is cut so that indent plus name fit in 255
  // characters; depth 2 and "AI" give "  AI".
  std::string indented(std::clamp(nestingDepth, 0, maxLength), ' ');
  indented.append(name, 0, maxLength - indented.size());
  return indented;
}
} // namespace

CProfileScope::CProfileScope(const std::string& name) : CProfileScope(name.c_str())
{
}

// The parent is the scope opened last that is still open; -1 marks an outermost scope, whose
// opening starts the report's total.
CProfileScope::CProfileScope(const char* name) : slotIndex(FindOrClaimSlot(name)), parentSlotIndex(lastOpenedSlot)
{
  lastOpenedSlot = slotIndex;
  ProfileSlot& slot = samples[slotIndex];
  // Depth counts the scopes already open, so an outermost scope has depth 0.
  slot.nestingDepth = openScopeCount++;
  slot.bIsOpen = true;
  slot.openTime = NowSeconds();
  if (parentSlotIndex < 0)
    rootStartTime = slot.openTime;
}

CProfileScope::~CProfileScope()
{
  const float now = NowSeconds();
  ProfileSlot& slot = samples[slotIndex];
  slot.bIsOpen = false;
  const float elapsed = now - slot.openTime;
  if (parentSlotIndex < 0)
    rootEndTime = now;
  else
    samples[parentSlotIndex].childrenTime += elapsed;
  slot.accumulatedTime += elapsed;
  // Restoring the parent relies on scopes closing in the reverse order of their opening.
  lastOpenedSlot = parentSlotIndex;
  --openScopeCount;
}

float CProfileScope::NowSeconds()
{
  // Ticks are divided by 1000, so 1500 ticks read as 1.5 seconds.
  return CClock::GetTicks() / 1000.0f;
}

// Counts the opening in the name's slot, claiming the lowest free slot for a new name.
int CProfileScope::FindOrClaimSlot(const char* name)
{
  int storeIndex = -1;
  for (int i = 0; i < MaxProfileSlots; ++i)
  {
    ProfileSlot& slot = samples[i];
    if (!slot.bInUse)
    {
      // A free slot is only remembered: the scan goes on, since the name may own a later slot.
      if (storeIndex < 0)
        storeIndex = i;
      continue;
    }
    if (slot.name == name)
    {
      VORN_ASSERT_TEXT(!slot.bIsOpen, "!samples[i].bIsOpen",
                       "Tried to profile a sample which was already being profiled");
      ++slot.openCount;
      return i;
    }
  }
  VORN_ASSERT_TEXT(storeIndex >= 0, "storeIndex>=0", "Profiler has run out of sample slots!");
  ProfileSlot& slot = samples[storeIndex];
  slot.bInUse = true;
  slot.name = name;
  slot.openCount = 1;
  slot.accumulatedTime = 0.0f;
  slot.childrenTime = 0.0f;
  return storeIndex;
}

void CProfileScope::WriteReport()
{
  VORN_ASSERT(outputHandler, "Profiler has no output handler set");
  const float totalSeconds = rootEndTime - rootStartTime;
  outputHandler->BeginReport(totalSeconds);
  for (ProfileSlot& slot : samples)
  {
    if (slot.bInUse)
      ReportOneSlot(slot, totalSeconds);
  }
  outputHandler->EndReport();
}

void CProfileScope::ReportOneSlot(ProfileSlot& slot, float totalSeconds)
{
  const float seconds = slot.accumulatedTime - slot.childrenTime;
  // The millisecond clock measures a very short outermost section as 0; that is no share at all.
  const float share = totalSeconds != 0.0f ? seconds / totalSeconds * 100.0f : 0.0f;
  // A running mean over reports; with reportCount 0 the old value drops out, so a first share of
  // 25 gives an average of 25.
  slot.averageShare = (slot.averageShare * slot.reportCount + share) / (slot.reportCount + 1);
  ++slot.reportCount;
  // -1 means no report yet, so the first share sets both the minimum and the maximum.
  if (slot.minShare == -1.0f || slot.minShare > share)
    slot.minShare = share;
  if (slot.maxShare == -1.0f || slot.maxShare < share)
    slot.maxShare = share;
  outputHandler->ReportSlot(slot.minShare, slot.averageShare, slot.maxShare, seconds, slot.openCount, slot.name,
                            slot.nestingDepth);
  // Only the interval's counters restart; the name, depth and statistics stay.
  slot.openCount = 0;
  slot.accumulatedTime = 0.0f;
  slot.childrenTime = 0.0f;
}

void CProfileScope::ClearSlotStatistics(const std::string& name)
{
  for (ProfileSlot& slot : samples)
  {
    if (slot.bInUse && slot.name == name)
    {
      // averageShare is left as it is, but with reportCount 0 the next report replaces it
      // outright.
      slot.minShare = -1.0f;
      slot.maxShare = -1.0f;
      slot.reportCount = 0;
      return;
    }
  }
}

void CProfileScope::ClearAllStatistics()
{
  for (ProfileSlot& slot : samples)
  {
    if (slot.bInUse)
    {
      slot.minShare = -1.0f;
      slot.maxShare = -1.0f;
      slot.reportCount = 0;
    }
  }
}

void CProfileLogHandler::BeginReport(float totalSeconds)
{
  // A section measured as 0 has no rate to show.
  const double total = totalSeconds;
  // Sixty divided by the section's seconds: a 0.5 s section gives 120.
  const double framesPerMinute = total != 0.0 ? 60.0 / total : 0.0;
  CLog& log = CLog::Instance();
  log.WriteMessage(LogToApplication, LogMsgProfileTotal, total, framesPerMinute);
  log.WriteMessage(LogToApplication, LogMsgProfileHeader);
}

void CProfileLogHandler::ReportSlot(float minShare, float averageShare, float maxShare, float seconds, int openCount,
                                    std::string name, int nestingDepth)
{
  const NumberField minText = FormatTenths(minShare);
  const NumberField averageText = FormatTenths(averageShare);
  const NumberField maxText = FormatTenths(maxShare);
  const NumberField secondsText = FormatTenths(seconds);
  const NumberField countText = FormatCount(openCount);
  const std::string indentedName = IndentName(name, nestingDepth);
  CLog::Instance().WriteMessage(LogToApplication, LogMsgProfileLine, minText.text, averageText.text, maxText.text,
                                secondsText.text, countText.text, indentedName.c_str());
}

void CProfileLogHandler::EndReport()
{
  CLog::Instance().WriteText(LogToApplication, "\n");
}
