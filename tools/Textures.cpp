/*
 * Paints the game's textures one pixel at a time, each pixel a function of its position scaled to
 * 0 to 1. The floor, wall and water tile seamlessly: the noise calls pair each scale with a
 * matching whole-number argument, the stones use wrapped distance, the wall wraps its coordinates,
 * and the ripples use whole wave numbers. The water's whole-number speeds also make its animation
 * loop. Each sky face maps pixels to directions through AxesOf and colours them with SkyAt. Fixed
 * seeds make every run paint the same images.
 */
#include "Textures.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "Noise.h"
#include "Paint.h"

namespace
{
const int floorSize = 512;
const int wallSize = 128;
const int waterSize = 128;
const int particleSize = 64;
const int skySize = 256;

// Distance between two points of a square that wraps round at 1 in both directions.
double TorusDistance(double u0, double v0, double u1, double v1)
{
  return std::sqrt(std::pow(WrapDistance(u0, u1), 2.0) + std::pow(WrapDistance(v0, v1), 2.0));
}

struct Stone
{
  double u;
  double v;
  double size;
  double shade;
};

std::vector<Stone> ScatterStones()
{
  CNoiseStream random(105);
  std::vector<Stone> stones(40);
  for (Stone& stone : stones)
  {
    stone.u = random.Uniform();
    stone.v = random.Uniform();
    stone.size = 0.003 + 0.004 * random.Uniform();
    stone.shade = 0.6 + 0.25 * random.Uniform();
  }
  return stones;
}

Colour FloorAt(double u, double v, const std::vector<Stone>& stones)
{
  // Each call passes the same number as its scale and as the argument after the coordinates (6,
  // 64, 3, 48).
  const double patches = PeriodicFractal(101, u * 6.0, v * 6.0, 6, 4);
  const double blades = PeriodicFractal(102, u * 64.0, v * 64.0, 64, 2);
  const double tint = PeriodicFractal(103, u * 3.0, v * 3.0, 3, 2);
  Colour grass = MixColour(Rgb(58, 104, 34), Rgb(96, 132, 44), tint);
  grass = Grain(grass, blades, 0.28);
  Colour earth = Grain(Rgb(112, 88, 58), PeriodicFractal(104, u * 48.0, v * 48.0, 48, 3), 0.22);
  // Blends between grass and earth according to patches, with the change happening between 0.28
  // and 0.36.
  Colour c = MixColour(grass, earth, SmoothStep(0.36, 0.28, patches));
  for (const Stone& stone : stones)
  {
    const double d = TorusDistance(u, v, stone.u, stone.v);
    // Only pixels within 1.5 times a stone's size are touched by it. The rim fades the stone's
    // edge over 0.8 to 1.2 times its size.
    if (d < stone.size * 1.5)
    {
      // Lit from the top of the picture: paler on the upper half of each stone.
      const double rim = 1.0 - SmoothStep(stone.size * 0.8, stone.size * 1.2, d);
      // Image rows grow downwards, so v below stone.v lies above the centre and gets light above
      // 1.
      const double light = 1.0 - 0.15 * (v - stone.v) / stone.size;
      c = MixColour(c, ScaleColour(Rgb(150, 146, 136), stone.shade * light), rim);
    }
  }
  return c;
}

// The courses are laid from (x, y) = (13, 9), so the tile's own edges run through stone rather than
// along the mortar.
Colour WallAt(int px, int py)
{
  // Pixel (0, 0) samples the pattern at (13, 9). Because the offset wraps, the right and bottom
  // edges still meet the left and top.
  const int x = (px + 13) % wallSize;
  const int y = (py + 9) % wallSize;
  const int courseHeight = 32;
  const int blockWidth = 64;
  const int mortar = 3;
  const int course = y / courseHeight;
  // Odd courses are shifted by half a block, a running bond. The 128-pixel tile holds 2 blocks
  // across and 4 courses down.
  const int shift = (course % 2) * (blockWidth / 2);
  // Wrapping after the shift carries a block split by the tile edge round to the other side.
  const int bx = (x + shift) % wallSize;
  const int block = bx / blockWidth;
  const int inX = bx % blockWidth;
  const int inY = y % courseHeight;
  const double u = static_cast<double>(x) / wallSize;
  const double v = static_cast<double>(y) / wallSize;
  if (inX < mortar || inY < mortar)
    return Grain(Rgb(74, 70, 64), PeriodicNoise(111, u * 64.0, v * 64.0, 64), 0.2);
  // Each block gets one shade keyed on its block and course, so it stays uniform across the whole
  // block.
  const double hue = LatticeValue(112, block + 7 * course, course);
  Colour stone = MixColour(Rgb(128, 120, 108), Rgb(150, 138, 118), hue);
  stone = Grain(stone, PeriodicFractal(113, u * 16.0, v * 16.0, 16, 4), 0.3);
  // Blocks are lit from above: a bright upper rim and a shaded lower one.
  const double top = SmoothStep(mortar + 4.0, mortar, inY);
  // Shades the last 4 pixels above the next course's mortar.
  const double bottom = SmoothStep(courseHeight - 5.0, courseHeight - 1.0, inY);
  stone = ScaleColour(stone, 1.0 + 0.25 * top - 0.3 * bottom);
  const double left = SmoothStep(mortar + 3.0, mortar, inX);
  return ScaleColour(stone, 1.0 + 0.15 * left);
}

// Ripple height at a point of the tile at time step t (a whole loop is t from 0 to 1): waves whose
// wave numbers are whole, so the tile repeats, and whose frequencies are whole, so the loop does.
double RippleAt(double u, double v, double t)
{
  struct Wave
  {
    int kx;
    int ky;
    int speed;
    double weight;
  };
  // Whole kx and ky make each wave repeat when u or v grows by 1. Whole speeds make it repeat when
  // t grows by 1.
  const Wave waves[] = {{2, 1, 1, 1.0}, {-1, 3, 1, 0.7}, {3, -2, 2, 0.5}, {-4, -1, 1, 0.35}, {1, 5, 3, 0.25}};
  double h = 0.0;
  double total = 0.0;
  for (const Wave& w : waves)
  {
    h += w.weight * std::sin(2.0 * pi * (w.kx * u + w.ky * v - w.speed * t));
    total += w.weight;
  }
  // Dividing by the total weight of 2.8 keeps the height within -1 to 1.
  return h / total;
}

Colour WaterAt(double u, double v, double t, double choppiness)
{
  const double h = RippleAt(u, v, t) * choppiness;
  // Bright crests where neighbouring waves meet, as light gathers under a rippled surface.
  const double crest = std::pow(Clamp01(1.0 - std::abs(RippleAt(u + 0.07, v - 0.04, t) - h)), 6.0);
  const double depth = PeriodicFractal(121, u * 4.0, v * 4.0, 4, 3);
  Colour c = MixColour(Rgb(18, 58, 104), Rgb(40, 110, 150), 0.5 + 0.5 * h);
  c = MixColour(c, ScaleColour(c, 0.8), depth);
  // Crests are scaled by choppiness, so the still water at 0.35 shows fainter ones.
  return MixColour(c, Rgb(170, 220, 240), 0.55 * crest * choppiness);
}

Image PaintWater(double t, double choppiness)
{
  Image image(waterSize, waterSize);
  for (int y = 0; y < waterSize; ++y)
    for (int x = 0; x < waterSize; ++x)
      image.Set(x, y, WaterAt(static_cast<double>(x) / waterSize, static_cast<double>(y) / waterSize, t, choppiness));
  return image;
}

struct FaceAxes
{
  Vec3d forward;
  Vec3d right;
  Vec3d up;
};

// Gives each face its centre direction and the directions of its right and up edges.
FaceAxes AxesOf(SkyFace face)
{
  const Vec3d x(1.0, 0.0, 0.0);
  const Vec3d y(0.0, 1.0, 0.0);
  const Vec3d z(0.0, 0.0, 1.0);
  switch (face)
  {
  case SkyWest:
    return {x * -1.0, y, z};
  case SkySouth:
    return {y * -1.0, x * -1.0, z};
  case SkyEast:
    return {x, y * -1.0, z};
  case SkyNorth:
    return {y, x, z};
  case SkyUp:
    return {z, x * -1.0, y};
  case SkyDown:
  default:
    return {z * -1.0, x, y};
  }
}

Colour SkyAt(Vec3d direction)
{
  const Vec3d d = Unit(direction);
  // A fixed sun direction, used for the cloud lighting, the glow and the disc.
  const Vec3d sun = Unit({-0.5, -0.7, 0.55});
  // Directions below the horizon fade from haze at the horizon to land at a quarter of the way
  // down.
  if (d.z < 0.0)
  {
    // Hazy land far below the horizon.
    const double n = SpaceFractal(131, d.x * 6.0, d.y * 6.0, d.z * 6.0, 4);
    const Colour haze = Rgb(150, 168, 184);
    const Colour land = Grain(Rgb(52, 66, 46), n, 0.3);
    return MixColour(haze, land, SmoothStep(0.0, 0.25, -d.z));
  }
  Colour c = MixColour(Rgb(176, 204, 230), Rgb(44, 92, 170), std::pow(d.z, 0.6));
  const double cloud = SpaceFractal(132, d.x * 3.0 + 10.0, d.y * 3.0, d.z * 3.0, 5);
  // Clouds are suppressed near the horizon and fade in between 0.02 and 0.2 of height.
  const double cover = SmoothStep(0.5, 0.68, cloud) * SmoothStep(0.02, 0.2, d.z);
  const double lit = 0.85 + 0.15 * Dot(d, sun);
  c = MixColour(c, ScaleColour(Rgb(244, 244, 240), lit), cover * 0.9);
  const double toSun = Dot(d, sun);
  c = MixColour(c, Rgb(255, 244, 210), 0.5 * std::pow(Clamp01(toSun), 40.0));
  // The sun's disc has a hard edge between dot products of 0.9990 and 0.9994. The wider glow
  // before it uses the 40th power of the same dot product.
  return MixColour(c, Rgb(255, 255, 236), SmoothStep(0.9990, 0.9994, toSun));
}
} // namespace

Image PaintFloor()
{
  Image image(floorSize, floorSize);
  const std::vector<Stone> stones = ScatterStones();
  for (int y = 0; y < floorSize; ++y)
    for (int x = 0; x < floorSize; ++x)
      image.Set(x, y, FloorAt(static_cast<double>(x) / floorSize, static_cast<double>(y) / floorSize, stones));
  return image;
}

Image PaintWall()
{
  Image image(wallSize, wallSize);
  for (int y = 0; y < wallSize; ++y)
    for (int x = 0; x < wallSize; ++x)
      image.Set(x, y, WallAt(x, y));
  return image;
}

Image PaintWaterFrame(int frame)
{
  // t runs from 0 up to just below 1, so the last frame leads back into the first.
  return PaintWater(static_cast<double>(frame) / waterFrameCount, 1.0);
}

Image PaintStillWater()
{
  // Still water is the first ripple frame, calmed to a choppiness of 0.35.
  return PaintWater(0.0, 0.35);
}

Image PaintParticle()
{
  Image image(particleSize, particleSize);
  const double centre = 0.5 * particleSize;
  const double rim = 0.5 * particleSize - 1.0;
  for (int y = 0; y < particleSize; ++y)
    for (int x = 0; x < particleSize; ++x)
    {
      // r is 0 at the centre and 1 at the rim, 31 pixels out.
      const double r = std::hypot(x + 0.5 - centre, y + 0.5 - centre) / rim;
      const double glow = std::pow(Clamp01(1.0 - r), 2.0);
      // White-hot within half the radius, turning orange towards the rim.
      const Colour hot = MixColour(Rgb(255, 170, 60), Rgb(255, 255, 240), Clamp01(1.0 - 2.0 * r));
      Colour c = ScaleColour(hot, glow);
      // The colour is scaled by the same glow used for alpha.
      c.a = glow;
      image.Set(x, y, c);
    }
  return image;
}

Vec3d SkyDirection(SkyFace face, double a, double b)
{
  const FaceAxes axes = AxesOf(face);
  // a and b run from -1 to 1 across the face. The result is not unit length; SkyAt normalises it.
  return axes.forward + axes.right * a + axes.up * b;
}

Image PaintSkyFace(SkyFace face)
{
  Image image(skySize, skySize);
  for (int y = 0; y < skySize; ++y)
    for (int x = 0; x < skySize; ++x)
    {
      // Samples pixel centres. b is flipped so that row 0 is the top of the face.
      const double a = 2.0 * (x + 0.5) / skySize - 1.0;
      const double b = 1.0 - 2.0 * (y + 0.5) / skySize;
      image.Set(x, y, SkyAt(SkyDirection(face, a, b)));
    }
  return image;
}
