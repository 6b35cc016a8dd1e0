#include "Projectile.h"

#include <cmath>
#include <utility>

#include "SoundManager.h"
#include "TimerTask.h"

namespace
{
const float explosionSeconds = 0.4f;
} // namespace

CProjectile::CProjectile(std::string kind, std::string ownerNameIn, float dx, float dy, float dz)
    : VMOB(std::move(kind), dx, dy, dz), age(0.0f), lifetime(0.0f), ownerName(std::move(ownerNameIn))
{
  radius = 0.0f;
}

void CProjectile::ComputeNextPosition()
{
  age += CGlobalTimerTask::frameSeconds;
  if (lifetime <= age)
  {
    Kill();
    return;
  }
  VMOB::ComputeNextPosition();
}

bool CProjectile::Strikes(const VOB& other, float* dx, float* dy)
{
  if (!other.IsKind("map.wall") && !other.IsKind("tower"))
    return false;
  *dx = std::fabs(other.GetX() - nextPosition.x);
  *dy = std::fabs(other.GetY() - nextPosition.y);
  const float d = std::sqrt(*dx * *dx + *dy * *dy);
  const float r = (other.GetRadius() + radius) / 2.0f;
  if (r > d)
    return true;
  UpdateSceneGraph();
  return false;
}

bool CProjectile::Bounce(const CMMSmartPtr<VOB>& other)
{
  float dx = 0.0f;
  float dy = 0.0f;
  if (!Strikes(*other, &dx, &dy))
    return false;
  if (dy < dx)
    direction.x = -direction.x;
  if (dx < dy)
    direction.y = -direction.y;
  // A second step in the same pass: the shot ages twice, and may die of it.
  ComputeNextPosition();
  return false;
}

CLaserMGProjectile::CLaserMGProjectile(std::string kind, std::string ownerName, float dx, float dy, float dz)
    : CProjectile(std::move(kind), std::move(ownerName), dx, dy, dz), trailStarted(false)
{
}

bool CLaserMGProjectile::Collide(CMMSmartPtr<VOB> other)
{
  return Bounce(other);
}

void CLaserMGProjectile::DrawEffect()
{
  if (!trailStarted)
  {
    trail = std::make_unique<CParticleSystem>(position.x, position.y, position.z, false);
    trailStarted = true;
  }
  else
    trail->SetEmitter(position.x, position.y, position.z);
  trail->DrawAndAdvance(true);
}

CLaserShotgunProjectile::CLaserShotgunProjectile(std::string kind, std::string ownerName, float dx, float dy, float dz)
    : CProjectile(std::move(kind), std::move(ownerName), dx, dy, dz)
{
}

bool CLaserShotgunProjectile::Collide(CMMSmartPtr<VOB> other)
{
  return Bounce(other);
}

CRocketProjectile::CRocketProjectile(std::string kind, std::string ownerName, float dx, float dy, float dz)
    : CProjectile(std::move(kind), std::move(ownerName), dx, dy, dz), bLaunched(false)
{
}

bool CRocketProjectile::Move()
{
  const bool bMoved = CProjectile::Move();
  bLaunched = true;
  return bMoved;
}

bool CRocketProjectile::Collide(CMMSmartPtr<VOB> other)
{
  // An explosion stands still, often within reach of the wall it met: meeting it again in every
  // pass would restart it for ever.
  if (IsKind("projectile.explosion"))
    return false;
  float dx = 0.0f;
  float dy = 0.0f;
  if (!Strikes(*other, &dx, &dy))
    return false;
  Explode();
  return true;
}

void CRocketProjectile::Explode()
{
  // Fired point-blank at a wall or tower, the rocket still stands at the object default; it must
  // blow up where it was fired, not in some unrelated cell.
  if (!bLaunched)
  {
    position = nextPosition;
    UpdateSceneGraph();
  }
  age = 0.0f;
  lifetime = explosionSeconds;
  direction = Vec3(0.0f, 0.0f, 0.0f);
  name = "projectile.explosion";
  explosion = std::make_unique<CParticleSystem>(position.x, position.y, position.z, true);
  CSoundManager::Instance().PlayEffect(EffectExplosion);
}

void CRocketProjectile::DrawEffect()
{
  if (IsKind("projectile.explosion"))
    explosion->DrawAndAdvance(true);
}
