/*
 * Fire decides whether a shot may leave, based on the rate and the owner's facing. Shoot then
 * makes the projectiles through the subclass's CreateProjectile, and Launch registers each one
 * with the world and the scene graph before moving it once. ShotVector scales the facing so that
 * |x| + |y| is 1, and every shot flies along that direction. The shotgun overrides Shoot to reseed
 * the random generator for each pellet and scatter their start points. lastShot is the only state
 * that carries from one shot to the next.
 */
#include "Weapon.h"

#include <cmath>
#include <cstdint>
#include <utility>

#include "Clock.h"
#include "Projectile.h"
#include "Random.h"
#include "SceneGraph.h"
#include "SoundManager.h"
#include "World.h"

namespace
{
const float spawnDistance = 1.1f;
const float spawnHeight = 1.0f;

float Now()
{
  // The tick count as a float, the same unit as lastShot and the 1000 / rate interval in Fire.
  return static_cast<float>(CClock::GetTicks());
}

// A scatter from -0.5 to 0.5 for one pellet.
float DrawScatter()
{
  return static_cast<float>(CRandom::Draw() / static_cast<double>(CRandom::maxDraw) - 0.5);
}
} // namespace

AWeapon::AWeapon(VOB* ownerIn, float rateIn, float rangeIn, float projectileSpeedIn) : AWeapon(ownerIn)
{
  rate = rateIn;
  range = rangeIn;
  projectileSpeed = projectileSpeedIn;
  lastShot = Now();
}

bool AWeapon::Fire()
{
  const float now = Now();
  float fx = 0.0f;
  float fy = 0.0f;
  // The rate test comes first and short-circuits, so ShotVector runs only once the wait is over.
  // With rate 3 the interval is 333.3 ms: after a shot at tick 1000, a call at 1333 is refused and
  // one at 1334 fires.
  if (!(1000.0 / rate < now - lastShot) || !ShotVector(&fx, &fy))
    return false;
  Shoot();
  PlaySound();
  // Only a shot that left restarts the wait, so refused calls do not push the next shot back.
  lastShot = now;
  return true;
}

void AWeapon::Shoot()
{
  float fx = 0.0f;
  float fy = 0.0f;
  if (!ShotVector(&fx, &fy))
    return;
  // The three weapons here ignore the kind argument and pass their own. The facing's z goes
  // through as it is, while x and y are scaled.
  CProjectile* projectile = CreateProjectile("projectile", owner->GetName(), fx, fy, owner->GetFacingZ());
  // Facing (3, 1) sums to 4 and gives (0.75, 0.25), so an owner at (10, 10) starts the shot at
  // (10.825, 10.275).
  Launch(projectile, owner->GetX() + spawnDistance * fx, owner->GetY() + spawnDistance * fy);
}

bool AWeapon::ShotVector(float* fx, float* fy) const
{
  const float x = owner->GetFacingX();
  const float y = owner->GetFacingY();
  // Scales by the sum of the absolute values rather than the length, so facing (1, 1) becomes
  // (0.5, 0.5).
  const float sum = std::fabs(x) + std::fabs(y);
  if (sum == 0.0f)
    return false;
  *fx = x / sum;
  *fy = y / sum;
  return true;
}

void AWeapon::Launch(CProjectile* projectile, float x, float y)
{
  // Gives the new object a counted owner from its first line on, while the world and the scene
  // graph take their own references.
  CMMSmartPtr<CProjectile> held(projectile);
  projectile->SetNextPosition(x, y, spawnHeight);
  projectile->SetSpeed(projectileSpeed);
  projectile->SetLifetime(range);
  CWorld::Instance().AddMovingObject(CMMSmartPtr<VMOB>(projectile));
  // The projectile is inserted before Move so that its first move can already consult the node's
  // neighbours.
  CSceneGraph::Instance().GetRoot()->Insert(CMMSmartPtr<VOB>(projectile));
  projectile->Move();
}

// Rate 3 shots a second, range 5, speed 6.
CLaserMG::CLaserMG(VOB* ownerIn) : AWeapon(ownerIn, 3.0f, 5.0f, 6.0f)
{
}

CProjectile* CLaserMG::CreateProjectile(std::string, std::string ownerName, float dx, float dy, float dz)
{
  return new CLaserMGProjectile("projectile.lasermg", std::move(ownerName), dx, dy, dz);
}

void CLaserMG::PlaySound()
{
  CSoundManager::Instance().PlayEffect(EffectLaser);
}

// Rate 1, range 5, speed 5.
CLaserShotgun::CLaserShotgun(VOB* ownerIn) : AWeapon(ownerIn, 1.0f, 5.0f, 5.0f)
{
}

void CLaserShotgun::Shoot()
{
  float fx = 0.0f;
  float fy = 0.0f;
  if (!ShotVector(&fx, &fy))
    return;
  // Shots fired in the same calendar second start from the same seed and so scatter alike.
  auto seed = static_cast<std::uint32_t>(CClock::GetCalendarSeconds());
  for (int pellet = 0; pellet < pelletCount; ++pellet)
  {
    seed += 2;
    // Reseeds the generator that the aiming and steering draws also use, so their following draws
    // depend on this seed.
    CRandom::Seed(seed);
    CProjectile* projectile = CreateProjectile("projectile", owner->GetName(), fx, fy, owner->GetFacingZ());
    const float jx = DrawScatter();
    const float jy = DrawScatter();
    // Only the start point is scattered; every pellet flies along the same (fx, fy).
    Launch(projectile, owner->GetX() + jx + spawnDistance * fx, owner->GetY() + jy + spawnDistance * fy);
  }
}

CProjectile* CLaserShotgun::CreateProjectile(std::string, std::string ownerName, float dx, float dy, float dz)
{
  return new CLaserShotgunProjectile("projectile.shotgun", std::move(ownerName), dx, dy, dz);
}

void CLaserShotgun::PlaySound()
{
  CSoundManager::Instance().PlayEffect(EffectShotgun);
}

// Rate 1, range 3, speed 4.
CRocketLauncher::CRocketLauncher(VOB* ownerIn) : AWeapon(ownerIn, 1.0f, 3.0f, 4.0f)
{
}

CProjectile* CRocketLauncher::CreateProjectile(std::string, std::string ownerName, float dx, float dy, float dz)
{
  return new CRocketProjectile("projectile.rocket", std::move(ownerName), dx, dy, dz);
}

void CRocketLauncher::PlaySound()
{
  CSoundManager::Instance().PlayEffect(EffectRocketLaunch);
}
