#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include "AITasks.h"
#include "Clock.h"
#include "GameTask.h"
#include "HandleInputTask.h"
#include "Kernel.h"
#include "Log.h"
#include "ModelManager.h"
#include "MovementTask.h"
#include "Player.h"
#include "SceneGraph.h"
#include "SoundManager.h"
#include "TestSupport.h"
#include "TimerTask.h"
#include "World.h"
#include "game/InputState.h"

// The real kernel with every task but the render and video tasks on the project's level 1, played
// by a script. The script's task stands in the input task's place and writes the input state
// itself, so that every pass sees the same keys; after its '5' it changes the world only through
// that input.
namespace
{
const int passMs = 20;
const int passLimit = 60000;

// What the script holds down in a pass, given the player and the enemy it goes for.
struct Orders
{
  float targetX;
  float targetY;
  bool bWalk;
  bool bFire;
};

using Script = std::function<Orders(const Player& player, const VMOB& enemy)>;

class ScriptedInputTask : public ITask
{
public:
  ScriptedInputTask(ScopedInputState& inputIn, Script scriptIn) : input(inputIn), script(std::move(scriptIn)) {}
  std::uint32_t GetObjectSize() override { return sizeof(ScriptedInputTask); }
  bool Init() override { return true; }
  void Shutdown() override {}

  void Tick() override
  {
    CClock::StepTicks(passMs);
    ++passes;
    CWorld& world = CWorld::Instance();
    if (world.GetGameState() != GameState::Playing || passes > passLimit)
    {
      CKernel::Instance().KillAllTasks();
      return;
    }
    if (passes == 2)
    {
      input.Advance({SDLK_5});
      return;
    }
    const CMMSmartPtr<Player> player = Player::FromWorld();
    const VMOBList enemies = world.GetEnemies();
    if (player.IsNull() || enemies.empty())
    {
      input.Advance({});
      return;
    }
    const Orders orders = script(*player, *enemies.front());
    Aim(*player, orders.targetX, orders.targetY);
    std::vector<int> keys;
    if (orders.bWalk)
      keys.push_back(SDLK_w);
    if (orders.bFire)
      keys.push_back(SDLK_SPACE);
    input.Advance(keys);
  }

  int passes = 0;

private:
  // The cursor where the facing points at the target, the longer axis at the window's edge.
  static void Aim(const Player& player, float x, float y)
  {
    float dx = x - player.GetX();
    float dy = y - player.GetY();
    const float longer = std::max(std::fabs(dx), std::fabs(dy));
    if (longer > 0.0f)
    {
      dx /= longer;
      dy /= longer;
    }
    ScopedInputState::PointAt(static_cast<int>(std::lround((dx + 1.0f) * 400.0f)),
                              static_cast<int>(std::lround((1.0f - dy) * 300.0f)));
  }

  ScopedInputState& input;
  Script script;
};

float Distance(const VOB& a, const VOB& b)
{
  return DistanceXY(a.GetX(), a.GetY(), b.GetX(), b.GetY());
}

class FightTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::filesystem::copy(std::string(VORN_RUN_DIR) + "/Resources", "Resources",
                          std::filesystem::copy_options::recursive);
    IMMObject::SweepDeadObjects();
    new CLog;
    new CWorld;
    new CSceneGraph;
    new CModelManager;
    new CSoundManager;
    new CKernel;
  }

  void TearDown() override
  {
    Mix_HaltMusic();
    Mix_CloseAudio();
    testing::internal::CaptureStdout();
    CSceneGraph::Instance().ReleaseTree();
    CSceneGraph::DestroyInstance();
    CWorld::DestroyInstance();
    CKernel::DestroyInstance();
    CSoundManager::DestroyInstance();
    CModelManager::DestroyInstance();
    CLog::DestroyInstance();
    IMMObject::SweepDeadObjects();
    testing::internal::GetCapturedStdout();
    CGlobalTimerTask::frameSeconds = 0.0f;
  }

  // Runs the kernel until the game is won or lost, or the script gives up; answers the state.
  int Play(Script script)
  {
    ScopedInputState input;
    testing::internal::CaptureStdout();
    Insert(new CGlobalTimerTask, 10);
    CMMSmartPtr<ScriptedInputTask> scripted = new ScriptedInputTask(input, std::move(script));
    Insert(scripted.Get(), 20);
    TestTask gameTask;
    Insert(&gameTask, 100);
    Insert(new CHandleInputTask, 500);
    Insert(new CEnemyAITask, 510);
    Insert(new CTowerAITask, 520);
    Insert(new CMovementTask, 530);
    CKernel::Instance().RunTaskLoop();
    testing::internal::GetCapturedStdout();
    passes = scripted->passes;
    level = gameTask.GetCurrentLevel();
    return CWorld::Instance().GetGameState();
  }

  static void Insert(ITask* task, int priority)
  {
    task->runPriority = priority;
    CMMSmartPtr<ITask> held(task);
    CKernel::Instance().InsertTask(held);
  }

  ScopedWorkDir workDir;
  ScopedFixedClock clock{1000};
  int passes = 0;
  int level = -1;
};

TEST_F(FightTest, PlayerWhoGoesForEachEnemyAndFiresWinsLevelOne)
{
  const int state = Play(
      [](const Player& player, const VMOB& enemy) {
        return Orders{enemy.GetX(), enemy.GetY(), Distance(player, enemy) > 3.0f, true};
      });
  EXPECT_EQ(level, 1);
  EXPECT_EQ(state, GameState::Won) << passes << " passes";
  EXPECT_EQ(CWorld::Instance().GetEnemyCount(), 0);
}

TEST_F(FightTest, PlayerWhoFollowsAnEnemyWithoutFiringLosesByHealth)
{
  const int state = Play(
      [](const Player& player, const VMOB& enemy) {
        return Orders{enemy.GetX(), enemy.GetY(), Distance(player, enemy) > 2.0f, false};
      });
  EXPECT_EQ(level, 1);
  EXPECT_EQ(state, GameState::Lost) << passes << " passes";
  const CMMSmartPtr<Player> player = Player::FromWorld();
  ASSERT_FALSE(player.IsNull());
  EXPECT_LT(player->GetHealth(), 1);
}
} // namespace
