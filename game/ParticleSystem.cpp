/*
 * Runs a fixed array of particles from one emitter. StartAt seeds the generator and gives each
 * particle a drain and a first birth. DrawAndAdvance then draws each living particle and steps it:
 * the particle moves by its velocity, the pull is added to the velocity, and the drain comes off
 * the energy. When the energy runs out the particle is born again or dies.
 */
#include "ParticleSystem.h"

#include <GL/gl.h>

#include "Assert.h"
#include "Clock.h"
#include "Random.h"

namespace
{
const float startSpeedDivisor = 2.0f;
const float burstAcrossFactor = 5.0f;
const float burstUpFactor = 15.0f;
const float downwardPull = -0.8f;

// A whole number from -25 to 24.
float DrawVelocityComponent()
{
  return static_cast<float>(CRandom::Draw() % 50 - 25);
}
} // namespace

CParticleSystem::CParticleSystem(float x, float y, float z, bool burst)
{
  StartAt(x, y, z, burst);
}

void CParticleSystem::StartAt(float x, float y, float z, bool burst)
{
  emitter = Vec3(x, y, z);
  CRandom::Seed(CClock::GetTicks());
  speedDivisor = startSpeedDivisor;
  for (Particle& particle : particles)
  {
    particle.alive = true;
    // A whole number from 0 to 99, divided by 1000, plus 0.003, gives a drain from 0.003 to 0.102.
    // At a drain of 0.05 the starting energy of 1 falls below 0 after about 20 steps.
    particle.drain = static_cast<float>((CRandom::Draw() % 100) / 1000.0 + 0.003);
    // Only this first birth uses the burst factors; rebirths in Advance use 1, so the reborn
    // particles of a looping explosion fly like a trail's.
    Birth(particle, emitter, burst ? burstAcrossFactor : 1.0f, burst ? burstUpFactor : 1.0f);
  }
}

void CParticleSystem::Birth(Particle& particle, const Vec3& at, float acrossFactor, float upFactor)
{
  particle.energy = 1.0f;
  particle.position = at;
  particle.colour[0] = 1.0f;
  particle.colour[1] = 0.0f;
  particle.colour[2] = 0.0f;
  const float vx = DrawVelocityComponent() * acrossFactor;
  const float vy = DrawVelocityComponent() * acrossFactor;
  const float vz = DrawVelocityComponent() * upFactor;
  particle.velocity = Vec3(vx, vy, vz);
  particle.pull = Vec3(0.0f, 0.0f, downwardPull);
}

void CParticleSystem::DrawAndAdvance(bool loop)
{
  glEnable(GL_BLEND);
  // Additive blending: each square adds its red, weighted by its energy, so a fading particle adds
  // less and less light.
  glBlendFunc(GL_SRC_ALPHA, GL_ONE);
  for (Particle& particle : particles)
  {
    if (!particle.alive)
      continue;
    Draw(particle);
    Advance(particle, loop);
  }
  glDisable(GL_BLEND);
}

void CParticleSystem::SetEmitter(float x, float y, float z)
{
  emitter = Vec3(x, y, z);
}

Particle& CParticleSystem::GetParticle(int index)
{
  VORN_ASSERT(index >= 0 && index < particleCount, "particle index in range");
  return particles[index];
}

void CParticleSystem::Draw(const Particle& particle) const
{
  const Vec3& p = particle.position;
  glBegin(GL_TRIANGLE_STRIP);
  glColor4f(particle.colour[0], particle.colour[1], particle.colour[2], particle.energy);
  glTexCoord2f(1.0f, 1.0f);
  glVertex3f(p.x + 0.5f, p.y + 0.5f, p.z);
  glTexCoord2f(0.0f, 1.0f);
  glVertex3f(p.x - 0.5f, p.y + 0.5f, p.z);
  glTexCoord2f(1.0f, 0.0f);
  glVertex3f(p.x + 0.5f, p.y - 0.5f, p.z);
  glTexCoord2f(0.0f, 0.0f);
  glVertex3f(p.x - 0.5f, p.y - 0.5f, p.z);
  glEnd();
}

void CParticleSystem::Advance(Particle& particle, bool loop)
{
  // Example: with the divisor at 2, a velocity of 24 moves the particle 24 / 2000 = 0.012 per
  // step.
  const float stepDivisor = speedDivisor * 1000.0f;
  particle.position.x += particle.velocity.x / stepDivisor;
  particle.position.y += particle.velocity.y / stepDivisor;
  particle.position.z += particle.velocity.z / stepDivisor;
  particle.velocity = particle.velocity + particle.pull;
  particle.energy -= particle.drain;
  // An energy of exactly 0 still counts as alive for one more step.
  if (particle.energy >= 0.0f)
    return;
  if (loop)
    Birth(particle, emitter, 1.0f, 1.0f);
  else
    particle.alive = false;
}
