#include "Matrix.h"

#include <cmath>

namespace
{
float At(const float* m, int row, int column)
{
  return m[column * 4 + row];
}

// A last row of exactly (0, 0, 0, 1); a NaN or infinite element fails the test.
bool IsAffine(const float* m)
{
  return m[3] == 0.0f && m[7] == 0.0f && m[11] == 0.0f && m[15] == 1.0f;
}

// A non-finite element in a last row sends the product to the full sum: the shortcuts drop terms
// such as A(r, 3) * 0, which are zero only for a finite A(r, 3).
bool HasFiniteLastRow(const float* m)
{
  return std::isfinite(m[3]) && std::isfinite(m[7]) && std::isfinite(m[11]) && std::isfinite(m[15]);
}

// The first three terms of the element (r, c) of a x b, in the order of the full sum.
float SumOfThree(const float* a, const float* b, int r, int c)
{
  return At(a, r, 0) * At(b, 0, c) + At(a, r, 1) * At(b, 1, c) + At(a, r, 2) * At(b, 2, c);
}

float SumOfFour(const float* a, const float* b, int r, int c)
{
  return SumOfThree(a, b, r, c) + At(a, r, 3) * At(b, 3, c);
}

// Both last rows are (0, 0, 0, 1): B(3, c) is 0 for c < 3 and 1 for c = 3, and the result's last
// row is (0, 0, 0, 1) again.
void ProductBothAffine(const float* a, const float* b, float* out)
{
  for (int c = 0; c < 4; ++c)
  {
    for (int r = 0; r < 3; ++r)
      out[c * 4 + r] = SumOfThree(a, b, r, c);
    out[c * 4 + 3] = 0.0f;
  }
  for (int r = 0; r < 3; ++r)
    out[12 + r] += At(a, r, 3);
  out[15] = 1.0f;
}

// Only b's last row is (0, 0, 0, 1): the fourth term is dropped, or is a's last column itself.
void ProductRightAffine(const float* a, const float* b, float* out)
{
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r)
      out[c * 4 + r] = SumOfThree(a, b, r, c);
  for (int r = 0; r < 4; ++r)
    out[12 + r] += At(a, r, 3);
}

// Only a's last row is (0, 0, 0, 1): the result's last row is b's.
void ProductLeftAffine(const float* a, const float* b, float* out)
{
  for (int c = 0; c < 4; ++c)
  {
    for (int r = 0; r < 3; ++r)
      out[c * 4 + r] = SumOfFour(a, b, r, c);
    out[c * 4 + 3] = At(b, 3, c);
  }
}

void ProductFull(const float* a, const float* b, float* out)
{
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r)
      out[c * 4 + r] = SumOfFour(a, b, r, c);
}
} // namespace

CMatrix4::CMatrix4()
{
  SetIdentity();
}

CMatrix4::CMatrix4(float v0, float v1, float v2, float v3, float v4, float v5, float v6, float v7, float v8, float v9,
                   float v10, float v11, float v12, float v13, float v14, float v15)
    : values{v0, v1, v2, v3, v4, v5, v6, v7, v8, v9, v10, v11, v12, v13, v14, v15}
{
}

void CMatrix4::SetIdentity()
{
  SetZero();
  values[0] = 1.0f;
  values[5] = 1.0f;
  values[10] = 1.0f;
  values[15] = 1.0f;
}

void CMatrix4::SetZero()
{
  for (float& value : values)
    value = 0.0f;
}

void CMatrix4::SetElement(int i, float v)
{
  if (i >= 0 && i <= 15)
    values[i] = v;
}

float CMatrix4::GetElement(int i) const
{
  if (i >= 0 && i <= 15)
    return values[i];
  return 0.0f;
}

CVector4 CMatrix4::Row(int i) const
{
  if (i >= 0 && i <= 3)
    return CVector4(values[i], values[4 + i], values[8 + i], values[12 + i]);
  return CVector4(0.0f, 0.0f, 0.0f, 0.0f);
}

CVector4 CMatrix4::Column(int i) const
{
  if (i >= 0 && i <= 3)
    return CVector4(values[4 * i], values[4 * i + 1], values[4 * i + 2], values[4 * i + 3]);
  return CVector4(0.0f, 0.0f, 0.0f, 0.0f);
}

CMatrix4 CMatrix4::operator*(const CMatrix4& m) const
{
  const bool bLeftAffine = IsAffine(values);
  const bool bRightAffine = IsAffine(m.values);
  float r[16];
  if (!HasFiniteLastRow(values) || !HasFiniteLastRow(m.values))
    ProductFull(values, m.values, r);
  else if (bLeftAffine && bRightAffine)
    ProductBothAffine(values, m.values, r);
  else if (bRightAffine)
    ProductRightAffine(values, m.values, r);
  else if (bLeftAffine)
    ProductLeftAffine(values, m.values, r);
  else
    ProductFull(values, m.values, r);
  return CMatrix4(r[0], r[1], r[2], r[3], r[4], r[5], r[6], r[7], r[8], r[9], r[10], r[11], r[12], r[13], r[14], r[15]);
}

CMatrix4 CMatrix4::operator*(float s) const
{
  CMatrix4 result(*this);
  result *= s;
  return result;
}

CMatrix4& CMatrix4::operator*=(const CMatrix4& m)
{
  *this = *this * m;
  return *this;
}

CMatrix4& CMatrix4::operator*=(float s)
{
  for (float& value : values)
    value *= s;
  return *this;
}

CMatrix4 operator*(float s, const CMatrix4& m)
{
  return m * s;
}
