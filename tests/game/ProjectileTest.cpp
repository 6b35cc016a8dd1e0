/*
 * Tests the three shot kinds under a fixed frame time: how they age and die by lifetime, how laser
 * shots and pellets bounce off walls and towers inside Collide, how a miss refreshes their place
 * in the scene graph, how a rocket turns into an explosion instead of moving, and what DrawEffect
 * builds. Each test makes a shot with Shot, inserts it and its neighbours into the fixture's root,
 * then drives ComputeNextPosition, Move or Collide. It then checks position, direction, age, name
 * and played sounds. SetUp sets the global frame time to 0.1 and TearDown zeroes it, so at speed 2
 * each step is 0.2 long.
 */
#include "Projectile.h"

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SoundManager.h"
#include "TimerTask.h"
#include "TestSupport.h"
#include "support/ExpectVec3.h"
#include "game/SoundFixture.h"
#include "game/WorldFixture.h"

namespace
{
using CaseNames::operator<<;

// One frame in seconds; a shot at speed 2 covers 2 * 0.1 = 0.2 per step along its direction.
const float frame = 0.1f;

class ProjectileTest : public WorldFixture
{
protected:
  void SetUp() override
  {
    WorldFixture::SetUp();
    CGlobalTimerTask::frameSeconds = frame;
  }

  void TearDown() override
  {
    // The frame time is a static global, so it is put back to zero before the base teardown and
    // leaks into no later test.
    CGlobalTimerTask::frameSeconds = 0.0f;
    WorldFixture::TearDown();
  }

  // A shot of the player's launched at (x, y, 1) with no scene graph around, heading along
  // (dx, dy) at speed 2, with ten seconds to live.
  template <typename T>
  static CMMSmartPtr<T> Shot(const char* kind, float x, float y, float dx, float dy)
  {
    CMMSmartPtr<T> shot(new T(kind, "player", dx, dy, 0.0f));
    // Move commits the start position; the expectation flags a setup whose move was refused.
    shot->SetNextPosition(x, y, 1.0f);
    EXPECT_TRUE(shot->Move());
    shot->SetSpeed(2.0f);
    shot->SetLifetime(10.0f);
    return shot;
  }

  static CMMSmartPtr<CLaserMGProjectile> Laser(float x, float y, float dx, float dy)
  {
    return Shot<CLaserMGProjectile>("projectile.lasermg", x, y, dx, dy);
  }

  static CMMSmartPtr<CRocketProjectile> Rocket(float x, float y, float dx, float dy)
  {
    return Shot<CRocketProjectile>("projectile.rocket", x, y, dx, dy);
  }

  static CMMSmartPtr<VOB> Standing(const char* kind, float x, float y, float radius)
  {
    CMMSmartPtr<VOB> object = PlaceVob(kind, x, y);
    object->SetRadius(radius);
    return object;
  }

  // The first particle of the burst, which a new burst would put back at the emitter.
  static Particle& FirstParticle(const CRocketProjectile& rocket)
  {
    // The explosion is only reachable as const; casting that away lets tests mark a particle and
    // later see whether a new burst reset it.
    return const_cast<CParticleSystem*>(rocket.GetExplosion())->GetParticle(0);
  }

  static bool Holds(CSceneGraphNode* node, VOB* object)
  {
    // Looks only at the node's own list, not at its children.
    for (const CMMSmartPtr<VOB>& entry : node->GetObjects())
      if (entry.Get() == object)
        return true;
    return false;
  }

  ScopedSounds sounds;
};

TEST_F(ProjectileTest, NewShotHasRadiusZeroLifetimeZeroAndItsOwner)
{
  // Built straight from the constructor with no Move: the position is the default (5, 5, 1), and
  // the direction is taken as given, z included.
  const std::vector<CMMSmartPtr<CProjectile>> shots = {
      new CLaserMGProjectile("projectile.lasermg", "tower", 1.0f, 2.0f, 3.0f),
      new CLaserShotgunProjectile("projectile.shotgun", "tower", 1.0f, 2.0f, 3.0f),
      new CRocketProjectile("projectile.rocket", "tower", 1.0f, 2.0f, 3.0f),
  };
  const char* kinds[] = {"projectile.lasermg", "projectile.shotgun", "projectile.rocket"};
  for (size_t i = 0; i < shots.size(); ++i)
  {
    const CMMSmartPtr<CProjectile>& shot = shots[i];
    SCOPED_TRACE(kinds[i]);
    EXPECT_EQ(shot->GetName(), kinds[i]);
    EXPECT_EQ(shot->GetOwnerName(), "tower");
    EXPECT_EQ(shot->GetRadius(), 0.0f);
    EXPECT_EQ(shot->GetLifetime(), 0.0f);
    EXPECT_EQ(shot->GetAge(), 0.0f);
    EXPECT_EQ(shot->GetSpeed(), 0.0f);
    ExpectVec3(shot->GetDirection(), 1.0f, 2.0f, 3.0f);
    ExpectVec3(shot->GetPosition(), 5.0f, 5.0f, 1.0f);
  }
}

struct AgeingCase
{
  const char* name;
  float lifetime;
  float frameSeconds;
  // The ageing in which the shot dies.
  int fatalPass;
};

// Worked passes: with lifetime 5 and frames of 1.25 the ages run 1.25, 2.5 and 3.75, and the
// fourth pass reaches 5 and dies, so reaching the lifetime is enough. With frames of 2 the ages
// run 2 and 4, and the third pass goes past it at 6. Lifetime 0 dies at the first age of 0.1.
const AgeingCase ageingCases[] = {
    {"LifetimeZeroDiesInTheFirstAgeing", 0.0f, 0.1f, 1},
    {"DiesInThePassItsAgeReachesTheLifetime", 5.0f, 1.25f, 4},
    {"DiesInThePassItsAgePassesTheLifetime", 5.0f, 2.0f, 3},
};

class ProjectileAgeingTest : public ProjectileTest, public ::testing::WithParamInterface<AgeingCase>
{
};

TEST_P(ProjectileAgeingTest, ShotAgesByTheFrameAndStepsUntilItsLifetimeIsUsedUp)
{
  const AgeingCase& c = GetParam();
  CGlobalTimerTask::frameSeconds = c.frameSeconds;
  CMMSmartPtr<CLaserMGProjectile> shot = Laser(20.0f, 20.0f, 1.0f, 0.5f);
  shot->SetLifetime(c.lifetime);
  Root()->Insert(shot.Get());
  // Each surviving pass adds one frame to the age and computes the step from the committed (20,
  // 20), not from the last computed position, so the next position is the same every pass: (20 + 2
  // * frame, 20 + 2 * 0.5 * frame).
  for (int pass = 1; pass < c.fatalPass; ++pass)
  {
    shot->ComputeNextPosition();
    ASSERT_FALSE(shot->IsDead()) << pass;
    EXPECT_FLOAT_EQ(shot->GetAge(), pass * c.frameSeconds);
    ExpectVec3(shot->GetNextPosition(), 20.0f + 2.0f * c.frameSeconds, 20.0f + c.frameSeconds, 1.0f);
  }
  // A marker position: the fatal pass must leave it as it is, so a dying shot computes no step,
  // and it takes itself out of the root.
  shot->SetNextPosition(33.0f, 33.0f, 1.0f);
  shot->ComputeNextPosition();
  EXPECT_TRUE(shot->IsDead());
  ExpectVec3(shot->GetNextPosition(), 33.0f, 33.0f, 1.0f);
  EXPECT_FALSE(Holds(Root(), shot.Get()));
}

INSTANTIATE_TEST_SUITE_P(Lifetimes, ProjectileAgeingTest, ::testing::ValuesIn(ageingCases),
                         [](const ::testing::TestParamInfo<AgeingCase>& info) { return info.param.name; });

struct BounceCase
{
  const char* name;
  const char* otherKind;
  float otherRadius;
  // Offsets of the shot's next position from the other's centre.
  float dx;
  float dy;
  bool bBounces;
  // The direction after the test; it starts as (1, 0.5).
  float endDx;
  float endDy;
};

// The cases fit a reach of half the summed radii, the shot's own radius being 0. A wall of radius
// 1 reaches 0.5, so offsets (0.4, 0) hit and (0.5, 0) just miss; a tower of radius 0.3 reaches
// 0.15, so 0.1 hits and 0.2 misses. The larger offset picks the axis to reverse, so (0.3, 0.1)
// reverses x, while equal offsets reverse neither yet still age the shot.
const BounceCase bounceCases[] = {
    {"WallAcrossXReversesX", "map.wall", 1.0f, 0.4f, 0.0f, true, -1.0f, 0.5f},
    {"WallAcrossYReversesY", "map.wall", 1.0f, 0.0f, 0.4f, true, 1.0f, -0.5f},
    {"WallMostlyAcrossXReversesX", "map.wall", 1.0f, 0.3f, 0.1f, true, -1.0f, 0.5f},
    {"EqualOffsetsKeepTheDirectionAndAgeAgain", "map.wall", 1.0f, 0.3f, 0.3f, true, 1.0f, 0.5f},
    {"WallAtHalfTheRadiiIsMissed", "map.wall", 1.0f, 0.5f, 0.0f, false, 1.0f, 0.5f},
    {"TowerWithinReach", "tower", 0.3f, 0.1f, 0.0f, true, -1.0f, 0.5f},
    {"TowerOutOfReach", "tower", 0.3f, 0.2f, 0.0f, false, 1.0f, 0.5f},
    {"EnemyIsLeftToTheHitTest", "enemy", 2.5f, 0.1f, 0.0f, false, 1.0f, 0.5f},
    {"FlagIsIgnored", "flag", 0.5f, 0.1f, 0.0f, false, 1.0f, 0.5f},
    {"PlayerIsIgnored", "player", 1.5f, 0.1f, 0.0f, false, 1.0f, 0.5f},
    {"AnotherShotIsIgnored", "projectile.shotgun", 0.0f, 0.0f, 0.0f, false, 1.0f, 0.5f},
};

class ProjectileBounceTest : public ProjectileTest, public ::testing::WithParamInterface<BounceCase>
{
};

TEST_P(ProjectileBounceTest, LaserShotAndPelletBounceOffWallsAndTowersOnly)
{
  const BounceCase& c = GetParam();
  // The raw pointers are taken into the vector's smart pointers before the temporaries from Shot
  // go at the end of the statement, so each shot's count stays above zero.
  const std::vector<CMMSmartPtr<CProjectile>> shots = {
      Shot<CLaserMGProjectile>("projectile.lasermg", 20.0f, 20.0f, 1.0f, 0.5f).Get(),
      Shot<CLaserShotgunProjectile>("projectile.shotgun", 20.0f, 20.0f, 1.0f, 0.5f).Get(),
  };
  for (const CMMSmartPtr<CProjectile>& shot : shots)
  {
    SCOPED_TRACE(shot->GetName());
    CMMSmartPtr<VOB> other = Standing(c.otherKind, 30.0f, 30.0f, c.otherRadius);
    shot->SetNextPosition(30.0f - c.dx, 30.0f - c.dy, 1.0f);

    // Collide answers false in every case; a bounce changes the shot's own state but does not
    // block the move.
    EXPECT_FALSE(shot->Collide(other));
    ExpectVec3(shot->GetDirection(), c.endDx, c.endDy, 0.0f);
    if (c.bBounces)
    {
      // A second step from the position, along the new direction.
      EXPECT_FLOAT_EQ(shot->GetAge(), frame);
      // For WallAcrossX the reversed direction (-1, 0.5) gives (20 - 0.2, 20 + 0.1) = (19.8,
      // 20.1), with one frame of age.
      ExpectVec3(shot->GetNextPosition(), 20.0f + 2.0f * c.endDx * frame, 20.0f + 2.0f * c.endDy * frame, 1.0f);
    }
    else
    {
      // Without a bounce neither the age nor the next position that was set changes.
      EXPECT_EQ(shot->GetAge(), 0.0f);
      ExpectVec3(shot->GetNextPosition(), 30.0f - c.dx, 30.0f - c.dy, 1.0f);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Neighbours, ProjectileBounceTest, ::testing::ValuesIn(bounceCases),
                         [](const ::testing::TestParamInfo<BounceCase>& info) { return info.param.name; });

struct MissCase
{
  const char* name;
  const char* otherKind;
  // Whether the miss tells the scene graph where the shot now stands.
  bool bRefreshed;
};

// The shot has moved out of its leaf without the tree being told; a wall or tower that it misses
// puts it into the leaf where it stands. Other kinds are not looked at.
TEST_F(ProjectileTest, MissingAWallOrTowerRefreshesTheShotsPlaceInTheTree)
{
  const MissCase cases[] = {
      {"wall", "map.wall", true},
      {"tower", "tower", true},
      {"enemy", "enemy", false},
  };
  for (const MissCase& c : cases)
  {
    const std::vector<CMMSmartPtr<CProjectile>> shots = {
        Laser(10.0f, 10.0f, 1.0f, 0.0f).Get(),
        Shot<CLaserShotgunProjectile>("projectile.shotgun", 10.0f, 10.0f, 1.0f, 0.0f).Get(),
        Rocket(10.0f, 10.0f, 1.0f, 0.0f).Get(),
    };
    for (const CMMSmartPtr<CProjectile>& shot : shots)
    {
      SCOPED_TRACE(std::string(c.name) + ", " + shot->GetName());
      // A fresh graph for each pair, since each shot is inserted anew; the new graph becomes the
      // one Root() reads.
      CSceneGraph::Instance().ReleaseTree();
      CSceneGraph::DestroyInstance();
      new CSceneGraph;
      Root()->Insert(shot.Get());
      // The wall stands far enough from the shot at (10, 10) to split the root, which puts the
      // shot into the lower-left child.
      Root()->Insert(PlaceVob("map.wall", 50.0f, 50.0f));
      CSceneGraphNode* const firstLeaf = shot->GetNode();
      ASSERT_EQ(firstLeaf, Root()->GetChild(0));
      // CommitMove without UpdateSceneGraph: the shot now stands at (40, 40), inside the
      // upper-right child, while its node still names the lower-left one.
      shot->SetNextPosition(40.0f, 40.0f, 1.0f);
      shot->CommitMove();

      // The other object at (20, 20) is far from (40, 40), so this is a miss.
      EXPECT_FALSE(shot->Collide(Standing(c.otherKind, 20.0f, 20.0f, 1.0f)));
      EXPECT_EQ(shot->GetNode(), c.bRefreshed ? Root()->GetChild(2) : firstLeaf);
      EXPECT_EQ(Holds(firstLeaf, shot.Get()), !c.bRefreshed);
    }
  }
}

TEST_F(ProjectileTest, BounceNeverRefusesTheMoveWhichCommitsTheReflectedStep)
{
  CMMSmartPtr<CLaserMGProjectile> shot = Laser(20.0f, 20.0f, 1.0f, 0.0f);
  Root()->Insert(shot.Get());
  Root()->Insert(Standing("map.wall", 20.6f, 20.0f, 1.0f));
  // The next position 20.2 lies 0.4 from the wall at 20.6, inside the wall's reach of 0.5, so Move
  // runs into a bounce.
  shot->ComputeNextPosition();
  ExpectVec3(shot->GetNextPosition(), 20.2f, 20.0f, 1.0f);

  EXPECT_TRUE(shot->Move());
  // The bounce reverses x and recomputes the step from the committed 20, giving 20 - 0.2 = 19.8;
  // the age holds one frame from each computation.
  ExpectVec3(shot->GetPosition(), 19.8f, 20.0f, 1.0f);
  ExpectVec3(shot->GetDirection(), -1.0f, 0.0f, 0.0f);
  EXPECT_FLOAT_EQ(shot->GetAge(), 2.0f * frame);
}

TEST_F(ProjectileTest, BounceThatUsesUpTheLifetimeKillsTheShotAndTheMoveStillCompletes)
{
  CMMSmartPtr<CLaserMGProjectile> shot = Laser(20.0f, 20.0f, 1.0f, 0.0f);
  // The first computation ages the shot to 0.1 and the bounce to 0.2, past 0.15, so it dies. Its
  // position is the first computed 20.2, not a reflected step, and it leaves the root.
  shot->SetLifetime(0.15f);
  Root()->Insert(shot.Get());
  Root()->Insert(Standing("map.wall", 20.6f, 20.0f, 1.0f));
  shot->ComputeNextPosition();

  EXPECT_TRUE(shot->Move());
  EXPECT_TRUE(shot->IsDead());
  ExpectVec3(shot->GetPosition(), 20.2f, 20.0f, 1.0f);
  EXPECT_FALSE(Holds(Root(), shot.Get()));
}

TEST_F(ProjectileTest, RocketAtATowerExplodesWhereItStandsAndRefusesTheMove)
{
  CMMSmartPtr<CRocketProjectile> rocket = Rocket(20.0f, 20.0f, 1.0f, 0.0f);
  rocket->SetLifetime(3.0f);
  Root()->Insert(rocket.Get());
  // The next position 20.2 is 0.1 from the tower, inside its reach of 0.15.
  Root()->Insert(Standing("tower", 20.3f, 20.0f, 0.3f));
  rocket->ComputeNextPosition();
  ASSERT_EQ(rocket->GetExplosion(), nullptr);

  // A rocket does not bounce. Move answers false, the rocket stays at 20 and becomes an explosion
  // with no direction, a 0.4 lifetime, a fresh age, a burst centred where it stands and one
  // explosion sound.
  EXPECT_FALSE(rocket->Move());
  ExpectVec3(rocket->GetPosition(), 20.0f, 20.0f, 1.0f);
  EXPECT_EQ(rocket->GetName(), "projectile.explosion");
  EXPECT_EQ(rocket->GetOwnerName(), "player");
  ExpectVec3(rocket->GetDirection(), 0.0f, 0.0f, 0.0f);
  EXPECT_EQ(rocket->GetLifetime(), 0.4f);
  EXPECT_EQ(rocket->GetAge(), 0.0f);
  ASSERT_NE(rocket->GetExplosion(), nullptr);
  ExpectVec3(rocket->GetExplosion()->GetEmitter(), 20.0f, 20.0f, 1.0f);
  EXPECT_EQ(ScopedSounds::PlayingEffects(), std::vector<int>{EffectExplosion});

  // Out of the tower's reach the explosion just stands and burns out after 0.4 s.
  CGlobalTimerTask::frameSeconds = 0.2f;
  // With no direction the explosion's next position is where it stands. Ages of 0.2 and then 0.4
  // reach the lifetime, so the second computation kills it, and no second sound starts.
  rocket->ComputeNextPosition();
  ExpectVec3(rocket->GetNextPosition(), 20.0f, 20.0f, 1.0f);
  EXPECT_TRUE(rocket->Move());
  EXPECT_FALSE(rocket->IsDead());
  rocket->ComputeNextPosition();
  EXPECT_TRUE(rocket->IsDead());
  EXPECT_EQ(ScopedSounds::PlayingEffects().size(), 1u);
}

TEST_F(ProjectileTest, ExplosionWithinReachOfTheWallItMetStartsOnlyOnce)
{
  CMMSmartPtr<CRocketProjectile> rocket = Rocket(20.0f, 20.0f, 1.0f, 0.0f);
  Root()->Insert(rocket.Get());
  // The next position 20.2 is 0.1 from this wall, inside its reach of 0.15, and the exploded
  // rocket at 20 still stands within that reach.
  Root()->Insert(Standing("map.wall", 20.1f, 20.0f, 0.3f));
  ScopedSounds::HoldPlayback();
  rocket->ComputeNextPosition();
  EXPECT_FALSE(rocket->Move());
  ASSERT_NE(rocket->GetExplosion(), nullptr);
  // Moved far away, so any restart of the burst would show as a changed x.
  FirstParticle(*rocket).position.x = -100.0f;

  CGlobalTimerTask::frameSeconds = 0.2f;
  rocket->ComputeNextPosition();
  EXPECT_TRUE(rocket->Move());
  // The move succeeds and the explosion ages by one frame even though the wall is still in reach.
  EXPECT_FLOAT_EQ(rocket->GetAge(), 0.2f);
  ExpectVec3(rocket->GetPosition(), 20.0f, 20.0f, 1.0f);
  rocket->ComputeNextPosition();
  EXPECT_TRUE(rocket->IsDead());
  EXPECT_EQ(FirstParticle(*rocket).position.x, -100.0f) << "the burst was made again";
  EXPECT_EQ(ScopedSounds::PlayingEffects(), std::vector<int>{EffectExplosion});
}

TEST_F(ProjectileTest, RocketFliesPastEnemiesTheFlagAndThePlayer)
{
  CMMSmartPtr<CRocketProjectile> rocket = Rocket(20.0f, 20.0f, 1.0f, 0.0f);
  Root()->Insert(rocket.Get());
  for (const char* kind : {"enemy", "flag", "player"})
    Root()->Insert(Standing(kind, 20.2f, 20.0f, 2.5f));
  rocket->ComputeNextPosition();

  EXPECT_TRUE(rocket->Move());
  ExpectVec3(rocket->GetPosition(), 20.2f, 20.0f, 1.0f);
  EXPECT_EQ(rocket->GetName(), "projectile.rocket");
  EXPECT_EQ(rocket->GetExplosion(), nullptr);
  EXPECT_TRUE(ScopedSounds::PlayingEffects().empty());
}

TEST_F(ProjectileTest, LaserTrailStartsAtTheShotAndItsEmitterFollowsIt)
{
  CMMSmartPtr<CLaserMGProjectile> shot = Laser(20.0f, 20.0f, 1.0f, 0.0f);
  // The trail is only made by the first DrawEffect.
  ASSERT_EQ(shot->GetTrail(), nullptr);

  shot->DrawEffect();
  const CParticleSystem* trail = shot->GetTrail();
  ASSERT_NE(trail, nullptr);
  ExpectVec3(trail->GetEmitter(), 20.0f, 20.0f, 1.0f);
  CParticleSystem& particles = const_cast<CParticleSystem&>(*trail);
  for (int i = 0; i < CParticleSystem::particleCount; ++i)
  {
    // Drawn once and stepped once from the shot's position.
    const Particle& p = particles.GetParticle(i);
    ASSERT_TRUE(p.alive) << i;
    // Each particle has taken one step of its velocity over 2000 from the emitter and lost one
    // drain from full energy.
    EXPECT_FLOAT_EQ(p.position.x, 20.0f + p.velocity.x / 2000.0f) << i;
    EXPECT_FLOAT_EQ(p.energy, 1.0f - p.drain) << i;
  }
  // Recorded to show that a moving emitter does not drag particles already in flight.
  const Vec3 inFlight = particles.GetParticle(0).position;

  shot->SetNextPosition(25.0f, 21.0f, 1.0f);
  shot->CommitMove();
  shot->DrawEffect();
  // Later draws reuse the same trail and only move its emitter, leaving particle 0 within 0.02 of
  // where it was.
  EXPECT_EQ(shot->GetTrail(), trail);
  ExpectVec3(trail->GetEmitter(), 25.0f, 21.0f, 1.0f);
  EXPECT_NEAR(particles.GetParticle(0).position.x, inFlight.x, 0.02f);
}

TEST_F(ProjectileTest, RocketDrawsNothingBeforeItExplodesAndItsBurstAfterwards)
{
  CMMSmartPtr<CRocketProjectile> rocket = Rocket(20.0f, 20.0f, 1.0f, 0.0f);
  // Before the explosion there is nothing to draw, and drawing does not make a burst.
  rocket->DrawEffect();
  EXPECT_EQ(rocket->GetExplosion(), nullptr);

  Root()->Insert(rocket.Get());
  Root()->Insert(Standing("tower", 20.2f, 20.0f, 0.3f));
  rocket->ComputeNextPosition();
  ASSERT_FALSE(rocket->Move());
  CParticleSystem& burst = const_cast<CParticleSystem&>(*rocket->GetExplosion());
  // A new burst starts its particles at the emitter where the rocket stood.
  ExpectVec3(burst.GetParticle(0).position, 20.0f, 20.0f, 1.0f);
  rocket->DrawEffect();
  rocket->DrawEffect();
  const Particle& p = burst.GetParticle(0);
  EXPECT_FLOAT_EQ(p.position.z, 1.0f + (2.0f * (p.velocity.z + 1.6f) - 0.8f) / 2000.0f);
  // Two draws move the particles but not the emitter.
  ExpectVec3(burst.GetEmitter(), 20.0f, 20.0f, 1.0f);
}
} // namespace
