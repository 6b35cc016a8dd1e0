/*
 * Painting steps shared by skins: colours from bytes, noise grain, soft lines and spots, and
 * distance on wrapped u, each giving a colour or a 0 to 1 weight for MixColour.
 */
#include "Paint.h"

#include <algorithm>
#include <cmath>

#include "GenMath.h"

Colour Rgb(int r, int g, int b)
{
  return {r / 255.0, g / 255.0, b / 255.0, 1.0};
}

Colour Grain(const Colour& base, double noise, double amount)
{
  // Noise 0.5 leaves base unchanged, and amount 0.12 with noise 0.9 scales it by 1.096.
  return ScaleColour(base, 1.0 + amount * (2.0 * noise - 1.0));
}

double Line(double value, double position, double width)
{
  const double distance = std::abs(value - position);
  // Full weight within half a width of position and none beyond one and a half widths.
  return 1.0 - SmoothStep(0.5 * width, 1.5 * width, distance);
}

double Spot(double u, double v, double cu, double cv, double radius, double aspect)
{
  const double du = (u - cu) * aspect;
  const double dv = v - cv;
  const double distance = std::sqrt(du * du + dv * dv);
  return 1.0 - SmoothStep(radius * 0.8, radius * 1.2, distance);
}

double WrapDistance(double u, double position)
{
  double d = std::fmod(std::abs(u - position), 1.0);
  // From 0.95 to 0.05 is 0.9 one way round, so 0.1 is returned.
  return std::min(d, 1.0 - d);
}

void FillImage(Image& image, const Colour& colour)
{
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x)
      image.Set(x, y, colour);
}
