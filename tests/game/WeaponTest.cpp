/*
 * Tests the three weapon kinds in a world fixture that also has the real sound manager running on
 * the dummy audio device. Each weapon fires into the world's moving objects, so the tests read the
 * shots from there. The clock is fixed to chosen ticks to test the rate limit. The shotgun's
 * scatter is rebuilt from seeds derived from the calendar second. A rocket fired point blank at a
 * wall or tower must explode once, age with each movement tick and die at 0.4 seconds. Fire checks
 * the rate and plays the effect, while Shoot only spawns projectiles.
 */
#include "Weapon.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

#include "Clock.h"
#include "MovementTask.h"
#include "Projectile.h"
#include "Random.h"
#include "SoundManager.h"
#include "TestSupport.h"
#include "TimerTask.h"
#include "support/ExpectVec3.h"
#include "game/SoundFixture.h"
#include "game/WorldFixture.h"

// Holders delete their weapons through the base.
static_assert(std::has_virtual_destructor<AWeapon>::value, "AWeapon needs a virtual destructor");

namespace
{
using CaseNames::operator<<;

// The fixture's clock starts here; the weapons are made at this tick.
const std::uint32_t madeAt = 10000;
// The shotgun test rebuilds each pellet's scatter from this value, so it has to match the calendar
// second the fixture's clock reports.
const std::time_t calendarSecond = 1000000000;

// Each test gets a fresh world and its own ScopedSounds, so the effects loaded and the channels
// playing belong to that test only.
class WeaponTest : public WorldFixture
{
protected:
  // The shooter: a player standing at (10, 10) facing (fx, fy).
  static CMMSmartPtr<VOB> Shooter(float fx, float fy, float x = 10.0f, float y = 10.0f)
  {
    // The owner is named "player", and each shot reports this name as its owner name.
    CMMSmartPtr<VOB> owner = PlaceVob("player", x, y);
    owner->SetFacingX(fx);
    owner->SetFacingY(fy);
    return owner;
  }

  // The projectiles in the world's moving objects, in the order they were fired.
  static std::vector<CProjectile*> Shots()
  {
    std::vector<CProjectile*> shots;
    // Any moving object that is not a projectile would show up here as a null pointer.
    for (const CMMSmartPtr<VMOB>& object : World().GetMovingObjects())
      shots.push_back(dynamic_cast<CProjectile*>(object.Get()));
    return shots;
  }

  ScopedSounds sounds;
};

struct WeaponKind
{
  const char* name;
  std::function<AWeapon*(VOB*)> make;
  float rate;
  float range;
  float projectileSpeed;
  const char* projectileKind;
  int effect;
  // The number of projectiles that one Fire or Shoot adds to the world.
  int shotsPerFire;
  // The last tick that is too early for the first shot.
  std::uint32_t lastRefusedTick;
};

// lastRefusedTick is madeAt plus 1000 / rate, rounded down. For LaserMG, 1000 / 3 = 333.3, so tick
// 10333 is refused and tick 10334 fires. For the rate-1 weapons, tick 11000 is refused and tick
// 11001 fires.
const WeaponKind weaponKinds[] = {
    {"LaserMG", [](VOB* o) { return new CLaserMG(o); }, 3.0f, 5.0f, 6.0f, "projectile.lasermg", EffectLaser, 1,
     madeAt + 333},
    {"LaserShotgun", [](VOB* o) { return new CLaserShotgun(o); }, 1.0f, 5.0f, 5.0f, "projectile.shotgun", EffectShotgun,
     10, madeAt + 1000},
    {"RocketLauncher", [](VOB* o) { return new CRocketLauncher(o); }, 1.0f, 3.0f, 4.0f, "projectile.rocket",
     EffectRocketLaunch, 1, madeAt + 1000},
};

class WeaponKindTest : public WeaponTest, public ::testing::WithParamInterface<WeaponKind>
{
};

TEST_P(WeaponKindTest, FiresOnlyOnceMoreThan1000OverRateMillisecondsHavePassed)
{
  const WeaponKind& c = GetParam();
  CMMSmartPtr<VOB> owner = Shooter(0.0f, 1.0f);
  std::unique_ptr<AWeapon> weapon(c.make(owner.Get()));
  EXPECT_EQ(weapon->GetRate(), c.rate);
  EXPECT_EQ(weapon->GetRange(), c.range);
  EXPECT_EQ(weapon->GetProjectileSpeed(), c.projectileSpeed);
  EXPECT_EQ(weapon->GetOwner(), owner.Get());

  // The first shot is timed from the weapon's creation at madeAt.
  CClock::FixTicks(c.lastRefusedTick);
  EXPECT_FALSE(weapon->Fire());
  EXPECT_TRUE(Shots().empty());
  EXPECT_TRUE(ScopedSounds::PlayingEffects().empty());

  CClock::FixTicks(c.lastRefusedTick + 1);
  EXPECT_TRUE(weapon->Fire());
  EXPECT_EQ(Shots().size(), static_cast<size_t>(c.shotsPerFire));
  EXPECT_EQ(ScopedSounds::PlayingEffects(), std::vector<int>{c.effect});

  // The bound now counts from this shot.
  const std::uint32_t interval = c.lastRefusedTick - madeAt;
  // Worked for LaserMG: the shot was at 10334, so 10334 + 333 = 10667 is refused and 10668 fires.
  CClock::FixTicks(c.lastRefusedTick + 1 + interval);
  EXPECT_FALSE(weapon->Fire());
  CClock::StepTicks(1);
  EXPECT_TRUE(weapon->Fire());
  EXPECT_EQ(Shots().size(), static_cast<size_t>(2 * c.shotsPerFire));
}

TEST_P(WeaponKindTest, ShotLeavesFromTheFacingAtTheWeaponsSpeedAndRange)
{
  const WeaponKind& c = GetParam();
  CMMSmartPtr<VOB> owner = Shooter(0.0f, 2.0f);
  std::unique_ptr<AWeapon> weapon(c.make(owner.Get()));
  // Shoot skips the rate check, so no tick needs fixing here. The facing (0, 2) comes out as the
  // direction (0, 1, 0).
  weapon->Shoot();
  const std::vector<CProjectile*> shots = Shots();
  ASSERT_EQ(shots.size(), static_cast<size_t>(c.shotsPerFire));
  for (CProjectile* shot : shots)
  {
    EXPECT_EQ(shot->GetName(), c.projectileKind);
    EXPECT_EQ(shot->GetOwnerName(), "player");
    ExpectVec3(shot->GetDirection(), 0.0f, 1.0f, 0.0f);
    EXPECT_EQ(shot->GetSpeed(), c.projectileSpeed);
    // A shot's lifetime is the weapon's range.
    EXPECT_EQ(shot->GetLifetime(), c.range);
    EXPECT_EQ(shot->GetAge(), 0.0f);
    EXPECT_NE(shot->GetNode(), nullptr);
  }
  // Each shot also joins the world's objects, and nothing else is in them.
  EXPECT_EQ(World().GetObjects().size(), shots.size());
  // Shooting alone makes no sound and leaves the rate alone.
  EXPECT_TRUE(ScopedSounds::PlayingEffects().empty());
}

TEST_P(WeaponKindTest, FacingWithNoGroundDirectionFiresNothing)
{
  const WeaponKind& c = GetParam();
  CMMSmartPtr<VOB> owner = Shooter(0.0f, 0.0f);
  std::unique_ptr<AWeapon> weapon(c.make(owner.Get()));
  // This tick is well past every kind's refusal bound, so only the zero facing can stop the shot.
  CClock::FixTicks(madeAt + 5000);
  EXPECT_FALSE(weapon->Fire());
  weapon->Shoot();
  EXPECT_TRUE(Shots().empty());
  EXPECT_TRUE(ScopedSounds::PlayingEffects().empty());

  // The last shot's time stayed, so a real facing fires at once.
  owner->SetFacingX(1.0f);
  // The clock has not moved. Fire succeeds anyway because the refused attempt left the last-shot
  // time at madeAt.
  EXPECT_TRUE(weapon->Fire());
}

// Each instantiated test is named after its weapon kind.
INSTANTIATE_TEST_SUITE_P(Weapons, WeaponKindTest, ::testing::ValuesIn(weaponKinds),
                         [](const ::testing::TestParamInfo<WeaponKind>& info) { return info.param.name; });

struct SpawnCase
{
  const char* name;
  float facingX;
  float facingY;
  Vec3 spawn;
  Vec3 direction;
};

// The facing is scaled so that |x| + |y| = 1, and the spawn point is 1.1 along it. Worked: (1, 1)
// becomes (0.5, 0.5) and spawns at 10 + 0.55. (-3, 1), with a sum of 4, becomes (-0.75, 0.25) and
// spawns at (10 - 0.825, 10.275). The spawn z is always 1.
const SpawnCase spawnCases[] = {
    {"DiagonalFacing", 1.0f, 1.0f, Vec3(10.55f, 10.55f, 1.0f), Vec3(0.5f, 0.5f, 0.0f)},
    {"FacingAlongYOfLengthTwo", 0.0f, 2.0f, Vec3(10.0f, 11.1f, 1.0f), Vec3(0.0f, 1.0f, 0.0f)},
    {"FacingThreeBackOneUp", -3.0f, 1.0f, Vec3(10.0f - 0.825f, 10.275f, 1.0f), Vec3(-0.75f, 0.25f, 0.0f)},
};

class WeaponSpawnTest : public WeaponTest, public ::testing::WithParamInterface<SpawnCase>
{
};

TEST_P(WeaponSpawnTest, ShotStartsOnePointOneAheadAlongTheFacingScaledToAnXYSumOfOne)
{
  const SpawnCase& c = GetParam();
  CMMSmartPtr<VOB> owner = Shooter(c.facingX, c.facingY);
  CLaserMG weapon(owner.Get());
  // Tick 10334 is one past LaserMG's refusal bound.
  CClock::FixTicks(madeAt + 334);
  ASSERT_TRUE(weapon.Fire());
  const std::vector<CProjectile*> shots = Shots();
  ASSERT_EQ(shots.size(), 1u);
  ExpectVec3(shots[0]->GetNextPosition(), c.spawn.x, c.spawn.y, c.spawn.z);
  // The position and the next position agree, so the spawn point has been committed.
  ExpectVec3(shots[0]->GetPosition(), c.spawn.x, c.spawn.y, c.spawn.z);
  ExpectVec3(shots[0]->GetDirection(), c.direction.x, c.direction.y, c.direction.z);
}

INSTANTIATE_TEST_SUITE_P(Facings, WeaponSpawnTest, ::testing::ValuesIn(spawnCases),
                         [](const ::testing::TestParamInfo<SpawnCase>& info) { return info.param.name; });

// The shot enters the tree at the object default (5, 5, 1), so its first move meets the
// neighbours there: a wall that stands right at the spawn point, in another quarter of the field,
// is not seen, and the shot flies on unbounced. The move then carries it into that quarter.
TEST_F(WeaponTest, ShotEntersTheTreeAtTheObjectDefaultAndItsFirstMoveCommitsTheSpawnPoint)
{
  // Two walls far apart turn the root into a branch, which the assertion below relies on.
  Root()->Insert(PlaceVob("map.wall", 2.0f, 2.0f));
  CMMSmartPtr<VOB> wallAtSpawn = PlaceVob("map.wall", 41.5f, 40.0f);
  wallAtSpawn->SetRadius(1.0f);
  Root()->Insert(wallAtSpawn);
  ASSERT_EQ(Root()->GetType(), NodeType::Branch);
  CMMSmartPtr<VOB> owner = Shooter(1.0f, 0.0f, 40.0f, 40.0f);
  CLaserMG weapon(owner.Get());

  weapon.Shoot();
  const std::vector<CProjectile*> shots = Shots();
  ASSERT_EQ(shots.size(), 1u);
  // 40 + 1.1 puts the shot inside the 1.0 radius of the wall at 41.5. The direction stays (1, 0,
  // 0), so no bounce happened.
  ExpectVec3(shots[0]->GetPosition(), 41.1f, 40.0f, 1.0f);
  ExpectVec3(shots[0]->GetDirection(), 1.0f, 0.0f, 0.0f);
  EXPECT_EQ(shots[0]->GetNode(), wallAtSpawn->GetNode());
  EXPECT_EQ(Root()->GetChild(0)->GetObjects().size(), 1u);
}

TEST_F(WeaponTest, ShotgunMakesTenPelletsScatteredBySeedsTwoApartFromTheCalendarSecond)
{
  CMMSmartPtr<VOB> owner = Shooter(1.0f, 1.0f);
  CLaserShotgun weapon(owner.Get());
  CClock::FixTicks(madeAt + 1001);
  ASSERT_TRUE(weapon.Fire());
  const std::vector<CProjectile*> shots = Shots();
  ASSERT_EQ(shots.size(), 10u);
  EXPECT_EQ(ScopedSounds::PlayingEffects(), std::vector<int>{EffectShotgun});
  for (int i = 0; i < 10; ++i)
  {
    SCOPED_TRACE(i);
    // Pellet i uses seed calendarSecond + 2(i + 1), so pellet 0 gets +2 and pellet 9 gets +20.
    // Each pellet takes two draws, mapped from 0..32767 onto -0.5..0.5 and added to the 0.55 spawn
    // offset.
    CRandom::Seed(static_cast<std::uint32_t>(calendarSecond + 2 * (i + 1)));
    const float jx = static_cast<float>(CRandom::Draw() / 32767.0 - 0.5);
    const float jy = static_cast<float>(CRandom::Draw() / 32767.0 - 0.5);
    ExpectVec3(shots[i]->GetPosition(), 10.0f + jx + 0.55f, 10.0f + jy + 0.55f, 1.0f);
    ExpectVec3(shots[i]->GetDirection(), 0.5f, 0.5f, 0.0f);
  }
}

TEST_F(WeaponTest, ShotgunShotsWithinOneCalendarSecondScatterAlike)
{
  CMMSmartPtr<VOB> owner = Shooter(0.0f, 1.0f);
  CLaserShotgun weapon(owner.Get());
  weapon.Shoot();
  // Moving the owner by (20, 10) should shift the second volley by exactly that amount if its
  // scatter repeats.
  owner->SetNextPosition(30.0f, 20.0f, 1.0f);
  owner->CommitMove();
  // This stray draw shows that each volley reseeds instead of carrying on the random sequence.
  CRandom::Draw();
  weapon.Shoot();
  CClock::StepCalendarSeconds(1);
  weapon.Shoot();
  const std::vector<CProjectile*> shots = Shots();
  ASSERT_EQ(shots.size(), 30u);
  int sameInTheNextSecond = 0;
  for (int i = 0; i < 10; ++i)
  {
    EXPECT_FLOAT_EQ(shots[10 + i]->GetX() - 20.0f, shots[i]->GetX()) << i;
    EXPECT_FLOAT_EQ(shots[10 + i]->GetY() - 10.0f, shots[i]->GetY()) << i;
    if (shots[20 + i]->GetX() - 20.0f == shots[i]->GetX())
      ++sameInTheNextSecond;
  }
  // In the next second the seeds change, so at least one pellet must land elsewhere.
  EXPECT_LT(sameInTheNextSecond, 10);
}

struct PointBlankCase
{
  const char* name;
  const char* targetKind;
  // The target stands on the line of fire, within reach of the spawn point (11.1, 10).
  float targetX;
  float targetRadius;
};

const PointBlankCase pointBlankCases[] = {
    {"Wall", "map.wall", 11.3f, 1.0f},
    {"Tower", "tower", 11.2f, 0.3f},
};

class RocketPointBlankTest : public WeaponTest, public ::testing::WithParamInterface<PointBlankCase>
{
protected:
  void SetUp() override
  {
    WeaponTest::SetUp();
    // Each movement tick ages a projectile by 0.1 seconds. TearDown sets the shared value back to
    // 0 so that later tests are not affected.
    CGlobalTimerTask::frameSeconds = 0.1f;
  }

  void TearDown() override
  {
    CGlobalTimerTask::frameSeconds = 0.0f;
    WeaponTest::TearDown();
  }

  // The first particle of the burst, which a new burst would put back at the emitter.
  static Particle& FirstParticle(const CRocketProjectile& rocket)
  {
    // The explosion is reached through a const pointer, so the cast is needed to move a particle.
    return const_cast<CParticleSystem*>(rocket.GetExplosion())->GetParticle(0);
  }
};

TEST_P(RocketPointBlankTest, ExplodesOnceAtItsSpawnPointAndBurnsOutAfterFourTenths)
{
  const PointBlankCase& c = GetParam();
  CMMSmartPtr<VOB> target = PlaceVob(c.targetKind, c.targetX, 10.0f);
  target->SetRadius(c.targetRadius);
  Root()->Insert(target);
  CMMSmartPtr<VOB> owner = Shooter(1.0f, 0.0f);
  CRocketLauncher weapon(owner.Get());
  CClock::FixTicks(madeAt + 1001);
  // Pausing the mixer keeps both the launch and explosion channels playing until the check at the
  // end.
  ScopedSounds::HoldPlayback();

  EXPECT_TRUE(weapon.Fire());
  const std::vector<CProjectile*> shots = Shots();
  ASSERT_EQ(shots.size(), 1u);
  const CMMSmartPtr<CRocketProjectile> rocket = dynamic_cast<CRocketProjectile*>(shots[0]);
  ASSERT_FALSE(rocket.IsNull());
  // A rocket that explodes at once already carries the explosion's name.
  EXPECT_EQ(rocket->GetName(), "projectile.explosion");
  ExpectVec3(rocket->GetPosition(), 11.1f, 10.0f, 1.0f);
  ASSERT_NE(rocket->GetExplosion(), nullptr);
  ExpectVec3(rocket->GetExplosion()->GetEmitter(), 11.1f, 10.0f, 1.0f);
  EXPECT_TRUE(rocket->GetNode()->Contains(11.1f, 10.0f));
  // This moves particle 0 far away. A restarted burst would put it back at the emitter, and the
  // check at the end would catch that.
  FirstParticle(*rocket).position.x = -100.0f;

  // The explosion stands within reach of the target in every pass, and still burns out.
  const CMMSmartPtr<CMovementTask> movement = new CMovementTask;
  // Ages 0.1, 0.2 and 0.3 leave the rocket alive; the fourth tick reaches 0.4 and kills it.
  for (int pass = 1; pass <= 3; ++pass)
  {
    movement->Tick();
    ASSERT_FALSE(rocket->IsDead()) << "pass " << pass;
    EXPECT_FLOAT_EQ(rocket->GetAge(), 0.1f * pass) << "pass " << pass;
  }
  movement->Tick();
  EXPECT_TRUE(rocket->IsDead());
  // The extra ticks show that the dead rocket leaves the moving objects without making its burst
  // again.
  for (int pass = 5; pass <= 10; ++pass)
    movement->Tick();
  EXPECT_TRUE(Shots().empty());
  EXPECT_EQ(FirstParticle(*rocket).position.x, -100.0f) << "the burst was made again";
  // Exactly one explosion and one launch are playing, listed in channel order rather than in the
  // order they started.
  EXPECT_EQ(ScopedSounds::PlayingEffects(), (std::vector<int>{EffectExplosion, EffectRocketLaunch}));
}

INSTANTIATE_TEST_SUITE_P(Targets, RocketPointBlankTest, ::testing::ValuesIn(pointBlankCases),
                         [](const ::testing::TestParamInfo<PointBlankCase>& info) { return info.param.name; });

} // namespace
