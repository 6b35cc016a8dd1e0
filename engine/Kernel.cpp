/*
 * Keeps the running and paused task lists. RunPass walks the running list twice per pass, first
 * ticking and then removing marked tasks. walkNext and walkCurrent let PauseTask erase entries
 * during either walk without breaking it.
 */
#include "Kernel.h"

#include <algorithm>
#include <iterator>

#include <SDL.h>

#include "profiler.h"

// end() means that no walk is in progress.
CKernel::CKernel() : walkNext(runningTasks.end()), walkCurrent(runningTasks.end())
{
  // Initialises SDL without subsystem flags; the destructor's SDL_Quit pairs with it.
  SDL_Init(0);
}

CKernel::~CKernel()
{
  SDL_Quit();
  pausedTasks.clear();
  runningTasks.clear();
}

int CKernel::RunTaskLoop()
{
  frameRecord = CFrameRecord::FromEnvironment();
  // Paused tasks do not keep the loop running.
  while (!runningTasks.empty())
    RunPass();
  if (frameRecord)
    frameRecord->Write();
  frameRecord.reset();
  return 0;
}

void CKernel::RunPass()
{
  CProfileScope passScope("Kernel task loop");
  CFrameRecord* record = frameRecord.get();
  if (record)
    record->BeginPass();
  // The walk moves on before each Tick, so a task may mark others (or itself) safely; marked
  // tasks are skipped for the rest of the pass.
  for (TaskList::iterator it = runningTasks.begin(); it != runningTasks.end(); it = walkNext)
  {
    ITask* task = it->Get();
    // Set before Tick, so EraseRunningEntries can advance it if Tick pauses the next entry.
    walkNext = std::next(it);
    if (task->bRemoveRequested)
      continue;
    task->Tick();
    if (record)
      record->EndTask(task->runPriority);
  }
  // The removal walk sees marks made anywhere in the tick walk, including on tasks that were
  // already ticked.
  for (TaskList::iterator it = runningTasks.begin(); it != runningTasks.end(); it = walkNext)
  {
    ITask* task = it->Get();
    walkNext = std::next(it);
    if (!task->bRemoveRequested)
      continue;
    // Lets EraseRunningEntries signal that Shutdown paused this very entry.
    walkCurrent = it;
    task->Shutdown();
    // A Shutdown that paused its own task has taken the entry out already.
    if (walkCurrent != runningTasks.end())
      runningTasks.erase(walkCurrent);
    walkCurrent = runningTasks.end();
  }
  IMMObject::SweepDeadObjects();
  // The pass end and heap size are taken after the sweep.
  if (record)
    record->EndPass(IMMObject::GetHeapBytes());
}

bool CKernel::InsertTask(CMMSmartPtr<ITask>& task)
{
  // A failed Init leaves both lists unchanged.
  if (!task->Init())
    return false;
  InsertByPriority(task);
  return true;
}

void CKernel::InsertByPriority(CMMSmartPtr<ITask>& task)
{
  // Finds the first task with a strictly higher priority. For 10, 20, 20, 100, a new 20 lands
  // after both 20s, before 100.
  auto it = std::find_if(runningTasks.begin(), runningTasks.end(),
                         [&task](const CMMSmartPtr<ITask>& t) { return t->runPriority > task->runPriority; });
  runningTasks.insert(it, task);
}

void CKernel::PauseTask(CMMSmartPtr<ITask>& task)
{
  if (std::find(runningTasks.begin(), runningTasks.end(), task) == runningTasks.end())
    return;
  task->OnPause();
  // The pointer may be one of the entries about to go.
  CMMSmartPtr<ITask> paused(task);
  EraseRunningEntries(paused.Get());
  pausedTasks.push_back(paused);
}

void CKernel::EraseRunningEntries(ITask* task)
{
  for (TaskList::iterator it = runningTasks.begin(); it != runningTasks.end();)
  {
    if (it->Get() != task)
    {
      ++it;
      continue;
    }
    // The walk then continues at the entry after the erased one.
    if (it == walkNext)
      walkNext = std::next(it);
    if (it == walkCurrent)
      walkCurrent = runningTasks.end();
    it = runningTasks.erase(it);
  }
}

void CKernel::UnpauseTask(CMMSmartPtr<ITask>& task)
{
  if (std::find(pausedTasks.begin(), pausedTasks.end(), task) == pausedTasks.end())
    return;
  task->OnUnpause();
  // Removes every paused entry equal to task; InsertByPriority adds one running entry, with no
  // Init.
  pausedTasks.remove(task);
  InsertByPriority(task);
}

void CKernel::MarkTaskForRemoval(CMMSmartPtr<ITask>& task)
{
  if (std::find(runningTasks.begin(), runningTasks.end(), task) != runningTasks.end())
    task->bRemoveRequested = true;
}

void CKernel::KillAllTasks()
{
  for (CMMSmartPtr<ITask>& t : runningTasks)
    t->bRemoveRequested = true;
}
