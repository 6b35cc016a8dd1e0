/*
 * Ticks the enemy and tower AI tasks once or twice on a hand-built world and checks what they
 * decide: taking or heading for the flag, chasing and firing at the player, wandering, and a
 * tower's aim. The fixture adds actors as the loader leaves them, with positions committed and
 * towers in the scene graph. Looped cases clear the level first, so nothing of one case reaches
 * the next. WanderOf replays the wander draws with the seed the task is expected to use, so the
 * tests can compare exact floats.
 */
#include "AITasks.h"

#include <gtest/gtest.h>

#include "Clock.h"
#include "Enemy.h"
#include "Flag.h"
#include "Random.h"
#include "Tower.h"
#include "World.h"
#include "game/ActorFixture.h"
#include "game/SoundFixture.h"

namespace
{
using CaseNames::operator<<;

// The calendar second the tests expect the AI to read: the k-th wandering enemy in the list seeds
// the generator with this plus k.
const std::time_t now = 1000000000;

// What a wandering enemy draws after seeding with seed: speed, then dy, then dx.
Vec3 WanderOf(std::uint32_t seed, float* speed)
{
  // Reseeding restarts the shared generator at seed's stream, so these three draws equal the
  // task's only if it seeded alike and drew in this order.
  CRandom::Seed(seed);
  *speed = static_cast<float>(CRandom::DrawUnit());
  // If the unit draw lies in [0, 1), the offset lies in [-5, 5): a draw of 0.75 gives 0.75 * 10 -
  // 5 = 2.5.
  const float dy = static_cast<float>(CRandom::DrawUnit() * 10.0 - 5.0);
  const float dx = static_cast<float>(CRandom::DrawUnit() * 10.0 - 5.0);
  return Vec3(dx, dy, 0.0f);
}

class AITasksTest : public ActorFixture
{
protected:
  void SetUp() override
  {
    ActorFixture::SetUp();
    enemyAI = new CEnemyAITask;
    towerAI = new CTowerAITask;
  }

  void TearDown() override
  {
    // The fixture's references to the tasks are dropped before the base TearDown runs.
    enemyAI = nullptr;
    towerAI = nullptr;
    ActorFixture::TearDown();
  }

  CMMSmartPtr<VMOB> AddEnemy(float x, float y)
  {
    CMMSmartPtr<VMOB> enemy = Make<Enemy>().Get();
    enemy->SetNextPosition(x, y, 1.0f);
    enemy->CommitMove();
    World().AddEnemy(enemy);
    return enemy;
  }

  CMMSmartPtr<Flag> AddFlag(float x, float y)
  {
    CMMSmartPtr<Flag> flag = Make<Flag>();
    flag->SetNextPosition(x, y, 1.0f);
    flag->CommitMove();
    World().SetEntity(flag.Get(), CWorld::flagSlot);
    return flag;
  }

  // A tower in the world and in the scene graph, as the map loader and the game task leave one.
  CMMSmartPtr<VOB> AddTower(float x, float y)
  {
    CMMSmartPtr<VOB> tower = Make<Tower>(x, y, 0.0f).Get();
    World().AddTower(tower);
    // Only towers go into the scene graph here, so any enemy a tower should see must also be
    // inserted by the test.
    Root()->Insert(tower);
    return tower;
  }

  void AddPlayer(float x, float y)
  {
    CMMSmartPtr<VMOB> player = PlaceVmob("player", x, y);
    World().SetEntity(player.Get(), CWorld::playerSlot);
  }

  CMMSmartPtr<CEnemyAITask> enemyAI;
  CMMSmartPtr<CTowerAITask> towerAI;
};

struct ReachCase
{
  const char* name;
  float dx;
  float dy;
  bool bTaken;
};

TEST_F(AITasksTest, EnemyTakesTheFlagOnlyWithinOneOnBothAxes)
{
  // 0.9 on both axes is in reach either way round, while 1.0 on either axis alone misses, so reach
  // is strictly under 1 per axis rather than a distance.
  const ReachCase cases[] = {
      {"(0.9, 0.9)", 0.9f, 0.9f, true},
      {"(-0.9, -0.9)", -0.9f, -0.9f, true},
      {"(0.9, 1.0)", 0.9f, 1.0f, false},
      {"(1.0, 0.2)", 1.0f, 0.2f, false},
  };
  for (const ReachCase& c : cases)
  {
    World().ClearLevel();
    const CMMSmartPtr<Flag> flag = AddFlag(30.0f, 30.0f);
    const CMMSmartPtr<VMOB> enemy = AddEnemy(30.0f + c.dx, 30.0f + c.dy);
    enemyAI->Tick();
    EXPECT_EQ(flag->IsTaken(), c.bTaken) << c;
    EXPECT_EQ(flag->GetCarrier().Get(), c.bTaken ? enemy.Get() : nullptr) << c;
  }
}

TEST_F(AITasksTest, FirstEnemyInTheListTakesTheFlagAndNeitherSteersToIt)
{
  const CMMSmartPtr<Flag> flag = AddFlag(30.0f, 30.0f);
  const CMMSmartPtr<VMOB> first = AddEnemy(30.5f, 30.5f);
  const CMMSmartPtr<VMOB> second = AddEnemy(29.5f, 29.5f);
  enemyAI->Tick();
  EXPECT_EQ(flag->GetCarrier().Get(), first.Get());
  float speed = 0.0f;
  // Both enemies are in reach, but only the first added carries the flag. Each still wanders on
  // now plus its place in the list, 1 and 2, so the carrier keeps its number and neither steps
  // toward the flag.
  for (const auto& [enemy, k] : {std::make_pair(first, 1u), std::make_pair(second, 2u)})
  {
    const Vec3 wander = WanderOf(static_cast<std::uint32_t>(now) + k, &speed);
    EXPECT_EQ(enemy->GetSpeed(), speed) << k;
    EXPECT_EQ(enemy->GetDirection().x, wander.x) << k;
    EXPECT_EQ(enemy->GetDirection().y, wander.y) << k;
  }
}

TEST_F(AITasksTest, KthWanderingEnemyReseedsWithTimePlusKAndKeepsItsWayWithinASecond)
{
  AddPlayer(10.0f, 10.0f);
  // The chaser, 2 from the player, is not a wanderer and takes no number, so first and second draw
  // with now + 1 and now + 2 as if it were absent.
  const CMMSmartPtr<VMOB> chaser = AddEnemy(12.0f, 10.0f);
  const CMMSmartPtr<VMOB> first = AddEnemy(40.0f, 40.0f);
  const CMMSmartPtr<VMOB> second = AddEnemy(50.0f, 50.0f);
  // Two ticks in the same second reseed with the same values, so speed and direction repeat
  // exactly.
  for (int tick = 0; tick < 2; ++tick)
  {
    enemyAI->Tick();
    float speed = 0.0f;
    const Vec3 wanderFirst = WanderOf(static_cast<std::uint32_t>(now) + 1, &speed);
    EXPECT_EQ(first->GetSpeed(), speed);
    EXPECT_EQ(first->GetDirection().x, wanderFirst.x);
    EXPECT_EQ(first->GetDirection().y, wanderFirst.y);
    const Vec3 wanderSecond = WanderOf(static_cast<std::uint32_t>(now) + 2, &speed);
    EXPECT_EQ(second->GetSpeed(), speed);
    EXPECT_EQ(second->GetDirection().x, wanderSecond.x);
    EXPECT_EQ(second->GetDirection().y, wanderSecond.y);
    EXPECT_NE(first->GetDirection().x, second->GetDirection().x);
  }
  // One second later, first reseeds with now + 1 + 1 = now + 2, so its direction becomes the one
  // second drew before.
  CClock::StepCalendarSeconds(1);
  enemyAI->Tick();
  float speed = 0.0f;
  EXPECT_EQ(first->GetDirection().x, WanderOf(static_cast<std::uint32_t>(now) + 2, &speed).x);
}

TEST_F(AITasksTest, NearEnemyShootsAtThePlayerButWalksToAFreeFlag)
{
  ScopedSounds sounds;
  AddPlayer(20.0f, 20.0f);
  AddFlag(1.0f, 20.0f);
  const CMMSmartPtr<VMOB> enemy = AddEnemy(22.0f, 20.0f);
  // Every firing check steps the clock far ahead first, so the time since a last shot is not what
  // holds the weapon back.
  CClock::StepTicks(10000);
  const size_t before = World().GetMovingObjects().size();
  enemyAI->Tick();
  // A shot shows up as a new entry among the world's moving objects.
  EXPECT_GT(World().GetMovingObjects().size(), before) << "it fired";
  EXPECT_LT(enemy->GetDirection().x, 0.0f) << "toward the flag, away from the player";
  EXPECT_LT(enemy->GetFacingX(), 0.0f);
  // An enemy with a target moves at 0.3; a new enemy starts at 0.5.
  EXPECT_FLOAT_EQ(enemy->GetSpeed(), 0.3f);
}

TEST_F(AITasksTest, OnceTheFlagIsTakenNearEnemiesChaseThePlayer)
{
  AddPlayer(20.0f, 20.0f);
  const CMMSmartPtr<Flag> flag = AddFlag(2.0f, 20.0f);
  const CMMSmartPtr<VMOB> carrier = AddEnemy(40.0f, 40.0f);
  // A far enemy already carries the flag, so the near enemy, 3 from the player, turns to chase the
  // player instead.
  flag->SetCarrier(carrier.Get());
  const CMMSmartPtr<VMOB> enemy = AddEnemy(23.0f, 20.0f);
  enemyAI->Tick();
  EXPECT_LT(enemy->GetDirection().x, 0.0f);
  EXPECT_FLOAT_EQ(flag->GetX(), 40.0f) << "the taken flag went to its carrier";
}

TEST_F(AITasksTest, WithoutEnemiesOnlyATakenFlagFollowsItsCarrier)
{
  const CMMSmartPtr<Flag> flag = AddFlag(2.0f, 2.0f);
  flag->SetCarrier(PlaceVmob("carrier", 7.0f, 8.0f).Get());
  enemyAI->Tick();
  EXPECT_FLOAT_EQ(flag->GetX(), 7.0f);
  EXPECT_FLOAT_EQ(flag->GetY(), 8.0f);
}

TEST_F(AITasksTest, WithoutFlagOrPlayerEnemiesWanderFacingWhereTheyFaced)
{
  const CMMSmartPtr<VMOB> enemy = AddEnemy(30.0f, 30.0f);
  enemy->SetFacingX(0.25f);
  enemy->SetFacingY(-0.75f);
  enemyAI->Tick();
  float speed = 0.0f;
  const Vec3 wander = WanderOf(static_cast<std::uint32_t>(now) + 1, &speed);
  EXPECT_EQ(enemy->GetDirection().x, wander.x);
  EXPECT_EQ(enemy->GetDirection().y, wander.y);
  EXPECT_EQ(enemy->GetSpeed(), speed);
  EXPECT_EQ(enemy->GetFacingX(), 0.25f);
  EXPECT_EQ(enemy->GetFacingY(), -0.75f);
}

struct FlagGateCase
{
  const char* name;
  float flagX;
  bool bHeadsForTheFlag;
};

// The enemy at (5, 5) with nobody near: it heads for a free flag up to 50 away and wanders otherwise.
TEST_F(AITasksTest, EnemyHeadsForAFreeFlagUpToFiftyAway)
{
  // From (5, 5), a flag at x 55 is exactly 50 away and is sought; at 55.01 the enemy wanders
  // instead.
  const FlagGateCase cases[] = {
      {"50 away", 55.0f, true},
      {"50.01 away", 55.01f, false},
  };
  for (const FlagGateCase& c : cases)
  {
    World().ClearLevel();
    AddFlag(c.flagX, 5.0f);
    const CMMSmartPtr<VMOB> enemy = AddEnemy(5.0f, 5.0f);
    enemyAI->Tick();
    float speed = 0.0f;
    const Vec3 wander = WanderOf(static_cast<std::uint32_t>(now) + 1, &speed);
    if (c.bHeadsForTheFlag)
    {
      EXPECT_FLOAT_EQ(enemy->GetSpeed(), 0.3f) << c;
      // Direction and facing hold the offset to the flag, near 50, not a unit vector.
      EXPECT_GT(enemy->GetDirection().x, 47.0f) << c;
      EXPECT_GT(enemy->GetFacingX(), 47.0f) << c;
    }
    else
    {
      EXPECT_EQ(enemy->GetSpeed(), speed) << c;
      EXPECT_EQ(enemy->GetDirection().x, wander.x) << c;
      EXPECT_EQ(enemy->GetDirection().y, wander.y) << c;
    }
  }
}

struct FireGateCase
{
  const char* name;
  float enemyX;
  bool bFires;
};

// The laser reaches 5; the player counts as near up to 6.5.
TEST_F(AITasksTest, NearEnemyTurnsToThePlayerAndFiresOnlyWithinItsWeaponsRange)
{
  ScopedSounds sounds;
  // At 25 the enemy is 5 from the player and fires. At 26 it is 6 away, still near enough to turn
  // and slow to 0.3, but it holds fire.
  const FireGateCase cases[] = {
      {"at the weapon's range", 25.0f, true},
      {"near but out of range", 26.0f, false},
  };
  for (const FireGateCase& c : cases)
  {
    World().ClearLevel();
    AddPlayer(20.0f, 20.0f);
    const CMMSmartPtr<VMOB> enemy = AddEnemy(c.enemyX, 20.0f);
    CClock::StepTicks(10000);
    const size_t before = World().GetMovingObjects().size();
    enemyAI->Tick();
    EXPECT_EQ(World().GetMovingObjects().size() > before, c.bFires) << c;
    EXPECT_LT(enemy->GetFacingX(), 0.0f) << c;
    EXPECT_FLOAT_EQ(enemy->GetSpeed(), 0.3f) << c;
  }
}

TEST_F(AITasksTest, TowerAimsAtTheFirstCandidateInNodeOrderNotTheNearestAndFires)
{
  ScopedSounds sounds;
  const CMMSmartPtr<VOB> tower = AddTower(30.0f, 30.0f);
  // The enemy 4 off on x is inserted first and the one 1 below second; a facing x over 2 shows the
  // tower aimed at the first.
  Root()->Insert(AddEnemy(34.0f, 30.0f).Get());
  Root()->Insert(AddEnemy(30.0f, 29.0f).Get());
  CClock::StepTicks(10000);
  const size_t before = World().GetMovingObjects().size();
  towerAI->Tick();
  EXPECT_GT(tower->GetFacingX(), 2.0f);
  EXPECT_GT(World().GetMovingObjects().size(), before);
}

TEST_F(AITasksTest, TowerWithNoEnemyInReachKeepsItsFacingAndHoldsFire)
{
  ScopedSounds sounds;
  const CMMSmartPtr<VOB> tower = AddTower(30.0f, 30.0f);
  Root()->Insert(AddEnemy(36.0f, 30.0f).Get());
  CClock::StepTicks(10000);
  const size_t before = World().GetMovingObjects().size();
  towerAI->Tick();
  // An enemy 6 away is out of reach, so the tower keeps its starting facing of (0, 1) and nothing
  // is added.
  EXPECT_EQ(tower->GetFacingX(), 0.0f);
  EXPECT_EQ(tower->GetFacingY(), 1.0f);
  EXPECT_EQ(World().GetMovingObjects().size(), before);
}
} // namespace
