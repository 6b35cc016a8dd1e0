/*
 * Tests the synth building blocks. CStateFilter takes one sample per Step and is read through Low,
 * Band and High; fed noise or a sine, it must stay bounded and must pass low tones while cutting
 * high ones. Normalise must rescale the samples by their loudest one. CLoopMix must carry voices
 * and echoes that run past the end of its loop back to the start.
 */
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
      // The largest magnitude on any of the three outputs is tracked over 22050 noise samples.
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
    // One second at soundRate; only the second half is measured, so the filter's start-up
    // transient is left out.
    for (int i = 0; i < soundRate; ++i)
    {
      filter.Step(SineWave(frequency * i / soundRate));
      if (i > soundRate / 2)
        loudest = std::max(loudest, std::abs(filter.Low()));
    }
    return loudest;
  };
  // 100 Hz lies well below the 500 Hz cutoff and must keep over 0.9 of its amplitude; 5000 Hz must
  // fall below 0.05.
  EXPECT_GT(gain(100.0), 0.9);
  EXPECT_LT(gain(5000.0), 0.05);
}

TEST(SynthTest, NormaliseScalesTheLoudestSampleToThePeak)
{
  std::vector<float> samples = {0.1f, -0.4f, 0.2f};
  Normalise(samples, 0.8);
  // The loudest magnitude is 0.4, so every sample is scaled by 0.8 / 0.4 = 2: -0.4 becomes -0.8
  // and 0.1 becomes 0.2.
  EXPECT_FLOAT_EQ(samples[1], -0.8f);
  EXPECT_FLOAT_EQ(samples[0], 0.2f);
}
} // namespace

namespace
{
TEST(LoopMixTest, AVoiceRunningPastTheEndCarriesOnAtTheStart)
{
  CLoopMix loop(1000);
  // Starts 100 frames before the end and lasts 300: its last 200 frames land at 0 to 199.
  loop.Add(900.0 / soundRate, 300.0 / soundRate, 0.0, [](double) { return 1.0; });
  const std::vector<float> out = loop.Interleaved();
  // The output interleaves left and right, so 2 * frame is left and 2 * frame + 1 is right; a
  // voice with pan 0.0 lands at sqrt(0.5) on both.
  const float level = static_cast<float>(std::sqrt(0.5));
  EXPECT_FLOAT_EQ(out[2 * 950], level);
  EXPECT_FLOAT_EQ(out[2 * 150 + 1], level);
  // Frames 250 and 850 lie outside both the tail 900 to 999 and the wrapped part 0 to 199, so they
  // stay silent.
  EXPECT_FLOAT_EQ(out[2 * 250], 0.0f);
  EXPECT_FLOAT_EQ(out[2 * 850], 0.0f);
}

TEST(LoopMixTest, EchoesOfTheEndComeBackAtTheStart)
{
  CLoopMix loop(1000);
  // A one-frame voice at frame 990, panned fully left; echoes every 100 frames at half level put
  // the first at 1090, which wraps to 90.
  loop.Add(990.0 / soundRate, 1.0 / soundRate, -1.0, [](double) { return 1.0; });
  loop.Echo(100.0 / soundRate, 0.5, 1.0);
  const std::vector<float> out = loop.Interleaved();
  // Round the loop ten echoes later each comes back a thousand times fainter.
  EXPECT_NEAR(out[2 * 990], 1.0f, 0.002);
  EXPECT_NEAR(out[2 * 90], 0.5f, 0.002) << "the first echo, past the end";
  // Frame 190 holds the next echo, at 0.5 squared.
  EXPECT_NEAR(out[2 * 190], 0.25f, 0.002);
  EXPECT_FLOAT_EQ(out[2 * 90 + 1], 0.0f) << "panned left";
}
} // namespace
