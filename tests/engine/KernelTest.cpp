#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Kernel.h"
#include "profiler.h"

namespace
{
std::vector<std::string> events;
int destroyedTasks = 0;

// Records its calls; optionally refuses Init, kills every task or marks itself in Tick.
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
  void Tick() override
  {
    events.push_back(name + " Tick");
    if (bKillsAll || ++ticks == killOnTick)
      CKernel::Instance().KillAllTasks();
    if (bMarksItself)
    {
      CMMSmartPtr<ITask> self(this);
      CKernel::Instance().MarkTaskForRemoval(self);
    }
  }
  void Shutdown() override { events.push_back(name + " Shutdown"); }

  std::string name;
  bool bInitSucceeds = true;
  bool bKillsAll = false;
  bool bMarksItself = false;
  int killOnTick = 0;
  int ticks = 0;
};

class KernelTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    events.clear();
    destroyedTasks = 0;
    new CKernel;
  }
  void TearDown() override
  {
    CKernel::DestroyInstance();
    IMMObject::SweepDeadObjects();
  }

  RecordingTask* Insert(const std::string& name, int priority, bool* inserted = nullptr)
  {
    RecordingTask* task = new RecordingTask(name, priority);
    CMMSmartPtr<ITask> pointer(task);
    const bool result = CKernel::Instance().InsertTask(pointer);
    if (inserted)
      *inserted = result;
    return task;
  }

  std::vector<std::string> RunningOrder()
  {
    std::vector<std::string> names;
    for (const CMMSmartPtr<ITask>& t : CKernel::Instance().GetRunningTasks())
      names.push_back(static_cast<RecordingTask*>(t.Get())->name);
    return names;
  }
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
  EXPECT_EQ(events, (std::vector<std::string>{"self Tick", "other Tick", "stopper Tick", "self Shutdown",
                                              "self deleted", "other Tick", "stopper Tick", "other Shutdown",
                                              "stopper Shutdown", "stopper deleted", "other deleted"}));
}

TEST_F(KernelTest, EveryPassIsTimedAsOneProfileSection)
{
  auto passSlot = []() -> const ProfileSlot*
  {
    for (const ProfileSlot& slot : CProfileScope::samples)
      if (slot.bInUse && slot.name == "Kernel task loop")
        return &slot;
    return nullptr;
  };
  const int passesBefore = passSlot() ? passSlot()->openCount : 0;
  Insert("stopper", 10)->killOnTick = 3;
  CKernel::Instance().RunTaskLoop();
  const ProfileSlot* pass = passSlot();
  ASSERT_NE(pass, nullptr);
  EXPECT_EQ(pass->openCount - passesBefore, 3);
  EXPECT_FALSE(pass->bIsOpen);
  EXPECT_EQ(pass->nestingDepth, 0);
}

TEST_F(KernelTest, LoopWithNoTaskReturnsAtOnceWithoutSweeping)
{
  new RecordingTask("orphan", 10);
  EXPECT_EQ(CKernel::Instance().RunTaskLoop(), 0);
  EXPECT_EQ(destroyedTasks, 0);
}

TEST_F(KernelTest, PausedTaskIsNeitherTickedNorKilledAndReturnsByPriority)
{
  Insert("first", 10);
  RecordingTask* paused = Insert("paused", 20);
  Insert("last", 30);
  CMMSmartPtr<ITask> pausedPointer(paused);
  CKernel::Instance().PauseTask(pausedPointer);
  EXPECT_EQ(RunningOrder(), (std::vector<std::string>{"first", "last"}));
  CKernel::Instance().KillAllTasks();
  EXPECT_FALSE(paused->bRemoveRequested);
  CKernel::Instance().UnpauseTask(pausedPointer);
  EXPECT_EQ(RunningOrder(), (std::vector<std::string>{"first", "paused", "last"}));
  CKernel::Instance().UnpauseTask(pausedPointer);
  EXPECT_EQ(RunningOrder().size(), 3u);
}

TEST(KernelDeathTest, InsertingANullTaskIsFatal)
{
  new CKernel;
  CMMSmartPtr<ITask> null;
  EXPECT_DEATH(CKernel::Instance().InsertTask(null), "Tried to -> on a NULL smart pointer");
  CKernel::DestroyInstance();
}
} // namespace
