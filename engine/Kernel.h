#ifndef VORN_KERNEL_H
#define VORN_KERNEL_H

#include <list>
#include <memory>

#include "FrameRecord.h"
#include "Singleton.h"
#include "mmanager.h"

// A unit of per-frame work run by the kernel in ascending runPriority.
class ITask : public IMMObject
{
public:
  // One-time start when inserted; false keeps the task out of the kernel.
  virtual bool Init() = 0;
  virtual void OnPause() {}
  virtual void Tick() = 0;
  virtual void OnUnpause() {}
  // Called once, in the pass that drops the task.
  virtual void Shutdown() = 0;

  bool bRemoveRequested = false;
  int runPriority = 5000;
};

// Runs the frame loop: each pass ticks every unmarked task, shuts down and drops the marked ones,
// then sweeps the dead objects. There is no frame limiter.
class CKernel : public CSingleton<CKernel>
{
public:
  CKernel();
  virtual ~CKernel();

  // Runs passes until no running task is left; returns 0. With VORN_FRAME_LOG set it times every
  // pass and Tick and writes the record to that file when the loop ends.
  int RunTaskLoop();
  // Inits the task and, if that succeeds, inserts it after every task of lower or equal priority.
  bool InsertTask(CMMSmartPtr<ITask>& task);
  // Moves a running task to the paused list (OnPause); nothing for a task that is not running.
  // Any task may pause any task, itself included, from its Tick or Shutdown: the paused task is out
  // of the rest of the pass at once.
  void PauseTask(CMMSmartPtr<ITask>& task);
  // Puts a paused task back by priority (OnUnpause, no Init); nothing for a task not paused.
  void UnpauseTask(CMMSmartPtr<ITask>& task);
  // Marks a running task for this pass's removal phase; nothing for a task that is not running.
  void MarkTaskForRemoval(CMMSmartPtr<ITask>& task);
  // Marks every running task; paused tasks are left alone.
  void KillAllTasks();

  const std::list<CMMSmartPtr<ITask>>& GetRunningTasks() const { return runningTasks; }
  const std::list<CMMSmartPtr<ITask>>& GetPausedTasks() const { return pausedTasks; }

private:
  using TaskList = std::list<CMMSmartPtr<ITask>>;

  void InsertByPriority(CMMSmartPtr<ITask>& task);
  void RunPass();
  // Takes every entry of the task out of runningTasks, keeping a walk of the list on entries that
  // are still in it.
  void EraseRunningEntries(ITask* task);

  TaskList runningTasks;
  TaskList pausedTasks;
  // The entry a walk of runningTasks goes to next, and the one whose task it is calling; end()
  // when there is none. A task may pause any task, itself included, from inside those calls.
  TaskList::iterator walkNext;
  TaskList::iterator walkCurrent;
  std::unique_ptr<CFrameRecord> frameRecord;
};

#endif
