/*
 * Checks VOB and VMOB against a world and scene graph that WorldFixture builds fresh for each
 * test. The areas covered are kind tests, stepping and clamping of positions, steering with random
 * jitter, nearness to the player and the flag, aiming and firing through a weapon, and moving
 * between scene graph nodes. Random draws are pinned in the same way each time: seed CRandom, draw
 * the values the call is expected to use, then reseed with the same seed before the call. A draw
 * made afterwards and compared with the next expected value shows how many draws the call took.
 * CGlobalTimerTask::frameSeconds is static state shared between tests, so TearDown sets it back to
 * zero.
 */
#include "WorldObject.h"

#include <string>

#include <gtest/gtest.h>

#include "ModelManager.h"
#include "Random.h"
#include "TimerTask.h"
#include "Weapon.h"
#include "game/WorldFixture.h"
#include "support/ExpectVec3.h"

namespace
{
// Stands in for the real weapons, which need projectiles: a range, and a count of the requests.
class CountingWeapon : public AWeapon
{
public:
  // Sets the inherited range field, which IsPlayerInRange and AimAtEnemy use as the reach; the
  // tests below treat 5 as inclusive.
  CountingWeapon(VOB* owner, float rangeIn) : AWeapon(owner) { range = rangeIn; }
  bool Fire() override
  {
    // Counts each request, so a test can see that FireWeapon reached Fire exactly once.
    ++fireCount;
    return true;
  }
  void Shoot() override {}
  CProjectile* CreateProjectile(std::string, std::string, float, float, float) override { return nullptr; }
  void PlaySound() override {}

  int fireCount = 0;
};

// A tower as the game makes one: its weapon comes with it and goes with it.
class ArmedTower : public VOB
{
public:
  // The tower owns its weapon: it is created here with the tower as its owner and deleted in the
  // destructor, so the weapon never outlives the object it points back to.
  explicit ArmedTower(float range) : VOB("tower") { weapon = new CountingWeapon(this, range); }
  ~ArmedTower() override { delete weapon; }
  // Reports the subclass's own size, in the same way the first test checks that VOB and VMOB
  // report sizeof of their own type.
  std::uint32_t GetObjectSize() override { return sizeof(ArmedTower); }

  // The cast relies on the constructor storing a CountingWeapon in weapon.
  CountingWeapon& Weapon() { return *static_cast<CountingWeapon*>(weapon); }
};

class WorldObjectTest : public WorldFixture
{
protected:
  // frameSeconds is static, and the stepping tests set it; zeroing it before the base teardown
  // stops a later test from inheriting a frame length.
  void TearDown() override
  {
    CGlobalTimerTask::frameSeconds = 0.0f;
    WorldFixture::TearDown();
  }
};

// A VOB built without Place starts at (5, 5, 1), faces +y, and has no radius, node, weapon or
// loaded model. A VMOB's last three constructor arguments become its direction.
TEST_F(WorldObjectTest, NewObjectStandsAt551FacingUpWithNothingAttached)
{
  CMMSmartPtr<VOB> wall(new VOB("map.wall"));
  EXPECT_EQ(wall->GetName(), "map.wall");
  ExpectVec3(wall->GetPosition(), Vec3(5, 5, 1));
  ExpectVec3(wall->GetNextPosition(), Vec3(5, 5, 1));
  EXPECT_EQ(wall->GetFacingX(), 0.0f);
  EXPECT_EQ(wall->GetFacingY(), 1.0f);
  EXPECT_EQ(wall->GetFacingZ(), 0.0f);
  EXPECT_EQ(wall->GetRadius(), 0.0f);
  EXPECT_FALSE(wall->IsDead());
  EXPECT_EQ(wall->GetNode(), nullptr);
  EXPECT_EQ(wall->GetWeapon(), nullptr);
  EXPECT_FALSE(wall->GetModel()->bLoaded);
  EXPECT_EQ(wall->GetObjectSize(), sizeof(VOB));

  CMMSmartPtr<VMOB> enemy(new VMOB("enemy", 1, 2, 3));
  ExpectVec3(enemy->GetDirection(), Vec3(1, 2, 3));
  EXPECT_EQ(enemy->GetSpeed(), 0.0f);
  EXPECT_EQ(enemy->GetHealth(), 0);
  EXPECT_EQ(enemy->GetOwnerName(), "");
  EXPECT_EQ(enemy->GetObjectSize(), sizeof(VMOB));
}

TEST_F(WorldObjectTest, KindTestsMatchTheWholeNameOrItsFamily)
{
  struct Case
  {
    const char* kind;
    const char* asked;
    bool bKind;
    bool bFamily;
  };
  // IsKind needs the whole name to match exactly, with case counted, so "Enemy" does not match
  // "enemy". IsKindOf is also true when the asked name is a prefix of the object's name, so
  // "map.wall" belongs to "map.wal". A longer asked name never matches. An empty name matches an
  // empty question.
  const Case cases[] = {
      {"projectile.lasermg", "projectile.lasermg", true, true},
      {"projectile.lasermg", "projectile", false, true},
      {"projectile", "projectile.rocket", false, false},
      {"map.wall", "map.wal", false, true},
      {"map.wal", "map.wall", false, false},
      {"enemy", "Enemy", false, false},
      {"", "", true, true},
  };
  for (const Case& c : cases)
  {
    const VOB object(c.kind);
    EXPECT_EQ(object.IsKind(c.asked), c.bKind) << c.kind << " / " << c.asked;
    // The std::string overload must give the same answer as the const char* one.
    EXPECT_EQ(object.IsKind(std::string(c.asked)), c.bKind) << c.kind << " / " << c.asked;
    EXPECT_EQ(object.IsKindOf(c.asked), c.bFamily) << c.kind << " / " << c.asked;
  }
}

TEST_F(WorldObjectTest, CommitMoveCopiesAllThreeCoordinates)
{
  CMMSmartPtr<VOB> wall(new VOB("map.wall"));
  wall->SetNextPosition(7, 8, 0.5f);
  // CommitMove reports success and copies the whole next position into the position, z included.
  EXPECT_TRUE(wall->CommitMove());
  ExpectVec3(wall->GetPosition(), Vec3(7, 8, 0.5f));
}

TEST_F(WorldObjectTest, DamageIsSubtractedAndMayGoBelowZero)
{
  CMMSmartPtr<VMOB> player = PlaceVmob("player", 5, 5);
  player->SetHealth(1);
  // Health 1 minus damage 5 gives -4, so health has no floor at zero.
  player->ApplyDamage(5);
  EXPECT_EQ(player->GetHealth(), -4);
}

TEST_F(WorldObjectTest, DistanceInTheGroundPlaneLeavesHeightOut)
{
  // A 3-4-5 triangle: dx 3 and dy 4 give 5 in either order, and a point measured against itself
  // gives exactly 0.
  EXPECT_FLOAT_EQ(DistanceXY(1, 2, 4, 6), 5.0f);
  EXPECT_FLOAT_EQ(DistanceXY(4, 6, 1, 2), 5.0f);
  EXPECT_EQ(DistanceXY(3, 3, 3, 3), 0.0f);
}

struct StepCase
{
  const char* name;
  Vec3 position;
  Vec3 direction;
  float speed;
  float frameSeconds;
  Vec3 expected;
};

TEST_F(WorldObjectTest, NextPositionStepsEachAxisAndKeepsOneThatWouldLeaveTheField)
{
  // Each axis steps by direction * speed * frameSeconds. An axis whose result would reach 0 or 64
  // keeps its old value while the other axes still move. For example, x = 62 + 4*1*0.5 = 64 is
  // refused and x stays at 62, while y moves to 10 + 2*0.5 = 11 and z to 1 + 2*0.5 = 2. A step of
  // 3.9921875*0.5 lands x at 63.99609375, just inside the field. A zero frame moves nothing, and
  // an axis already on 0 that does not change stays at 0.
  const StepCase cases[] = {
      {"plain step", Vec3(10, 10, 1), Vec3(1, -2, 0), 2.0f, 0.5f, Vec3(11, 8, 1)},
      {"first frame", Vec3(10, 10, 1), Vec3(1, 1, 1), 4.0f, 0.0f, Vec3(10, 10, 1)},
      {"x would reach 64", Vec3(62, 10, 1), Vec3(4, 2, 2), 1.0f, 0.5f, Vec3(62, 11, 2)},
      {"x just short of 64", Vec3(62, 10, 1), Vec3(3.9921875f, 0, 0), 1.0f, 0.5f, Vec3(63.99609375f, 10, 1)},
      {"x would reach 0", Vec3(2, 10, 1), Vec3(-4, 2, 0), 1.0f, 0.5f, Vec3(2, 11, 1)},
      {"x just short of 0", Vec3(2, 10, 1), Vec3(-3.9921875f, 0, 0), 1.0f, 0.5f, Vec3(0.00390625f, 10, 1)},
      {"y past 64", Vec3(10, 63, 1), Vec3(0, 10, 0), 1.0f, 0.5f, Vec3(10, 63, 1)},
      {"z below 0", Vec3(10, 10, 0.5f), Vec3(1, 0, -2), 1.0f, 0.5f, Vec3(10.5f, 10, 0.5f)},
      {"position already on 0", Vec3(0, 10, 0), Vec3(0, 1, 0), 1.0f, 0.5f, Vec3(0, 10.5f, 0)},
  };
  for (const StepCase& c : cases)
  {
    SCOPED_TRACE(c.name);
    // Place commits the start position, so position and next position agree before the step.
    CMMSmartPtr<VMOB> mover = Place<VMOB>(c.position.x, c.position.y, c.position.z, std::string("enemy"), c.direction.x,
                                          c.direction.y, c.direction.z);
    mover->SetSpeed(c.speed);
    CGlobalTimerTask::frameSeconds = c.frameSeconds;
    mover->ComputeNextPosition();
    ExpectVec3(mover->GetNextPosition(), c.expected);
    // ComputeNextPosition only writes the next position; the current position waits for
    // CommitMove.
    ExpectVec3(mover->GetPosition(), c.position);
  }
}

// Uses 20000 random starts from 0.01 to 63.99 on each axis, components from -200 to 200 and speeds
// below 2. Every next coordinate must stay strictly between 0 and 64, because an axis that would
// leave the field keeps its value, which is already inside.
TEST_F(WorldObjectTest, NextPositionNeverLeavesTheOpenFieldFromInsideIt)
{
  // A fixed seed makes any failing start repeat on the next run.
  CRandom::Seed(2024);
  CGlobalTimerTask::frameSeconds = 0.25f;
  CMMSmartPtr<VMOB> mover = PlaceVmob("enemy", 1, 1);
  const auto coordinate = [] { return 0.01f + static_cast<float>(CRandom::DrawUnit()) * 63.98f; };
  const auto component = [] { return static_cast<float>(CRandom::DrawUnit() * 400.0 - 200.0); };
  for (int i = 0; i < 20000; ++i)
  {
    const Vec3 start(coordinate(), coordinate(), coordinate());
    mover->SetNextPosition(start.x, start.y, start.z);
    mover->CommitMove();
    mover->SetDirection(component(), component(), component());
    mover->SetSpeed(static_cast<float>(CRandom::DrawUnit() * 2.0));
    mover->ComputeNextPosition();
    const Vec3 next = mover->GetNextPosition();
    for (float value : {next.x, next.y, next.z})
    {
      ASSERT_GT(value, 0.0f) << "from (" << start.x << ", " << start.y << ", " << start.z << ")";
      ASSERT_LT(value, 64.0f) << "from (" << start.x << ", " << start.y << ", " << start.z << ")";
    }
  }
}

struct SteerCase
{
  const char* name;
  void (*steer)(VMOB& mover);
  double firstJitterSpan;
};

TEST_F(WorldObjectTest, SteeringJittersFacingThenDirectionAndSetsSpeed03)
{
  // The steering targets are read from the world's player slot and flag slot.
  World().SetEntity(PlaceVob("player", 20, 30), CWorld::playerSlot);
  World().SetEntity(PlaceVob("flag", 40, 12), CWorld::flagSlot);
  struct Target
  {
    SteerCase steerCase;
    float x;
    float y;
  };
  // Each steer makes two draws. The first jitters facing by u1*span - span/2: span 2 for the
  // player keeps it within ±1, and span 4 for the flag or a point keeps it within ±2. That same
  // jitter is added to both dx and dy. The second draw jitters direction by u2*4 - 2. Facing z and
  // direction z become 0, and speed becomes 0.3.
  const Target targets[] = {
      {{"player", [](VMOB& m) { m.SteerToPlayer(); }, 2.0}, 20, 30},
      {{"flag", [](VMOB& m) { m.SteerToFlag(); }, 4.0}, 40, 12},
      {{"point", [](VMOB& m) { m.SteerToPoint(3, 60); }, 4.0}, 3, 60},
  };
  for (const Target& t : targets)
  {
    SCOPED_TRACE(t.steerCase.name);
    // A direction z of 7 shows that steering replaces the whole old direction, z included.
    CMMSmartPtr<VMOB> enemy = Place<VMOB>(10, 10, 1, std::string("enemy"), 0.0f, 0.0f, 7.0f);
    CRandom::Seed(31337);
    const double u1 = CRandom::DrawUnit();
    const double u2 = CRandom::DrawUnit();
    const int third = CRandom::Draw();
    // Distinct draws give facing and direction different jitters, so swapping which draw goes
    // where would show in the results.
    ASSERT_NE(u1, u2);
    const double span = t.steerCase.firstJitterSpan;
    const double j1 = u1 * span - span / 2.0;
    const double j2 = u2 * 4.0 - 2.0;
    const float dx = t.x - 10.0f;
    const float dy = t.y - 10.0f;

    // Reseeding hands the steer the same u1 and u2 that were drawn above.
    CRandom::Seed(31337);
    t.steerCase.steer(*enemy);
    EXPECT_EQ(enemy->GetFacingX(), static_cast<float>(dx + j1));
    EXPECT_EQ(enemy->GetFacingY(), static_cast<float>(dy + j1));
    EXPECT_EQ(enemy->GetFacingZ(), 0.0f);
    ExpectVec3(enemy->GetDirection(), Vec3(static_cast<float>(dx + j2), static_cast<float>(dy + j2), 0.0f));
    EXPECT_EQ(enemy->GetSpeed(), 0.3f);
    EXPECT_EQ(CRandom::Draw(), third) << "steering draws exactly twice";
  }
}

// With empty player and flag slots, every nearness test is false and both steers leave facing,
// direction and speed untouched without drawing.
TEST_F(WorldObjectTest, WithoutPlayerOrFlagNothingIsNearAndSteeringChangesNothing)
{
  CMMSmartPtr<VMOB> enemy = Place<VMOB>(10, 10, 1, std::string("enemy"), 1.0f, 2.0f, 0.0f);
  enemy->SetSpeed(0.5f);
  CRandom::Seed(5);
  const int firstDraw = CRandom::Draw();
  CRandom::Seed(5);

  EXPECT_FALSE(enemy->IsPlayerNear());
  EXPECT_FALSE(enemy->IsPlayerInRange());
  EXPECT_FALSE(enemy->IsFlagNear());
  enemy->SteerToPlayer();
  enemy->SteerToFlag();

  EXPECT_EQ(enemy->GetFacingX(), 0.0f);
  EXPECT_EQ(enemy->GetFacingY(), 1.0f);
  ExpectVec3(enemy->GetDirection(), Vec3(1, 2, 0));
  EXPECT_EQ(enemy->GetSpeed(), 0.5f);
  EXPECT_EQ(CRandom::Draw(), firstDraw);
}

struct NearCase
{
  const char* name;
  float otherX;
  float otherY;
  bool bNear;
};

TEST_F(WorldObjectTest, PlayerIsNearUpTo65Inclusive)
{
  // The player is near at a ground-plane distance of 6.5 or less. The offsets 3.75 and 5 give
  // 6.25, which is near; 4 and 6 give about 7.21, which is not.
  const NearCase cases[] = {
      {"6.5 along x", 16.5f, 10, true},    {"6.5001 along x", 16.5001f, 10, false},
      {"6.5 along -y", 10, 3.5f, true},    {"6.5001 along -y", 10, 3.4999f, false},
      {"diagonal 6.25", 13.75f, 15, true}, {"diagonal 7.2", 14, 16, false},
      {"same spot", 10, 10, true},
  };
  for (const NearCase& c : cases)
  {
    SCOPED_TRACE(c.name);
    World().SetEntity(PlaceVob("player", c.otherX, c.otherY), CWorld::playerSlot);
    EXPECT_EQ(PlaceVmob("enemy", 10, 10)->IsPlayerNear(), c.bNear);
  }
}

TEST_F(WorldObjectTest, FlagIsNearUpTo50Inclusive)
{
  // From (5, 5) to (55, 5) is exactly 50, the inclusive limit for the flag.
  const NearCase cases[] = {{"50 along x", 55, 5, true}, {"50.01 along x", 55.01f, 5, false}};
  for (const NearCase& c : cases)
  {
    SCOPED_TRACE(c.name);
    World().SetEntity(PlaceVob("flag", c.otherX, c.otherY), CWorld::flagSlot);
    EXPECT_EQ(PlaceVmob("enemy", 5, 5)->IsFlagNear(), c.bNear);
  }
}

TEST_F(WorldObjectTest, SameCellComparesTheWholeNumberPartsOfXAndY)
{
  struct Case
  {
    float x1, y1, x2, y2;
    bool bSame;
  };
  // Two objects share a cell when the whole-number parts of x and y match. For example, 3.9 and
  // 3.1 both give 3, while y values of 5.9 and 6.0 give different cells.
  const Case cases[] = {
      {3.9f, 5.5f, 3.1f, 5.0f, true},
      {3.9f, 5.5f, 4.0f, 5.5f, false},
      {3.5f, 5.9f, 3.5f, 6.0f, false},
      {0.2f, 63.9f, 0.9f, 63.0f, true},
  };
  for (const Case& c : cases)
  {
    CMMSmartPtr<VMOB> a = PlaceVmob("projectile.lasermg", c.x1, c.y1);
    CMMSmartPtr<VMOB> b = PlaceVmob("enemy", c.x2, c.y2);
    EXPECT_EQ(a->IsInSameCell(b), c.bSame) << c.x1 << "," << c.y1 << " / " << c.x2 << "," << c.y2;
    EXPECT_EQ(b->IsInSameCell(a), c.bSame);
  }
}

// Without a weapon, the tower is never in range of the player and never aims. This holds even once
// it is in the tree with an enemy one unit away.
TEST_F(WorldObjectTest, ObjectWithoutWeaponOrNodeNeitherFiresNorAims)
{
  World().SetEntity(PlaceVob("player", 10, 10), CWorld::playerSlot);
  CMMSmartPtr<VOB> tower = PlaceVob("tower", 10, 11);
  tower->FireWeapon();
  EXPECT_FALSE(tower->IsPlayerInRange());
  EXPECT_FALSE(tower->AimAtEnemy());
  Root()->Insert(tower);
  Root()->Insert(PlaceVmob("enemy", 10, 12).Get());
  EXPECT_FALSE(tower->AimAtEnemy());
  EXPECT_EQ(tower->GetFacingX(), 0.0f);
  EXPECT_EQ(tower->GetFacingY(), 1.0f);
}

TEST_F(WorldObjectTest, PlayerIsInRangeUpToTheWeaponsRangeInclusive)
{
  // The range comes from the weapon. An empty player slot gives false; 5 along y is in range and
  // 5.001 is out.
  CMMSmartPtr<ArmedTower> tower = Place<ArmedTower>(10, 10, 0, 5.0f);
  EXPECT_FALSE(tower->IsPlayerInRange());
  const NearCase cases[] = {{"5 along y", 10, 15, true}, {"5.001 along y", 10, 15.001f, false}};
  for (const NearCase& c : cases)
  {
    SCOPED_TRACE(c.name);
    World().SetEntity(PlaceVob("player", c.otherX, c.otherY), CWorld::playerSlot);
    EXPECT_EQ(tower->IsPlayerInRange(), c.bNear);
  }
}

TEST_F(WorldObjectTest, FireWeaponAsksTheWeaponOnce)
{
  CMMSmartPtr<ArmedTower> tower = Place<ArmedTower>(10, 10, 0, 5.0f);
  tower->FireWeapon();
  EXPECT_EQ(tower->Weapon().fireCount, 1);
}

// The enemy at (16, 10) is 6 away, out of range 5, and the flag is not an enemy. The enemy at (12,
// 13) is about 3.61 away and comes first in the node's order, so it is chosen over the nearer one
// at (10, 11). Facing becomes the offset (2, 3) plus one jitter of DrawUnit*2 - 1, applied to both
// axes, and only one draw is made.
TEST_F(WorldObjectTest, TowerAimsAtTheFirstEnemyInRangeInTheNodesOrderWithOneJitter)
{
  CMMSmartPtr<ArmedTower> tower = Place<ArmedTower>(10, 10, 0, 5.0f);
  Root()->Insert(tower.Get());
  Root()->Insert(PlaceVmob("enemy", 16, 10).Get());
  Root()->Insert(PlaceVob("flag", 11, 10));
  Root()->Insert(PlaceVmob("enemy", 12, 13).Get());
  Root()->Insert(PlaceVmob("enemy", 10, 11).Get());

  CRandom::Seed(77);
  const double jitter = CRandom::DrawUnit() * 2.0 - 1.0;
  const int next = CRandom::Draw();
  CRandom::Seed(77);
  EXPECT_TRUE(tower->AimAtEnemy());
  EXPECT_EQ(tower->GetFacingX(), static_cast<float>(2.0f + jitter));
  EXPECT_EQ(tower->GetFacingY(), static_cast<float>(3.0f + jitter));
  EXPECT_EQ(CRandom::Draw(), next);
}

TEST_F(WorldObjectTest, TowerAimsAtAnEnemyUpToItsWeaponsRangeInclusive)
{
  const NearCase cases[] = {{"5 along x", 15, 10, true}, {"5.001 along x", 15.001f, 10, false}};
  for (const NearCase& c : cases)
  {
    SCOPED_TRACE(c.name);
    // Rebuilds the scene graph for each case, so the previous case's tower and enemy are no longer
    // in the tree.
    CSceneGraph::Instance().ReleaseTree();
    CSceneGraph::DestroyInstance();
    new CSceneGraph;
    CMMSmartPtr<ArmedTower> tower = Place<ArmedTower>(10, 10, 0, 5.0f);
    Root()->Insert(tower.Get());
    Root()->Insert(PlaceVmob("enemy", c.otherX, c.otherY).Get());
    EXPECT_EQ(tower->AimAtEnemy(), c.bNear);
    // Facing x is above 3 only when the tower aimed: an offset of 5 plus a jitter within ±1
    // exceeds 3, while a tower that did not aim keeps facing x at 0.
    EXPECT_EQ(tower->GetFacingX() > 3.0f, c.bNear);
  }
}

// Inserting the wall at (60, 60) splits the tree, and the assert checks that the tower is not in
// child 1. The enemy is 4 away and within range 5, yet it lies outside the tower's neighbourhood,
// so AimAtEnemy is false and makes no draw.
TEST_F(WorldObjectTest, TowerDoesNotSeeAnEnemyInRangeOutsideItsNeighbourhood)
{
  CMMSmartPtr<ArmedTower> tower = Place<ArmedTower>(30, 10, 0, 5.0f);
  Root()->Insert(tower.Get());
  Root()->Insert(PlaceVob("map.wall", 60, 60));
  Root()->Insert(PlaceVmob("enemy", 34, 10).Get());
  ASSERT_NE(tower->GetNode(), Root()->GetChild(1));

  CRandom::Seed(3);
  const int first = CRandom::Draw();
  CRandom::Seed(3);
  EXPECT_FALSE(tower->AimAtEnemy());
  EXPECT_EQ(tower->GetFacingX(), 0.0f);
  EXPECT_EQ(tower->GetFacingY(), 1.0f);
  EXPECT_EQ(CRandom::Draw(), first);
}

// Kill marks the object dead and removes it from its node's object list but keeps the node
// pointer. An object that was never inserted stays without a node.
TEST_F(WorldObjectTest, KillTakesTheObjectOutOfItsNodeAndKeepsTheNodePointer)
{
  CMMSmartPtr<VOB> wall = PlaceVob("map.wall", 8, 8);
  Root()->Insert(wall);
  ASSERT_EQ(wall->GetNode(), Root());
  wall->Kill();
  EXPECT_TRUE(wall->IsDead());
  EXPECT_TRUE(Root()->GetObjects().empty());
  EXPECT_EQ(wall->GetNode(), Root());

  CMMSmartPtr<VOB> loose = PlaceVob("map.wall", 9, 9);
  loose->Kill();
  EXPECT_TRUE(loose->IsDead());
  EXPECT_EQ(loose->GetNode(), nullptr);
}

// Without a node, Move simply commits. In the tree, the second insert at (60, 60) splits the root
// and the enemy at (10, 10) sits in child 0. Moving it to (40, 10) carries it to child 1 and
// empties child 0's list.
TEST_F(WorldObjectTest, MoveWithoutANodeCommitsAndWithANodeFollowsInTheTree)
{
  CMMSmartPtr<VMOB> loose = PlaceVmob("enemy", 10, 10);
  loose->SetNextPosition(11, 12, 1);
  EXPECT_TRUE(loose->Move());
  ExpectVec3(loose->GetPosition(), Vec3(11, 12, 1));
  EXPECT_EQ(loose->GetNode(), nullptr);

  CMMSmartPtr<VMOB> held = PlaceVmob("enemy", 10, 10);
  Root()->Insert(held.Get());
  Root()->Insert(PlaceVob("map.wall", 60, 60));
  CSceneGraphNode* lowerLeft = Root()->GetChild(0);
  ASSERT_EQ(held->GetNode(), lowerLeft);
  held->SetNextPosition(40, 10, 1);
  EXPECT_TRUE(held->Move());
  ExpectVec3(held->GetPosition(), Vec3(40, 10, 1));
  EXPECT_EQ(held->GetNode(), Root()->GetChild(1));
  EXPECT_TRUE(lowerLeft->GetObjects().empty());
}

// A model manager is created here and destroyed before the checks. The loader prints "MD2 Loaded"
// with 1 on success and 0 on failure. A missing file may print more before that line, so only the
// output's tail is compared.
TEST_F(WorldObjectTest, AcquireModelFillsTheModelAndReportsItsFrameCount)
{
  ScopedWorkDir workDir;
  new CModelManager;
  CMMSmartPtr<VOB> wall(new VOB("map.wall"));
  CMMSmartPtr<VOB> missing(new VOB("tower"));
  testing::internal::CaptureStdout();
  wall->AcquireModel("wall.hardcode");
  const std::string wallOutput = testing::internal::GetCapturedStdout();
  testing::internal::CaptureStdout();
  missing->AcquireModel("no-such-model.md2");
  const std::string missingOutput = testing::internal::GetCapturedStdout();
  CModelManager::DestroyInstance();

  EXPECT_EQ(wallOutput, "MD2 Loaded 1\n");
  EXPECT_TRUE(wall->GetModel()->bLoaded);
  EXPECT_FALSE(missing->GetModel()->bLoaded);
  ASSERT_GE(missingOutput.size(), std::string("MD2 Loaded 0\n").size());
  // 13 is the length of "MD2 Loaded 0\n".
  EXPECT_EQ(missingOutput.substr(missingOutput.size() - 13), "MD2 Loaded 0\n");
}
} // namespace
