/*
 * Tests CParticleSystem: the particles a new system starts with, the seeding of CRandom from the
 * tick count, the motion and energy drain of each DrawAndAdvance step, rebirth at the emitter when
 * looping, and the range check in GetParticle. The fixture freezes the clock at startTicks through
 * ScopedFixedClock, so every system built in a test draws the same sequence. The tests replay that
 * sequence with CRandom::Seed and Draw to predict drain and velocity.
 */
#include "ParticleSystem.h"

#include <cmath>
#include <memory>
#include <ostream>

#include <gtest/gtest.h>

#include "Clock.h"
#include "Random.h"
#include "TestSupport.h"
#include "support/ExpectVec3.h"

// No GL context exists here: the drawing goes nowhere, and the tests read the particles' state.
namespace
{
using CaseNames::operator<<;

// A system seeds CRandom with the tick count when it is built, so this fixed value fixes every
// drain and velocity.
const std::uint32_t startTicks = 123456;

class ParticleSystemTest : public ::testing::Test
{
protected:
  ParticleSystemTest() : clock(startTicks) {}

  // Leaves only particle 0 alive, so that a step touches nothing else.
  static Particle& OnlyFirstAlive(CParticleSystem& system)
  {
    for (int i = 1; i < CParticleSystem::particleCount; ++i)
      system.GetParticle(i).alive = false;
    return system.GetParticle(0);
  }

  // A new or reborn particle has full energy, sits at the emitter, is pure red and has a downward
  // pull of 0.8.
  static void ExpectFreshBirth(const Particle& p, const Vec3& at)
  {
    EXPECT_EQ(p.energy, 1.0f);
    ExpectVec3(p.position, at.x, at.y, at.z);
    EXPECT_EQ(p.colour[0], 1.0f);
    EXPECT_EQ(p.colour[1], 0.0f);
    EXPECT_EQ(p.colour[2], 0.0f);
    ExpectVec3(p.pull, 0.0f, 0.0f, -0.8f);
  }

  ScopedFixedClock clock;
};

TEST_F(ParticleSystemTest, StartPutsEveryParticleAliveAndRedAtTheEmitter)
{
  CParticleSystem system(10.0f, 20.0f, 1.0f, false);
  EXPECT_EQ(system.GetSpeedDivisor(), 2.0f);
  ExpectVec3(system.GetEmitter(), 10.0f, 20.0f, 1.0f);
  for (int i = 0; i < CParticleSystem::particleCount; ++i)
  {
    const Particle& p = system.GetParticle(i);
    SCOPED_TRACE(i);
    EXPECT_TRUE(p.alive);
    ExpectFreshBirth(p, Vec3(10.0f, 20.0f, 1.0f));
    // Drain is (Draw() % 100) / 1000 + 0.003, so it runs from 0.003 to 0.102; each velocity axis
    // is Draw() % 50 - 25, a whole number from -25 to 24.
    EXPECT_GE(p.drain, 0.003f);
    EXPECT_LE(p.drain, 0.102f);
    for (float v : {p.velocity.x, p.velocity.y, p.velocity.z})
    {
      EXPECT_GE(v, -25.0f);
      EXPECT_LE(v, 24.0f);
      EXPECT_EQ(v, std::floor(v));
    }
  }
}

TEST_F(ParticleSystemTest, StartSeedsFromTheTickCountAndDrawsDrainThenVelocityPerParticle)
{
  CParticleSystem system(0.0f, 0.0f, 0.0f, false);
  CRandom::Seed(startTicks);
  for (int i = 0; i < CParticleSystem::particleCount; ++i)
  {
    const Particle& p = system.GetParticle(i);
    SCOPED_TRACE(i);
    // Each particle, in index order, takes four draws: drain first, then velocity x, y and z; any
    // change in that order breaks this test.
    EXPECT_EQ(p.drain, static_cast<float>((CRandom::Draw() % 100) / 1000.0 + 0.003));
    EXPECT_EQ(p.velocity.x, CRandom::Draw() % 50 - 25);
    EXPECT_EQ(p.velocity.y, CRandom::Draw() % 50 - 25);
    EXPECT_EQ(p.velocity.z, CRandom::Draw() % 50 - 25);
  }
}

TEST_F(ParticleSystemTest, BurstIsFiveTimesTheTrailAcrossAndFifteenTimesUpward)
{
  CParticleSystem trail(1.0f, 2.0f, 3.0f, false);
  CParticleSystem burst(1.0f, 2.0f, 3.0f, true);
  for (int i = 0; i < CParticleSystem::particleCount; ++i)
  {
    SCOPED_TRACE(i);
    const Particle& t = trail.GetParticle(i);
    const Particle& b = burst.GetParticle(i);
    // Both systems start in the same tick, so they draw the same numbers; the burst only scales
    // the velocity by 5 across and by 15 upward.
    EXPECT_EQ(b.drain, t.drain);
    EXPECT_EQ(b.velocity.x, 5.0f * t.velocity.x);
    EXPECT_EQ(b.velocity.y, 5.0f * t.velocity.y);
    EXPECT_EQ(b.velocity.z, 15.0f * t.velocity.z);
  }
}

TEST_F(ParticleSystemTest, SystemsStartedInTheSameMillisecondAreAlikeAndALaterOneIsNot)
{
  CParticleSystem first(0.0f, 0.0f, 0.0f, false);
  CParticleSystem second(5.0f, 5.0f, 5.0f, false);
  // One more tick gives the later system a different seed, so its drains differ in more than 50
  // particles.
  CClock::StepTicks(1);
  CParticleSystem later(0.0f, 0.0f, 0.0f, false);
  int differences = 0;
  for (int i = 0; i < CParticleSystem::particleCount; ++i)
  {
    EXPECT_EQ(first.GetParticle(i).drain, second.GetParticle(i).drain) << i;
    EXPECT_EQ(first.GetParticle(i).velocity.x, second.GetParticle(i).velocity.x) << i;
    EXPECT_EQ(first.GetParticle(i).velocity.z, second.GetParticle(i).velocity.z) << i;
    if (first.GetParticle(i).drain != later.GetParticle(i).drain)
      ++differences;
  }
  EXPECT_GT(differences, 50);
}

TEST_F(ParticleSystemTest, FirstStepMovesByVelocityOver2000AndPullsDown)
{
  CParticleSystem system(10.0f, 20.0f, 1.0f, false);
  Particle& p = OnlyFirstAlive(system);
  p.velocity = Vec3(24.0f, -25.0f, 0.0f);
  p.drain = 0.05f;
  system.DrawAndAdvance(true);
  // A step moves by velocity / 2000 before pulling: 24 / 2000 = 0.012 and -25 / 2000 = -0.0125,
  // and z stays put since its velocity was 0. Then velocity z gains -0.8 and energy loses the 0.05
  // drain.
  ExpectVec3(p.position, 10.012f, 19.9875f, 1.0f);
  ExpectVec3(p.velocity, 24.0f, -25.0f, -0.8f);
  EXPECT_FLOAT_EQ(p.energy, 0.95f);

  system.DrawAndAdvance(true);
  // Now the -0.8 velocity moves z by -0.0004, and the pull takes velocity z to -1.6.
  ExpectVec3(p.position, 10.024f, 19.975f, 1.0f - 0.0004f);
  ExpectVec3(p.velocity, 24.0f, -25.0f, -1.6f);
  for (int i = 1; i < CParticleSystem::particleCount; ++i)
    ExpectVec3(system.GetParticle(i).position, 10.0f, 20.0f, 1.0f);
}

struct DrainCase
{
  const char* name;
  bool bLoop;
};

const DrainCase drainCases[] = {{"LoopingBringsItBackAtTheEmitter", true}, {"WithoutLoopItDies", false}};

class ParticleDrainTest : public ParticleSystemTest, public ::testing::WithParamInterface<DrainCase>
{
};

TEST_P(ParticleDrainTest, DrainOfATenthSpendsTheParticleInItsTenthStep)
{
  const DrainCase& c = GetParam();
  CParticleSystem system(10.0f, 20.0f, 1.0f, true);
  Particle& p = OnlyFirstAlive(system);
  p.drain = 0.1f;
  // The emitter moves after the start, so a rebirth appears at (30, 40, 2) rather than where the
  // particle began.
  system.SetEmitter(30.0f, 40.0f, 2.0f);
  for (int step = 1; step <= 9; ++step)
  {
    system.DrawAndAdvance(c.bLoop);
    ASSERT_TRUE(p.alive) << step;
    EXPECT_NEAR(p.energy, 1.0f - 0.1f * step, 1e-6) << step;
  }
  EXPECT_GE(p.energy, 0.0f);
  ASSERT_LT(p.position.z, 1.5f);

  const std::uint32_t seed = 777;
  // Seeding just before the step lets the rebirth's draws be replayed below; the rebirth keeps the
  // drain of 0.1 and draws only the three velocity axes.
  CRandom::Seed(seed);
  system.DrawAndAdvance(c.bLoop);
  EXPECT_EQ(p.alive, c.bLoop);
  if (!c.bLoop)
  {
    // Ten subtractions of 0.1 from 1 land below zero, so the particle is spent in the tenth step.
    EXPECT_LT(p.energy, 0.0f);
    return;
  }
  ExpectFreshBirth(p, Vec3(30.0f, 40.0f, 2.0f));
  EXPECT_EQ(p.drain, 0.1f);
  // Born again with the trail's velocity, from the sequence as it stands, even in a burst.
  CRandom::Seed(seed);
  EXPECT_EQ(p.velocity.x, CRandom::Draw() % 50 - 25);
  EXPECT_EQ(p.velocity.y, CRandom::Draw() % 50 - 25);
  EXPECT_EQ(p.velocity.z, CRandom::Draw() % 50 - 25);
}

INSTANTIATE_TEST_SUITE_P(Loop, ParticleDrainTest, ::testing::ValuesIn(drainCases),
                         [](const ::testing::TestParamInfo<DrainCase>& info) { return info.param.name; });

struct LifespanCase
{
  const char* name;
  float drain;
  int steps;
};

// With 0.102, energy after 9 steps is 1 - 0.918 = 0.082, and the 10th step takes it below 0. With
// 0.003, about 0.001 is left after 333 steps, and the 334th spends it.
const LifespanCase lifespanCases[] = {
    {"FastestDrainLastsTenSteps", 0.102f, 10},
    {"SlowestDrainLasts334Steps", 0.003f, 334},
};

class ParticleLifespanTest : public ParticleSystemTest, public ::testing::WithParamInterface<LifespanCase>
{
};

TEST_P(ParticleLifespanTest, ParticleIsSpentWhenItsEnergyFallsBelowZero)
{
  const LifespanCase& c = GetParam();
  CParticleSystem system(0.0f, 0.0f, 0.0f, false);
  Particle& p = OnlyFirstAlive(system);
  p.drain = c.drain;
  for (int step = 1; step < c.steps; ++step)
  {
    system.DrawAndAdvance(false);
    ASSERT_TRUE(p.alive) << step;
  }
  system.DrawAndAdvance(false);
  EXPECT_FALSE(p.alive);
}

INSTANTIATE_TEST_SUITE_P(Drains, ParticleLifespanTest, ::testing::ValuesIn(lifespanCases),
                         [](const ::testing::TestParamInfo<LifespanCase>& info) { return info.param.name; });

TEST_F(ParticleSystemTest, EnergyOfExactlyZeroIsNotSpent)
{
  CParticleSystem system(0.0f, 0.0f, 0.0f, false);
  Particle& p = OnlyFirstAlive(system);
  // Two drains of 0.5 give exactly 0; a particle is spent only once its energy is below zero, so
  // it lives one step more.
  p.drain = 0.5f;
  system.DrawAndAdvance(false);
  system.DrawAndAdvance(false);
  EXPECT_EQ(p.energy, 0.0f);
  EXPECT_TRUE(p.alive);
  system.DrawAndAdvance(false);
  EXPECT_FALSE(p.alive);
}

TEST_F(ParticleSystemTest, SetEmitterMovesLaterBirthsAndLeavesParticlesInFlight)
{
  CParticleSystem system(10.0f, 20.0f, 1.0f, false);
  // Particle 0's drain of 1.5 spends it in the first step, and it is reborn at the new emitter.
  // Particle 1 stays alive near the old one, moving at most 25 / 2000 = 0.0125 per axis.
  system.GetParticle(0).drain = 1.5f;
  system.GetParticle(1).drain = 0.01f;
  system.SetEmitter(40.0f, 50.0f, 3.0f);
  ExpectVec3(system.GetEmitter(), 40.0f, 50.0f, 3.0f);
  system.DrawAndAdvance(true);
  ExpectVec3(system.GetParticle(0).position, 40.0f, 50.0f, 3.0f);
  EXPECT_NEAR(system.GetParticle(1).position.x, 10.0f, 0.02f);
  EXPECT_NEAR(system.GetParticle(1).position.y, 20.0f, 0.02f);
}

TEST_F(ParticleSystemTest, WithoutLoopTheSystemEmptiesAndThenStaysStill)
{
  CParticleSystem system(10.0f, 20.0f, 1.0f, false);
  // 334 steps is the lifespan of the slowest possible drain, so every particle is spent by then.
  for (int step = 0; step < 334; ++step)
    system.DrawAndAdvance(false);
  for (int i = 0; i < CParticleSystem::particleCount; ++i)
    ASSERT_FALSE(system.GetParticle(i).alive) << i;
  const Vec3 before = system.GetParticle(7).position;
  system.DrawAndAdvance(false);
  ExpectVec3(system.GetParticle(7).position, before.x, before.y, before.z);
}

TEST_F(ParticleSystemTest, WithLoopTheCountNeverFalls)
{
  CParticleSystem system(10.0f, 20.0f, 1.0f, false);
  // 400 steps outlast every lifespan, yet each spent particle is reborn within the step that
  // spends it.
  for (int step = 0; step < 400; ++step)
    system.DrawAndAdvance(true);
  for (int i = 0; i < CParticleSystem::particleCount; ++i)
    ASSERT_TRUE(system.GetParticle(i).alive) << i;
}

TEST(ParticleSystemDeathTest, ParticleOutsideTheSystemIsAProgrammingError)
{
  // A plain TEST has no fixture, so it freezes the clock itself before building the system.
  ScopedFixedClock clock(1);
  CParticleSystem system(0.0f, 0.0f, 0.0f, false);
  // Valid indices run from 0 to particleCount - 1; the index just past each end aborts with the
  // check's message.
  EXPECT_DEATH(system.GetParticle(CParticleSystem::particleCount), "particle index in range");
  EXPECT_DEATH(system.GetParticle(-1), "particle index in range");
}
} // namespace
