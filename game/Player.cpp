/*
 * Builds the player with three weapons that it owns through plain pointers, each weapon given the
 * player itself, and deletes them on destruction. StartPlaying sets the playing values and puts
 * the shotgun in hand, both at construction and on Reset, so Reset keeps the same weapon objects.
 */
#include "Player.h"

#include "Assert.h"
#include "Weapon.h"
#include "World.h"

namespace
{
const float playerSpeed = 4.0f;
const float playerHeight = 1.0f;
const float playerRadius = 1.5f;
const std::int32_t playerHealth = 100;
const int shotgunIndex = 2;
const int weaponSwitchAnimation = 8;
} // namespace

Player::Player() : VMOB("player", 0.0f, 0.0f, 0.0f), cameraOffset(0.0f, 0.0f, 30.0f), weapons{}, weaponIndex(0)
{
  weapons[0] = new CRocketLauncher(this);
  weapons[1] = new CLaserMG(this);
  weapons[2] = new CLaserShotgun(this);
  StartPlaying();
  AcquireModel("male.md2");
}

Player::~Player()
{
  // Cleared first, so weapon never names one of the weapons deleted below.
  weapon = nullptr;
  for (AWeapon*& held : weapons)
  {
    delete held;
    held = nullptr;
  }
}

CMMSmartPtr<Player> Player::FromWorld()
{
  return ObjectAs<Player>(CWorld::Instance().GetEntity(CWorld::playerSlot));
}

void Player::Reset()
{
  StartPlaying();
}

void Player::StartPlaying()
{
  speed = playerSpeed;
  position.z = playerHeight;
  radius = playerRadius;
  health = playerHealth;
  CWorld::Instance().SetGameState(GameState::Playing);
  weaponIndex = shotgunIndex;
  weapon = weapons[shotgunIndex];
}

void Player::NextWeapon()
{
  // Example: from 2, the shotgun, (2 + 1) % 3 gives 0, the rocket launcher.
  weaponIndex = (weaponIndex + 1) % weaponCount;
  weapon = weapons[weaponIndex];
  model.SetAnimation(weaponSwitchAnimation, 1);
}

AWeapon* Player::GetWeaponAt(int index) const
{
  VORN_ASSERT(index >= 0 && index < weaponCount, "weapon index is 0 to 2");
  return weapons[index];
}
