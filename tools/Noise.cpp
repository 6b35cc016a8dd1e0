/*
 * Hashes integers into fixed pseudo-random values and blends them into smooth noise, so the same
 * seed always gives the same numbers. HashInts folds a seed and up to three integers through
 * Mix32, and LatticeValue turns that hash into [0, 1). The noise functions blend lattice values at
 * the corners around a point, weighted by Fade. PeriodicNoise wraps its lattice so a tile repeats,
 * SpaceNoise blends in three dimensions without wrapping, and the fractal functions sum octaves of
 * either. CNoiseStream hashes its seeded state with a rising counter.
 */
#include "Noise.h"

#include <cmath>

namespace
{
std::uint32_t Mix32(std::uint32_t h)
{
  h ^= h >> 16;
  h *= 0x7feb352du;
  h ^= h >> 15;
  h *= 0x846ca68bu;
  h ^= h >> 16;
  return h;
}

double Fade(double t)
{
  // The curve 3t² − 2t³ is 0 and 1 at the ends with zero slope there, so neighbouring cells join
  // without creases; t = 0.5 gives 0.5.
  return t * t * (3.0 - 2.0 * t);
}

int Wrap(int v, int period)
{
  // C++ % keeps the sign of v, so negatives are lifted into 0 to period − 1: Wrap(-3, 16) gives -3
  // + 16 = 13.
  const int r = v % period;
  return r < 0 ? r + period : r;
}
} // namespace

std::uint32_t HashInts(std::uint32_t seed, std::int32_t a, std::int32_t b, std::int32_t c)
{
  std::uint32_t h = Mix32(seed ^ 0x9e3779b9u);
  h = Mix32(h ^ static_cast<std::uint32_t>(a));
  h = Mix32(h ^ static_cast<std::uint32_t>(b) * 0x85ebca6bu);
  h = Mix32(h ^ static_cast<std::uint32_t>(c) * 0xc2b2ae35u);
  return h;
}

double LatticeValue(std::uint32_t seed, std::int32_t x, std::int32_t y, std::int32_t z)
{
  // Keeps the top 24 bits and divides by 2^24, so the largest hash gives 16777215 / 16777216, just
  // under 1.
  return (HashInts(seed, x, y, z) >> 8) / 16777216.0;
}

double PeriodicNoise(std::uint32_t seed, double x, double y, int period)
{
  const double fx = std::floor(x);
  const double fy = std::floor(y);
  const int x0 = static_cast<int>(fx);
  const int y0 = static_cast<int>(fy);
  const double tx = Fade(x - fx);
  const double ty = Fade(y - fy);
  // Wrapping both corners is what makes x and x + period read the same lattice values.
  const int xa = Wrap(x0, period);
  const int xb = Wrap(x0 + 1, period);
  const int ya = Wrap(y0, period);
  const int yb = Wrap(y0 + 1, period);
  const double bottom = LatticeValue(seed, xa, ya) * (1.0 - tx) + LatticeValue(seed, xb, ya) * tx;
  const double top = LatticeValue(seed, xa, yb) * (1.0 - tx) + LatticeValue(seed, xb, yb) * tx;
  return bottom * (1.0 - ty) + top * ty;
}

double PeriodicFractal(std::uint32_t seed, double x, double y, int period, int octaves)
{
  double sum = 0.0;
  double weight = 0.5;
  double total = 0.0;
  for (int i = 0; i < octaves; ++i)
  {
    const int scale = 1 << i;
    // Octave i samples at 2^i times the frequency with a period 2^i times larger, so every octave
    // repeats at the same place; the seed moves by 101 per octave so the octaves differ.
    sum += weight * PeriodicNoise(seed + 101u * i, x * scale, y * scale, period * scale);
    total += weight;
    weight *= 0.5;
  }
  // Dividing by the summed weights keeps the range of a single octave: three octaves sum to 0.5 +
  // 0.25 + 0.125 = 0.875.
  return sum / total;
}

double SpaceNoise(std::uint32_t seed, double x, double y, double z)
{
  const double fx = std::floor(x);
  const double fy = std::floor(y);
  const double fz = std::floor(z);
  const int x0 = static_cast<int>(fx);
  const int y0 = static_cast<int>(fy);
  const int z0 = static_cast<int>(fz);
  const double t[3] = {Fade(x - fx), Fade(y - fy), Fade(z - fz)};
  double corners[2][2][2];
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j)
      for (int k = 0; k < 2; ++k)
        corners[i][j][k] = LatticeValue(seed, x0 + i, y0 + j, z0 + k);
  double plane[2];
  for (int k = 0; k < 2; ++k)
  {
    const double bottom = corners[0][0][k] * (1.0 - t[0]) + corners[1][0][k] * t[0];
    const double top = corners[0][1][k] * (1.0 - t[0]) + corners[1][1][k] * t[0];
    plane[k] = bottom * (1.0 - t[1]) + top * t[1];
  }
  return plane[0] * (1.0 - t[2]) + plane[1] * t[2];
}

double SpaceFractal(std::uint32_t seed, double x, double y, double z, int octaves)
{
  double sum = 0.0;
  double weight = 0.5;
  double total = 0.0;
  double scale = 1.0;
  for (int i = 0; i < octaves; ++i)
  {
    sum += weight * SpaceNoise(seed + 101u * i, x * scale, y * scale, z * scale);
    total += weight;
    weight *= 0.5;
    scale *= 2.0;
  }
  return sum / total;
}

std::uint32_t CNoiseStream::Next()
{
  // The counter rises before hashing, so the first value comes from counter 1.
  ++counter;
  return HashInts(state, static_cast<std::int32_t>(counter));
}

double CNoiseStream::Uniform()
{
  return (Next() >> 8) / 16777216.0;
}
