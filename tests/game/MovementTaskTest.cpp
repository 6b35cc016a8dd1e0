/*
 * Tests one pass of CMovementTask::Tick. Shots hurt whatever stands in their own cell, according
 * to their kind and owner. Dead shots, enemies and objects leave the world's lists. The game is
 * lost once the player's health has fallen below one, and a carried flag follows its carrier. The
 * fixture places the player and one enemy in cell (10, 10). Each test adds shots from Shot as
 * moving objects, ticks, and reads health, lists and game state, and TearDown sets frameSeconds
 * back to 0.
 */
#include "MovementTask.h"

#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "Flag.h"
#include "Projectile.h"
#include "TimerTask.h"
#include "World.h"
#include "game/ActorFixture.h"

namespace
{
using CaseNames::operator<<;

// A shot of any kind name, armed to live long enough for the test.
CMMSmartPtr<VMOB> Shot(const std::string& kind, const std::string& owner, float x, float y)
{
  // Every shot is built as this one projectile class; the kind string passed in is what the damage
  // table below varies.
  CMMSmartPtr<VMOB> shot(new CLaserShotgunProjectile(kind, owner, 0.0f, 0.0f, 0.0f));
  static_cast<CProjectile*>(shot.Get())->SetLifetime(100.0f);
  // The position is staged and then committed, so the shot already stands at (x, y) at height 1
  // before the first tick.
  shot->SetNextPosition(x, y, 1.0f);
  shot->CommitMove();
  return shot;
}

template <typename List, typename T>
bool Holds(const List& list, const CMMSmartPtr<T>& object)
{
  // Compares raw pointers, so it finds the very object in any list of smart pointers.
  return std::any_of(list.begin(), list.end(), [&](const auto& entry) { return entry.Get() == object.Get(); });
}

// A player in slot 1 and one enemy, both with 100 health, in the cell (10, 10).
class MovementTaskTest : public ActorFixture
{
protected:
  void SetUp() override
  {
    ActorFixture::SetUp();
    player = PlaceVmob("player", 10.5f, 10.5f);
    player->SetHealth(100);
    World().SetEntity(player.Get(), CWorld::playerSlot);
    enemy = AddEnemy(10.2f, 10.8f, 100);
    task = new CMovementTask;
  }

  void TearDown() override
  {
    task = nullptr;
    player = nullptr;
    enemy = nullptr;
    CGlobalTimerTask::frameSeconds = 0.0f;
    ActorFixture::TearDown();
  }

  CMMSmartPtr<VMOB> AddEnemy(float x, float y, int health)
  {
    CMMSmartPtr<VMOB> added = PlaceVmob("enemy", x, y);
    added->SetHealth(health);
    World().AddEnemy(added);
    return added;
  }

  CMMSmartPtr<VMOB> player;
  CMMSmartPtr<VMOB> enemy;
  CMMSmartPtr<CMovementTask> task;
};

struct DamageCase
{
  const char* name;
  const char* kind;
  const char* owner;
  int playerDamage;
  int enemyDamage;
  bool bShotRemoved;
};

TEST_F(MovementTaskTest, ShotsHurtByKindAndNeverTheirOwnSide)
{
  // Per hit: a laser takes 6 from an enemy and 5 from the player, a pellet takes 5 from an enemy,
  // and a rocket takes 50. A player's shot never hurts the player, and an enemy's shot never hurts
  // an enemy. A tower's shot hurts both, and the player's explosion hurts nobody and stays in the
  // list.
  const DamageCase cases[] = {
      {"player's laser", "projectile.lasermg", "player", 0, 6, true},
      {"player's pellet", "projectile.shotgun", "player", 0, 5, true},
      {"player's rocket", "projectile.rocket", "player", 0, 50, true},
      {"player's explosion", "projectile.explosion", "player", 0, 0, false},
      {"enemy's laser", "projectile.lasermg", "enemy", 5, 0, true},
      {"enemy's explosion", "projectile.explosion", "enemy", 5, 0, true},
      {"tower's laser", "projectile.lasermg", "tower", 5, 6, true},
      {"tower's rocket", "projectile.rocket", "tower", 5, 50, true},
  };
  for (const DamageCase& c : cases)
  {
    player->SetHealth(100);
    enemy->SetHealth(100);
    const CMMSmartPtr<VMOB> shot = Shot(c.kind, c.owner, 10.9f, 10.1f);
    World().AddMovingObject(shot);
    task->Tick();
    EXPECT_EQ(player->GetHealth(), 100 - c.playerDamage) << c;
    EXPECT_EQ(enemy->GetHealth(), 100 - c.enemyDamage) << c;
    EXPECT_EQ(shot->IsDead(), c.bShotRemoved) << c;
    EXPECT_EQ(Holds(World().GetMovingObjects(), shot), !c.bShotRemoved) << c;
    // Taken out after each case, so a shot left in the list, like the player's explosion, cannot
    // hit again in the next case's tick.
    World().RemoveMovingObject(shot);
  }
}

TEST_F(MovementTaskTest, ShotInAnotherCellHurtsNobody)
{
  // x 11.0 is only 0.5 from the player but lies in the next cell, and hits go by cell, not by
  // distance.
  const CMMSmartPtr<VMOB> shot = Shot("projectile.rocket", "tower", 11.0f, 10.5f);
  World().AddMovingObject(shot);
  task->Tick();
  EXPECT_EQ(player->GetHealth(), 100);
  EXPECT_EQ(enemy->GetHealth(), 100);
  EXPECT_FALSE(shot->IsDead());
}

TEST_F(MovementTaskTest, RocketHurtsEveryEnemyInItsCellAndGoesInTheSameFrame)
{
  const CMMSmartPtr<VMOB> second = AddEnemy(10.6f, 10.6f, 100);
  const CMMSmartPtr<VMOB> rocket = Shot("projectile.rocket", "player", 10.1f, 10.1f);
  World().AddMovingObject(rocket);
  task->Tick();
  EXPECT_EQ(enemy->GetHealth(), 50);
  EXPECT_EQ(second->GetHealth(), 50);
  // The rocket is removed only after it has hit both enemies in its cell.
  EXPECT_FALSE(Holds(World().GetMovingObjects(), rocket));
}

TEST_F(MovementTaskTest, EnemyWithoutHealthLeftLeavesEveryListAndDiesOnce)
{
  // The laser's 6 takes the enemy to exactly 0, which counts as dead and lowers the enemy count
  // from 1 to 0.
  enemy->SetHealth(6);
  World().SetEnemyCount(1);
  const CMMSmartPtr<VMOB> laser = Shot("projectile.lasermg", "player", 10.1f, 10.1f);
  World().AddMovingObject(laser);
  task->Tick();
  EXPECT_EQ(enemy->GetHealth(), 0);
  EXPECT_TRUE(enemy->IsDead());
  EXPECT_FALSE(Holds(World().GetEnemies(), enemy));
  EXPECT_FALSE(Holds(World().GetMovingObjects(), enemy));
  EXPECT_FALSE(Holds(World().GetObjects(), enemy));
  EXPECT_EQ(World().GetEnemyCount(), 0);
}

TEST_F(MovementTaskTest, EnemyRemovedInAPassIsNotCountedOutAgainByTheNextShot)
{
  // Both explosions find the enemy at 0 health; only the first may count it out, or the count
  // would fall to -1.
  enemy->SetHealth(0);
  World().SetEnemyCount(1);
  for (int i = 0; i < 2; ++i)
    World().AddMovingObject(Shot("projectile.explosion", "player", 10.1f, 10.1f));
  task->Tick();
  EXPECT_EQ(World().GetEnemyCount(), 0);
}

TEST_F(MovementTaskTest, DeadFirstObjectIsRemovedAndNothingMovesThatPass)
{
  CGlobalTimerTask::frameSeconds = 1.0f;
  const CMMSmartPtr<VMOB> dead = PlaceVmob("wreck", 30.0f, 30.0f);
  dead->Kill();
  World().RemoveEnemy(enemy);
  World().AddMovingObject(dead);
  const CMMSmartPtr<VMOB> walker = PlaceVmob("walker", 40.0f, 40.0f);
  walker->SetSpeed(1.0f);
  walker->SetDirection(1.0f, 0.0f, 0.0f);
  World().AddMovingObject(walker);

  task->Tick();
  EXPECT_FALSE(Holds(World().GetMovingObjects(), dead));
  // The pass that removes the dead first object moves nothing; in the next pass, speed 1 for 1
  // second carries the walker from 40 to 41.
  EXPECT_FLOAT_EQ(walker->GetX(), 40.0f);
  task->Tick();
  EXPECT_FLOAT_EQ(walker->GetX(), 41.0f);
}

struct LossCase
{
  const char* name;
  int health;
  int healthAfterTheShot;
  int stateInTheNextPass;
};

TEST_F(MovementTaskTest, PlayerWhoseHealthFallsBelowOneLosesAtTheStartOfTheNextPass)
{
  const LossCase cases[] = {
      {"from 1 to -4", 1, -4, GameState::Lost},
      {"from 5 to exactly 0", 5, 0, GameState::Lost},
      {"from 6 to 1 plays on", 6, 1, GameState::Playing},
  };
  for (const LossCase& c : cases)
  {
    World().SetGameState(GameState::Playing);
    player->SetHealth(c.health);
    World().AddMovingObject(Shot("projectile.lasermg", "enemy", 10.1f, 10.1f));
    task->Tick();
    EXPECT_EQ(player->GetHealth(), c.healthAfterTheShot) << c;
    // The shot lands in this pass, but the loss is only noticed at the start of the next one; 6 -
    // 5 = 1 keeps the player in play.
    EXPECT_EQ(World().GetGameState(), GameState::Playing) << c;
    task->Tick();
    EXPECT_EQ(World().GetGameState(), c.stateInTheNextPass) << c;
  }
}

// Its lifetime ends in one pass; before the next pass the player and the enemy step into its cell.
TEST_F(MovementTaskTest, ShotThatDiedOfAgeStillHitsInThePassThatRemovesIt)
{
  CGlobalTimerTask::frameSeconds = 1.0f;
  const CMMSmartPtr<VMOB> shot = Shot("projectile.lasermg", "tower", 12.5f, 10.5f);
  // A lifetime of 0.5 against a 1-second frame ends in the first tick, while the shot stands in
  // cell (12, 10), away from both actors.
  static_cast<CProjectile*>(shot.Get())->SetLifetime(0.5f);
  World().AddMovingObject(shot);
  task->Tick();
  ASSERT_TRUE(shot->IsDead());
  ASSERT_EQ(enemy->GetHealth(), 100);
  for (const CMMSmartPtr<VMOB>& victim : {player, enemy})
  {
    victim->SetNextPosition(12.4f, 10.6f, 1.0f);
    victim->CommitMove();
  }

  // The dead shot still hits the player for 5 and the enemy for 6 before this pass removes it.
  task->Tick();
  EXPECT_EQ(player->GetHealth(), 95);
  EXPECT_EQ(enemy->GetHealth(), 94);
  EXPECT_FALSE(Holds(World().GetMovingObjects(), shot));
}

// The flag goes to its carrier before each moving object moves, so it ends the pass where the
// carrier went when another object comes after the carrier.
TEST_F(MovementTaskTest, TakenFlagFollowsItsCarrierBeforeEveryObjectMoves)
{
  CGlobalTimerTask::frameSeconds = 1.0f;
  const CMMSmartPtr<Flag> flag = Make<Flag>();
  World().SetEntity(flag.Get(), CWorld::flagSlot);
  flag->SetCarrier(enemy.Get());
  enemy->SetSpeed(1.0f);
  enemy->SetDirection(1.0f, 0.0f, 0.0f);
  // The walker comes after the carrier, so the flag is placed twice: first at the carrier's start,
  // then at x 11.2 after the carrier moved 1 unit.
  World().AddMovingObject(PlaceVmob("walker", 40.0f, 40.0f));

  testing::internal::CaptureStdout();
  task->Tick();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "FLAGCARRIER 10.2 10.8\nFLAGCARRIER 11.2 10.8\n");
  EXPECT_FLOAT_EQ(flag->GetX(), 11.2f);
  EXPECT_FLOAT_EQ(flag->GetY(), 10.8f);
}

TEST_F(MovementTaskTest, WithoutPlayerShotsStillHitEnemiesAndObjectsMove)
{
  // The player slot is empty: the tower's laser still takes 6 from the enemy, the enemy moves 1
  // from y 10.8 to 11.8, and the game is not lost.
  World().SetEntity(CMMSmartPtr<VOB>(), CWorld::playerSlot);
  World().AddMovingObject(Shot("projectile.lasermg", "tower", 10.1f, 10.1f));
  task->Tick();
  EXPECT_EQ(enemy->GetHealth(), 94);
  CGlobalTimerTask::frameSeconds = 1.0f;
  enemy->SetSpeed(1.0f);
  enemy->SetDirection(0.0f, 1.0f, 0.0f);
  task->Tick();
  EXPECT_FLOAT_EQ(enemy->GetY(), 11.8f);
  EXPECT_EQ(World().GetGameState(), GameState::Playing);
}
} // namespace
