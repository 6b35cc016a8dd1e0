#include "GameApp.h"

#include <cstdio>

#include <GL/glut.h>
#include <SDL.h>

#include "Kernel.h"
#include "Log.h"
#include "Settings.h"
#include "profiler.h"

namespace
{
void PrintLine(const char* text)
{
  std::printf("%s\n", text);
  std::fflush(stdout);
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
  new CKernel;
  PrintLine("done.");

  CSettingsManager::Instance().LoadSettingsFile("settings.esf");
  for (int i = 1; i < argc; ++i)
    CSettingsManager::Instance().ParseSettingLine(argv[i]);

  CProfileLogHandler profileLogHandler;
  CProfileScope::outputHandler = &profileLogHandler;

  PrintLine("Starting Kernel Loop from VORN");
  CKernel::Instance().RunTaskLoop();

  SDL_Quit();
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
