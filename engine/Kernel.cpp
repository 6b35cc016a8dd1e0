#include "Kernel.h"

#include <algorithm>

#include <SDL.h>

#include "profiler.h"

CKernel::CKernel()
{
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
  while (!runningTasks.empty())
    RunPass();
  return 0;
}

void CKernel::RunPass()
{
  CProfileScope passScope("Kernel task loop");
  // The walk moves on before each Tick, so a task may mark others (or itself) safely; marked
  // tasks are skipped for the rest of the pass.
  for (auto it = runningTasks.begin(); it != runningTasks.end();)
  {
    ITask* task = (*it).Get();
    ++it;
    if (!task->bRemoveRequested)
      task->Tick();
  }
  for (auto it = runningTasks.begin(); it != runningTasks.end();)
  {
    auto entry = it++;
    if ((*entry)->bRemoveRequested)
    {
      (*entry)->Shutdown();
      runningTasks.erase(entry);
    }
  }
  IMMObject::SweepDeadObjects();
}

bool CKernel::InsertTask(CMMSmartPtr<ITask>& task)
{
  if (!task->Init())
    return false;
  InsertByPriority(task);
  return true;
}

void CKernel::InsertByPriority(CMMSmartPtr<ITask>& task)
{
  auto it = std::find_if(runningTasks.begin(), runningTasks.end(),
                         [&task](const CMMSmartPtr<ITask>& t) { return t->runPriority > task->runPriority; });
  runningTasks.insert(it, task);
}

void CKernel::PauseTask(CMMSmartPtr<ITask>& task)
{
  if (std::find(runningTasks.begin(), runningTasks.end(), task) == runningTasks.end())
    return;
  task->OnPause();
  runningTasks.remove(task);
  pausedTasks.push_back(task);
}

void CKernel::UnpauseTask(CMMSmartPtr<ITask>& task)
{
  if (std::find(pausedTasks.begin(), pausedTasks.end(), task) == pausedTasks.end())
    return;
  task->OnUnpause();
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
