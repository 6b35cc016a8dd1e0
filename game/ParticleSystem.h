#ifndef VORN_PARTICLESYSTEM_H
#define VORN_PARTICLESYSTEM_H

#include "Vector.h"

struct Particle
{
  bool alive;
  // 1 at birth, drawn as the alpha; the particle is spent once it falls below 0.
  float energy;
  // Taken from the energy at every step.
  float drain;
  float colour[3];
  Vec3 position;
  // Added to the position, divided by speedDivisor x 1000, at every step.
  Vec3 velocity;
  // Added to the velocity at every step.
  Vec3 pull;
};

// A hundred particles that leave an emitter, fly, sink and fade: a laser shot's trail, or the
// burst of an explosion. The particles advance one step per drawing, not per unit of time. Made
// with plain new and destroyed by its owner.
class CParticleSystem
{
public:
  static const int particleCount = 100;

  // Starts the system at once at (x, y, z): see StartAt.
  CParticleSystem(float x, float y, float z, bool burst);

  // Every particle alive at (x, y, z), with drains and velocities drawn from the game's generator
  // after seeding it with the tick count. burst gives the explosion's velocities (five times the
  // trail's across, fifteen times upward).
  void StartAt(float x, float y, float z, bool burst);
  // Draws each living particle as an additively blended square of side 1 at its height, then
  // advances it one step. A spent particle is born again at the emitter when loop is set, and
  // dies otherwise. Binds no texture; leaves blending off.
  void DrawAndAdvance(bool loop);
  // Later births start at (x, y, z); particles in flight stay where they are.
  void SetEmitter(float x, float y, float z);

  Particle& GetParticle(int index);
  float GetSpeedDivisor() const { return speedDivisor; }
  Vec3 GetEmitter() const { return emitter; }

private:
  // A particle's start at a point: full energy, red, a drawn velocity scaled by the factors, and
  // the downward pull. The drain is not touched.
  static void Birth(Particle& particle, const Vec3& at, float acrossFactor, float upFactor);
  void Draw(const Particle& particle) const;
  void Advance(Particle& particle, bool loop);

  Particle particles[particleCount];
  float speedDivisor;
  Vec3 emitter;
};

#endif
