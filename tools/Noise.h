#ifndef VORN_TOOLS_NOISE_H
#define VORN_TOOLS_NOISE_H

#include <cstdint>

// Integer hashing and value noise for the asset generator. Everything is computed from the seed
// alone, so every run on every machine makes the same numbers.

std::uint32_t HashInts(std::uint32_t seed, std::int32_t a, std::int32_t b = 0, std::int32_t c = 0);

// A lattice value in [0, 1).
double LatticeValue(std::uint32_t seed, std::int32_t x, std::int32_t y, std::int32_t z = 0);

// Smooth value noise in [0, 1) over the plane, repeating every period lattice steps in x and y.
double PeriodicNoise(std::uint32_t seed, double x, double y, int period);

// Octaves of PeriodicNoise, each twice the frequency and half the weight of the one before; the
// result repeats every period lattice steps of the first octave and lies in [0, 1).
double PeriodicFractal(std::uint32_t seed, double x, double y, int period, int octaves);

// Smooth value noise in [0, 1) over space, not periodic.
double SpaceNoise(std::uint32_t seed, double x, double y, double z);

// Octaves of SpaceNoise, in [0, 1).
double SpaceFractal(std::uint32_t seed, double x, double y, double z, int octaves);

// A stream of pseudo-random numbers from a seed.
class CNoiseStream
{
public:
  explicit CNoiseStream(std::uint32_t seed) : state(seed * 2654435761u + 1u) {}
  std::uint32_t Next();
  // In [0, 1).
  double Uniform();
  // In [-1, 1).
  double Signed() { return 2.0 * Uniform() - 1.0; }

private:
  std::uint32_t state;
  std::uint32_t counter = 0;
};

#endif
