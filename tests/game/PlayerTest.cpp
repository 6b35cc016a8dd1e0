/*
 * Checks the player that the actor fixture builds with Make. Construction fixes its position,
 * speed, radius, health and camera offset, creates three weapons that name the player as owner
 * with the last one selected, and sets the world's game state to Playing. NextWeapon steps the
 * index round the three and starts the switch animation on the model. Reset restores only some of
 * the values that construction set. The eye is the position plus the camera offset, and FromWorld
 * reads the world's player slot.
 */
#include "Player.h"

#include <gtest/gtest.h>

#include "Weapon.h"
#include "World.h"
#include "game/ActorFixture.h"
#include "support/ExpectVec3.h"

namespace
{
// Animation index that the tests expect NextWeapon to leave current on the player's model, and
// that a later Reset leaves in place.
const int weaponSwitchAnimation = 8;

class PlayerTest : public ActorFixture
{
};

TEST_F(PlayerTest, NewPlayerHoldsTheShotgunOfItsThreeWeaponsAndPutsTheGameIntoPlay)
{
  // Starting from Lost shows that building the player, not the fixture, is what puts the game into
  // Playing.
  World().SetGameState(GameState::Lost);
  const CMMSmartPtr<Player> player = Make<Player>();

  // Loading the model prints exactly one line, which carries the model's frame count.
  EXPECT_EQ(output, "MD2 Loaded " + std::to_string(playerModelFrames) + "\n");
  EXPECT_EQ(player->GetName(), "player");
  ExpectVec3(player->GetPosition(), 5.0f, 5.0f, 1.0f);
  ExpectVec3(player->GetDirection(), 0.0f, 0.0f, 0.0f);
  EXPECT_EQ(player->GetSpeed(), 4.0f);
  EXPECT_EQ(player->GetRadius(), 1.5f);
  EXPECT_EQ(player->GetHealth(), 100);
  ExpectVec3(Vec3(player->GetCameraOffsetX(), player->GetCameraOffsetY(), player->GetCameraOffsetZ()), 0.0f, 0.0f,
             30.0f);
  EXPECT_EQ(World().GetGameState(), GameState::Playing);
  EXPECT_NE(dynamic_cast<CRocketLauncher*>(player->GetWeaponAt(0)), nullptr);
  EXPECT_NE(dynamic_cast<CLaserMG*>(player->GetWeaponAt(1)), nullptr);
  EXPECT_NE(dynamic_cast<CLaserShotgun*>(player->GetWeaponAt(2)), nullptr);
  for (int i = 0; i < Player::weaponCount; ++i)
    EXPECT_EQ(player->GetWeaponAt(i)->GetOwner(), player.Get()) << "weapon " << i;
  // A new player starts on index 2, the shotgun, not on the first weapon.
  EXPECT_EQ(player->GetWeaponIndex(), 2);
  EXPECT_EQ(player->GetWeapon(), player->GetWeaponAt(2));
}

TEST_F(PlayerTest, NextWeaponGoesRocketLaserShotgunAndPlaysTheSwitchAnimationOnce)
{
  const CMMSmartPtr<Player> player = Make<Player>();
  // From the start index 2 the switches go 0, 1, 2 and then wrap back to 0.
  const int expectedIndices[] = {0, 1, 2, 0};
  for (int expected : expectedIndices)
  {
    // The animation is set anew at each switch.
    player->GetModel()->SetAnimation(0, 0);
    player->NextWeapon();
    EXPECT_EQ(player->GetWeaponIndex(), expected);
    EXPECT_EQ(player->GetWeapon(), player->GetWeaponAt(expected));
    EXPECT_EQ(player->GetModel()->currentAnimation, weaponSwitchAnimation);
    EXPECT_EQ(player->GetModel()->loopsLeft, 1);
    EXPECT_EQ(player->GetModel()->previousAnimation, 0) << "it returns to what played before";
  }
}

TEST_F(PlayerTest, ResetRestoresHealthAndTheShotgunAndKeepsPlaceCameraWeaponsAndAnimation)
{
  const CMMSmartPtr<Player> player = Make<Player>();
  player->SetNextPosition(12.0f, 34.0f, 7.0f);
  player->CommitMove();
  player->SetFacingX(-1.0f);
  player->SetDirection(1.0f, 2.0f, 0.0f);
  player->SetSpeed(0.5f);
  player->SetRadius(9.0f);
  player->SetHealth(-4);
  player->SetCameraOffsetX(3.0f);
  player->SetCameraOffsetZ(12.0f);
  // Moves the index from 2 to 0, so Reset has a changed weapon to restore and a switch animation
  // to keep.
  player->NextWeapon();
  // Kept to show that Reset keeps the same weapon objects rather than making new ones.
  AWeapon* const rocketLauncher = player->GetWeaponAt(0);
  World().SetGameState(GameState::Lost);

  player->Reset();

  EXPECT_EQ(player->GetWeaponIndex(), 2);
  EXPECT_EQ(player->GetWeapon(), player->GetWeaponAt(2));
  EXPECT_EQ(player->GetWeaponAt(0), rocketLauncher);
  EXPECT_EQ(player->GetHealth(), 100);
  EXPECT_EQ(player->GetSpeed(), 4.0f);
  EXPECT_EQ(player->GetRadius(), 1.5f);
  EXPECT_EQ(World().GetGameState(), GameState::Playing);
  // Reset keeps x and y from the committed move but puts z back to 1.
  ExpectVec3(player->GetPosition(), 12.0f, 34.0f, 1.0f);
  EXPECT_EQ(player->GetFacingX(), -1.0f);
  ExpectVec3(player->GetDirection(), 1.0f, 2.0f, 0.0f);
  EXPECT_EQ(player->GetCameraOffsetX(), 3.0f);
  EXPECT_EQ(player->GetCameraOffsetZ(), 12.0f);
  EXPECT_EQ(player->GetModel()->currentAnimation, weaponSwitchAnimation);
}

TEST_F(PlayerTest, EyeIsThePositionPlusTheCameraOffset)
{
  const CMMSmartPtr<Player> player = Make<Player>();
  player->SetNextPosition(10.0f, 20.0f, 1.0f);
  player->CommitMove();
  // With the default offset (0, 0, 30) the eye is (10, 20, 1 + 30); with (-2, 4, 15) it becomes
  // (8, 24, 16).
  ExpectVec3(Vec3(player->GetEyeX(), player->GetEyeY(), player->GetEyeZ()), 10.0f, 20.0f, 31.0f);
  player->SetCameraOffsetX(-2.0f);
  player->SetCameraOffsetY(4.0f);
  player->SetCameraOffsetZ(15.0f);
  ExpectVec3(Vec3(player->GetEyeX(), player->GetEyeY(), player->GetEyeZ()), 8.0f, 24.0f, 16.0f);
}

TEST_F(PlayerTest, FromWorldIsTheSlotsPlayerOrNull)
{
  // An empty slot gives a null pointer, not a failure.
  EXPECT_TRUE(Player::FromWorld().IsNull());
  const CMMSmartPtr<Player> player = Make<Player>();
  World().SetEntity(player.Get(), CWorld::playerSlot);
  EXPECT_EQ(Player::FromWorld().Get(), player.Get());
}

TEST_F(PlayerTest, FromWorldIsFatalForAnythingElseInTheSlot)
{
  // A plain object named "player" in the slot is not a Player, so FromWorld aborts with a message
  // containing "slot promises".
  World().SetEntity(PlaceVob("player", 1.0f, 1.0f), CWorld::playerSlot);
  EXPECT_DEATH(Player::FromWorld(), "slot promises");
}
} // namespace
