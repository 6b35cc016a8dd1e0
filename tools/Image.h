#ifndef VORN_TOOLS_IMAGE_H
#define VORN_TOOLS_IMAGE_H

#include <cstdint>
#include <functional>
#include <vector>

// A colour with components from 0 to 1.
struct Colour
{
  double r = 0.0;
  double g = 0.0;
  double b = 0.0;
  double a = 1.0;
};

Colour MixColour(const Colour& from, const Colour& to, double t);
Colour ScaleColour(const Colour& c, double factor);

// A picture in memory, RGBA with 8 bits each, row 0 at the top.
struct Image
{
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;

  Image() = default;
  Image(int width, int height);

  void Set(int x, int y, const Colour& c);
  Colour Get(int x, int y) const;
  // The pixel at x and y taken modulo the size: for pictures that tile.
  Colour GetWrapped(int x, int y) const;
};

// A rectangle of a model's skin in pixels, row 0 at the top.
struct Region
{
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// Paints every pixel of the region, and a border of two pixels round it that repeats the region's
// edge so that filtering at the edge never reaches a neighbour. paint gets u and v from 0 to 1,
// v = 0 at the region's top.
void PaintRegion(Image& image, const Region& region, const std::function<Colour(double u, double v)>& paint);

#endif
