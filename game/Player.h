#ifndef VORN_PLAYER_H
#define VORN_PLAYER_H

#include <cstdint>

#include "WorldObject.h"

// The one object the person at the keyboard drives. It carries its three weapons for its whole
// life, the shotgun in hand at first, and the camera's place relative to itself.
class Player : public VMOB
{
public:
  static const int weaponCount = 3;

  // Ready to play: a new player puts the game back into play.
  Player();
  // Deletes the three weapons.
  ~Player() override;
  std::uint32_t GetObjectSize() override { return sizeof(Player); }

  // The player in the world's slot 1; null while the slot is empty. Fatal when the slot holds
  // anything but a player.
  static CMMSmartPtr<Player> FromWorld();

  // Back to full health with the shotgun in hand, and back into play. Keeps its place, its facing,
  // the camera offset, the weapons' last shots and the model's animation.
  void Reset() override;
  // Rocket launcher, laser machine gun, shotgun, and round again; the model plays its switch
  // animation once.
  void NextWeapon();
  // 0 the rocket launcher, 1 the laser machine gun, 2 the shotgun.
  int GetWeaponIndex() const { return weaponIndex; }
  AWeapon* GetWeaponAt(int index) const;

  // Where the camera stands: the position plus the camera offset.
  float GetEyeX() const { return position.x + cameraOffset.x; }
  float GetEyeY() const { return position.y + cameraOffset.y; }
  float GetEyeZ() const { return position.z + cameraOffset.z; }
  float GetCameraOffsetX() const { return cameraOffset.x; }
  float GetCameraOffsetY() const { return cameraOffset.y; }
  float GetCameraOffsetZ() const { return cameraOffset.z; }
  void SetCameraOffsetX(float x) { cameraOffset.x = x; }
  void SetCameraOffsetY(float y) { cameraOffset.y = y; }
  void SetCameraOffsetZ(float z) { cameraOffset.z = z; }

  // Told after the player planted a tower; nothing follows from it.
  void OnTowerBuilt() {}

private:
  // Speed, height, size, full health, the shotgun in hand, and the game in play.
  void StartPlaying();

  Vec3 cameraOffset;
  AWeapon* weapons[weaponCount];
  std::int32_t weaponIndex;
};

#endif
