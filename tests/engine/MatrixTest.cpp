/*
 * Tests CMatrix4, a 4x4 float matrix kept column by column in values[16], so element (r, c) is
 * values[c * 4 + r]. Element access reads 0 and ignores writes outside 0..15, and Row and Column
 * give a zero vector outside 0..3. Products are checked against FullSum, a plain reference sum:
 * bit for bit for integer-valued matrices, where every partial sum is exact, and within
 * RoundingBound for random ones. The product takes different paths by the last rows of its
 * operands, so the cases mix affine rows (0, 0, 0, 1), other last rows and non-finite values.
 * Scalar products and the compound operators are checked against the binary ones.
 */
#include "Matrix.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include <gtest/gtest.h>

namespace
{
// Used to spoil a last row so the affine test must fail.
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

CMatrix4 FromArray(const float (&v)[16])
{
  // Arguments are passed in storage order, as the constructor test shows.
  return CMatrix4(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10], v[11], v[12], v[13], v[14], v[15]);
}

CMatrix4 Translation(float x, float y, float z)
{
  // Column 3, rows 0 to 2, holds the offset.
  CMatrix4 m;
  m.SetElement(12, x);
  m.SetElement(13, y);
  m.SetElement(14, z);
  return m;
}

// The element (r, c) of a x b as the plain sum of a(r, k) b(k, c), added from k = 0 to 3.
float FullSum(const CMatrix4& a, const CMatrix4& b, int r, int c)
{
  const float* x = a.GetArray();
  const float* y = b.GetArray();
  // Storage is by column, so a(r, k) is x[k * 4 + r] and b(k, c) is y[c * 4 + k].
  return x[r] * y[c * 4] + x[4 + r] * y[c * 4 + 1] + x[8 + r] * y[c * 4 + 2] + x[12 + r] * y[c * 4 + 3];
}

// The rounding bound of FullSum: a few units of the last place of the sum of the terms' sizes.
float RoundingBound(const CMatrix4& a, const CMatrix4& b, int r, int c)
{
  float size = 0.0f;
  for (int k = 0; k < 4; ++k)
    size += std::fabs(a.values[k * 4 + r] * b.values[c * 4 + k]);
  // For terms whose sizes add up to 100 the bound is 4 * 1.19e-7 * 100, about 4.8e-5.
  return 4.0f * std::numeric_limits<float>::epsilon() * size;
}

bool SameValue(float expected, float actual)
{
  // NaN never equals itself, so plain equality would fail every NaN case.
  return expected == actual || (std::isnan(expected) && std::isnan(actual));
}

void ExpectExactProduct(const CMatrix4& a, const CMatrix4& b)
{
  const CMatrix4 product = a * b;
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r)
      EXPECT_PRED2(SameValue, FullSum(a, b, r, c), product.values[c * 4 + r]) << "row " << r << ", column " << c;
}

void ExpectMatrixEq(const CMatrix4& expected, const CMatrix4& actual)
{
  for (int i = 0; i < 16; ++i)
    EXPECT_EQ(expected.values[i], actual.values[i]) << "index " << i;
}

void ExpectVector4Eq(const CVector4& expected, const CVector4& actual)
{
  EXPECT_EQ(expected.x, actual.x);
  EXPECT_EQ(expected.y, actual.y);
  EXPECT_EQ(expected.z, actual.z);
  EXPECT_EQ(expected.w, actual.w);
}

// Value i sits at storage index i, so each read value names its own index.
const CMatrix4 kCounting(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);

TEST(CMatrix4Test, DefaultIsIdentity)
{
  const CMatrix4 m;
  for (int i = 0; i < 16; ++i)
    EXPECT_EQ(i % 5 == 0 ? 1.0f : 0.0f, m.values[i]) << "index " << i;
}

TEST(CMatrix4Test, SixteenFloatConstructorStoresInStorageOrder)
{
  for (int i = 0; i < 16; ++i)
    EXPECT_EQ(static_cast<float>(i), kCounting.values[i]);
  // GetArray returns the values array itself, which lets later writes through it change the
  // matrix.
  EXPECT_EQ(kCounting.values, kCounting.GetArray());
}

TEST(CMatrix4Test, SetZeroAndSetIdentity)
{
  CMatrix4 m = kCounting;
  m.SetZero();
  for (float value : m.values)
    EXPECT_EQ(0.0f, value);
  m = kCounting;
  m.SetIdentity();
  ExpectMatrixEq(CMatrix4(), m);
}

TEST(CMatrix4Test, CopiesCarryAllSixteenValues)
{
  CMatrix4 copy(kCounting);
  ExpectMatrixEq(kCounting, copy);
  CMatrix4 assigned;
  assigned = kCounting;
  ExpectMatrixEq(kCounting, assigned);
}

TEST(CMatrix4Test, GetArrayWritesReachTheMatrix)
{
  CMatrix4 m;
  m.GetArray()[13] = 7.0f;
  EXPECT_EQ(7.0f, m.GetElement(13));
}

struct VectorAccessCase
{
  const char* name;
  bool bRow;
  int index;
  CVector4 expected;
};

// Row r collects values r, r + 4, r + 8 and r + 12, so row 1 is (1, 5, 9, 13); column c is values
// 4c to 4c + 3.
const VectorAccessCase kVectorAccessCases[] = {
    {"row 0", true, 0, CVector4(0, 4, 8, 12)},
    {"row 1", true, 1, CVector4(1, 5, 9, 13)},
    {"row 3", true, 3, CVector4(3, 7, 11, 15)},
    {"row 4 is out of range", true, 4, CVector4(0, 0, 0, 0)},
    {"row -1 is out of range", true, -1, CVector4(0, 0, 0, 0)},
    {"column 0", false, 0, CVector4(0, 1, 2, 3)},
    {"column 2", false, 2, CVector4(8, 9, 10, 11)},
    {"column 3", false, 3, CVector4(12, 13, 14, 15)},
    {"column 4 is out of range", false, 4, CVector4(0, 0, 0, 0)},
    {"column -1 is out of range", false, -1, CVector4(0, 0, 0, 0)},
};

TEST(CMatrix4Test, RowAndColumn)
{
  for (const VectorAccessCase& c : kVectorAccessCases)
  {
    SCOPED_TRACE(c.name);
    ExpectVector4Eq(c.expected, c.bRow ? kCounting.Row(c.index) : kCounting.Column(c.index));
  }
}

TEST(CMatrix4Test, GetElementInAndOutOfRange)
{
  for (int i = 0; i < 16; ++i)
    EXPECT_EQ(static_cast<float>(i), kCounting.GetElement(i));
  EXPECT_EQ(0.0f, kCounting.GetElement(16));
  EXPECT_EQ(0.0f, kCounting.GetElement(-1));
  // The extreme ints must not wrap into the valid range.
  EXPECT_EQ(0.0f, kCounting.GetElement(std::numeric_limits<int>::max()));
  EXPECT_EQ(0.0f, kCounting.GetElement(std::numeric_limits<int>::min()));
}

TEST(CMatrix4Test, SetElementInRangeChangesOnlyThatValue)
{
  for (int i = 0; i < 16; ++i)
  {
    CMatrix4 m = kCounting;
    m.SetElement(i, -1.0f);
    for (int j = 0; j < 16; ++j)
      EXPECT_EQ(j == i ? -1.0f : static_cast<float>(j), m.values[j]) << "set " << i << ", read " << j;
  }
}

TEST(CMatrix4Test, SetElementOutOfRangeChangesNothing)
{
  // Each out-of-range write must leave all sixteen values as they were.
  for (int i : {16, -1, 17, std::numeric_limits<int>::max(), std::numeric_limits<int>::min()})
  {
    CMatrix4 m = kCounting;
    m.SetElement(i, -1.0f);
    ExpectMatrixEq(kCounting, m);
  }
}

// Matrices that cover the four paths of the product: the last row decides which one is taken.
const CMatrix4 kAffineA(2, 3, 5, 0, 7, 11, 13, 0, 17, 19, 23, 0, 29, 31, 37, 1);
const CMatrix4 kAffineB(-1, 4, 2, 0, 3, -2, 6, 0, 5, 1, -3, 0, 8, -7, 9, 1);
const CMatrix4 kGeneralA(1, -2, 3, 4, -5, 6, 7, -8, 9, 10, -11, 12, 13, -14, 15, 16);
const CMatrix4 kGeneralB(2, 0, -1, 3, 4, 1, 0, -2, -3, 5, 2, 1, 6, -4, 7, -5);
// Its last row (0, 0, 0, 2) is the same shape as an affine row but its corner is not 1.
const CMatrix4 kLastRowTwo(1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0, 10, 11, 12, 2);
// Its last row is (0, 0, -1, 0), as a perspective matrix has.
const CMatrix4 kProjective(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, -1, 0, 0, -2, 0);

struct ProductCase
{
  const char* name;
  CMatrix4 a;
  CMatrix4 b;
};

// All values are small integers, so every product and partial sum is exact in float and any path
// must match FullSum exactly, whatever its order of additions.
const ProductCase kIntegerProducts[] = {
    {"both affine", kAffineA, kAffineB},
    {"both affine, other order", kAffineB, kAffineA},
    {"only the right affine", kGeneralA, kAffineB},
    {"only the left affine", kAffineA, kGeneralB},
    {"neither affine", kGeneralA, kGeneralB},
    {"last row (0, 0, 0, 2) on the left, affine right", kLastRowTwo, kAffineA},
    {"last row (0, 0, 0, 2) on the right, affine left", kAffineA, kLastRowTwo},
    {"last row (0, 0, 0, 2) on both sides", kLastRowTwo, kLastRowTwo},
    {"perspective-like matrix times a camera", kProjective, kAffineB},
    {"camera times a perspective-like matrix", kAffineB, kProjective},
    {"identity times a general matrix", CMatrix4(), kGeneralA},
    {"general matrix times the identity", kGeneralA, CMatrix4()},
    {"zero matrix", CMatrix4(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0), kAffineA},
};

TEST(CMatrix4Test, ProductOfIntegerMatricesIsExactlyTheFullSum)
{
  for (const ProductCase& c : kIntegerProducts)
  {
    SCOPED_TRACE(c.name);
    ExpectExactProduct(c.a, c.b);
  }
}

TEST(CMatrix4Test, ProductOfAffineMatricesKeepsTheLastRow)
{
  const CMatrix4 product = kAffineA * kAffineB;
  // Two affine rows (0, 0, 0, 1) give the same row again.
  ExpectVector4Eq(CVector4(0, 0, 0, 1), product.Row(3));
}

TEST(CMatrix4Test, ProductOfLastRowTwoMatricesTakesTheFullSum)
{
  const CMatrix4 product = kLastRowTwo * kLastRowTwo;
  // Worked by hand: rows (1, 4, 7, 10), (2, 5, 8, 11), (3, 6, 9, 12), (0, 0, 0, 2) times the
  // column (10, 11, 12, 2). An affine shortcut would add 10, not 20, to the first element.
  ExpectVector4Eq(CVector4(158, 193, 228, 4), product.Column(3));
  // (0, 0, 0, 2) times (0, 0, 0, 2) gives the corner 2 * 2 = 4.
  ExpectVector4Eq(CVector4(0, 0, 0, 4), product.Row(3));
}

TEST(CMatrix4Test, IdentityIsNeutralOnBothSides)
{
  for (const CMatrix4& m : {kAffineA, kGeneralA, kLastRowTwo, kProjective, kCounting})
  {
    ExpectMatrixEq(m, CMatrix4() * m);
    ExpectMatrixEq(m, m * CMatrix4());
  }
}

TEST(CMatrix4Test, TranslationsAdd)
{
  const CMatrix4 product = Translation(1, 2, 3) * Translation(4, 5, 6);
  // The offsets add: 1 + 4, 2 + 5, 3 + 6.
  ExpectMatrixEq(Translation(5, 7, 9), product);
  ExpectVector4Eq(CVector4(0, 0, 0, 1), product.Row(3));
}

TEST(CMatrix4Test, RightFactorActsFirst)
{
  CMatrix4 scale;
  scale.SetElement(0, 2.0f);
  // Scale, then move: the translation stays (1, 0, 0). Move, then scale: it doubles.
  EXPECT_EQ(1.0f, (Translation(1, 0, 0) * scale).GetElement(12));
  EXPECT_EQ(2.0f, (scale * Translation(1, 0, 0)).GetElement(12));
}

CMatrix4 RandomMatrix(std::mt19937& random, bool bAffine)
{
  std::uniform_real_distribution<float> value(-100.0f, 100.0f);
  float v[16];
  for (float& x : v)
    x = value(random);
  if (bAffine)
  {
    // Forcing the last row to (0, 0, 0, 1) lets random trials reach the affine path too.
    v[3] = v[7] = v[11] = 0.0f;
    v[15] = 1.0f;
  }
  return FromArray(v);
}

TEST(CMatrix4Test, ProductOfRandomMatricesMatchesTheFullSumWithinRounding)
{
  // A fixed seed makes every trial and any failure repeatable.
  std::mt19937 random(20261214);
  for (int trial = 0; trial < 400; ++trial)
  {
    const bool bLeftAffine = trial % 2 == 0;
    // Together with the line above: trial % 4 of 0 makes both sides affine, 1 only the right, 2
    // only the left, 3 neither.
    const bool bRightAffine = trial % 4 < 2;
    const CMatrix4 a = RandomMatrix(random, bLeftAffine);
    const CMatrix4 b = RandomMatrix(random, bRightAffine);
    const CMatrix4 product = a * b;
    for (int c = 0; c < 4; ++c)
      for (int r = 0; r < 4; ++r)
        ASSERT_NEAR(FullSum(a, b, r, c), product.values[c * 4 + r], RoundingBound(a, b, r, c))
            << "trial " << trial << ", row " << r << ", column " << c;
  }
}

struct NonFiniteCase
{
  const char* name;
  int index;
  float value;
};

// A NaN or infinite element in a last row fails the affine test, so the full sum is taken.
const NonFiniteCase kNonFiniteLastRows[] = {
    {"infinite last-row corner", 15, kInf},
    {"negative infinite last-row corner", 15, -kInf},
    {"infinite in the last row's first column", 3, kInf},
    {"infinite in the last row's third column", 11, kInf},
    {"NaN in the last row", 7, kNaN},
    {"NaN last-row corner", 15, kNaN},
};

TEST(CMatrix4Test, NonFiniteLastRowTakesTheFullSum)
{
  for (const NonFiniteCase& c : kNonFiniteLastRows)
  {
    // Starts from an affine matrix and spoils one last-row element.
    CMatrix4 odd = kAffineA;
    odd.SetElement(c.index, c.value);
    {
      SCOPED_TRACE(std::string(c.name) + ", on the left of an affine matrix");
      ExpectExactProduct(odd, kAffineB);
    }
    {
      SCOPED_TRACE(std::string(c.name) + ", on the right of an affine matrix");
      ExpectExactProduct(kAffineB, odd);
    }
    {
      SCOPED_TRACE(std::string(c.name) + ", with a general matrix");
      ExpectExactProduct(kGeneralA, odd);
      // Each spoiled matrix is used on both sides, with affine and general partners, and NaN
      // results must match as NaN.
      ExpectExactProduct(odd, kGeneralB);
    }
  }
}

// The shortcut matches the full sum only for finite elements: it sets the last row to
// (0, 0, 0, 1) where the full sum would give 0 times infinity.
TEST(CMatrix4Test, AffineShortcutKeepsTheLastRowWhenAnUpperElementIsInfinite)
{
  CMatrix4 b = kAffineB;
  b.SetElement(0, kInf);
  const CMatrix4 product = kAffineA * b;
  ExpectVector4Eq(CVector4(0, 0, 0, 1), product.Row(3));
  // a(0, 0) is 2, and 2 times infinity stays infinity on either path.
  EXPECT_EQ(kInf, product.GetElement(0));
  // The full sum's row 3 has NaN here, while the product keeps (0, 0, 0, 1), so both results are
  // pinned.
  EXPECT_TRUE(std::isnan(FullSum(kAffineA, b, 3, 0)));
}

TEST(CMatrix4Test, ScalarProductScalesEveryValue)
{
  CMatrix4 expected;
  // Every value 0.5 * i is exact in float, so exact comparison holds.
  for (int i = 0; i < 16; ++i)
    expected.values[i] = 0.5f * static_cast<float>(i);
  ExpectMatrixEq(expected, kCounting * 0.5f);
  ExpectMatrixEq(expected, 0.5f * kCounting);
  CMatrix4 m = kCounting;
  m *= 0.5f;
  ExpectMatrixEq(expected, m);
}

TEST(CMatrix4Test, CompoundProductIsThisTimesM)
{
  CMatrix4 m = kGeneralA;
  m *= kAffineB;
  // m *= b gives m * b, with this on the left.
  ExpectMatrixEq(kGeneralA * kAffineB, m);
}

TEST(CMatrix4Test, CompoundProductWithItselfSquares)
{
  CMatrix4 m = kGeneralA;
  const CMatrix4 square = kGeneralA * kGeneralA;
  // The operand is the destination itself, so the result must equal the square of the unchanged
  // matrix.
  m *= m;
  ExpectMatrixEq(square, m);
}
} // namespace
