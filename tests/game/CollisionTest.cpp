/*
 * Checks how a moving object tests its next position against neighbours in the scene graph before
 * committing it. The tests cover three stages: a bounding-circle check on radii with a 1.1 margin,
 * a GJK hull check with both hulls at their next positions, and, when hulls meet, a slide that
 * gives up the axis along which the neighbour stands further off. Every object gets the same
 * edge-1 cube model, so the case tables' numbers are cube geometry. Parameterised suites cover
 * slides, blocking kinds, the radius margin and hull gaps; single tests cover refused moves,
 * objects outside the tree and unloaded models, which are reported and never block.
 */
#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <type_traits>

#include <gtest/gtest.h>

#include "Gjk.h"
#include "WorldObject.h"
#include "TestSupport.h"
#include "game/TestModels.h"
#include "game/WorldFixture.h"

namespace
{
using CaseNames::operator<<;

// Cubes of edge 1 (half 0.5): radius 0.707 each, so the radius test lets pairs closer than 1.556
// through to the hulls.
const float cubeHalfModelUnits = 10.0f;

class CollisionTest : public WorldFixture
{
protected:
  // A cube-shaped object standing at (x, y, 1) with its next position there too.
  template <typename T = VMOB>
  CMMSmartPtr<T> Cube(const std::string& kind, float x, float y)
  {
    CMMSmartPtr<T> object;
    // if constexpr keeps the seven-argument Place from being instantiated for a VOB, which takes
    // position and kind only; object is declared first so both branches can assign it.
    if constexpr (std::is_same<T, VOB>::value)
      object = Place<T>(x, y, 1.0f, kind);
    else
      object = Place<T>(x, y, 1.0f, kind, 0.0f, 0.0f, 0.0f);
    *object->GetModel() = MakeCubeModel(store, cubeHalfModelUnits);
    return object;
  }

  CMMSmartPtr<VOB> Wall(float x, float y) { return Cube<VOB>("map.wall", x, y); }

  static void ExpectAt(const Vec3& actual, float x, float y)
  {
    EXPECT_FLOAT_EQ(actual.x, x);
    EXPECT_FLOAT_EQ(actual.y, y);
    EXPECT_FLOAT_EQ(actual.z, 1.0f);
  }

  FrameStore store;
};

struct SlideCase
{
  const char* name;
  float wallX;
  float wallY;
  bool bMoves;
  // Where the mover stands afterwards; it starts at (10, 10) heading for (10.3, 10.3).
  float endX;
  float endY;
};

// The first wall lies further off along x than along y (0.9 against 0.2 from the target), so x is
// given up and the mover ends at (10, 10.3). The fourth wall is still 0.9 off on x from (10,
// 10.3), under the edge of 1, so the move is refused. The fifth wall's centre is about 2.08 from
// the target, over 1.556. The sixth is 1.1 off on x: inside the circles but past the hulls.
const SlideCase slideCases[] = {
    {"WallMostlyToTheRightStopsXAndKeepsY", 11.2f, 10.5f, true, 10.0f, 10.3f},
    {"WallMostlyAboveStopsYAndKeepsX", 10.5f, 11.2f, true, 10.3f, 10.0f},
    {"EqualOffsetsStopBothAxes", 11.1f, 11.1f, true, 10.0f, 10.0f},
    {"StillTouchingAfterTheSlideRefusesTheMove", 10.9f, 10.0f, false, 10.0f, 10.0f},
    {"BoundingCirclesApartLetTheWholeMoveThrough", 12.0f, 11.5f, true, 10.3f, 10.3f},
    {"CirclesOverlapButHullsApartLetTheWholeMoveThrough", 11.4f, 10.3f, true, 10.3f, 10.3f},
};

class CollisionSlideTest : public CollisionTest, public ::testing::WithParamInterface<SlideCase>
{
};

TEST_P(CollisionSlideTest, PlayerMovingDiagonallyNextToAWall)
{
  const SlideCase& c = GetParam();
  CMMSmartPtr<VMOB> player = Cube("player", 10.0f, 10.0f);
  Root()->Insert(player.Get());
  Root()->Insert(Wall(c.wallX, c.wallY));
  player->SetNextPosition(10.3f, 10.3f, 1.0f);

  EXPECT_EQ(player->Move(), c.bMoves);
  ExpectAt(player->GetPosition(), c.endX, c.endY);
  // The tree is the root alone, so the mover stays in it whether or not the move is committed.
  EXPECT_EQ(player->GetNode(), Root());
}

INSTANTIATE_TEST_SUITE_P(Walls, CollisionSlideTest, ::testing::ValuesIn(slideCases),
                         [](const ::testing::TestParamInfo<SlideCase>& info) { return info.param.name; });

// A refused move keeps the position and the tree as they were, but the next position keeps the
// slide's result, (10, 10.3).
TEST_F(CollisionTest, RefusedMoveLeavesPositionAndTreeAndKeepsTheSlidNextPosition)
{
  CMMSmartPtr<VMOB> player = Cube("player", 10.0f, 10.0f);
  Root()->Insert(player.Get());
  Root()->Insert(Wall(10.9f, 10.0f));
  player->SetNextPosition(10.3f, 10.3f, 1.0f);

  EXPECT_FALSE(player->Move());
  ExpectAt(player->GetPosition(), 10.0f, 10.0f);
  ExpectAt(player->GetNextPosition(), 10.0f, 10.3f);
  EXPECT_EQ(Root()->GetObjects().size(), 2u);
}

// The second wall would slide the refused move further back, had it been asked.
TEST_F(CollisionTest, FirstBlockingNeighbourEndsTheTestsAndTheLaterOnesAreNotAsked)
{
  CMMSmartPtr<VMOB> player = Cube("player", 10.0f, 10.0f);
  Root()->Insert(player.Get());
  Root()->Insert(Wall(10.9f, 10.0f));
  Root()->Insert(Wall(10.0f, 11.2f));
  player->SetNextPosition(10.3f, 10.3f, 1.0f);

  EXPECT_FALSE(player->Move());
  ExpectAt(player->GetPosition(), 10.0f, 10.0f);
  // Only the first wall's slide shows: the next position is the same as with that wall alone.
  ExpectAt(player->GetNextPosition(), 10.0f, 10.3f);
}

// The enemy stands mostly to the right of where the player goes, but is about to step above it:
// the slide reads where the enemy stands, while the hulls meet where both are about to be.
TEST_F(CollisionTest, SlideTakesTheAxisFromWhereAMovingNeighbourStandsNotWhereItGoes)
{
  CMMSmartPtr<VMOB> player = Cube("player", 10.0f, 10.0f);
  CMMSmartPtr<VMOB> enemy = Cube("enemy", 11.2f, 10.5f);
  enemy->SetNextPosition(11.05f, 11.2f, 1.0f);
  Root()->Insert(player.Get());
  Root()->Insert(enemy.Get());
  player->SetNextPosition(10.3f, 10.3f, 1.0f);

  // At the target, the hulls meet the enemy's next position, 0.75 and 0.9 away. The enemy stands
  // 0.9 off on x and 0.2 on y, so x is given up. At (10, 10.3) the player is 1.05 clear of the
  // enemy's next position on x.
  EXPECT_TRUE(player->Move());
  ExpectAt(player->GetPosition(), 10.0f, 10.3f);
}

struct KindCase
{
  const char* name;
  const char* mover;
  const char* other;
  bool bBlocks;
};

// Walls block both kinds and an enemy blocks the player, but an enemy passes another enemy and the
// player, and the player passes towers, flags, projectiles and ground.
const KindCase kindCases[] = {
    {"PlayerIntoWall", "player", "map.wall", true},
    {"PlayerIntoEnemy", "player", "enemy", true},
    {"EnemyIntoWall", "enemy", "map.wall", true},
    {"EnemyIntoEnemy", "enemy", "enemy", false},
    {"EnemyIntoPlayer", "enemy", "player", false},
    {"PlayerIntoTower", "player", "tower", false},
    {"PlayerIntoFlag", "player", "flag", false},
    {"PlayerIntoProjectile", "player", "projectile.lasermg", false},
    {"PlayerIntoGround", "player", "map.ground", false},
};

class CollisionKindTest : public CollisionTest, public ::testing::WithParamInterface<KindCase>
{
};

// The other object stands right on the mover's next position, and the mover's own position
// already overlaps it, so a slide cannot help: only the kinds decide.
TEST_P(CollisionKindTest, OnlyWallsAndEnemiesOfAnotherKindBlock)
{
  const KindCase& c = GetParam();
  CMMSmartPtr<VMOB> mover = Cube(c.mover, 10.0f, 10.0f);
  CMMSmartPtr<VOB> other = Cube<VOB>(c.other, 10.2f, 10.0f);
  mover->SetNextPosition(10.2f, 10.0f, 1.0f);

  EXPECT_EQ(mover->Collide(other), c.bBlocks);
  if (!c.bBlocks)
    ExpectAt(mover->GetNextPosition(), 10.2f, 10.0f);

  Root()->Insert(mover.Get());
  Root()->Insert(other);
  // The next position is set again because a blocking Collide may have slid it.
  mover->SetNextPosition(10.2f, 10.0f, 1.0f);
  EXPECT_EQ(mover->Move(), !c.bBlocks);
}

INSTANTIATE_TEST_SUITE_P(Kinds, CollisionKindTest, ::testing::ValuesIn(kindCases),
                         [](const ::testing::TestParamInfo<KindCase>& info) { return info.param.name; });

TEST_F(CollisionTest, FlagMovesThroughAWallWithoutAnyTest)
{
  CMMSmartPtr<VMOB> flag = Cube("flag", 10.0f, 10.0f);
  // With the flag's model unloaded, any pair test would print the radius message seen in the
  // unloaded-model test, so empty output shows none was made.
  flag->GetModel()->bLoaded = false;
  Root()->Insert(flag.Get());
  Root()->Insert(Wall(10.5f, 10.0f));
  flag->SetNextPosition(10.5f, 10.0f, 1.0f);

  testing::internal::CaptureStdout();
  EXPECT_TRUE(flag->Move());
  // An unloaded model would have been reported had anyone tested the pair.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  ExpectAt(flag->GetPosition(), 10.5f, 10.0f);
}

TEST_F(CollisionTest, ObjectOutsideTheTreeCommitsWithoutATest)
{
  CMMSmartPtr<VMOB> player = Cube("player", 10.0f, 10.0f);
  Root()->Insert(Wall(10.5f, 10.0f));
  player->SetNextPosition(10.5f, 10.0f, 1.0f);

  EXPECT_TRUE(player->Move());
  ExpectAt(player->GetPosition(), 10.5f, 10.0f);
  // Without a node there are no neighbours: the move commits and the object stays outside the
  // tree.
  EXPECT_EQ(player->GetNode(), nullptr);
}

TEST_F(CollisionTest, UnloadedModelIsReportedAndDoesNotBlock)
{
  CMMSmartPtr<VMOB> player = Cube("player", 10.0f, 10.0f);
  player->GetModel()->bLoaded = false;
  Root()->Insert(player.Get());
  Root()->Insert(Wall(10.5f, 10.0f));
  player->SetNextPosition(10.4f, 10.0f, 1.0f);

  testing::internal::CaptureStdout();
  EXPECT_TRUE(player->Move());
  // The message names the mover, then the other object, and the unloaded pair lets the move
  // through.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "can't check radius between player and map.wall\n");
  ExpectAt(player->GetPosition(), 10.4f, 10.0f);

  // A wall placed without a cube model is reported the same way even with the mover's model
  // loaded, so either side can trigger the message; its hulls never touch.
  CMMSmartPtr<VOB> bareWall = Place<VOB>(10.4f, 10.0f, 1.0f, "map.wall");
  player->GetModel()->bLoaded = true;
  testing::internal::CaptureStdout();
  EXPECT_FALSE(player->CheckRadius(bareWall));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "can't check radius between player and map.wall\n");
  EXPECT_FALSE(player->CheckHulls(bareWall));
}

struct RadiusCase
{
  const char* name;
  // The other object's position; the mover's next position is (10, 5, 1).
  float otherX;
  float otherY;
  float otherZ;
  bool bOverlap;
};

// Radii 4 and 6: their sum times 1.1 is exactly 11 in float.
const RadiusCase radiusCases[] = {
    {"ExactlyElevenTenthsOfTheRadiiApartIsNotAnOverlap", 21.0f, 5.0f, 1.0f, false},
    {"OneStepInsideOverlaps", std::nextafter(21.0f, 0.0f), 5.0f, 1.0f, true},
    {"DiagonalInsideOverlaps", 16.0f, 13.0f, 1.0f, true},
    {"DiagonalJustOutside", 16.6f, 13.8f, 1.0f, false},
    {"HeightPlaysNoPart", 20.0f, 5.0f, 60.0f, true},
};

class CollisionRadiusTest : public CollisionTest, public ::testing::WithParamInterface<RadiusCase>
{
};

TEST_P(CollisionRadiusTest, BoundingCirclesAtTheNextPositionOverlapByTheMargin)
{
  const RadiusCase& c = GetParam();
  CMMSmartPtr<VMOB> mover = Cube("player", 50.0f, 50.0f);
  // The mover stands at (50, 50), but only its next position, (10, 5), is measured; the radius set
  // here replaces the cube's 0.707.
  mover->GetModel()->radius = 4.0;
  mover->SetNextPosition(10.0f, 5.0f, 1.0f);
  CMMSmartPtr<VOB> other = Place<VOB>(c.otherX, c.otherY, c.otherZ, "map.wall");
  *other->GetModel() = MakeCubeModel(store, cubeHalfModelUnits);
  other->GetModel()->radius = 6.0;
  // Only the other's position counts, not its next position.
  other->SetNextPosition(10.0f, 5.0f, 1.0f);

  // In order, the cases are: 11 away, no overlap since the test is strict; one float step inside;
  // 10 on the diagonal (6, 8); 11 on (6.6, 8.8) in exact arithmetic; and z 60, which still
  // overlaps at 10 in the plane.
  EXPECT_EQ(mover->CheckRadius(other), c.bOverlap);
}

INSTANTIATE_TEST_SUITE_P(Distances, CollisionRadiusTest, ::testing::ValuesIn(radiusCases),
                         [](const ::testing::TestParamInfo<RadiusCase>& info) { return info.param.name; });

// The gap between two unit cubes centred at a and b: no GJK involved.
double CubeGap(const Vec3& a, const Vec3& b)
{
  // Each axis's distance beyond the cube edge is clamped at 0 and the three are combined as a
  // length: (2.1, 2.1, 1) from (1, 1, 1) gives 0.1 and 0.1, about 0.141.
  const double gx = std::max(0.0, std::fabs(static_cast<double>(a.x) - b.x) - 1.0);
  const double gy = std::max(0.0, std::fabs(static_cast<double>(a.y) - b.y) - 1.0);
  const double gz = std::max(0.0, std::fabs(static_cast<double>(a.z) - b.z) - 1.0);
  return std::sqrt(gx * gx + gy * gy + gz * gz);
}

struct HullCase
{
  const char* name;
  // The mover's next position is (1, 1, 1); the other's next position is this.
  Vec3 other;
};

// Gaps run from 0 for overlap and face or edge contact, through about 5e-6 and 2e-5 for the near
// faces, 0.0173 corner to corner, 0.141 diagonally and 0.3 above, to 0.5 along x.
const HullCase hullCases[] = {
    {"ApartAlongX", Vec3(2.5f, 1.0f, 1.0f)},
    {"TouchingAtAFace", Vec3(2.0f, 1.0f, 1.0f)},
    {"FaceGapUnderTheThreshold", Vec3(2.000005f, 1.0f, 1.0f)},
    {"FaceGapOverTheThreshold", Vec3(2.00002f, 1.0f, 1.0f)},
    {"Overlapping", Vec3(1.6f, 1.3f, 1.2f)},
    {"DiagonalApart", Vec3(2.1f, 2.1f, 1.0f)},
    {"DiagonalTouchingAtAnEdge", Vec3(2.0f, 2.0f, 1.0f)},
    {"CornerToCornerApart", Vec3(2.01f, 2.01f, 2.01f)},
    {"Above", Vec3(1.0f, 1.0f, 2.3f)},
};

class CollisionHullTest : public CollisionTest, public ::testing::WithParamInterface<HullCase>
{
};

TEST_P(CollisionHullTest, HullsAtTheNextPositionsTouchWhenTheirGapIsUnderTheThreshold)
{
  const HullCase& c = GetParam();
  // Both stand far apart: only the next positions place the hulls.
  CMMSmartPtr<VMOB> mover = Cube("player", 30.0f, 30.0f);
  CMMSmartPtr<VOB> other = Wall(50.0f, 50.0f);
  mover->SetNextPosition(1.0f, 1.0f, 1.0f);
  other->SetNextPosition(c.other.x, c.other.y, c.other.z);
  const double gap = CubeGap(Vec3(1.0f, 1.0f, 1.0f), c.other);

  // The expected result comes from CubeGap rather than the table, so a case needs only a position.
  EXPECT_EQ(mover->CheckHulls(other), gap < GjkTouchDistance) << "gap " << gap;
  // The check leaves each hull translated to its own object's next position on every axis.
  for (int axis = 0; axis < 3; ++axis)
    EXPECT_EQ(other->GetModel()->GetHull()->translation[axis], (axis == 0   ? c.other.x
                                                                : axis == 1 ? c.other.y
                                                                            : c.other.z));
  EXPECT_EQ(mover->GetModel()->GetHull()->translation[0], 1.0);
}

INSTANTIATE_TEST_SUITE_P(Placements, CollisionHullTest, ::testing::ValuesIn(hullCases),
                         [](const ::testing::TestParamInfo<HullCase>& info) { return info.param.name; });

TEST_F(CollisionTest, HullsOfAnUnloadedModelNeverTouchAndAreNotPlaced)
{
  CMMSmartPtr<VMOB> mover = Cube("player", 10.0f, 10.0f);
  CMMSmartPtr<VOB> other = Wall(10.0f, 10.0f);
  mover->SetNextPosition(10.0f, 10.0f, 1.0f);
  EXPECT_TRUE(mover->CheckHulls(other));

  mover->GetModel()->bLoaded = false;
  mover->SetNextPosition(20.0f, 20.0f, 1.0f);
  EXPECT_FALSE(mover->PlaceHull());
  // The earlier check put the hull at 10; with the model unloaded, PlaceHull fails and leaves it
  // there, and the pair never touches from either side.
  EXPECT_EQ(mover->GetModel()->GetHull()->translation[0], 10.0);
  EXPECT_FALSE(mover->CheckHulls(other));

  mover->GetModel()->bLoaded = true;
  other->GetModel()->bLoaded = false;
  EXPECT_FALSE(mover->CheckHulls(other));
}
} // namespace
