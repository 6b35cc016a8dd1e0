#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "Noise.h"
#include "Synth.h"

namespace
{
TEST(SynthTest, FilterStaysBoundedAtHighCutoffAndResonance)
{
  for (double cutoff : {200.0, 3600.0, 8000.0, 11000.0})
    for (double resonance : {0.0, 0.7, 0.95})
    {
      CStateFilter filter;
      filter.Set(cutoff, resonance);
      CNoiseStream noise(3);
      double loudest = 0.0;
      for (int i = 0; i < 22050; ++i)
      {
        filter.Step(noise.Signed());
        loudest = std::max({loudest, std::abs(filter.Low()), std::abs(filter.Band()), std::abs(filter.High())});
      }
      EXPECT_TRUE(std::isfinite(loudest)) << cutoff << " Hz, resonance " << resonance;
      EXPECT_LT(loudest, 50.0) << cutoff << " Hz, resonance " << resonance;
    }
}

TEST(SynthTest, LowPassKeepsLowTonesAndDropsHighOnes)
{
  auto gain = [](double frequency)
  {
    CStateFilter filter;
    filter.Set(500.0, 0.0);
    double loudest = 0.0;
    for (int i = 0; i < soundRate; ++i)
    {
      filter.Step(SineWave(frequency * i / soundRate));
      if (i > soundRate / 2)
        loudest = std::max(loudest, std::abs(filter.Low()));
    }
    return loudest;
  };
  EXPECT_GT(gain(100.0), 0.9);
  EXPECT_LT(gain(5000.0), 0.05);
}

TEST(SynthTest, NormaliseScalesTheLoudestSampleToThePeak)
{
  std::vector<float> samples = {0.1f, -0.4f, 0.2f};
  Normalise(samples, 0.8);
  EXPECT_FLOAT_EQ(samples[1], -0.8f);
  EXPECT_FLOAT_EQ(samples[0], 0.2f);
}
} // namespace
