#ifndef VORN_ENEMY_H
#define VORN_ENEMY_H

#include <cstdint>
#include <vector>

#include "WorldObject.h"

// A hobgoblin armed with a laser machine gun. Its path is only drawn: nothing walks it.
class Enemy : public VMOB
{
public:
  // Plays its first animation for ever, a frame a second.
  Enemy();
  // Deletes its weapon.
  ~Enemy() override;
  std::uint32_t GetObjectSize() override { return sizeof(Enemy); }

  // Appends the point to the path, duplicates included.
  void AddWaypoint(float x, float y, float z) override;
  const std::vector<Vec3>& GetPath() const { return path; }

private:
  std::vector<Vec3> path;
};

#endif
