#ifndef VORN_MOVEMENTTASK_H
#define VORN_MOVEMENTTASK_H

#include <cstdint>

#include "Kernel.h"
#include "WorldObject.h"

// Applies the shots that hit, removes the dead, lets the flag follow its carrier and moves every
// moving object once a pass; declares the game lost once the player's health has run out.
class CMovementTask : public ITask
{
public:
  std::uint32_t GetObjectSize() override { return sizeof(CMovementTask); }
  bool Init() override { return true; }
  // A dead object ends the pass where it is removed: the objects after it wait for the next pass.
  // Without a player no shot hurts anyone's player; without a flag nothing follows a carrier.
  void Tick() override;
  void Shutdown() override {}

  // The health a shot of this kind takes from an enemy; 0 for a kind that does not hurt enemies.
  static int EnemyDamage(const VMOB& shot);

private:
  static void HitPlayer(const CMMSmartPtr<VMOB>& player, const CMMSmartPtr<VMOB>& shot);
  static void HitEnemies(const VMOBList& enemies, const CMMSmartPtr<VMOB>& shot);

  VMOBList movingStorage;
  VMOBList enemyStorage;
};

#endif
