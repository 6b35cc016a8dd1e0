#include "MovementTask.h"

#include "Flag.h"
#include "World.h"
#include "profiler.h"

namespace
{
const int playerDamage = 5;

struct EnemyDamageOfKind
{
  const char* kind;
  int damage;
};

const EnemyDamageOfKind enemyDamages[] = {
    {"projectile.lasermg", 6},
    {"projectile.shotgun", 5},
    {"projectile.rocket", 50},
};

bool IsProjectile(const VMOB& object)
{
  return object.IsKindOf("projectile");
}
} // namespace

int CMovementTask::EnemyDamage(const VMOB& shot)
{
  for (const EnemyDamageOfKind& entry : enemyDamages)
    if (shot.IsKind(entry.kind))
      return entry.damage;
  return 0;
}

void CMovementTask::Tick()
{
  const CListSnapshot<VMOBList> moving(movingStorage, CWorld::Instance().ViewMovingObjects());
  const CListSnapshot<VMOBList> enemies(enemyStorage, CWorld::Instance().ViewEnemies());
  const CMMSmartPtr<VMOB> player = ObjectAs<VMOB>(CWorld::Instance().GetEntity(CWorld::playerSlot));
  // Checked before this pass's hits: a player who runs out now loses in the next pass.
  if (!player.IsNull() && player->GetHealth() < 1)
    CWorld::Instance().SetGameState(GameState::Lost);

  CProfileScope scope("Moving");
  for (const CMMSmartPtr<VMOB>& object : moving.Get())
  {
    if (IsProjectile(*object))
    {
      if (!player.IsNull())
        HitPlayer(player, object);
      HitEnemies(enemies.Get(), object);
    }
    if (object->IsDead())
    {
      CWorld::Instance().RemoveMovingObject(object);
      return;
    }
    const CMMSmartPtr<Flag> flag = Flag::FromWorld();
    if (!flag.IsNull() && flag->IsTaken())
      flag->FollowCarrier();
    object->ComputeNextPosition();
    object->Move();
  }
}

void CMovementTask::HitPlayer(const CMMSmartPtr<VMOB>& player, const CMMSmartPtr<VMOB>& shot)
{
  if (player->IsInSameCell(shot) && shot->GetOwnerName() != "player")
  {
    player->ApplyDamage(playerDamage);
    shot->Kill();
  }
}

// One shot hurts every enemy in its cell, and it still hurts once it is dead.
// An enemy removed earlier in the pass is still in the copy; it must not be counted out twice.
void CMovementTask::HitEnemies(const VMOBList& enemies, const CMMSmartPtr<VMOB>& shot)
{
  for (const CMMSmartPtr<VMOB>& enemy : enemies)
  {
    if (enemy->IsDead() || !enemy->IsInSameCell(shot) || shot->GetOwnerName() == "enemy")
      continue;
    const int damage = EnemyDamage(*shot);
    if (damage > 0)
    {
      enemy->ApplyDamage(damage);
      shot->Kill();
    }
    if (enemy->GetHealth() < 1)
    {
      CWorld::Instance().RemoveEnemy(enemy);
      enemy->Kill();
    }
  }
}
