/*
 * Starts the game and shuts it down again. RunGame opens the log, creates the engine singletons,
 * and loads the settings file, with command-line arguments applied after it. It then inserts the
 * tasks; the kernel runs them in ascending priority: timer 10, input 20, game 100, input handler
 * 500, enemy AI 510, tower AI 520, movement 530, render 5000 and video 10000. After the kernel
 * loop returns, it closes audio and SDL and destroys the singletons. SDL_main wraps all of this
 * between glutInit and a report of the objects still alive.
 */
#include "GameApp.h"

#include <cstdio>

#include <GL/glew.h>
#include <GL/glut.h>
#include <SDL.h>
#include <SDL_mixer.h>

#include "AITasks.h"
#include "Console.h"
#include "GameTask.h"
#include "HandleInputTask.h"
#include "InputTask.h"
#include "Kernel.h"
#include "Log.h"
#include "ModelManager.h"
#include "MovementTask.h"
#include "RenderTask.h"
#include "SceneGraph.h"
#include "Settings.h"
#include "World.h"
#include "SoundManager.h"
#include "TimerTask.h"
#include "VideoTask.h"
#include "profiler.h"

namespace
{
// Sets the task's priority and inserts it into the kernel through a new local pointer, which the
// caller keeps until RunGame returns.
CMMSmartPtr<ITask> InsertWithLocalPointer(ITask& task, int priority)
{
  // The priority must be set before insertion, because InsertByPriority places the task by
  // runPriority only once; changing it afterwards does not move the task.
  task.runPriority = priority;
  CMMSmartPtr<ITask> local(&task);
  // InsertTask's result is not checked; a task whose Init fails stays out of the kernel but is
  // still returned.
  CKernel::Instance().InsertTask(local);
  return local;
}

// Hands a new heap task to its member and the kernel.
template <typename T>
CMMSmartPtr<ITask> AddTask(const char* line, CMMSmartPtr<T>& member, int priority)
{
  PrintLine(line);
  // The member holds the heap task, so it outlives the local pointer until the app is destroyed.
  member = new T;
  return InsertWithLocalPointer(*member, priority);
}
} // namespace

CGameApp::CGameApp() = default;

CGameApp::~CGameApp() = default;

void CGameApp::RunGame(int argc, char** argv)
{
  PrintLine("VORN started: Creating Log Files");
  new CLog;
  // If the log cannot open, RunGame returns before any other singleton exists.
  if (!CLog::Instance().OpenFiles())
    return;

  std::printf("starting Settings Manager and Kernel... ");
  std::fflush(stdout);
  new CSettingsManager;
  new CWorld;
  new CSceneGraph;
  new CModelManager;
  new CSoundManager;
  new CKernel;
  PrintLine("done.");

  // Each argument after the program name is parsed as one setting line after the file, for example
  // "prog a=1" parses "a=1".
  CSettingsManager::Instance().LoadSettingsFile("settings.esf");
  for (int i = 1; i < argc; ++i)
    CSettingsManager::Instance().ParseSettingLine(argv[i]);

  // Locals end in reverse order of creation: each task pointer before the tasks made ahead of it,
  // so no pointer outlives the task on the stack.
  CMMSmartPtr<ITask> videoTask = AddTask("Add Video Task...", video, 10000);
  CMMSmartPtr<ITask> inputTask = AddTask("Add Input Task...", input, 20);
  CMMSmartPtr<ITask> timerTask = AddTask("Add Timer Task...", timer, 10);
  PrintLine("Add Game Task...");
  TestTask gameTask;
  CMMSmartPtr<ITask> gameTaskPointer = InsertWithLocalPointer(gameTask, 100);
  CMMSmartPtr<ITask> renderTask = AddTask("Add Render Task...", render, 5000);
  CMMSmartPtr<ITask> inputHandlerTask = AddTask("Add Inpute Handle Task...", inputHandler, 500);
  CMMSmartPtr<ITask> enemyAITask = AddTask("Add Enemy AI Task...", enemyAI, 510);
  CMMSmartPtr<ITask> towerAITask = AddTask("Add Tower AI Task...", towerAI, 520);
  CMMSmartPtr<ITask> movementTask = AddTask("Add Movement Task...", movement, 530);

  CProfileLogHandler profileLogHandler;
  // The handler lives on this stack frame, so the pointer is cleared after the loop, before the
  // handler goes out of scope.
  CProfileScope::outputHandler = &profileLogHandler;

  // A capture-free lambda converts to the plain function pointer that phaseSource needs.
  CFrameRecord::phaseSource = [] { return CWorld::Instance().GetLevel(); };
  PrintLine("Starting Kernel Loop from VORN");
  // Returns only once no task is left in the running list.
  CKernel::Instance().RunTaskLoop();

  Mix_CloseAudio();
  SDL_Quit();
  CWorld::DestroyInstance();
  CSceneGraph::DestroyInstance();
  CSettingsManager::DestroyInstance();
  CKernel::DestroyInstance();
  CProfileScope::outputHandler = nullptr;
  CFrameRecord::phaseSource = nullptr;
}

int SDL_main(int argc, char** argv)
{
  // glutInit may take its own options out of argc and argv before RunGame sees them.
  glutInit(&argc, argv);
  PrintLine("hello world");
  new CGameApp;
  CGameApp::Instance().RunGame(argc, argv);
  CGameApp::DestroyInstance();
  // Runs after the app and its task members are destroyed.
  IMMObject::ReportLiveObjects(true);
  PrintLine("goodbye cruel world");
  return 0;
}
