#ifndef VORN_KERNEL_H
#define VORN_KERNEL_H

#include <list>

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

  // Runs passes until no running task is left; returns 0.
  int RunTaskLoop();
  // Inits the task and, if that succeeds, inserts it after every task of lower or equal priority.
  bool InsertTask(CMMSmartPtr<ITask>& task);
  void PauseTask(CMMSmartPtr<ITask>& task);
  void UnpauseTask(CMMSmartPtr<ITask>& task);
  void MarkTaskForRemoval(CMMSmartPtr<ITask>& task);
  // Marks every running task; paused tasks are left alone.
  void KillAllTasks();

  const std::list<CMMSmartPtr<ITask>>& GetRunningTasks() const { return runningTasks; }
  const std::list<CMMSmartPtr<ITask>>& GetPausedTasks() const { return pausedTasks; }

private:
  void InsertByPriority(CMMSmartPtr<ITask>& task);
  void RunPass();

  std::list<CMMSmartPtr<ITask>> runningTasks;
  std::list<CMMSmartPtr<ITask>> pausedTasks;
};

#endif
