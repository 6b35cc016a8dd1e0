#ifndef VORN_COLOR_H
#define VORN_COLOR_H

#include <type_traits>

// An RGBA colour of four contiguous floats, handed to OpenGL's material and light calls as one
// array. A plain value, copied by value.
class CColor
{
public:
  CColor(float rIn, float gIn, float bIn, float aIn) : r(rIn), g(gIn), b(bIn), a(aIn) {}

  // (r * s, g * s, b * s, a * s): alpha is scaled too.
  CColor operator*(float s) const;
  // True when all four components are equal.
  bool operator==(const CColor& other) const;
  // Each component above 1 becomes 1, then each below 0 becomes 0; NaN is left unchanged.
  void ClampToUnit();
  // r, g, b, a as one array, for OpenGL's vector calls.
  float* GetArray() { return &r; }
  const float* GetArray() const { return &r; }

  float r;
  float g;
  float b;
  float a;
};

// GetArray hands the four floats to OpenGL as one array.
static_assert(std::is_standard_layout<CColor>::value && sizeof(CColor) == 4 * sizeof(float),
              "CColor must be four contiguous floats");

// The same as c * s.
CColor operator*(float s, const CColor& c);

// Each source file that includes this header has its own copy of the eight (internal linkage).
static const CColor colorWhite(1.0f, 1.0f, 1.0f, 1.0f);
// Alpha 0, unlike the seven others.
static const CColor colorBlack(0.0f, 0.0f, 0.0f, 0.0f);
static const CColor colorRed(1.0f, 0.0f, 0.0f, 1.0f);
static const CColor colorGreen(0.0f, 1.0f, 0.0f, 1.0f);
static const CColor colorBlue(0.0f, 0.0f, 1.0f, 1.0f);
static const CColor colorCyan(0.0f, 1.0f, 1.0f, 1.0f);
static const CColor colorMagenta(1.0f, 0.0f, 1.0f, 1.0f);
static const CColor colorYellow(1.0f, 1.0f, 0.0f, 1.0f);

#endif
