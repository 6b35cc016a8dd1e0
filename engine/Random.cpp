#include "Random.h"

// Unseeded, the sequence starts as if seeded with 1, like the C library's.
std::uint32_t CRandom::state = 1;

void CRandom::Seed(std::uint32_t seed)
{
  state = seed;
}

int CRandom::Draw()
{
  // The portable generator of the C standard's example: fifteen bits out of a 32-bit congruence.
  state = state * 1103515245u + 12345u;
  return static_cast<int>((state / 65536u) % 32768u);
}

double CRandom::DrawUnit()
{
  return Draw() / static_cast<double>(maxDraw);
}
