/*
 * Tests the GJK code on axis-aligned boxes and checks each result against a per-axis gap worked
 * out without GJK. A box becomes an eight-corner hull with a separate translation for the query
 * interface (GjkQueryDistance, GjkIntersect), or a placed corner array for GjkDistance; both use
 * the same corner order. Beyond whole queries it checks the support functions, the subset tables,
 * the sub-distance step and its backup, non-finite input, the iteration cap, the four-point case,
 * and the deaths on out-of-range hulls and simplices. A gap below GjkTouchDistance counts as
 * touching.
 */
#include "Gjk.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TestSupport.h"

namespace
{
using CaseNames::operator<<;

// min and max are corners relative to at, the box's placement, so the placed box spans min + at to
// max + at.
struct Box
{
  double min[3];
  double max[3];
  double at[3];
};

// The hull's corner order: for each corner, whether x, y and z take the box's maximum.
const bool cornerTakesMax[8][3] = {{false, true, true},  {false, true, false}, {true, true, false},
                                   {true, true, true},   {false, false, true}, {false, false, false},
                                   {true, false, false}, {true, false, true}};

std::unique_ptr<ConvexHull> MakeHull(const Box& box)
{
  // The hull keeps the unplaced corners and stores the placement separately, along with its
  // negation.
  auto hull = std::make_unique<ConvexHull>();
  hull->vertexCount = 8;
  for (int k = 0; k < 8; ++k)
    for (int axis = 0; axis < 3; ++axis)
      hull->vertices[k][axis] = cornerTakesMax[k][axis] ? box.max[axis] : box.min[axis];
  for (int axis = 0; axis < 3; ++axis)
  {
    hull->translation[axis] = box.at[axis];
    hull->negTranslation[axis] = -box.at[axis];
  }
  return hull;
}

// The box's corners where it stands, in the hull's order.
std::vector<std::array<double, 3>> PlacedCorners(const Box& box)
{
  std::vector<std::array<double, 3>> corners(8);
  for (int k = 0; k < 8; ++k)
    for (int axis = 0; axis < 3; ++axis)
      corners[k][axis] = (cornerTakesMax[k][axis] ? box.max[axis] : box.min[axis]) + box.at[axis];
  return corners;
}

// The gap between two placed boxes, axis by axis: no GJK involved.
double BoxGap(const Box& a, const Box& b)
{
  double squared = 0.0;
  for (int axis = 0; axis < 3; ++axis)
  {
    // On each axis, low − high is positive only when the two placed intervals are apart: the
    // player at x 10 spans 9.75 to 10.25 and Wall(11.75) spans 11.25 to 12.25, giving a gap of 1.
    // The per-axis gaps combine as a Euclidean length, which is the distance between two
    // axis-aligned boxes.
    const double low = std::max(a.min[axis] + a.at[axis], b.min[axis] + b.at[axis]);
    const double high = std::min(a.max[axis] + a.at[axis], b.max[axis] + b.at[axis]);
    const double gap = std::max(0.0, low - high);
    squared += gap * gap;
  }
  return std::sqrt(squared);
}

double Length(const double v[3])
{
  return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
}

GjkQuery MakeQuery(ConvexHull* a, ConvexHull* b)
{
  GjkQuery query = {};
  query.hullA = a;
  query.hullB = b;
  return query;
}

GjkOutcome RunDistance(const Box& a, const Box& b, double v[3], std::int32_t* size)
{
  const auto cornersA = PlacedCorners(a);
  const auto cornersB = PlacedCorners(b);
  // pairs and weights are filled by GjkDistance but not checked here; size starts at 0 so the
  // search begins with an empty simplex.
  std::int32_t pairs[4][2];
  double weights[4];
  *size = 0;
  return GjkDistance(reinterpret_cast<const double(*)[3]>(cornersA.data()), 8,
                     reinterpret_cast<const double(*)[3]>(cornersB.data()), 8, pairs, size, weights, v);
}

bool InsideBox(const Box& box, const double point[3], const double offset[3])
{
  const double slack = 1e-9;
  for (int axis = 0; axis < 3; ++axis)
  {
    // offset carries a point given relative to hull A into the field; witnesses are relative to A,
    // so both boxes' checks add A's placement.
    const double p = point[axis] + offset[axis];
    if (p < box.min[axis] + box.at[axis] - slack || p > box.max[axis] + box.at[axis] + slack)
      return false;
  }
  return true;
}

Box Player(double x, double y)
{
  // A 0.5 by 0.5 footprint, 1.8 tall, standing on the ground at (x, y).
  return {{-0.25, -0.25, 0.0}, {0.25, 0.25, 1.8}, {x, y, 0.0}};
}

// Most placements are around this one.
const Box player = Player(10.0, 20.0);

Box Wall(double x, double y, double z)
{
  // A unit cube centred on (x, y), its bottom at z.
  return {{-0.5, -0.5, 0.0}, {0.5, 0.5, 1.0}, {x, y, z}};
}

struct Placement
{
  const char* name;
  Box mover;
  Box other;
  bool bTouching;
};

// The threshold rows put the gap on either side of GjkTouchDistance: face gaps 0.9e-5 and 1.1e-5,
// diagonal gaps 0.7e-5·√2 ≈ 0.990e-5 and 0.72e-5·√2 ≈ 1.018e-5. Every row's flag is checked
// against BoxGap before GJK runs, so the table holds only if GjkTouchDistance lies in that narrow
// range.
const Placement placements[] = {
    {"ApartAlongX", player, Wall(11.75, 20.0, 0.0), false},
    {"ApartAlongNegativeY", player, Wall(10.0, 18.5, 0.0), false},
    {"ApartAbove", player, Wall(10.0, 20.0, 2.0), false},
    {"TouchingAtAFace", player, Wall(10.75, 20.0, 0.0), true},
    {"TouchingAtAFaceFromBelowY", player, Wall(10.3, 19.25, 0.0), true},
    {"TouchingAtAnEdge", player, Wall(10.75, 20.75, 0.0), true},
    {"TouchingAtACorner", player, Wall(9.25, 20.75, 1.8), true},
    {"Overlapping", player, Wall(10.5, 20.2, 0.0), true},
    {"ContainedInABigBox", player, {{-3.0, -3.0, -1.0}, {3.0, 3.0, 4.0}, {10.5, 19.0, 0.0}}, true},
    {"DiagonalInThePlane", player, Wall(11.25, 21.25, 0.0), false},
    {"DiagonalBehindTheCorner", player, Wall(8.5, 18.0, 0.0), false},
    {"CornerToCornerInSpace", player, Wall(11.25, 21.25, 2.3), false},
    {"EdgeOverTheTop", player, Wall(11.25, 20.0, 2.3), false},
    {"FaceGapJustUnderTheThreshold", player, Wall(10.75 + 0.9e-5, 20.0, 0.0), true},
    {"FaceGapJustOverTheThreshold", player, Wall(10.75 + 1.1e-5, 20.0, 0.0), false},
    {"DiagonalGapJustUnderTheThreshold", player, Wall(10.75 + 0.7e-5, 20.75 + 0.7e-5, 0.0), true},
    {"DiagonalGapJustOverTheThreshold", player, Wall(10.75 + 0.72e-5, 20.75 + 0.72e-5, 0.0), false},
    {"FarSideOfTheField", Player(62.3, 61.5), Wall(63.4, 62.2, 0.0), false},
};

class GjkPlacementTest : public ::testing::TestWithParam<Placement>
{
};

TEST_P(GjkPlacementTest, AgreesWithTheAxisGapOfTheBoxes)
{
  const Placement& placement = GetParam();
  const Box& a = placement.mover;
  const double gap = BoxGap(a, placement.other);
  ASSERT_EQ(gap < GjkTouchDistance, placement.bTouching) << "the table itself, gap " << gap;

  double v[3];
  std::int32_t size = 0;
  // GjkDistance must converge, and the length of its separating vector must equal the exact gap,
  // which is 0 for touching pairs.
  EXPECT_EQ(RunDistance(a, placement.other, v, &size), GjkOutcome::Converged);
  EXPECT_NEAR(Length(v), gap, 1e-9);

  auto hullA = MakeHull(a);
  auto hullB = MakeHull(placement.other);
  GjkQuery query = MakeQuery(hullA.get(), hullB.get());
  EXPECT_EQ(GjkIntersect(&query), placement.bTouching ? 1 : 0);
  // GjkIntersect returns 1 for touching pairs and then marks the witnesses invalid; apart pairs
  // get valid witnesses.
  EXPECT_EQ(query.witnessValid, placement.bTouching ? 0 : 1);
  if (placement.bTouching)
    return;
  double between[3];
  for (int axis = 0; axis < 3; ++axis)
    between[axis] = query.witnessB[axis] - query.witnessA[axis];
  // The witnesses must be a gap apart and each must lie on its own box.
  EXPECT_NEAR(Length(between), gap, 1e-9);
  EXPECT_TRUE(InsideBox(a, query.witnessA, a.at));
  EXPECT_TRUE(InsideBox(placement.other, query.witnessB, a.at));
}

INSTANTIATE_TEST_SUITE_P(Boxes, GjkPlacementTest, ::testing::ValuesIn(placements),
                         [](const ::testing::TestParamInfo<Placement>& info) { return info.param.name; });

TEST(GjkTest, ManyPlacementsOnTheFieldAgreeWithTheAxisGap)
{
  // A fixed seed makes the same 5000 placements every run.
  std::mt19937 random(11);
  std::uniform_real_distribution<double> where(0.0, 64.0);
  // Offsets up to 1.6 keep the wall near enough to cover overlaps, touches and small gaps, with
  // player half-widths from 0.1 to 0.7.
  std::uniform_real_distribution<double> offset(-1.6, 1.6);
  std::uniform_real_distribution<double> half(0.1, 0.7);
  for (int i = 0; i < 5000; ++i)
  {
    Box a = {
        {-half(random), -half(random), 0.0}, {half(random), half(random), 1.8}, {where(random), where(random), 0.0}};
    // Every fourth wall is raised or lowered by offset + 1, between −0.6 and 2.6, to add vertical
    // gaps and overlaps.
    Box b = Wall(a.at[0] + offset(random), a.at[1] + offset(random), i % 4 == 0 ? offset(random) + 1.0 : 0.0);
    const double gap = BoxGap(a, b);
    auto hullA = MakeHull(a);
    auto hullB = MakeHull(b);
    GjkQuery query = MakeQuery(hullA.get(), hullB.get());
    // GjkQueryDistance returns 0 for a touching pair and 1 for an apart one.
    ASSERT_EQ(GjkQueryDistance(&query), gap < GjkTouchDistance ? 0 : 1) << "placement " << i << ", gap " << gap;
    double v[3];
    std::int32_t size = 0;
    RunDistance(a, b, v, &size);
    ASSERT_NEAR(Length(v), gap, 1e-9) << "placement " << i;
  }
}

TEST(GjkTest, WitnessesOfACornerPairAreTheTwoCornersRelativeToHullA)
{
  auto hullA = MakeHull(player);
  auto hullB = MakeHull(Wall(11.25, 21.25, 2.3));
  GjkQuery query = MakeQuery(hullA.get(), hullB.get());
  ASSERT_EQ(GjkQueryDistance(&query), 1);
  const double expectedA[3] = {0.25, 0.25, 1.8};
  // B's nearest corner is at (10.75, 20.75, 2.3) in the field, which is (0.75, 0.75, 2.3) relative
  // to A at (10, 20, 0); A's is its top +x +y corner.
  const double expectedB[3] = {0.75, 0.75, 2.3};
  for (int axis = 0; axis < 3; ++axis)
  {
    EXPECT_NEAR(query.witnessA[axis], expectedA[axis], 1e-12) << "axis " << axis;
    EXPECT_NEAR(query.witnessB[axis], expectedB[axis], 1e-12) << "axis " << axis;
  }
}

TEST(GjkTest, WitnessesOfAFacePairLieOppositeEachOther)
{
  auto hullA = MakeHull(player);
  auto hullB = MakeHull(Wall(11.75, 20.0, 0.0));
  GjkQuery query = MakeQuery(hullA.get(), hullB.get());
  ASSERT_EQ(GjkQueryDistance(&query), 1);
  EXPECT_NEAR(query.witnessA[0], 0.25, 1e-12);
  // A's +x face is at 0.25 and B's −x face is at 11.25 − 10 = 1.25; the other two coordinates may
  // be any shared point, so they only need to agree.
  EXPECT_NEAR(query.witnessB[0], 1.25, 1e-12);
  EXPECT_NEAR(query.witnessB[1], query.witnessA[1], 1e-12);
  EXPECT_NEAR(query.witnessB[2], query.witnessA[2], 1e-12);
}

TEST(GjkTest, AGivenSimplexStartsTheNextQuery)
{
  auto hullA = MakeHull(player);
  auto hullB = MakeHull(Wall(11.25, 21.25, 2.3));
  GjkQuery first = MakeQuery(hullA.get(), hullB.get());
  ASSERT_EQ(GjkQueryDistance(&first), 1);
  // The copy carries the finished simplex into the second call, which must reach the same
  // separating vector.
  GjkQuery again = first;
  ASSERT_EQ(GjkQueryDistance(&again), 1);
  for (int axis = 0; axis < 3; ++axis)
    EXPECT_NEAR(again.witnessB[axis] - again.witnessA[axis], first.witnessB[axis] - first.witnessA[axis], 1e-12);
}

struct SupportCase
{
  const char* name;
  std::vector<std::array<double, 3>> points;
  double direction[3];
  int index;
  float value;
};

// index is the point whose dot product with the direction is largest, and value is that product as
// a float. Ties keep the earlier point: in the second row points 1 and 2 both give 1, so 1 wins.
// In NegativeDirection, (0, −2, 0) gives 2.
const SupportCase supportCases[] = {
    {"TieKeepsTheFirstPoint", {{1, 0, 0}, {0, 1, 0}, {1, 0, 0}}, {1, 1, 0}, 0, 1.0f},
    {"TieAfterALowerStartKeepsTheEarlierOfTheTwo", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {1, 1, 0}, 1, 1.0f},
    {"StrictlyGreaterReplaces", {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, {1, 0, 0}, 2, 2.0f},
    {"AllEqualKeepsPointZero", {{5, 0, 0}, {5, 1, 0}, {5, 2, 0}}, {1, 0, 0}, 0, 5.0f},
    {"NegativeDirection", {{0, 3, 0}, {0, -2, 0}, {0, 1, 0}}, {0, -1, 0}, 1, 2.0f},
    {"ValueComesRoundedToFloat", {{0.1, 0, 0}}, {1, 0, 0}, 0, 0.1f},
};

class GjkSupportTest : public ::testing::TestWithParam<SupportCase>
{
};

TEST_P(GjkSupportTest, PicksTheLargestProductAndTheEarliestOnTies)
{
  const SupportCase& c = GetParam();
  int index = -1;
  double point[3];
  const float value = GjkSupport(reinterpret_cast<const double(*)[3]>(c.points.data()),
                                 static_cast<int>(c.points.size()), c.direction, &index, point);
  EXPECT_EQ(index, c.index);
  EXPECT_EQ(value, c.value);
  for (int axis = 0; axis < 3; ++axis)
    EXPECT_EQ(point[axis], c.points[c.index][axis]);
}

INSTANTIATE_TEST_SUITE_P(Points, GjkSupportTest, ::testing::ValuesIn(supportCases),
                         [](const ::testing::TestParamInfo<SupportCase>& info) { return info.param.name; });

TEST(GjkTest, MinkowskiSupportAddsBothSupportsAndPairsTheirPoints)
{
  const double a[3][3] = {{0, 0, 0}, {2, 1, 0}, {2, -1, 0}};
  const double b[3][3] = {{5, 0, 0}, {4, 0, 0}, {6, 0, 0}};
  const double d[3] = {1, 0, 0};
  double w[3];
  std::int32_t pair[2];
  // A's best along +x is point 1 (tied with 2); B's best along -x is point 1.
  EXPECT_EQ(GjkMinkowskiSupport(a, 3, b, 3, d, w, pair), 2.0f + -4.0f);
  EXPECT_EQ(pair[0], 1);
  EXPECT_EQ(pair[1], 1);
  // w is A's point minus B's: (2, 1, 0) − (4, 0, 0) = (−2, 1, 0), and the value adds A's product 2
  // to B's −4 along −x.
  EXPECT_EQ(w[0], -2.0);
  EXPECT_EQ(w[1], 1.0);
  EXPECT_EQ(w[2], 0.0);
}

std::vector<std::vector<int>> MembersOf(const GjkSubsetTable& table)
{
  // Turns the table's fixed arrays into lists of point indices, one per subset, in table order.
  std::vector<std::vector<int>> subsets;
  for (int s = 0; s < table.subsetCount; ++s)
    subsets.emplace_back(table.members[s], table.members[s] + table.memberCount[s]);
  return subsets;
}

TEST(GjkSubsetTableTest, ThreePointsGoBySizeThenLexicographically)
{
  const GjkSubsetTable& table = GjkSubsetTableFor(3);
  // A subset's index is its position in this list, so {0, 1} is 3 and {0, 1, 2} is 6.
  const std::vector<std::vector<int>> expected = {{0}, {1}, {2}, {0, 1}, {0, 2}, {1, 2}, {0, 1, 2}};
  EXPECT_EQ(MembersOf(table), expected);
  // {0}: adding 1 makes {0,1} (3), adding 2 makes {0,2} (4); {1,2}: adding 0 makes {0,1,2} (6).
  ASSERT_EQ(table.outsideCount[0], 2);
  EXPECT_EQ(table.outside[0][0], 1);
  EXPECT_EQ(table.grown[0][0], 3);
  EXPECT_EQ(table.outside[0][1], 2);
  EXPECT_EQ(table.grown[0][1], 4);
  ASSERT_EQ(table.outsideCount[5], 1);
  EXPECT_EQ(table.outside[5][0], 0);
  EXPECT_EQ(table.grown[5][0], 6);
  EXPECT_EQ(table.outsideCount[6], 0);
}

TEST(GjkSubsetTableTest, EveryTableFollowsTheRule)
{
  for (int n = 2; n <= 4; ++n)
  {
    const GjkSubsetTable& table = GjkSubsetTableFor(n);
    const auto subsets = MembersOf(table);
    // The table lists every nonempty subset, 2^n − 1 of them; for each one, outside holds the
    // missing points in ascending order and grown gives the index of the subset with that point
    // added.
    ASSERT_EQ(table.subsetCount, (1 << n) - 1) << "n = " << n;
    for (int s = 0; s < table.subsetCount; ++s)
    {
      EXPECT_TRUE(std::is_sorted(subsets[s].begin(), subsets[s].end())) << "n = " << n << ", subset " << s;
      if (s > 0)
      {
        const bool bBigger = subsets[s].size() > subsets[s - 1].size();
        const bool bSameSizeLater = subsets[s].size() == subsets[s - 1].size() && subsets[s - 1] < subsets[s];
        EXPECT_TRUE(bBigger || bSameSizeLater) << "n = " << n << ", subset " << s;
      }
      std::vector<int> outside;
      for (int k = 0; k < n; ++k)
        if (std::find(subsets[s].begin(), subsets[s].end(), k) == subsets[s].end())
          outside.push_back(k);
      ASSERT_EQ(table.outsideCount[s], static_cast<int>(outside.size()));
      for (int j = 0; j < table.outsideCount[s]; ++j)
      {
        EXPECT_EQ(table.outside[s][j], outside[j]);
        std::vector<int> grown = subsets[s];
        grown.push_back(outside[j]);
        std::sort(grown.begin(), grown.end());
        EXPECT_EQ(subsets[table.grown[s][j]], grown) << "n = " << n << ", subset " << s << ", point " << outside[j];
      }
    }
  }
}

struct SubDistanceCase
{
  const char* name;
  std::vector<std::array<double, 3>> y;
  std::vector<int> kept;
  double v[3];
};

// kept lists the input points of the nearest feature, and v is the point of their hull nearest the
// origin. In the last row the weight on the second point is t = y0·(y0 − y1)/|y0 − y1|² = 2e-5/(1
// + 4e-10), and v = y0 + t(y1 − y0), which is the expected vector.
const SubDistanceCase subDistanceCases[] = {
    {"SegmentNearestAtAnEnd", {{1, 1, 0}, {3, 1, 0}}, {0}, {1, 1, 0}},
    {"SegmentNearestInside", {{-1, 2, 0}, {3, 2, 0}}, {0, 1}, {0, 2, 0}},
    {"TriangleNearestOnAnEdge", {{-1, 2, 0}, {3, 2, 0}, {1, 5, 0}}, {0, 1}, {0, 2, 0}},
    {"TriangleNearestInside", {{-1, -1, 2}, {3, -1, 2}, {-1, 3, 2}}, {0, 1, 2}, {0, 0, 2}},
    {"TetrahedronAroundTheOrigin", {{-1, -1, -1}, {3, -1, -1}, {-1, 3, -1}, {-1, -1, 3}}, {0, 1, 2, 3}, {0, 0, 0}},
    {"TetrahedronNearestAtTheLastPoint", {{4, 4, 4}, {6, 4, 4}, {4, 6, 4}, {1, 1, 1}}, {3}, {1, 1, 1}},
    {"DuplicatePointsActAsOne", {{2, 0, 0}, {2, 0, 0}, {2, 5, 0}}, {0}, {2, 0, 0}},
    // From the first end the segment heads toward the origin by y0 · (y0 - y1): 5e-6 is within the
    // slack, so the first end alone is kept; 2e-5 is not.
    {"EndWithinTheSlackIsKeptAlone", {{1, 0, 0}, {1 - 5e-6, 1, 0}}, {0}, {1, 0, 0}},
    {"EndBeyondTheSlackGivesTheSegment",
     {{1, 0, 0}, {1 - 2e-5, 1, 0}},
     {0, 1},
     {1 - 2e-5 * (2e-5 / (1 + 4e-10)), 2e-5 / (1 + 4e-10), 0}},
};

class GjkSubDistanceTest : public ::testing::TestWithParam<SubDistanceCase>
{
};

TEST_P(GjkSubDistanceTest, KeepsTheNearestFeatureWithItsWeights)
{
  const SubDistanceCase& c = GetParam();
  const auto* y = reinterpret_cast<const double(*)[3]>(c.y.data());
  int kept[4];
  double weights[4];
  double v[3];
  testing::internal::CaptureStderr();
  const int count = GjkSubDistanceBySize(y, static_cast<int>(c.y.size()), kept, weights, v);
  // Empty stderr means the ordinary path was taken, with no backup message.
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  ASSERT_EQ(std::vector<int>(kept, kept + count), c.kept);
  double sum = 0.0;
  double combined[3] = {0, 0, 0};
  // Positive weights that sum to 1 and rebuild v from the kept points make them v's barycentric
  // coordinates on the kept feature.
  for (int k = 0; k < count; ++k)
  {
    EXPECT_GT(weights[k], 0.0);
    sum += weights[k];
    for (int axis = 0; axis < 3; ++axis)
      combined[axis] += weights[k] * y[kept[k]][axis];
  }
  EXPECT_NEAR(sum, 1.0, 1e-12);
  for (int axis = 0; axis < 3; ++axis)
  {
    EXPECT_NEAR(v[axis], c.v[axis], 1e-12) << "axis " << axis;
    EXPECT_NEAR(combined[axis], v[axis], 1e-12) << "axis " << axis;
  }
}

INSTANTIATE_TEST_SUITE_P(Simplices, GjkSubDistanceTest, ::testing::ValuesIn(subDistanceCases),
                         [](const ::testing::TestParamInfo<SubDistanceCase>& info) { return info.param.name; });

// Four points a thousand units out and almost in one plane: rounding fails every subset's tests.
TEST(GjkBackupTest, SubDistanceFallsBackWhenRoundingFailsEverySubset)
{
  const double y[4][3] = {{262.46982380837278, 356.23865554941221, 674.1058867420727},
                          {246.96618586978491, 703.80780831439688, 284.59773203929331},
                          {589.45503278975684, 480.30185123989634, 803.21490525132663},
                          {-436.21744284843851, 226.4657282016739, 251.45109765244089}};
  int kept[4];
  double weights[4];
  double v[3];
  testing::internal::CaptureStderr();
  const int count = GjkSubDistanceBySize(y, 4, kept, weights, v);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "comp_sub_dist using backup proc\n");
  // The backup keeps three points, and its v must be no farther from the origin than the nearest
  // single input point.
  ASSERT_EQ(count, 3);
  double nearestPoint = std::numeric_limits<double>::max();
  for (const auto& point : y)
    nearestPoint = std::min(nearestPoint, Length(point));
  EXPECT_LE(Length(v), nearestPoint);
}

// Hand-made determinants, since the sub-algorithm always gives a single point 1 and so never lets
// the backup come up empty.
struct BackupCase
{
  const char* name;
  double y[2][3];
  double singletons[2];
  double pair[2];
  int subset;
  const char* stderrText;
};

// subset is the expected index in the two-point table, −1 for none. In NearestQualifyingSubset
// point 0 at distance 3 beats point 1 at 4, and the pair, with a negative delta, is passed over;
// in TiesKeepTheEarliest both points are 3 away and 0 wins.
const BackupCase backupCases[] = {
    {"NothingQualifies", {{3, 0, 0}, {0, 4, 0}}, {0.0, -1.0}, {0.0, 0.0}, -1, "backup failed\n"},
    {"NearestQualifyingSubset", {{3, 0, 0}, {0, 4, 0}}, {1.0, 1.0}, {-1.0, 2.0}, 0, ""},
    {"OnlyThePairQualifies", {{3, 0, 0}, {0, 4, 0}}, {0.0, 0.0}, {1.0, 1.0}, 2, ""},
    {"TiesKeepTheEarliest", {{3, 0, 0}, {-3, 0, 0}}, {1.0, 1.0}, {0.0, 0.0}, 0, ""},
};

class GjkBackupTableTest : public ::testing::TestWithParam<BackupCase>
{
};

TEST_P(GjkBackupTableTest, TakesTheNearestQualifyingSubsetOrReportsNone)
{
  const BackupCase& c = GetParam();
  // Subsets 0, 1 and 2 of the two-point table are {0}, {1} and {0, 1}, so each singleton has one
  // delta; totals add up each subset's deltas.
  GjkDeltas d = {};
  d.deltas[0][0] = c.singletons[0];
  d.deltas[1][1] = c.singletons[1];
  d.deltas[2][0] = c.pair[0];
  d.deltas[2][1] = c.pair[1];
  for (int s = 0; s < 3; ++s)
    d.totals[s] = d.deltas[s][0] + d.deltas[s][1];
  testing::internal::CaptureStderr();
  EXPECT_EQ(GjkBackup(c.y, GjkSubsetTableFor(2), d), c.subset);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), c.stderrText);
}

INSTANTIATE_TEST_SUITE_P(Deltas, GjkBackupTableTest, ::testing::ValuesIn(backupCases),
                         [](const ::testing::TestParamInfo<BackupCase>& info) { return info.param.name; });

struct NonFiniteCase
{
  const char* name;
  bool bHullB;
  int vertex;
  int axis;
  double value;
};

const double nan = std::numeric_limits<double>::quiet_NaN();
const double inf = std::numeric_limits<double>::infinity();

// vertex -1 poisons the translation.
const NonFiniteCase nonFiniteCases[] = {
    {"NanInTheFirstVertexOfA", false, 0, 0, nan}, {"NanInAVertexOfBNeverASupport", true, 5, 1, nan},
    {"InfinityInAVertexOfB", true, 5, 0, -inf},   {"InfinityInTheTranslationOfA", false, -1, 2, inf},
    {"NanInTheTranslationOfB", true, -1, 0, nan},
};

class GjkNonFiniteTest : public ::testing::TestWithParam<NonFiniteCase>
{
};

TEST_P(GjkNonFiniteTest, APairThatCannotBeMeasuredTouches)
{
  const NonFiniteCase& c = GetParam();
  auto hullA = MakeHull(player);
  auto hullB = MakeHull(Wall(13.0, 20.0, 0.0));
  ConvexHull& poisoned = c.bHullB ? *hullB : *hullA;
  if (c.vertex < 0)
    poisoned.translation[c.axis] = c.value;
  else
    poisoned.vertices[c.vertex][c.axis] = c.value;
  GjkQuery query = MakeQuery(hullA.get(), hullB.get());
  testing::internal::CaptureStderr();
  // A NaN or infinity in either hull's vertices or translation must make the pair count as
  // touching, with nothing printed and no valid witnesses.
  EXPECT_EQ(GjkIntersect(&query), 1);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(query.witnessValid, 0);
}

INSTANTIATE_TEST_SUITE_P(Coordinates, GjkNonFiniteTest, ::testing::ValuesIn(nonFiniteCases),
                         [](const ::testing::TestParamInfo<NonFiniteCase>& info) { return info.param.name; });

TEST(GjkTest, ANanSupportPointEndsAtTheIterationCap)
{
  double v[3];
  std::int32_t size = 0;
  auto cornersA = PlacedCorners(player);
  const auto cornersB = PlacedCorners(Wall(13.0, 20.0, 0.0));
  cornersA[0][0] = nan;
  std::int32_t pairs[4][2];
  double weights[4];
  EXPECT_EQ(GjkDistance(reinterpret_cast<const double(*)[3]>(cornersA.data()), 8,
                        reinterpret_cast<const double(*)[3]>(cornersB.data()), 8, pairs, &size, weights, v),
            GjkOutcome::IterationCap);
  // Stopped at the cap, the simplex still holds 1 to 4 points.
  EXPECT_GE(size, 1);
  EXPECT_LE(size, 4);
}

// Hundreds of units out the supports, rounded to float, never bring the gap under the threshold.
TEST(GjkTest, TheIterationCapKeepsTheDistanceFoundSoFar)
{
  const Box a = {
      {-100, -233.33333333333334, -100}, {266.66666666666669, 166.66666666666666, 166.66666666666666}, {0, 0, 0}};
  const Box b = {{-366.66666666666669, 0, 0}, {-133.33333333333334, 400, 66.666666666666671}, {0, 0, 0}};
  double v[3];
  std::int32_t size = 0;
  EXPECT_EQ(RunDistance(a, b, v, &size), GjkOutcome::IterationCap);
  // Even when capped, v keeps the distance found so far, which here matches the exact gap, and
  // GjkIntersect still reports the boxes apart.
  EXPECT_NEAR(Length(v), BoxGap(a, b), 1e-9);
  auto hullA = MakeHull(a);
  auto hullB = MakeHull(b);
  GjkQuery query = MakeQuery(hullA.get(), hullB.get());
  EXPECT_EQ(GjkIntersect(&query), 0);
}

// Boxes hundreds of units across and apart: rounding lets the sub-algorithm keep four points far
// from the origin, and a fifth point would have no tables. Four kept points count as touching.
TEST(GjkTest, FourKeptPointsTouch)
{
  const Box a = {{-66.666666666666671, -133.33333333333334, -233.33333333333334},
                 {133.33333333333334, 66.666666666666671, 266.66666666666669},
                 {0, 0, 0}};
  const Box b = {{33.333333333333343, 100.00000000000003, -533.33333333333337},
                 {300, 366.66666666666669, -66.666666666666686},
                 {0, 0, 0}};
  double v[3];
  std::int32_t size = 0;
  EXPECT_EQ(RunDistance(a, b, v, &size), GjkOutcome::Enclosed);
  EXPECT_EQ(size, 4);
  // The search ends Enclosed with all four points kept although v is still longer than the touch
  // distance.
  EXPECT_GT(Length(v), GjkTouchDistance);
  auto hullA = MakeHull(a);
  auto hullB = MakeHull(b);
  GjkQuery query = MakeQuery(hullA.get(), hullB.get());
  EXPECT_EQ(GjkIntersect(&query), 1);
  EXPECT_EQ(query.witnessValid, 0);
}
TEST(GjkTest, HullsAndSimplicesOutsideTheirBoundsAreProgrammingErrors)
{
  auto hullA = MakeHull(player);
  auto hullB = MakeHull(Wall(13.0, 20.0, 0.0));
  // One vertex more than a hull may hold must die.
  hullB->vertexCount = ConvexHull::maxVertices + 1;
  GjkQuery query = MakeQuery(hullA.get(), hullB.get());
  EXPECT_DEATH(GjkQueryDistance(&query), "hull vertex count in range");
  hullB->vertexCount = 8;
  query.simplexSize = 5;
  EXPECT_DEATH(GjkQueryDistance(&query), "simplex size from 0 to 4");
  query.simplexSize = 1;
  // Index 8 is outside B's eight points, which run from 0 to 7.
  query.simplexPairs[0][1] = 8;
  EXPECT_DEATH(GjkQueryDistance(&query), "simplex pair inside both point sets");
}
} // namespace
