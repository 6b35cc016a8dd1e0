#ifndef VORN_MATRIX_H
#define VORN_MATRIX_H

#include "Vector.h"

// A 4 x 4 float matrix in OpenGL's column-major layout: row r, column c is at index c * 4 + r, and
// indices 12, 13 and 14 hold the translation. A plain value, copied by value.
class CMatrix4
{
public:
  // The identity.
  CMatrix4();
  // The 16 values in storage order: the first four are the first column.
  CMatrix4(float v0, float v1, float v2, float v3, float v4, float v5, float v6, float v7, float v8, float v9,
           float v10, float v11, float v12, float v13, float v14, float v15);

  void SetIdentity();
  void SetZero();
  // Out-of-range indices (outside 0 to 15) change nothing.
  void SetElement(int i, float v);
  // The value at storage index i, or 0 when i is outside 0 to 15.
  float GetElement(int i) const;
  // Row i (values i, 4 + i, 8 + i, 12 + i), or (0, 0, 0, 0) when i is outside 0 to 3.
  CVector4 Row(int i) const;
  // Column i (values 4i to 4i + 3), or (0, 0, 0, 0) when i is outside 0 to 3.
  CVector4 Column(int i) const;

  // The product this x m: applied to a column vector, m acts first, as on OpenGL's matrix stack.
  // The plain four-term sums when every element is finite, and whenever a last row holds a NaN or
  // an infinity; an affine factor's shortcut may drop a 0 times infinity elsewhere.
  CMatrix4 operator*(const CMatrix4& m) const;
  // Every value times s.
  CMatrix4 operator*(float s) const;
  // this becomes this x m.
  CMatrix4& operator*=(const CMatrix4& m);
  // Every value times s.
  CMatrix4& operator*=(float s);

  // The 16 values in storage order, for glLoadMatrixf to read and glGetFloatv to write.
  float* GetArray() { return values; }
  const float* GetArray() const { return values; }

  float values[16];
};

// glLoadMatrixf and glGetFloatv treat the matrix as its 16 floats.
static_assert(sizeof(CMatrix4) == 16 * sizeof(float), "CMatrix4 must be its 16 floats");

// The same as m * s.
CMatrix4 operator*(float s, const CMatrix4& m);

#endif
