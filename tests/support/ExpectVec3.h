#ifndef VORN_TESTS_SUPPORT_EXPECTVEC3_H
#define VORN_TESTS_SUPPORT_EXPECTVEC3_H

#include <gtest/gtest.h>

#include "Vector.h"

// Each coordinate equal to the expected one as gtest compares floats (within four units in the last place).
inline void ExpectVec3(const Vec3& actual, float x, float y, float z)
{
  EXPECT_FLOAT_EQ(actual.x, x);
  EXPECT_FLOAT_EQ(actual.y, y);
  EXPECT_FLOAT_EQ(actual.z, z);
}

// Each coordinate within tolerance of the expected one; a tolerance of 0 asks for the very same float.
inline void ExpectVec3(const Vec3& actual, float x, float y, float z, float tolerance)
{
  EXPECT_NEAR(actual.x, x, tolerance);
  EXPECT_NEAR(actual.y, y, tolerance);
  EXPECT_NEAR(actual.z, z, tolerance);
}

inline void ExpectVec3(const Vec3& actual, const Vec3& expected)
{
  ExpectVec3(actual, expected.x, expected.y, expected.z);
}

inline void ExpectVec3(const Vec3& actual, const Vec3& expected, float tolerance)
{
  ExpectVec3(actual, expected.x, expected.y, expected.z, tolerance);
}

#endif
