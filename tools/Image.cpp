/*
 * Keeps a picture as RGBA bytes, turning colours of doubles from 0 to 1 into bytes on Set and back
 * on Get. PaintRegion fills a rectangle plus a clipped border by asking paint for the colour at
 * each pixel centre. Border pixels are clamped onto the nearest edge pixel of the region, so they
 * copy its colour.
 */
#include "Image.h"

#include <algorithm>
#include <cmath>

#include "GenMath.h"

namespace
{
std::uint8_t ToByte(double value)
{
  // Clamps, then rounds: 0.5 gives 127.5 and then 128, and anything outside 0 to 1 becomes 0 or
  // 255.
  return static_cast<std::uint8_t>(std::lround(Clamp01(value) * 255.0));
}

int WrapIndex(int v, int size)
{
  const int r = v % size;
  // % keeps the sign of v, so WrapIndex(-1, 64) gives -1 and then 63.
  return r < 0 ? r + size : r;
}

const int regionBorder = 2;
} // namespace

Colour MixColour(const Colour& from, const Colour& to, double t)
{
  return {Mix(from.r, to.r, t), Mix(from.g, to.g, t), Mix(from.b, to.b, t), Mix(from.a, to.a, t)};
}

Colour ScaleColour(const Colour& c, double factor)
{
  // Alpha is left as it is; scaled channels above 1 are clamped when stored.
  return {c.r * factor, c.g * factor, c.b * factor, c.a};
}

Image::Image(int width, int height) : width(width), height(height), rgba(4 * static_cast<size_t>(width) * height, 0)
{
}

void Image::Set(int x, int y, const Colour& c)
{
  // There is no bounds check, so x and y must lie inside the picture.
  std::uint8_t* p = &rgba[4 * (static_cast<size_t>(y) * width + x)];
  p[0] = ToByte(c.r);
  p[1] = ToByte(c.g);
  p[2] = ToByte(c.b);
  p[3] = ToByte(c.a);
}

Colour Image::Get(int x, int y) const
{
  const std::uint8_t* p = &rgba[4 * (static_cast<size_t>(y) * width + x)];
  return {p[0] / 255.0, p[1] / 255.0, p[2] / 255.0, p[3] / 255.0};
}

Colour Image::GetWrapped(int x, int y) const
{
  return Get(WrapIndex(x, width), WrapIndex(y, height));
}

void PaintRegion(Image& image, const Region& region, const std::function<Colour(double u, double v)>& paint)
{
  // The border is clipped to the picture, so pixels past its edges are skipped.
  const int left = std::max(0, region.x - regionBorder);
  const int right = std::min(image.width, region.x + region.width + regionBorder);
  const int top = std::max(0, region.y - regionBorder);
  const int bottom = std::min(image.height, region.y + region.height + regionBorder);
  for (int y = top; y < bottom; ++y)
  {
    const int inY = std::clamp(y, region.y, region.y + region.height - 1);
    // Sampled at pixel centres: with a height of 4, the top row gives 0.125 and the bottom row
    // 0.875.
    const double v = (inY - region.y + 0.5) / region.height;
    for (int x = left; x < right; ++x)
    {
      const int inX = std::clamp(x, region.x, region.x + region.width - 1);
      const double u = (inX - region.x + 0.5) / region.width;
      image.Set(x, y, paint(u, v));
    }
  }
}
