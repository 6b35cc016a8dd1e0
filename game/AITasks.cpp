/*
 * Runs the per-pass decisions of enemies and towers, walking a CListSnapshot of each world list
 * held in the task's own storage.
 */
#include "AITasks.h"

#include <cmath>

#include "Clock.h"
#include "Flag.h"
#include "Random.h"
#include "World.h"
#include "profiler.h"

namespace
{
// Each wandering enemy seeds the one sequence afresh, so within a second it wanders the same way.
void Wander(VMOB& enemy, std::uint32_t seed)
{
  CRandom::Seed(seed);
  enemy.SetSpeed(static_cast<float>(CRandom::DrawUnit()));
  // A unit draw is scaled by 10 and shifted down by 5, so a draw of 0.5 gives 0.
  const float dy = static_cast<float>(CRandom::DrawUnit() * 10.0 - 5.0);
  const float dx = static_cast<float>(CRandom::DrawUnit() * 10.0 - 5.0);
  enemy.SetDirection(dx, dy, 0.0f);
}

bool IsWithinReach(const VMOB& enemy, const Flag& flag)
{
  // Closer than 1 on both axes: a square around the flag, not a circle.
  return std::fabs(enemy.GetX() - flag.GetX()) < 1.0f && std::fabs(enemy.GetY() - flag.GetY()) < 1.0f;
}
} // namespace

void CEnemyAITask::Tick()
{
  const CListSnapshot<VMOBList> enemies(enemyStorage, CWorld::Instance().ViewEnemies());
  const CMMSmartPtr<Flag> flag = Flag::FromWorld();
  // Each enemy takes the next seed, so enemies wander differently from each other but repeat
  // within one second.
  std::uint32_t seed = static_cast<std::uint32_t>(CClock::GetCalendarSeconds());
  if (!flag.IsNull() && flag->IsTaken())
    flag->FollowCarrier();

  CProfileScope scope("Enemy Movement");
  for (const CMMSmartPtr<VMOB>& enemy : enemies.Get())
  {
    if (enemy->IsPlayerNear())
    {
      enemy->SteerToPlayer();
      if (enemy->IsPlayerInRange())
        enemy->FireWeapon();
    }
    else
      Wander(*enemy, ++seed);
    if (flag.IsNull())
      continue;
    // The first enemy in snapshot order to reach a free flag takes it; later enemies then see it
    // taken.
    if (!flag->IsTaken() && IsWithinReach(*enemy, *flag))
      flag->SetCarrier(enemy.Get());
    if (enemy->IsFlagNear() && !flag->IsTaken())
      enemy->SteerToFlag();
  }
}

void CTowerAITask::Tick()
{
  const CListSnapshot<VOBList> towers(towerStorage, CWorld::Instance().ViewTowers());
  for (const CMMSmartPtr<VOB>& tower : towers.Get())
    if (tower->AimAtEnemy())
      tower->FireWeapon();
}
