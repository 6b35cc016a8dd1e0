#ifndef VORN_PROFILER_H
#define VORN_PROFILER_H

#include <string>

// The running record of one section name. Shares are percentages of the outermost section; -1
// stands for no report yet.
struct ProfileSlot
{
  bool bInUse = false;
  bool bIsOpen = false;
  int openCount = 0;
  std::string name;
  float openTime = 0.0f;
  float accumulatedTime = 0.0f;
  float childrenTime = 0.0f;
  int nestingDepth = 0;
  float averageShare = -1.0f;
  float minShare = -1.0f;
  float maxShare = -1.0f;
  unsigned int reportCount = 0;
};

// Receives one report: its total, then one call per slot in use in slot order, then its end.
class IProfilerOutputHandler
{
public:
  virtual void BeginReport(float totalSeconds) = 0;
  virtual void ReportSlot(float minShare, float averageShare, float maxShare, float seconds, int openCount,
                          std::string name, int nestingDepth) = 0;
  virtual void EndReport() = 0;

protected:
  // Handlers are never deleted through this interface.
  ~IProfilerOutputHandler() = default;
};

// Times a named section from construction to destruction. Scopes nest like the stack objects
// they are; a name keeps its slot for the rest of the run.
class CProfileScope
{
public:
  static const int MaxProfileSlots = 50;

  // Opens the section; fatal when the name is open already or when all slots hold other names.
  explicit CProfileScope(const std::string& name);
  // The same for a name written in the code, which then needs no string made every pass.
  explicit CProfileScope(const char* name);
  ~CProfileScope();

  CProfileScope(const CProfileScope&) = delete;
  CProfileScope& operator=(const CProfileScope&) = delete;

  // The game's tick count (CClock) in seconds.
  static float NowSeconds();
  // Hands every slot's share of the last outermost section to outputHandler and starts a new
  // interval; fatal without a handler.
  static void WriteReport();
  // Restarts the minimum, maximum and average of the first slot with that name, if any.
  static void ClearSlotStatistics(const std::string& name);
  // Restarts the minimum, maximum and average of every slot.
  static void ClearAllStatistics();

  static ProfileSlot samples[MaxProfileSlots];
  // Set by its user, who keeps it alive; not owned.
  static IProfilerOutputHandler* outputHandler;

  static int lastOpenedSlot;
  static int openScopeCount;
  static float rootStartTime;
  static float rootEndTime;

private:
  static int FindOrClaimSlot(const char* name);
  static void ReportOneSlot(ProfileSlot& slot, float totalSeconds);

  int slotIndex;
  int parentSlotIndex;
};

// Writes reports to the application log, one line per slot with its name indented by depth.
class CProfileLogHandler : public IProfilerOutputHandler
{
public:
  void BeginReport(float totalSeconds) override;
  void ReportSlot(float minShare, float averageShare, float maxShare, float seconds, int openCount, std::string name,
                  int nestingDepth) override;
  // Ends the report with an empty line.
  void EndReport() override;
};

#endif
