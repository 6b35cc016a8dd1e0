#ifndef VORN_VECTOR_H
#define VORN_VECTOR_H

#include <type_traits>

// A 3-vector of floats: positions, facings, normals. A plain value, copied by value.
struct Vec3
{
  Vec3() : x(0.0f), y(0.0f), z(0.0f) {}
  Vec3(float xIn, float yIn, float zIn) : x(xIn), y(yIn), z(zIn) {}

  float x;
  float y;
  float z;
};

// Every Vec3 operation computes in single precision and returns a new vector.
Vec3 operator-(Vec3 a, Vec3 b);
Vec3 operator+(Vec3 a, Vec3 b);
// a + s * b, component by component.
Vec3 AddScaled(Vec3 a, Vec3 b, float s);
Vec3 operator*(Vec3 v, float s);
// Three divisions by s, not a multiplication by 1 / s; s = 0 gives IEEE infinities or NaN.
Vec3 operator/(Vec3 v, float s);
Vec3 Cross(Vec3 a, Vec3 b);
// v divided by its length; no test for zero, so the zero vector gives NaN components (0 / 0).
Vec3 Normalized(Vec3 v);
Vec3 operator-(Vec3 v);

// A 4-vector of floats: one row or column of a CMatrix4.
struct CVector4
{
  CVector4(float xIn, float yIn, float zIn, float wIn) : x(xIn), y(yIn), z(zIn), w(wIn) {}

  // x, y, z, w as one array, for OpenGL's vector calls.
  float* GetArray() { return &x; }
  const float* GetArray() const { return &x; }

  float x;
  float y;
  float z;
  float w;
};

// GetArray hands the four floats to OpenGL as one array.
static_assert(std::is_standard_layout<CVector4>::value && sizeof(CVector4) == 4 * sizeof(float),
              "CVector4 must be four contiguous floats");

#endif
