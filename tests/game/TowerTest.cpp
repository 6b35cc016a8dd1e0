/*
 * Checks that making a tower loads its model and places it at the given point, with a radius of
 * 0.3 and a laser weapon owned by the tower. Also checks that a map is made as a separate plain
 * object at the default position (5, 5, 1), with no weapon and no loaded model.
 */
#include "Tower.h"

#include <gtest/gtest.h>

#include "Map.h"
#include "Weapon.h"
#include "game/ActorFixture.h"
#include "support/ExpectVec3.h"

namespace
{
class TowerTest : public ActorFixture
{
};

TEST_F(TowerTest, TowerStandsWhereItIsMadeWithALaserOfItsOwn)
{
  const CMMSmartPtr<Tower> tower = Make<Tower>(12.0f, 3.0f, 0.25f);

  // Loading the tower model prints one line that carries the model's frame count; a map prints
  // nothing.
  EXPECT_EQ(output, "MD2 Loaded " + std::to_string(towerModelFrames) + "\n");
  EXPECT_EQ(tower->GetName(), "tower");
  ExpectVec3(tower->GetPosition(), 12.0f, 3.0f, 0.25f);
  EXPECT_EQ(tower->GetRadius(), 0.3f);
  EXPECT_TRUE(tower->GetModel()->bLoaded);
  ASSERT_NE(dynamic_cast<CLaserMG*>(tower->GetWeapon()), nullptr);
  EXPECT_EQ(tower->GetWeapon()->GetOwner(), tower.Get());
}

TEST_F(TowerTest, MapIsAPlainObjectOfItsOwnKind)
{
  const CMMSmartPtr<Map> map = Make<Map>();
  EXPECT_EQ(output, "");
  EXPECT_EQ(map->GetName(), "currentMap");
  ExpectVec3(map->GetPosition(), 5.0f, 5.0f, 1.0f);
  EXPECT_EQ(map->GetWeapon(), nullptr);
  EXPECT_FALSE(map->GetModel()->bLoaded);
}
} // namespace
