#ifndef VORN_GAMEAPP_H
#define VORN_GAMEAPP_H

#include "Singleton.h"
#include "mmanager.h"

class CEnemyAITask;
class CGlobalTimerTask;
class CHandleInputTask;
class CInputTask;
class CMovementTask;
class CRenderTask;
class CTowerAITask;
class CVideoTask;

// The application: brings the engine up in its fixed order, runs the kernel until every task is
// gone, and takes the engine down again. Holds the heap tasks so they outlive the kernel loop;
// they are released in reverse order of these members.
class CGameApp : public CSingleton<CGameApp>
{
public:
  CGameApp();
  ~CGameApp();

  void RunGame(int argc, char** argv);

  CMMSmartPtr<CVideoTask> video;
  CMMSmartPtr<CGlobalTimerTask> timer;
  CMMSmartPtr<CInputTask> input;
  CMMSmartPtr<CRenderTask> render;
  CMMSmartPtr<CHandleInputTask> inputHandler;
  CMMSmartPtr<CEnemyAITask> enemyAI;
  CMMSmartPtr<CTowerAITask> towerAI;
  CMMSmartPtr<CMovementTask> movement;
};

// The program's main function, called by the entry layer once SDL is initialised.
int SDL_main(int argc, char** argv);

#endif
