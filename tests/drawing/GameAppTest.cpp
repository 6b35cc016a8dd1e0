#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>

#include "AITasks.h"
#include "GameApp.h"
#include "GameTask.h"
#include "HandleInputTask.h"
#include "InputTask.h"
#include "support/Harness.h"
#include "support/ScreenImage.h"
#include "Kernel.h"
#include "Log.h"
#include "ModelManager.h"
#include "MovementTask.h"
#include "SoundManager.h"
#include "TestSupport.h"
#include "TimerTask.h"
#include "VideoTask.h"
#include "game/MapText.h"
#include "RenderTask.h"
#include "profiler.h"

// After the game's headers, which bring GLEW's in first.
#include <GL/freeglut.h>

// RunGame itself, in this process on an X server of its own, left from the selection map with
// Escape as a player leaves it. The kernel's frame record says which tasks each pass ran.
namespace
{
// Once the first frame is on the screen, that is after the first pass, holds Escape down until it is
// told to stop: the game acts on the pass that sees the key go down, however long its frames. The
// screen's reader is made here, before the game's video starts, on the test's own thread.
class EscapePresser
{
public:
  EscapePresser(const std::string& display, const Deadline& deadline)
      : reader(display, 800, 600), thread(
                                       [this, display, &deadline]
                                       {
                                         ScreenImage shot;
                                         while (!bStop && !ShowsAFrame(reader, shot) && !deadline.Passed())
                                           PollPause();
                                         HoldKeyWhileWaiting(
                                             display, "Escape", [this] { return bStop.load(); }, deadline);
                                       })
  {
  }
  ~EscapePresser()
  {
    bStop = true;
    thread.join();
  }

  EscapePresser(const EscapePresser&) = delete;
  EscapePresser& operator=(const EscapePresser&) = delete;

private:
  std::atomic<bool> bStop{false};
  ScreenReader reader;
  std::thread thread;
};

// The priorities of the tasks the record's first pass ran, in running order.
std::vector<int> FirstPassPriorities(const std::string& record)
{
  std::istringstream line(record.substr(0, record.find('\n')));
  std::string word;
  std::vector<int> priorities;
  for (int field = 0; line >> word; ++field)
    if (field >= 5)
      priorities.push_back(std::stoi(word.substr(0, word.find(':'))));
  return priorities;
}

// Names the priorities by the application's tasks; the one it does not hold is the game task,
// which lives on RunGame's stack.
std::vector<std::string> Describe(const std::vector<int>& priorities, CGameApp& app)
{
  const std::pair<ITask*, const char*> held[] = {{app.timer.Get(), "timer"},
                                                 {app.input.Get(), "input"},
                                                 {app.video.Get(), "video"},
                                                 {app.render.Get(), "render"},
                                                 {app.inputHandler.Get(), "player input"},
                                                 {app.enemyAI.Get(), "enemy AI"},
                                                 {app.towerAI.Get(), "tower AI"},
                                                 {app.movement.Get(), "movement"}};
  std::vector<std::string> names;
  for (int priority : priorities)
  {
    std::string kind = "game task on the stack";
    for (const auto& [task, name] : held)
      if (task->runPriority == priority)
        kind = name;
    names.push_back(kind + " " + std::to_string(priority));
  }
  return names;
}

class GameAppTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
    setenv("DISPLAY", server.Display().c_str(), 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("VORN_FRAME_LOG", recordPath.c_str(), 1);
    // The game starts its renderer with the statics as a fresh process has them.
    CRenderTask::ResetStatics();
    // As the program's entry does: the frames drawn before Escape is seen take shapes from GLUT.
    char name[] = "vornWin";
    char* arguments[] = {name, nullptr};
    int count = 1;
    glutInit(&count, arguments);
  }

  void TearDown() override
  {
    unsetenv("VORN_FRAME_LOG");
    if (glutGet(GLUT_INIT_STATE))
      glutExit();
    // The scene graph's tree outlives RunGame, as in the game, and keeps its objects with it.
    CSoundManager::DestroyInstance();
    CModelManager::DestroyInstance();
    CLog::DestroyInstance();
    IMMObject::SweepDeadObjects();
  }

  XServer server{800, 600};
  ScopedWorkDir workDir;
  const std::string recordPath = std::filesystem::current_path() / "frames.txt";
};

TEST_F(GameAppTest, TasksRunByPriorityAndRunGameEndsWithTheHeapTasksHeldOnlyByTheApplication)
{
  std::filesystem::create_directories("Resources/Maps");
  WriteWholeFile("Resources/Maps/select.map", MapText().Set(8, 8, 's').Text());
  new CGameApp;
  char program[] = "vornWin";
  char* argv[] = {program, nullptr};
  const Deadline deadline;
  testing::internal::CaptureStdout();
  {
    EscapePresser escape(server.Display(), deadline);
    CGameApp::Instance().RunGame(1, argv);
  }
  const std::string console = testing::internal::GetCapturedStdout();

  EXPECT_EQ(Describe(FirstPassPriorities(ReadWholeFile(recordPath)), CGameApp::Instance()),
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
  const std::string quit = "VORN KillAllTasks\n";
  EXPECT_EQ(console.substr(0, started.size()), started);
  EXPECT_NE(console.find(added, started.size()), std::string::npos) << console;
  EXPECT_NE(console.find(quit, started.size()), std::string::npos) << "left by Escape";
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
