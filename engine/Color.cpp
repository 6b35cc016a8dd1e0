/*
 * Scaling works the same with the float on either side, and clamping is applied to each component
 * in turn.
 */
#include "Color.h"

namespace
{
void ClampComponent(float& component)
{
  if (component > 1.0f)
    component = 1.0f;
  if (component < 0.0f)
    component = 0.0f;
}
} // namespace

CColor CColor::operator*(float s) const
{
  return CColor(r * s, g * s, b * s, a * s);
}

bool CColor::operator==(const CColor& other) const
{
  // Exact float comparison: 0.0f equals -0.0f, and any NaN component makes two colours unequal.
  return r == other.r && g == other.g && b == other.b && a == other.a;
}

void CColor::ClampToUnit()
{
  ClampComponent(r);
  ClampComponent(g);
  ClampComponent(b);
  ClampComponent(a);
}

CColor operator*(float s, const CColor& c)
{
  return c * s;
}
