/*
 * Builds a turret at a given spot, loads its model and owns a laser machine gun.
 */
#include "Tower.h"

#include "Weapon.h"

Tower::Tower(float x, float y, float z) : VOB("tower")
{
  position = Vec3(x, y, z);
  AcquireModel("turret.md2");
  radius = 0.3f;
  weapon = new CLaserMG(this);
}

Tower::~Tower()
{
  delete weapon;
}
