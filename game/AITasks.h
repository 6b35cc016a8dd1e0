#ifndef VORN_AITASKS_H
#define VORN_AITASKS_H

#include <cstdint>

#include "Kernel.h"
#include "WorldObject.h"

// Decides once a pass what every enemy does: chase and shoot a near player, wander otherwise,
// take the flag on reaching it and head for it while it is free. Without a flag the enemies only
// chase and wander.
class CEnemyAITask : public ITask
{
public:
  std::uint32_t GetObjectSize() override { return sizeof(CEnemyAITask); }
  bool Init() override { return true; }
  void Tick() override;
  void Shutdown() override {}

private:
  VMOBList enemyStorage;
};

// Lets every tower aim at an enemy within reach and fire.
class CTowerAITask : public ITask
{
public:
  std::uint32_t GetObjectSize() override { return sizeof(CTowerAITask); }
  bool Init() override { return true; }
  void Tick() override;
  void Shutdown() override {}

private:
  VOBList towerStorage;
};

#endif
