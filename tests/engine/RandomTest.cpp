/*
 * Checks the engine's seeded random source: the range its draws reach, that a seed fixes the
 * sequence, and how DrawUnit scales a draw.
 */
#include <vector>

#include <gtest/gtest.h>

#include "Random.h"

namespace
{
std::vector<int> Draws(int count)
{
  std::vector<int> draws;
  for (int i = 0; i < count; ++i)
    draws.push_back(CRandom::Draw());
  return draws;
}

TEST(RandomTest, DrawsCoverExactly0To32767)
{
  CRandom::Seed(7);
  // Starting lowest at maxDraw and highest at 0 lets the first draw move both; 500000 draws from
  // seed 7 must reach 0 and 32767.
  int lowest = CRandom::maxDraw;
  int highest = 0;
  for (int draw : Draws(500000))
  {
    lowest = std::min(lowest, draw);
    highest = std::max(highest, draw);
  }
  EXPECT_EQ(lowest, 0);
  EXPECT_EQ(highest, 32767);
}

TEST(RandomTest, TheSameSeedGivesTheSameDrawsAndAnotherSeedOtherOnes)
{
  CRandom::Seed(1234);
  const std::vector<int> first = Draws(20);
  CRandom::Seed(1234);
  EXPECT_EQ(Draws(20), first);
  CRandom::Seed(1235);
  EXPECT_NE(Draws(20), first);
}

TEST(RandomTest, SeedOneStartsWithThePortableGeneratorsFirstValue)
{
  CRandom::Seed(1);
  // Pins the first three draws for seed 1, so any change to the generator's arithmetic fails here.
  EXPECT_EQ(Draws(3), (std::vector<int>{16838, 5758, 10113}));
}

TEST(RandomTest, UnitDrawIsTheDrawOver32767)
{
  CRandom::Seed(99);
  const std::vector<int> draws = Draws(50);
  CRandom::Seed(99);
  for (int draw : draws)
    EXPECT_EQ(CRandom::DrawUnit(), draw / 32767.0);
}
} // namespace
