/*
 * Implements the free Vec3 operations, each taking its arguments by value and building a new
 * vector from the components.
 */
#include "Vector.h"

#include <cmath>
#include <limits>

// Division by zero and 0 / 0 are defined results (infinity, NaN) only under IEEE 754 arithmetic.
static_assert(std::numeric_limits<float>::is_iec559, "Vec3 needs IEEE 754 floats");

Vec3 operator-(Vec3 a, Vec3 b)
{
  return Vec3(a.x - b.x, a.y - b.y, a.z - b.z);
}

Vec3 operator+(Vec3 a, Vec3 b)
{
  return Vec3(a.x + b.x, a.y + b.y, a.z + b.z);
}

// AddScaled((1,0,0), (0,2,0), 0.5) gives (1,1,0).
Vec3 AddScaled(Vec3 a, Vec3 b, float s)
{
  return Vec3(a.x + s * b.x, a.y + s * b.y, a.z + s * b.z);
}

Vec3 operator*(Vec3 v, float s)
{
  return Vec3(v.x * s, v.y * s, v.z * s);
}

Vec3 operator/(Vec3 v, float s)
{
  return Vec3(v.x / s, v.y / s, v.z / s);
}

// Right-handed: Cross((1,0,0), (0,1,0)) gives (0,0,1).
Vec3 Cross(Vec3 a, Vec3 b)
{
  return Vec3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

Vec3 Normalized(Vec3 v)
{
  // (3,0,4) has length 5 and gives (0.6,0,0.8).
  const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  return Vec3(v.x / length, v.y / length, v.z / length);
}

Vec3 operator-(Vec3 v)
{
  return Vec3(-v.x, -v.y, -v.z);
}
