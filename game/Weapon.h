#ifndef VORN_WEAPON_H
#define VORN_WEAPON_H

#include <string>

class CProjectile;
class VOB;

// Turns a request to fire into projectiles in the world, no faster than its rate. Its holder
// makes it with plain new and deletes it through this base.
class AWeapon
{
public:
  explicit AWeapon(VOB* ownerIn) : rate(0.0f), range(0.0f), owner(ownerIn), lastShot(0.0f), projectileSpeed(0.0f) {}

  // Shoots, plays the sound and stamps the time when more than 1000 / rate ms have passed since
  // the last shot and the owner faces somewhere in the ground plane; true when a shot left.
  virtual bool Fire();
  // Makes the projectile of one shot, whatever the time: 1.1 ahead of the owner along its facing
  // (scaled so that |x| + |y| is 1), at height 1. Nothing when the owner faces straight up or down.
  virtual void Shoot();
  // A new projectile of the weapon's own kind, not yet referenced by anyone.
  virtual CProjectile* CreateProjectile(std::string kind, std::string ownerName, float dx, float dy, float dz) = 0;
  // Lifetime of a shot in seconds; the AI also takes it as a firing distance.
  virtual float GetRange() { return range; }
  virtual void PlaySound() = 0;
  virtual ~AWeapon() = default;

  VOB* GetOwner() const { return owner; }
  float GetRate() const { return rate; }
  float GetProjectileSpeed() const { return projectileSpeed; }

protected:
  // Stamps the last shot with the current tick count, so a new weapon waits one interval.
  AWeapon(VOB* ownerIn, float rateIn, float rangeIn, float projectileSpeedIn);

  // The owner's facing scaled so that |x| + |y| is 1; false when both are 0 and there is no
  // direction to shoot in.
  bool ShotVector(float* fx, float* fy) const;
  // Hands a new projectile to the world: it starts at (x, y, 1), takes the weapon's speed and
  // range, enters the scene graph while it still stands at the object default, and moves once.
  void Launch(CProjectile* projectile, float x, float y);

  float rate;
  float range;
  VOB* owner;
  // Tick count of the last shot.
  float lastShot;
  float projectileSpeed;
};

// Three shots a second, each flying 5 s at 6 units a second.
class CLaserMG : public AWeapon
{
public:
  explicit CLaserMG(VOB* ownerIn);
  CProjectile* CreateProjectile(std::string kind, std::string ownerName, float dx, float dy, float dz) override;
  void PlaySound() override;
};

// One shot a second of ten pellets that fly side by side, their start points scattered over a
// 1 x 1 square; every shot within the same second of the calendar scatters alike.
class CLaserShotgun : public AWeapon
{
public:
  explicit CLaserShotgun(VOB* ownerIn);
  void Shoot() override;
  CProjectile* CreateProjectile(std::string kind, std::string ownerName, float dx, float dy, float dz) override;
  void PlaySound() override;

  static const int pelletCount = 10;
};

// One rocket a second, flying 3 s at 4 units a second.
class CRocketLauncher : public AWeapon
{
public:
  explicit CRocketLauncher(VOB* ownerIn);
  CProjectile* CreateProjectile(std::string kind, std::string ownerName, float dx, float dy, float dz) override;
  void PlaySound() override;
};

#endif
