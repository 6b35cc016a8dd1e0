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
  // the last shot; true when a shot left.
  virtual bool Fire() = 0;
  // Makes the projectiles of one shot, whatever the time.
  virtual void Shoot() = 0;
  // A new projectile of the weapon's own kind, not yet referenced by anyone.
  virtual CProjectile* CreateProjectile(std::string kind, std::string ownerName, float dx, float dy, float dz) = 0;
  // Lifetime of a shot in seconds; the AI also takes it as a firing distance.
  virtual float GetRange() { return range; }
  virtual void PlaySound() = 0;
  virtual ~AWeapon() = default;

protected:
  float rate;
  float range;
  VOB* owner;
  // Tick count of the last shot.
  float lastShot;
  float projectileSpeed;
};

#endif
