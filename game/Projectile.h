#ifndef VORN_PROJECTILE_H
#define VORN_PROJECTILE_H

#include <cstdint>
#include <memory>
#include <string>

#include "ParticleSystem.h"
#include "WorldObject.h"

// A shot in flight: it ages, dies at the end of its lifetime, and meets walls and towers in its
// own way. Radius 0 and lifetime 0 until its weapon sets them, so an unarmed shot dies at its
// first ageing. Only the three kinds below are ever made.
class CProjectile : public VMOB
{
public:
  void SetLifetime(float seconds) { lifetime = seconds; }
  float GetLifetime() const { return lifetime; }
  float GetAge() const { return age; }
  // Ages by the frame time; at the end of the lifetime the shot is killed and proposes nothing,
  // otherwise it proposes its step as every moving object does.
  void ComputeNextPosition() override;
  std::string GetOwnerName() override { return ownerName; }

protected:
  CProjectile(std::string kind, std::string ownerNameIn, float dx, float dy, float dz);

  // True when other is a wall or tower whose centre lies closer to the next position than half
  // the two radii; dx and dy receive the absolute offsets. A wall or tower that is missed refreshes
  // the shot's scene-graph place; any other kind changes nothing.
  bool Strikes(const VOB& other, float* dx, float* dy);
  // Reflects the direction off a struck wall or tower and steps again; never refuses the move.
  bool Bounce(const CMMSmartPtr<VOB>& other);

  float age;
  float lifetime;
  std::string ownerName;
};

// The laser machine gun's shot: bounces, and draws a particle trail that follows it.
class CLaserMGProjectile : public CProjectile
{
public:
  CLaserMGProjectile(std::string kind, std::string ownerName, float dx, float dy, float dz);
  std::uint32_t GetObjectSize() override { return sizeof(CLaserMGProjectile); }
  bool Collide(CMMSmartPtr<VOB> other) override;
  // Starts the trail at the shot on the first call and moves its emitter with the shot later;
  // draws it and advances it a step each call.
  void DrawEffect() override;

  const CParticleSystem* GetTrail() const { return trail.get(); }

private:
  std::unique_ptr<CParticleSystem> trail;
  bool trailStarted;
};

// A shotgun pellet: bounces like the laser shot, and draws nothing of its own.
class CLaserShotgunProjectile : public CProjectile
{
public:
  CLaserShotgunProjectile(std::string kind, std::string ownerName, float dx, float dy, float dz);
  std::uint32_t GetObjectSize() override { return sizeof(CLaserShotgunProjectile); }
  bool Collide(CMMSmartPtr<VOB> other) override;
};

// A rocket: at a wall or a tower it stops and turns into an explosion ("projectile.explosion")
// that bursts into particles and lasts 0.4 s. An explosion starts once and meets nothing.
class CRocketProjectile : public CProjectile
{
public:
  CRocketProjectile(std::string kind, std::string ownerName, float dx, float dy, float dz);
  std::uint32_t GetObjectSize() override { return sizeof(CRocketProjectile); }
  bool Move() override;
  // Explodes at a struck wall or tower and refuses the move; an explosion never refuses one.
  bool Collide(CMMSmartPtr<VOB> other) override;
  // Draws and advances the explosion's particles; nothing before the rocket has exploded.
  void DrawEffect() override;

  const CParticleSystem* GetExplosion() const { return explosion.get(); }

private:
  void Explode();

  std::unique_ptr<CParticleSystem> explosion;
  // False until the first move has been tried: until then the rocket still stands at the object
  // default, far from where it was fired.
  bool bLaunched;
};

#endif
