/*
 * Pins down the arithmetic of Vec3 and the memory layout of CVector4, comparing exactly (tolerance
 * 0) except in the unit-length check. The binary operations run from one table of function
 * pointers, and each row names itself through SCOPED_TRACE. Division and normalization are checked
 * at their IEEE edges, where a zero divisor or zero vector gives infinities or NaN rather than a
 * trap.
 */
#include "Vector.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "support/ExpectVec3.h"

namespace
{
constexpr float kInf = std::numeric_limits<float>::infinity();

TEST(Vec3Test, DefaultIsZero)
{
  ExpectVec3(Vec3(), Vec3(0.0f, 0.0f, 0.0f), 0.0f);
}

TEST(Vec3Test, ConstructorStoresXYZInOrder)
{
  const Vec3 v(1.0f, 2.0f, 3.0f);
  EXPECT_EQ(1.0f, v.x);
  EXPECT_EQ(2.0f, v.y);
  EXPECT_EQ(3.0f, v.z);
}

// A named row: operation is applied to a and b and must equal expected exactly.
struct BinaryCase
{
  const char* name;
  Vec3 (*operation)(Vec3, Vec3);
  Vec3 a;
  Vec3 b;
  Vec3 expected;
};

Vec3 Difference(Vec3 a, Vec3 b)
{
  return a - b;
}

Vec3 Sum(Vec3 a, Vec3 b)
{
  return a + b;
}

// Fixes the scale at 3 so AddScaled fits the two-argument signature, e.g. (1,2,3) + 3·(1,-1,0.5) =
// (4,-1,4.5).
Vec3 AddScaledByThree(Vec3 a, Vec3 b)
{
  return AddScaled(a, b, 3.0f);
}

// General cross of (1,2,3) and (4,5,6) is (2·6−3·5, 3·4−1·6, 1·5−2·4) = (−3, 6, −3); parallel
// vectors cancel to zero.
const BinaryCase kBinaryCases[] = {
    {"difference", Difference, Vec3(5, 7, 9), Vec3(1, 2, 3), Vec3(4, 5, 6)},
    {"difference goes negative", Difference, Vec3(1, 2, 3), Vec3(5, 7, 9), Vec3(-4, -5, -6)},
    {"sum", Sum, Vec3(1, 2, 3), Vec3(4, -5, 6.5f), Vec3(5, -3, 9.5f)},
    {"add scaled is a plus s times b", AddScaledByThree, Vec3(1, 2, 3), Vec3(1, -1, 0.5f), Vec3(4, -1, 4.5f)},
    {"cross of x and y is z", Cross, Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(0, 0, 1)},
    {"cross of y and x is minus z", Cross, Vec3(0, 1, 0), Vec3(1, 0, 0), Vec3(0, 0, -1)},
    {"cross of y and z is x", Cross, Vec3(0, 1, 0), Vec3(0, 0, 1), Vec3(1, 0, 0)},
    {"cross of z and x is y", Cross, Vec3(0, 0, 1), Vec3(1, 0, 0), Vec3(0, 1, 0)},
    {"cross of general vectors", Cross, Vec3(1, 2, 3), Vec3(4, 5, 6), Vec3(-3, 6, -3)},
    {"cross of parallel vectors is zero", Cross, Vec3(1, 2, 3), Vec3(2, 4, 6), Vec3(0, 0, 0)},
};

TEST(Vec3Test, BinaryOperations)
{
  for (const BinaryCase& c : kBinaryCases)
  {
    SCOPED_TRACE(c.name);
    ExpectVec3(c.operation(c.a, c.b), c.expected, 0.0f);
  }
}

TEST(Vec3Test, ScalingAndNegation)
{
  ExpectVec3(Vec3(1, -2, 0.5f) * 2.0f, Vec3(2, -4, 1), 0.0f);
  ExpectVec3(-Vec3(1, -2, 0.5f), Vec3(-1, 2, -0.5f), 0.0f);
}

TEST(Vec3Test, DivisionHalves)
{
  ExpectVec3(Vec3(1, 2, 3) / 2.0f, Vec3(0.5f, 1.0f, 1.5f), 0.0f);
}

TEST(Vec3Test, DivisionDividesEachComponentRatherThanMultiplyingByTheReciprocal)
{
  // 5 / 3 and 5 * (1 / 3) round to different floats.
  volatile float three = 3.0f;
  // The two roundings are asserted to differ first, so the exact check below can only pass if each
  // component is divided.
  ASSERT_NE(5.0f / three, 5.0f * (1.0f / three));
  ExpectVec3(Vec3(5, 1, 2) / 3.0f, Vec3(5.0f / 3.0f, 1.0f / 3.0f, 2.0f / 3.0f), 0.0f);
}

// The division is unguarded on purpose: IEEE arithmetic gives infinities and NaN, never a crash.
TEST(Vec3Test, DivisionByZeroGivesInfinitiesAndNaN)
{
  const Vec3 v = Vec3(1, -2, 0) / 0.0f;
  EXPECT_EQ(kInf, v.x);
  EXPECT_EQ(-kInf, v.y);
  EXPECT_TRUE(std::isnan(v.z));
}

TEST(Vec3Test, NormalizedDividesByTheLength)
{
  // A 3-4-5 triangle: length 5 turns (3, 0, 4) into (0.6, 0, 0.8).
  ExpectVec3(Normalized(Vec3(3, 0, 4)), Vec3(0.6f, 0.0f, 0.8f), 0.0f);
  ExpectVec3(Normalized(Vec3(0, -7, 0)), Vec3(0.0f, -1.0f, 0.0f), 0.0f);
  ExpectVec3(Normalized(Vec3(2, 1, -2)), Vec3(2.0f / 3.0f, 1.0f / 3.0f, -2.0f / 3.0f), 0.0f);
}

TEST(Vec3Test, NormalizedHasUnitLength)
{
  const Vec3 n = Normalized(Vec3(1.5f, -2.25f, 7.0f));
  EXPECT_NEAR(1.0f, std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z), 1e-6f);
}

TEST(Vec3Test, NormalizedZeroVectorGivesNaN)
{
  // Zero length makes 0/0 in every component, hence NaN throughout.
  const Vec3 n = Normalized(Vec3());
  EXPECT_TRUE(std::isnan(n.x));
  EXPECT_TRUE(std::isnan(n.y));
  EXPECT_TRUE(std::isnan(n.z));
}

TEST(CVector4Test, ConstructorAndArrayKeepXYZWInOrder)
{
  CVector4 v(1.0f, 2.0f, 3.0f, 4.0f);
  EXPECT_EQ(1.0f, v.x);
  EXPECT_EQ(2.0f, v.y);
  EXPECT_EQ(3.0f, v.z);
  EXPECT_EQ(4.0f, v.w);
  const float* array = v.GetArray();
  // GetArray must point at x itself, so x, y, z, w sit contiguously in that order.
  EXPECT_EQ(&v.x, array);
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(static_cast<float>(i + 1), array[i]);
}
} // namespace
