/*
 * Checks CColor, a four-float RGBA value: the named colour constants, scaling by a float from
 * either side, exact component-wise equality, clamping to [0, 1] and raw access to the components
 * through GetArray. Table-driven tests label each row with SCOPED_TRACE so a failure names its
 * case.
 */
#include "Color.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace
{
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Compares component by component so a failure names the channel that differs rather than printing
// two whole colours.
void ExpectColorEq(const CColor& expected, const CColor& actual)
{
  EXPECT_EQ(expected.r, actual.r);
  EXPECT_EQ(expected.g, actual.g);
  EXPECT_EQ(expected.b, actual.b);
  EXPECT_EQ(expected.a, actual.a);
}

// Holds a reference to one of the global constants, so each row checks the shared object itself
// and not a copy.
struct ConstantCase
{
  const char* name;
  const CColor& color;
  float r, g, b, a;
};

const ConstantCase kConstants[] = {
    {"white", colorWhite, 1, 1, 1, 1},     {"black has alpha 0", colorBlack, 0, 0, 0, 0},
    {"red", colorRed, 1, 0, 0, 1},         {"green", colorGreen, 0, 1, 0, 1},
    {"blue", colorBlue, 0, 0, 1, 1},       {"cyan", colorCyan, 0, 1, 1, 1},
    {"magenta", colorMagenta, 1, 0, 1, 1}, {"yellow", colorYellow, 1, 1, 0, 1},
};

TEST(CColorTest, ConstantsHaveTheirComponents)
{
  for (const ConstantCase& c : kConstants)
  {
    SCOPED_TRACE(c.name);
    ExpectColorEq(CColor(c.r, c.g, c.b, c.a), c.color);
  }
}

TEST(CColorTest, ConstructorStoresRGBAInOrder)
{
  const CColor c(0.1f, 0.2f, 0.3f, 0.4f);
  EXPECT_EQ(0.1f, c.r);
  EXPECT_EQ(0.2f, c.g);
  EXPECT_EQ(0.3f, c.b);
  EXPECT_EQ(0.4f, c.a);
}

TEST(CColorTest, ScalingScalesAlphaToo)
{
  ExpectColorEq(CColor(0.2f, 0.2f, 0.2f, 0.2f), colorWhite * 0.2f);
  ExpectColorEq(CColor(0.5f, 0.0f, 0.0f, 0.5f), 0.5f * colorRed);
  // Scaling neither clamps nor skips any channel: negative and above-one results come out as
  // computed, alpha included.
  ExpectColorEq(CColor(1.0f, -2.0f, 3.0f, 0.5f), CColor(0.5f, -1.0f, 1.5f, 0.25f) * 2.0f);
}

TEST(CColorTest, EqualityComparesAllFourComponents)
{
  EXPECT_TRUE(colorBlack == CColor(0, 0, 0, 0));
  EXPECT_FALSE(colorBlack == CColor(0, 0, 0, 1));
  EXPECT_FALSE(colorWhite == CColor(0, 1, 1, 1));
  EXPECT_FALSE(colorWhite == CColor(1, 0, 1, 1));
  EXPECT_FALSE(colorWhite == CColor(1, 1, 0, 1));
  EXPECT_TRUE(colorWhite == CColor(1, 1, 1, 1));
  // NaN never compares equal to itself under IEEE floats, so two colours holding NaN are unequal
  // even with identical bits.
  EXPECT_FALSE(CColor(kNaN, 0, 0, 0) == CColor(kNaN, 0, 0, 0));
}

struct ClampCase
{
  const char* name;
  CColor input;
  CColor expected;
};

const ClampCase kClampCases[] = {
    {"above one and below zero", CColor(1.5f, -0.5f, 0.5f, 2.0f), CColor(1.0f, 0.0f, 0.5f, 1.0f)},
    {"in range is unchanged", CColor(0.0f, 0.25f, 1.0f, 0.75f), CColor(0.0f, 0.25f, 1.0f, 0.75f)},
    {"infinities", CColor(std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(), 0, 1),
     CColor(1, 0, 0, 1)},
};

TEST(CColorTest, ClampToUnit)
{
  for (const ClampCase& c : kClampCases)
  {
    SCOPED_TRACE(c.name);
    CColor color = c.input;
    color.ClampToUnit();
    ExpectColorEq(c.expected, color);
  }
}

TEST(CColorTest, ClampToUnitLeavesNaNUnchanged)
{
  // Channels holding NaN come out still NaN, while the finite channels in the same colour are
  // still clamped: 2 becomes 1 and -1 becomes 0.
  CColor color(kNaN, 2.0f, kNaN, -1.0f);
  color.ClampToUnit();
  EXPECT_TRUE(std::isnan(color.r));
  EXPECT_EQ(1.0f, color.g);
  EXPECT_TRUE(std::isnan(color.b));
  EXPECT_EQ(0.0f, color.a);
}

TEST(CColorTest, GetArrayReadsRGBA)
{
  const float* yellow = colorYellow.GetArray();
  // GetArray returns the address of r, so r, g, b and a must sit next to each other in that order
  // for indexes 0 to 3 to reach them.
  EXPECT_EQ(&colorYellow.r, yellow);
  EXPECT_EQ(1.0f, yellow[0]);
  EXPECT_EQ(1.0f, yellow[1]);
  EXPECT_EQ(0.0f, yellow[2]);
  EXPECT_EQ(1.0f, yellow[3]);
}

TEST(CColorTest, GetArrayWritesReachTheColour)
{
  CColor c = colorBlack;
  // Writes go through to the colour itself: index 3 is alpha, turning transparent black opaque.
  c.GetArray()[3] = 1.0f;
  ExpectColorEq(CColor(0, 0, 0, 1), c);
}
} // namespace
