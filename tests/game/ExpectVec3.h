/*
 * Checks a vector's three components against expected floats, each within gtest's four-ULP float
 * tolerance.
 */
#ifndef VORN_TESTS_GAME_EXPECTVEC3_H
#define VORN_TESTS_GAME_EXPECTVEC3_H

#include <gtest/gtest.h>

#include "Vector.h"

inline void ExpectVec3(const Vec3& actual, float x, float y, float z)
{
  EXPECT_FLOAT_EQ(actual.x, x);
  EXPECT_FLOAT_EQ(actual.y, y);
  EXPECT_FLOAT_EQ(actual.z, z);
}

#endif
