/*
 * Gives the asset generator double-precision vectors, affine transforms and small scalar helpers,
 * plus a check macro that halts the run. GEN_REQUIRE evaluates its condition once. When the
 * condition is false, it passes the condition's source text, the message, the file and the line to
 * GenFailure, which prints them and aborts. An Affine keeps its linear part as three column
 * vectors plus an offset. Translate, Scale and Rotate build Affine values, and operator* chains
 * them so the right-hand transform acts first.
 */
#ifndef VORN_TOOLS_GENMATH_H
#define VORN_TOOLS_GENMATH_H

#include <cmath>
#include <cstdio>
#include <cstdlib>

// A broken contract inside the generator: say which and stop, so no half-made file looks finished.
#define GEN_REQUIRE(condition, message) \
  ((condition) ? static_cast<void>(0) : GenFailure(#condition, message, __FILE__, __LINE__))

[[noreturn]] inline void GenFailure(const char* condition, const char* message, const char* file, int line)
{
  std::fprintf(stderr, "Generator check failed: %s: %s (%s:%d)\n", condition, message, file, line);
  std::abort();
}

// Double-precision geometry for making assets; the game's own types stay float.
struct Vec3d
{
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;

  Vec3d() = default;
  Vec3d(double x, double y, double z) : x(x), y(y), z(z) {}
};

inline Vec3d operator+(Vec3d a, Vec3d b)
{
  return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline Vec3d operator-(Vec3d a, Vec3d b)
{
  return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline Vec3d operator*(Vec3d a, double s)
{
  return {a.x * s, a.y * s, a.z * s};
}
inline double Dot(Vec3d a, Vec3d b)
{
  return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline Vec3d CrossD(Vec3d a, Vec3d b)
{
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline double Length(Vec3d a)
{
  return std::sqrt(Dot(a, a));
}
inline Vec3d Unit(Vec3d a)
{
  const double length = Length(a);
  // A zero-length vector comes back unchanged instead of being divided by zero.
  return length > 0.0 ? a * (1.0 / length) : a;
}

const double pi = 3.14159265358979323846;

inline double Radians(double degrees)
{
  return degrees * pi / 180.0;
}

// A rotation and scale (columns are the images of the axes) followed by a translation.
struct Affine
{
  Vec3d column[3] = {{1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, {0.0, 0.0, 1.0}};
  Vec3d offset;

  Vec3d Apply(Vec3d p) const { return column[0] * p.x + column[1] * p.y + column[2] * p.z + offset; }
  // Leaves out the offset, which is what directions and basis columns need.
  Vec3d ApplyLinear(Vec3d p) const { return column[0] * p.x + column[1] * p.y + column[2] * p.z; }
};

// The transform that applies b first, then a.
inline Affine operator*(const Affine& a, const Affine& b)
{
  Affine result;
  for (int i = 0; i < 3; ++i)
    result.column[i] = a.ApplyLinear(b.column[i]);
  result.offset = a.Apply(b.offset);
  return result;
}

inline Affine Translate(Vec3d offset)
{
  Affine t;
  t.offset = offset;
  return t;
}

inline Affine Translate(double x, double y, double z)
{
  return Translate(Vec3d(x, y, z));
}

inline Affine Scale(double x, double y, double z)
{
  Affine t;
  t.column[0] = {x, 0.0, 0.0};
  t.column[1] = {0.0, y, 0.0};
  t.column[2] = {0.0, 0.0, z};
  return t;
}

// Right-handed rotation by angle (radians) about a unit axis, as glRotate turns.
inline Affine Rotate(Vec3d axis, double angle)
{
  const Vec3d k = Unit(axis);
  const double c = std::cos(angle);
  const double s = std::sin(angle);
  Affine t;
  const Vec3d basis[3] = {{1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, {0.0, 0.0, 1.0}};
  for (int i = 0; i < 3; ++i)
  {
    const Vec3d v = basis[i];
    // Rodrigues' formula applied to each basis axis: v cos + (k × v) sin + k (k · v)(1 - cos). For
    // RotateZ(pi / 2), the x axis becomes 0 + (0,1,0) * 1 + 0 = (0,1,0).
    t.column[i] = v * c + CrossD(k, v) * s + k * (Dot(k, v) * (1.0 - c));
  }
  return t;
}

inline Affine RotateX(double angle)
{
  return Rotate({1.0, 0.0, 0.0}, angle);
}
inline Affine RotateY(double angle)
{
  return Rotate({0.0, 1.0, 0.0}, angle);
}
inline Affine RotateZ(double angle)
{
  return Rotate({0.0, 0.0, 1.0}, angle);
}

inline double Clamp01(double v)
{
  return v < 0.0 ? 0.0 : (v > 1.0 ? 1.0 : v);
}

inline double Mix(double a, double b, double t)
{
  return a + (b - a) * t;
}

inline double SmoothStep(double edge0, double edge1, double v)
{
  const double t = Clamp01((v - edge0) / (edge1 - edge0));
  // t is clamped first, so values outside the edges give exactly 0 or 1.
  return t * t * (3.0 - 2.0 * t);
}

#endif
