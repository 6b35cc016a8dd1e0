#include "GameApp.h"

#include <cstdio>
#include <vector>

#include <GL/glut.h>
#include <SDL.h>
#include <SDL_mixer.h>

#include "Console.h"
#include "Kernel.h"
#include "Log.h"
#include "ModelManager.h"
#include "SceneGraph.h"
#include "Settings.h"
#include "World.h"
#include "SoundManager.h"
#include "profiler.h"

namespace
{
// Hands a heap task to its member and the kernel; the local pointers keep every inserted task
// referenced until RunGame returns.
template <typename T>
void AddTask(const char* line, CMMSmartPtr<T>& member, int priority, std::vector<CMMSmartPtr<ITask>>& localTasks)
{
  PrintLine(line);
  member = new T;
  member->runPriority = priority;
  localTasks.emplace_back(member.Get());
  CKernel::Instance().InsertTask(localTasks.back());
}
} // namespace

CGameApp::CGameApp() = default;

CGameApp::~CGameApp() = default;

void CGameApp::RunGame(int argc, char** argv)
{
  PrintLine("VORN started: Creating Log Files");
  new CLog;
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

  CSettingsManager::Instance().LoadSettingsFile("settings.esf");
  for (int i = 1; i < argc; ++i)
    CSettingsManager::Instance().ParseSettingLine(argv[i]);

  std::vector<CMMSmartPtr<ITask>> localTasks;
  AddTask("Add Video Task...", video, 10000, localTasks);
  AddTask("Add Input Task...", input, 20, localTasks);
  AddTask("Add Timer Task...", timer, 10, localTasks);
  AddTask("Add Render Task...", render, 5000, localTasks);

  CProfileLogHandler profileLogHandler;
  CProfileScope::outputHandler = &profileLogHandler;

  PrintLine("Starting Kernel Loop from VORN");
  CKernel::Instance().RunTaskLoop();

  Mix_CloseAudio();
  SDL_Quit();
  CWorld::DestroyInstance();
  CSceneGraph::DestroyInstance();
  CSettingsManager::DestroyInstance();
  CKernel::DestroyInstance();
  CProfileScope::outputHandler = nullptr;
}

int SDL_main(int argc, char** argv)
{
  glutInit(&argc, argv);
  PrintLine("hello world");
  new CGameApp;
  CGameApp::Instance().RunGame(argc, argv);
  CGameApp::DestroyInstance();
  IMMObject::ReportLiveObjects(true);
  PrintLine("goodbye cruel world");
  return 0;
}
