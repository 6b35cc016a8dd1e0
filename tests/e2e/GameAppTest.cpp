#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>

#include "AITasks.h"
#include "Clock.h"
#include "GameApp.h"
#include "GameTask.h"
#include "HandleInputTask.h"
#include "Harness.h"
#include "InputTask.h"
#include "Kernel.h"
#include "Log.h"
#include "MovementTask.h"
#include "SceneGraph.h"
#include "ModelManager.h"
#include "SoundManager.h"
#include "TestSupport.h"
#include "game/MapText.h"
#include "RenderTask.h"
#include "TimerTask.h"
#include "VideoTask.h"
#include "profiler.h"

// RunGame itself, in this process on an X server of its own. No key reaches it here, so the
// profiler's clock looks at the kernel in the first pass and ends the loop from there.
namespace
{
std::vector<std::string> runningInFirstPass;
CSceneGraphNode* sceneTree = nullptr;

bool PassIsOpen()
{
  for (const ProfileSlot& slot : CProfileScope::samples)
    if (slot.bInUse && slot.bIsOpen && slot.name == "Kernel task loop")
      return true;
  return false;
}

std::string Describe(ITask* task)
{
  std::string kind = "heap task";
  if (dynamic_cast<CGlobalTimerTask*>(task))
    kind = "timer";
  else if (dynamic_cast<CInputTask*>(task))
    kind = "input";
  else if (dynamic_cast<CVideoTask*>(task))
    kind = "video";
  else if (dynamic_cast<CRenderTask*>(task))
    kind = "render";
  else if (dynamic_cast<CHandleInputTask*>(task))
    kind = "player input";
  else if (dynamic_cast<CEnemyAITask*>(task))
    kind = "enemy AI";
  else if (dynamic_cast<CTowerAITask*>(task))
    kind = "tower AI";
  else if (dynamic_cast<CMovementTask*>(task))
    kind = "movement";
  else if (dynamic_cast<TestTask*>(task) && task->IsStatic())
    kind = "game task on the stack";
  return kind + " " + std::to_string(task->runPriority);
}

// Takes the list the first pass runs, then marks every task so that the pass is the last.
Uint32 TicksThatEndTheFirstPass()
{
  if (runningInFirstPass.empty() && CKernel::ms_singleton && PassIsOpen())
  {
    for (const CMMSmartPtr<ITask>& task : CKernel::Instance().GetRunningTasks())
      runningInFirstPass.push_back(Describe(task.Get()));
    sceneTree = CSceneGraph::Instance().GetRoot();
    CKernel::Instance().KillAllTasks();
  }
  return CClock::GetTicks();
}

class GameAppTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
    setenv("DISPLAY", server.Display().c_str(), 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    runningInFirstPass.clear();
    sceneTree = nullptr;
    // The game starts its renderer with the statics as a fresh process has them.
    CRenderTask::ResetStatics();
    savedTickSource = CProfileScope::tickSource;
    CProfileScope::tickSource = TicksThatEndTheFirstPass;
  }

  void TearDown() override
  {
    CProfileScope::tickSource = savedTickSource;
    // What the game keeps until the process ends; the scene graph's tree outlives the scene graph.
    delete sceneTree;
    CSoundManager::DestroyInstance();
    CModelManager::DestroyInstance();
    CLog::DestroyInstance();
    IMMObject::SweepDeadObjects();
  }

  XServer server{800, 600};
  ScopedWorkDir workDir;
  Uint32 (*savedTickSource)() = nullptr;
};

TEST_F(GameAppTest, TasksRunByPriorityAndRunGameEndsWithTheHeapTasksHeldOnlyByTheApplication)
{
  std::filesystem::create_directories("Resources/Maps");
  WriteWholeFile("Resources/Maps/select.map", MapText().Set(8, 8, 's').Text());
  new CGameApp;
  char program[] = "vornWin";
  char* argv[] = {program, nullptr};
  testing::internal::CaptureStdout();
  CGameApp::Instance().RunGame(1, argv);
  const std::string console = testing::internal::GetCapturedStdout();

  EXPECT_EQ(runningInFirstPass,
            (std::vector<std::string>{"timer 10", "input 20", "game task on the stack 100", "player input 500",
                                      "enemy AI 510", "tower AI 520", "movement 530", "render 5000", "video 10000"}));
  // The game task loads its map before the render task is added; no model file exists here.
  const std::string started = "VORN started: Creating Log Files\nstarting Settings Manager and Kernel... done.\n"
                              "Add Video Task...\nAdd Input Task...\nAdd Timer Task...\nAdd Game Task...\n"
                              "Loading Map Resources/Maps/select.map\nPlayer spawning Point added\n"
                              "Unable to open MD2 File\nMD2 Loaded 0\nLoading Sound Files\n"
                              "depth: 1\ntype: 0\nlength: 64\nobjects: 2\nTotal Objects in SceneGraph: 2\n"
                              "Add Render Task...\n";
  const std::string added = "Add Inpute Handle Task...\nAdd Enemy AI Task...\nAdd Tower AI Task...\n"
                            "Add Movement Task...\nStarting Kernel Loop from VORN\n";
  EXPECT_EQ(console.substr(0, started.size()), started);
  EXPECT_NE(console.find(added, started.size()), std::string::npos) << console;
  // The game task on the stack checks as it ends that no pointer holds it any more; the heap tasks have lost
  // RunGame's pointers and the kernel's, and keep the application's.
  CGameApp& app = CGameApp::Instance();
  for (IMMObject* task :
       std::vector<IMMObject*>{app.video.Get(), app.input.Get(), app.timer.Get(), app.render.Get(),
                               app.inputHandler.Get(), app.enemyAI.Get(), app.towerAI.Get(), app.movement.Get()})
  {
    EXPECT_EQ(task->GetReferenceCount(), 1);
    EXPECT_TRUE(task->IsOnLiveList());
  }
  EXPECT_EQ(CProfileScope::outputHandler, nullptr);

  testing::internal::CaptureStdout();
  CGameApp::DestroyInstance();
  std::string died;
  for (int i = 0; i < 8; ++i)
    died += "object died\n";
  EXPECT_EQ(testing::internal::GetCapturedStdout(), died);
}
} // namespace
