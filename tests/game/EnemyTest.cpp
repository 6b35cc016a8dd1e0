/*
 * Checks a freshly made enemy and its waypoint path, using the models the actor fixture writes.
 * The first test pins what construction sets: one load message with the model's frame count, start
 * position, health, speed, radius, a first animation at one second a frame, and a laser owned by
 * the enemy. The second shows the path keeps waypoints in order, duplicates included.
 */
#include "Enemy.h"

#include <gtest/gtest.h>

#include "Weapon.h"
#include "game/ActorFixture.h"
#include "support/ExpectVec3.h"

namespace
{
class EnemyTest : public ActorFixture
{
};

TEST_F(EnemyTest, NewEnemyWalksItsFirstAnimationForEverAtASecondAFrameWithALaser)
{
  const CMMSmartPtr<Enemy> enemy = Make<Enemy>();

  EXPECT_EQ(output, "MD2 Loaded " + std::to_string(enemyModelFrames) + "\n");
  EXPECT_EQ(enemy->GetName(), "enemy");
  ExpectVec3(enemy->GetPosition(), 5.0f, 5.0f, 1.0f);
  EXPECT_EQ(enemy->GetHealth(), 100);
  EXPECT_EQ(enemy->GetSpeed(), 0.5f);
  EXPECT_EQ(enemy->GetRadius(), 2.5f);
  EXPECT_EQ(enemy->GetModel()->frameDuration, 1.0f);
  EXPECT_EQ(enemy->GetModel()->currentAnimation, 1);
  EXPECT_EQ(enemy->GetModel()->loopsLeft, 0);
  ASSERT_NE(dynamic_cast<CLaserMG*>(enemy->GetWeapon()), nullptr);
  EXPECT_EQ(enemy->GetWeapon()->GetOwner(), enemy.Get());
  EXPECT_TRUE(enemy->GetPath().empty());
}

TEST_F(EnemyTest, PathHoldsTheWaypointsInTheOrderAddedDuplicatesIncluded)
{
  const CMMSmartPtr<Enemy> enemy = Make<Enemy>();
  // Waypoints go in through the moving-object base, and GetPath on the Enemy reads them back.
  CMMSmartPtr<VMOB> asMoving(enemy.Get());
  asMoving->AddWaypoint(25.0f, 25.0f, 1.0f);
  asMoving->AddWaypoint(35.0f, 25.0f, 1.0f);
  asMoving->AddWaypoint(25.0f, 25.0f, 1.0f);

  std::vector<Vec3> path = enemy->GetPath();
  ASSERT_EQ(path.size(), 3u);
  ExpectVec3(path[0], 25.0f, 25.0f, 1.0f);
  ExpectVec3(path[1], 35.0f, 25.0f, 1.0f);
  ExpectVec3(path[2], 25.0f, 25.0f, 1.0f);
  path.clear();
  EXPECT_EQ(enemy->GetPath().size(), 3u) << "the path handed out is a copy";
}
} // namespace
