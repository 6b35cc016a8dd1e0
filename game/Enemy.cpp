/*
 * Builds the hobgoblin enemy with fixed health, speed and radius at height 1, gives it its model
 * and walking animation, and arms it with a laser machine gun it owns and deletes.
 */
#include "Enemy.h"

#include "Weapon.h"

namespace
{
const std::int32_t enemyHealth = 100;
const float enemySpeed = 0.5f;
const float enemyRadius = 2.5f;
const float secondsPerFrame = 1.0f;
const int walkAnimation = 1;
} // namespace

Enemy::Enemy() : VMOB("enemy", 0.0f, 0.0f, 0.0f)
{
  health = enemyHealth;
  speed = enemySpeed;
  position.z = 1.0f;
  AcquireModel("hobgoblin.md2");
  model.frameDuration = secondsPerFrame;
  model.SetAnimation(walkAnimation, 0);
  radius = enemyRadius;
  weapon = new CLaserMG(this);
}

Enemy::~Enemy()
{
  delete weapon;
}

void Enemy::AddWaypoint(float x, float y, float z)
{
  path.push_back(Vec3(x, y, z));
}
