/*
 * Checks the CKernel task loop through RecordingTask, which appends each call it receives to the
 * shared events list. The tests compare that list against the exact expected order. A fresh kernel
 * per test comes from the fixture. InsertTask runs Init and keeps tasks ordered by priority.
 * RunTaskLoop ticks them pass after pass until KillAllTasks, then shuts them down and releases
 * them. Paused tasks leave the running list for a paused list, where kills and removal marks do
 * not touch them.
 */
#include <algorithm>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Kernel.h"
#include "profiler.h"

namespace
{
// Shared by every RecordingTask and cleared in SetUp, so each test sees only its own calls.
std::vector<std::string> events;
// Counts destructor runs, which lets a test tell whether any dead task was actually freed.
int destroyedTasks = 0;

// Records its calls; optionally refuses Init, kills every task, marks itself or does more in Tick.
class RecordingTask : public ITask
{
public:
  RecordingTask(const std::string& name, int priority) : name(name) { runPriority = priority; }
  ~RecordingTask() override
  {
    events.push_back(name + " deleted");
    ++destroyedTasks;
  }
  std::uint32_t GetObjectSize() override { return sizeof(RecordingTask); }
  bool Init() override
  {
    events.push_back(name + " Init");
    return bInitSucceeds;
  }
  void OnPause() override { events.push_back(name + " OnPause"); }
  void OnUnpause() override { events.push_back(name + " OnUnpause"); }
  void Tick() override
  {
    events.push_back(name + " Tick");
    if (onTick)
      onTick();
    // killOnTick 0 never fires, because ++ticks is already 1 at the first Tick; a value of n kills
    // every task during the n-th Tick.
    if (bKillsAll || ++ticks == killOnTick)
      CKernel::Instance().KillAllTasks();
    if (bMarksItself)
    {
      // Wraps the raw this pointer in a smart pointer so the kernel's removal call, which takes
      // one, can be used from inside Tick.
      CMMSmartPtr<ITask> self(this);
      CKernel::Instance().MarkTaskForRemoval(self);
    }
  }
  void Shutdown() override
  {
    events.push_back(name + " Shutdown");
    if (onShutdown)
      onShutdown();
  }

  std::string name;
  bool bInitSucceeds = true;
  bool bKillsAll = false;
  bool bMarksItself = false;
  int killOnTick = 0;
  int ticks = 0;
  std::function<void()> onTick;
  std::function<void()> onShutdown;
};

void Pause(ITask* task)
{
  CMMSmartPtr<ITask> pointer(task);
  CKernel::Instance().PauseTask(pointer);
}

void Unpause(ITask* task)
{
  CMMSmartPtr<ITask> pointer(task);
  CKernel::Instance().UnpauseTask(pointer);
}

class KernelTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    events.clear();
    destroyedTasks = 0;
    // The tests then reach this kernel only through CKernel::Instance, and TearDown destroys it
    // through DestroyInstance.
    new CKernel;
  }
  void TearDown() override
  {
    CKernel::DestroyInstance();
    // Frees the tasks the kernel released, so their "deleted" events land before the next test
    // clears the list.
    IMMObject::SweepDeadObjects();
  }

  RecordingTask* Insert(const std::string& name, int priority, bool* inserted = nullptr)
  {
    // The raw pointer is returned so a test can set flags after insertion; Init has already run by
    // then, so bInitSucceeds must be set on a task built by hand instead.
    RecordingTask* task = new RecordingTask(name, priority);
    CMMSmartPtr<ITask> pointer(task);
    const bool result = CKernel::Instance().InsertTask(pointer);
    if (inserted)
      *inserted = result;
    return task;
  }

  static std::vector<std::string> Names(const std::list<CMMSmartPtr<ITask>>& tasks)
  {
    std::vector<std::string> names;
    for (const CMMSmartPtr<ITask>& t : tasks)
      names.push_back(static_cast<RecordingTask*>(t.Get())->name);
    return names;
  }

  std::vector<std::string> RunningOrder() { return Names(CKernel::Instance().GetRunningTasks()); }
  std::vector<std::string> PausedOrder() { return Names(CKernel::Instance().GetPausedTasks()); }
};

TEST_F(KernelTest, TasksRunInAscendingPriorityAndEqualOnesInInsertionOrder)
{
  const struct
  {
    const char* name;
    int priority;
  } tasks[] = {{"video", 10000},  {"input", 20},        {"timer", 10},  {"game", 100},
               {"render", 5000},  {"handler", 500},     {"enemy", 510}, {"tower", 520},
               {"movement", 530}, {"second game", 100}, {"first", -5},  {"late", 10000}};
  for (const auto& t : tasks)
    Insert(t.name, t.priority);
  // Negative priorities sort first; equal priorities keep insertion order, so game precedes second
  // game and video precedes late.
  EXPECT_EQ(RunningOrder(), (std::vector<std::string>{"first", "timer", "input", "game", "second game", "handler",
                                                      "enemy", "tower", "movement", "render", "video", "late"}));
}

TEST_F(KernelTest, KillAllFromAMiddleTaskSkipsLaterTicksAndShutsAllDownInOrder)
{
  Insert("video", 10000);
  Insert("timer", 10);
  Insert("handler", 500)->bKillsAll = true;
  Insert("enemy", 510);
  events.clear();

  EXPECT_EQ(CKernel::Instance().RunTaskLoop(), 0);
  // The kill stops the pass after handler, so enemy and video never tick. Shutdown runs in
  // priority order, and deletion in the reverse order.
  EXPECT_EQ(events, (std::vector<std::string>{"timer Tick", "handler Tick", "timer Shutdown", "handler Shutdown",
                                              "enemy Shutdown", "video Shutdown", "video deleted", "enemy deleted",
                                              "handler deleted", "timer deleted"}));
  EXPECT_TRUE(CKernel::Instance().GetRunningTasks().empty());
}

TEST_F(KernelTest, FailingInitLeavesTheTaskOut)
{
  Insert("timer", 10);
  RecordingTask* refused = new RecordingTask("refused", 20);
  refused->bInitSucceeds = false;
  CMMSmartPtr<ITask> pointer(refused);
  // InsertTask reports the refusal, and the task is absent from the running list, though its Init
  // did run.
  EXPECT_FALSE(CKernel::Instance().InsertTask(pointer));
  EXPECT_EQ(RunningOrder(), std::vector<std::string>{"timer"});
}

TEST_F(KernelTest, TaskThatMarksItselfIsShutDownInTheSamePass)
{
  Insert("self", 10)->bMarksItself = true;
  Insert("other", 20);
  Insert("stopper", 30)->killOnTick = 2;
  events.clear();

  CKernel::Instance().RunTaskLoop();
  // Marking does not stop the pass: other and stopper still tick, and self is shut down and
  // deleted only after the pass ends, before the second pass.
  EXPECT_EQ(events, (std::vector<std::string>{"self Tick", "other Tick", "stopper Tick", "self Shutdown",
                                              "self deleted", "other Tick", "stopper Tick", "other Shutdown",
                                              "stopper Shutdown", "stopper deleted", "other deleted"}));
}

TEST_F(KernelTest, EveryPassIsTimedAsOneProfileSection)
{
  // Finds the in-use profiler slot that the kernel opens around each pass.
  auto passSlot = []() -> const ProfileSlot*
  {
    for (const ProfileSlot& slot : CProfileScope::samples)
      if (slot.bInUse && slot.name == "Kernel task loop")
        return &slot;
    return nullptr;
  };
  // Profiler samples outlive a test, so the count is measured from its value before this loop.
  const int passesBefore = passSlot() ? passSlot()->openCount : 0;
  Insert("stopper", 10)->killOnTick = 3;
  CKernel::Instance().RunTaskLoop();
  const ProfileSlot* pass = passSlot();
  ASSERT_NE(pass, nullptr);
  // The stopper kills at its third Tick, so the loop makes three passes and the slot is opened
  // three times and left closed.
  EXPECT_EQ(pass->openCount - passesBefore, 3);
  EXPECT_FALSE(pass->bIsOpen);
  EXPECT_EQ(pass->nestingDepth, 0);
}

TEST_F(KernelTest, LoopWithNoTaskReturnsAtOnceWithoutSweeping)
{
  // Never inserted and held by no smart pointer; the kernel has no task, so the loop must return
  // before any sweep could free this one.
  new RecordingTask("orphan", 10);
  EXPECT_EQ(CKernel::Instance().RunTaskLoop(), 0);
  EXPECT_EQ(destroyedTasks, 0);
}

TEST_F(KernelTest, PausedTaskIsNeitherTickedNorKilledAndReturnsByPriority)
{
  Insert("first", 10);
  RecordingTask* paused = Insert("paused", 20);
  Insert("last", 30);
  events.clear();
  Pause(paused);
  EXPECT_EQ(events, std::vector<std::string>{"paused OnPause"});
  EXPECT_EQ(RunningOrder(), (std::vector<std::string>{"first", "last"}));
  EXPECT_EQ(PausedOrder(), std::vector<std::string>{"paused"});
  CKernel::Instance().KillAllTasks();
  // KillAllTasks skips the paused list, so no removal is requested for this task, and the mark
  // just below is ignored too.
  EXPECT_FALSE(paused->bRemoveRequested);
  CMMSmartPtr<ITask> pausedPointer(paused);
  CKernel::Instance().MarkTaskForRemoval(pausedPointer);
  EXPECT_FALSE(paused->bRemoveRequested);
  events.clear();
  Unpause(paused);
  EXPECT_EQ(events, std::vector<std::string>{"paused OnUnpause"});
  // Unpausing puts the task back at its priority slot between first and last, not at the end of
  // the list.
  EXPECT_EQ(RunningOrder(), (std::vector<std::string>{"first", "paused", "last"}));
  EXPECT_TRUE(PausedOrder().empty());
}

TEST_F(KernelTest, PauseOfATaskNotRunningAndUnpauseOfATaskNotPausedDoNothing)
{
  Insert("running", 10);
  RecordingTask* paused = Insert("paused", 20);
  Pause(paused);
  RecordingTask* outsider = new RecordingTask("outsider", 30);
  // Keeps the never-inserted task alive while the calls below receive temporary smart pointers to
  // it.
  CMMSmartPtr<ITask> keepOutsider(outsider);
  events.clear();

  Pause(paused);
  Pause(outsider);
  Unpause(CKernel::Instance().GetRunningTasks().front().Get());
  Unpause(outsider);
  // Pausing a paused or foreign task and unpausing a running or foreign task make no callbacks and
  // move nothing.
  EXPECT_EQ(events, std::vector<std::string>{});
  EXPECT_EQ(RunningOrder(), std::vector<std::string>{"running"});
  EXPECT_EQ(PausedOrder(), std::vector<std::string>{"paused"});
}

// Runs action once, at the task's first Tick.
void OnFirstTick(RecordingTask* task, std::function<void()> action)
{
  // bDone lives in the mutable lambda, so action runs on the first Tick only; assigning onTick
  // replaces any earlier hook.
  task->onTick = [action, bDone = false]() mutable
  {
    if (!bDone)
      action();
    bDone = true;
  };
}

using TaskMap = std::map<std::string, RecordingTask*>;

// The arrangement in which pauser pauses pausee at its first Tick.
std::function<void(TaskMap&)> PausesAtFirstTick(std::string pauser, std::string pausee)
{
  // The inner lambda captures the map by reference, so the map must outlive the loop run; the
  // test's loop variable does.
  return [pauser, pausee](TaskMap& t) { OnFirstTick(t[pauser], [&t, pausee]() { Pause(t[pausee]); }); };
}

// A pause from inside a Tick (or a Shutdown) takes the task out of the rest of the pass at once,
// whichever entry of the walk it takes out; a task paused and killed in one pass gets no Shutdown.
TEST_F(KernelTest, PauseFromATickTakesTheTaskOutOfTheRestOfThePass)
{
  struct Case
  {
    const char* what;
    std::function<void(TaskMap&)> arrange;
    std::vector<std::string> events;
    std::vector<std::string> pausedAfter;
  };
  // "k" runs first and kills every task at its second Tick, so the second pass shows who is left.
  const Case cases[] = {
      {"the next task",
       PausesAtFirstTick("a", "b"),
       {"k Tick", "a Tick", "b OnPause", "c Tick", "d Tick", "k Tick", "k Shutdown", "a Shutdown", "c Shutdown",
        "d Shutdown"},
       {"b"}},
      {"itself",
       PausesAtFirstTick("b", "b"),
       {"k Tick", "a Tick", "b Tick", "b OnPause", "c Tick", "d Tick", "k Tick", "k Shutdown", "a Shutdown",
        "c Shutdown", "d Shutdown"},
       {"b"}},
      {"the last task",
       PausesAtFirstTick("c", "d"),
       {"k Tick", "a Tick", "b Tick", "c Tick", "d OnPause", "k Tick", "k Shutdown", "a Shutdown", "b Shutdown",
        "c Shutdown"},
       {"d"}},
      {"an earlier task",
       PausesAtFirstTick("c", "a"),
       {"k Tick", "a Tick", "b Tick", "c Tick", "a OnPause", "d Tick", "k Tick", "k Shutdown", "b Shutdown",
        "c Shutdown", "d Shutdown"},
       {"a"}},
      {"the next task, then every task killed",
       [](TaskMap& t)
       {
         OnFirstTick(t["b"],
                     [&t]()
                     {
                       Pause(t["c"]);
                       CKernel::Instance().KillAllTasks();
                     });
       },
       {"k Tick", "a Tick", "b Tick", "c OnPause", "k Shutdown", "a Shutdown", "b Shutdown", "d Shutdown"},
       {"c"}},
      {"the next task, found again by a later unpause",
       [](TaskMap& t)
       {
         PausesAtFirstTick("b", "c")(t);
         OnFirstTick(t["d"], [&t]() { Unpause(t["c"]); });
       },
       {"k Tick", "a Tick", "b Tick", "c OnPause", "d Tick", "c OnUnpause", "k Tick", "k Shutdown", "a Shutdown",
        "b Shutdown", "c Shutdown", "d Shutdown"},
       {}},
      {"the next task, from a Shutdown",
       [](TaskMap& t) { t["a"]->onShutdown = [&t]() { Pause(t["b"]); }; },
       {"k Tick", "a Tick", "b Tick", "c Tick", "d Tick", "k Tick", "k Shutdown", "a Shutdown", "b OnPause",
        "c Shutdown", "d Shutdown"},
       {"b"}},
      {"itself, from its Shutdown",
       [](TaskMap& t) { t["d"]->onShutdown = [&t]() { Pause(t["d"]); }; },
       {"k Tick", "a Tick", "b Tick", "c Tick", "d Tick", "k Tick", "k Shutdown", "a Shutdown", "b Shutdown",
        "c Shutdown", "d Shutdown", "d OnPause"},
       {"d"}},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    TaskMap tasks;
    // Priority 5 puts k first in every pass; its kill on the second Tick leaves exactly two
    // passes.
    tasks["k"] = Insert("k", 5);
    tasks["k"]->killOnTick = 2;
    for (const char* name : {"a", "b", "c", "d"})
      tasks[name] = Insert(name, 10 * (name[0] - 'a' + 1));
    c.arrange(tasks);
    events.clear();

    CKernel::Instance().RunTaskLoop();
    std::vector<std::string> calls;
    // Deletion events are filtered out because only the callbacks are compared here.
    std::copy_if(events.begin(), events.end(), std::back_inserter(calls),
                 [](const std::string& e) { return e.find(" deleted") == std::string::npos; });
    EXPECT_EQ(calls, c.events);
    // Paused tasks are still in the paused list after the loop, and they received no Shutdown.
    EXPECT_EQ(PausedOrder(), c.pausedAfter);
    // Each case needs a fresh kernel, and the fixture makes only one, so the kernel is rebuilt
    // here.
    CKernel::DestroyInstance();
    IMMObject::SweepDeadObjects();
    new CKernel;
  }
}

TEST(KernelDeathTest, InsertingANullTaskIsFatal)
{
  new CKernel;
  CMMSmartPtr<ITask> null;
  // A null pointer is caught by the smart pointer's own assertion inside InsertTask before the
  // kernel uses it.
  EXPECT_DEATH(CKernel::Instance().InsertTask(null), "Assertion failed: obj!=0: Tried to -> on a NULL smart pointer");
  CKernel::DestroyInstance();
}
} // namespace
