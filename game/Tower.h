#ifndef VORN_TOWER_H
#define VORN_TOWER_H

#include <cstdint>

#include "WorldObject.h"

// A turret armed with a laser machine gun, from the map or planted by the player.
class Tower : public VOB
{
public:
  // Stands at (x, y, z) from the start.
  Tower(float x, float y, float z);
  // Deletes its weapon.
  ~Tower() override;
  std::uint32_t GetObjectSize() override { return sizeof(Tower); }
};

#endif
