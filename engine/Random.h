#ifndef VORN_RANDOM_H
#define VORN_RANDOM_H

#include <cstdint>

// The game's one pseudo-random sequence. Its draws run from 0 to 32767 whatever the C library's
// RAND_MAX is, because every formula in the game divides a draw by 32767 or takes it modulo 100
// or 50. Every seeding and every draw in the engine and the game goes through here.
class CRandom
{
public:
  static const int maxDraw = 32767;

  // Restarts the sequence; the same seed gives the same draws.
  static void Seed(std::uint32_t seed);
  // The next draw, 0 to 32767.
  static int Draw();
  // The next draw divided by 32767.0: 0 to 1, both included.
  static double DrawUnit();

private:
  static std::uint32_t state;
};

#endif
