/*
 * Implements the oscillators, filter, envelope, level helpers and looping mixer used by the sound
 * generator. The oscillators take a phase in cycles and smooth their jumps with PolyBlep.
 * CStateFilter computes coefficients in Set and advances one sample per Step, with its outputs
 * read after each step. CLoopMix accumulates voices into two channels of doubles, wrapping past
 * the end. Echo then runs over the finished mix, and Interleaved gives the result.
 */
#include "Synth.h"

#include <algorithm>
#include <cmath>

#include "GenMath.h"

namespace
{
// Rounds off the jump of a sawtooth or square edge over one sample each side.
double PolyBlep(double t, double dt)
{
  // In the first sample after the wrap, x runs 0 to 1 and the correction runs from -1 up to 0.
  if (t < dt)
  {
    const double x = t / dt;
    return x + x - x * x - 1.0;
  }
  // In the last sample before the wrap, x runs -1 to 0 and the correction runs from 0 up to 1.
  if (t > 1.0 - dt)
  {
    const double x = (t - 1.0) / dt;
    return x * x + x + x + 1.0;
  }
  return 0.0;
}

double Fraction(double phase)
{
  return phase - std::floor(phase);
}
} // namespace

double SawWave(double phase, double dt)
{
  const double t = Fraction(phase);
  // The naive saw 2t - 1 jumps from +1 to -1 at the wrap, and subtracting the correction rounds
  // that jump off.
  return 2.0 * t - 1.0 - PolyBlep(t, dt);
}

double SquareWave(double phase, double dt)
{
  const double t = Fraction(phase);
  // The rising edge at the wrap gets a positive correction, and the falling edge at half a cycle
  // gets a negative one through the half-shifted phase.
  double value = t < 0.5 ? 1.0 : -1.0;
  value += PolyBlep(t, dt);
  value -= PolyBlep(Fraction(t + 0.5), dt);
  return value;
}

double SineWave(double phase)
{
  return std::sin(2.0 * pi * phase);
}

void CStateFilter::Set(double cutoff, double resonance)
{
  // Cutoff is held between 10 Hz and 9922.5 Hz so the tangent stays finite. Resonance is capped at
  // 0.95 so damping never falls below 0.1.
  const double limited = std::clamp(cutoff, 10.0, 0.45 * soundRate);
  g = std::tan(pi * limited / soundRate);
  damping = 2.0 * (1.0 - std::clamp(resonance, 0.0, 0.95));
}

void CStateFilter::Step(double input)
{
  const double a1 = 1.0 / (1.0 + g * (g + damping));
  const double a2 = g * a1;
  const double a3 = g * a2;
  // state1 and state2 are the two integrators' memories, updated trapezoidally from the new band
  // and low outputs.
  const double v3 = input - state2;
  band = a1 * state1 + a2 * v3;
  low = state2 + a2 * state1 + a3 * v3;
  high = input - damping * band - low;
  state1 = 2.0 * band - state1;
  state2 = 2.0 * low - state2;
}

double Envelope(double t, double attack, double decay, double sustain, double gate, double release)
{
  if (t < 0.0)
    return 0.0;
  // Linear attack to 1, then an exponential fall towards sustain with decay as the time constant.
  auto held = [&](double at)
  {
    if (at < attack)
      return at / attack;
    return sustain + (1.0 - sustain) * std::exp(-(at - attack) / decay);
  };
  if (t < gate)
    return held(t);
  // The release starts from the level reached at the gate, so the envelope has no jump there.
  return held(gate) * std::exp(-(t - gate) / release);
}

double NoteFrequency(int semitonesFromA4)
{
  return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0);
}

void Normalise(std::vector<float>& samples, double peak)
{
  float loudest = 0.0f;
  for (float s : samples)
    loudest = std::max(loudest, std::abs(s));
  // Silent input is left as it is, which also avoids dividing by zero.
  if (loudest <= 0.0f)
    return;
  const float gain = static_cast<float>(peak / loudest);
  for (float& s : samples)
    s *= gain;
}

std::vector<float> ToStereo(const std::vector<double>& mono)
{
  std::vector<float> stereo(2 * mono.size());
  for (std::size_t i = 0; i < mono.size(); ++i)
  {
    stereo[2 * i] = static_cast<float>(mono[i]);
    stereo[2 * i + 1] = static_cast<float>(mono[i]);
  }
  return stereo;
}

void CLoopMix::Add(double startSeconds, double seconds, double pan, const std::function<double(double)>& render)
{
  const int frames = static_cast<int>(left.size());
  // The start is rounded to the nearest frame and the length is truncated.
  const int start = static_cast<int>(std::lround(startSeconds * soundRate));
  const int length = static_cast<int>(seconds * soundRate);
  // Constant-power pan: centre gives 0.707 on each side, and pan 1 gives 0 left and 1 right.
  const double gainLeft = std::sqrt(0.5 * (1.0 - pan));
  const double gainRight = std::sqrt(0.5 * (1.0 + pan));
  for (int i = 0; i < length; ++i)
  {
    const double value = render(static_cast<double>(i) / soundRate);
    const int at = (start + i) % frames;
    left[at] += gainLeft * value;
    right[at] += gainRight * value;
  }
}

void CLoopMix::Echo(double delaySeconds, double feedback, double mix)
{
  const int frames = static_cast<int>(left.size());
  const int delay = static_cast<int>(delaySeconds * soundRate);
  for (std::vector<double>* channel : {&left, &right})
  {
    // The second pass round the loop lets the echoes of the end reach the start.
    std::vector<double> wet(frames, 0.0);
    // wet at i depends on wet at i - delay. For i below delay that source lies near the end and is
    // only filled later in the pass, so the second pass carries it round. Each repeat is a further
    // factor of feedback quieter, so 0.35 then 0.1225.
    for (int pass = 0; pass < 2; ++pass)
      for (int i = 0; i < frames; ++i)
      {
        const int from = (i - delay + frames) % frames;
        wet[i] = feedback * ((*channel)[from] + wet[from]);
      }
    for (int i = 0; i < frames; ++i)
      (*channel)[i] += mix * wet[i];
  }
}

std::vector<float> CLoopMix::Interleaved() const
{
  std::vector<float> out(2 * left.size());
  for (std::size_t i = 0; i < left.size(); ++i)
  {
    out[2 * i] = static_cast<float>(left[i]);
    out[2 * i + 1] = static_cast<float>(right[i]);
  }
  return out;
}
