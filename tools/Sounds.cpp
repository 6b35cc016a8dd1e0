/*
 * Renders the game's looping music track and four one-shot sound effects from the synth building
 * blocks. The music adds drum, harmony and theme voices to a CLoopMix sized to musicSeconds. Each
 * voice is a closure that gives its sample at a time since the voice started. The mix then gets an
 * echo, is interleaved and normalised to 0.7. Each effect goes through Render, which calls a
 * closure once per sample with a seeded noise stream, and Finish, which copies the result to both
 * channels and normalises it. Filters and phases captured by the closures carry state from one
 * sample to the next, so each closure must be called once per sample in time order. Render and
 * CLoopMix::Add both do this, and the fixed seeds make every run give the same output.
 */
#include "Sounds.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

#include "GenMath.h"
#include "Synth.h"

namespace
{
// A 0.5 s beat is 120 beats a minute. 16 bars of 4 beats give 16 * 4 * 0.5 = 32 s, which matches
// musicSeconds, so the arrangement fills the loop exactly.
const double beatSeconds = 0.5;
const int beatsPerBar = 4;
const int barCount = 16;

// For example, bar 3 starts at 3 * 4 * 0.5 = 6 s.
double BarStart(int bar)
{
  return bar * beatsPerBar * beatSeconds;
}

// Semitones from A4 of each chord's root and third and fifth: A minor, F, C, G, E.
struct Chord
{
  int root;
  int third;
  int fifth;
};
const Chord chordAm{0, 3, 7};
const Chord chordF{-4, 0, 3};
const Chord chordC{3, 7, 10};
const Chord chordG{-2, 2, 5};
const Chord chordE{-5, -1, 2};

// Holds one chord per bar, indexed by bar number; the last two bars both hold E.
const Chord progression[barCount] = {chordAm, chordF, chordC,  chordG,  chordAm, chordF, chordC, chordG,
                                     chordF,  chordG, chordAm, chordAm, chordF,  chordG, chordE, chordE};

void AddKick(CLoopMix& loop, double at)
{
  loop.Add(at, 0.35, 0.0,
           [](double t)
           {
             // The phase is the integral of a frequency of 45 + 110 e^(-30t) Hz, so the kick's
             // pitch drops from 155 Hz towards 45 Hz.
             const double phase = 45.0 * t + (110.0 / 30.0) * (1.0 - std::exp(-30.0 * t));
             return 0.9 * SineWave(phase) * std::exp(-9.0 * t);
           });
}

// White noise through a filter, band-passed or high-passed, as the snare and hats sound.
std::vector<double> NoiseBurst(double seconds, double cutoff, double resonance, bool bHighPass, std::uint32_t seed)
{
  CNoiseStream noise(seed);
  // The length is truncated to whole samples, so 0.25 s gives 5512 samples.
  std::vector<double> burst(static_cast<int>(seconds * soundRate));
  CStateFilter filter;
  filter.Set(cutoff, resonance);
  for (double& s : burst)
  {
    // The filter is stepped on every sample, so each output sample depends on all the noise before
    // it.
    filter.Step(noise.Signed());
    s = bHighPass ? filter.High() : filter.Band();
  }
  return burst;
}

// The burst's sample at time t, faded in over 1.5 ms so no hit starts with a click.
double BurstAt(const std::vector<double>& burst, double t)
{
  // The index is clamped to the last sample, so a time at or past the burst's end reads its final
  // value.
  const int i = std::min(static_cast<int>(t * soundRate), static_cast<int>(burst.size()) - 1);
  return std::min(1.0, t / 0.0015) * burst[i];
}

void AddSnare(CLoopMix& loop, double at, std::uint32_t seed)
{
  // Each hit gets a fresh burst from its own seed, copied into the closure, so no two snares sound
  // identical.
  const std::vector<double> burst = NoiseBurst(0.25, 3000.0, 0.3, false, seed);
  loop.Add(at, 0.25, 0.1,
           [burst](double t)
           {
             const double attack = std::min(1.0, t / 0.0015);
             // A noise body plus a 190 Hz tone, both faded in over the same 1.5 ms.
             return 0.5 * BurstAt(burst, t) * std::exp(-18.0 * t) +
                    attack * 0.35 * SineWave(190.0 * t) * std::exp(-30.0 * t);
           });
}

void AddHat(CLoopMix& loop, double at, double level, std::uint32_t seed)
{
  const std::vector<double> burst = NoiseBurst(0.08, 3600.0, 0.1, true, seed);
  loop.Add(at, 0.08, 0.35, [burst, level](double t) { return level * BurstAt(burst, t) * std::exp(-45.0 * t); });
}

void AddBass(CLoopMix& loop, double at, double seconds, int note)
{
  const double frequency = NoteFrequency(note);
  // The closure is not mutable, so the filter and phase that change on each call live behind
  // shared pointers. Any copy of the closure made by std::function shares them.
  auto filter = std::make_shared<CStateFilter>();
  auto phase = std::make_shared<double>(0.0);
  loop.Add(at, seconds + 0.1, 0.0,
           [=](double t)
           {
             // The phase grows by one step per call, so the pitch is right only if the closure is
             // called once per sample.
             const double dt = frequency / soundRate;
             *phase += dt;
             // The cutoff sweeps from 1700 Hz down towards 300 Hz, which gives each bass note a
             // plucked attack.
             filter->Set(300.0 + 1400.0 * std::exp(-14.0 * t), 0.5);
             filter->Step(SawWave(*phase, dt));
             // The voice runs 0.1 s past the gate so the 0.03 s release can fade out rather than
             // cut off.
             return 0.5 * filter->Low() * Envelope(t, 0.005, 0.2, 0.6, seconds, 0.03);
           });
}

void AddPad(CLoopMix& loop, double at, double seconds, const Chord& chord)
{
  // Plays the root an octave down, the third and the fifth. Each note is two saws detuned by -0.4%
  // and +0.4% and panned half left and half right, so every chord has six voices.
  for (int note : {chord.root - 12, chord.third, chord.fifth})
    for (double detune : {-0.004, 0.004})
    {
      const double frequency = NoteFrequency(note) * (1.0 + detune);
      auto filter = std::make_shared<CStateFilter>();
      filter->Set(1100.0, 0.2);
      // The voice lasts 0.6 s beyond the bar so the 0.4 s release tail rings over into the next
      // chord.
      loop.Add(at, seconds + 0.6, detune < 0.0 ? -0.5 : 0.5,
               [=](double t)
               {
                 filter->Step(SawWave(frequency * t, frequency / soundRate));
                 return 0.05 * filter->Low() * Envelope(t, 0.4, 1.0, 0.8, seconds, 0.4);
               });
    }
}

void AddPluck(CLoopMix& loop, double at, int note, double level, double pan)
{
  const double frequency = NoteFrequency(note);
  auto filter = std::make_shared<CStateFilter>();
  loop.Add(at, 0.3, pan,
           [=](double t)
           {
             // The cutoff falls from 3600 Hz towards 600 Hz. With sustain 0 the note dies within
             // the 0.3 s voice.
             filter->Set(600.0 + 3000.0 * std::exp(-20.0 * t), 0.4);
             filter->Step(SquareWave(frequency * t, frequency / soundRate));
             return level * filter->Low() * Envelope(t, 0.003, 0.08, 0.0, 0.25, 0.02);
           });
}

void AddDrums(CLoopMix& loop)
{
  // The seed is incremented before every snare and hat, so each hit has distinct noise and the
  // same noise on every run.
  std::uint32_t seed = 500;
  for (int bar = 0; bar < barCount; ++bar)
  {
    const double start = BarStart(bar);
    AddKick(loop, start);
    AddKick(loop, start + 2 * beatSeconds);
    // Odd bars add a third kick half a beat after beat three.
    if (bar % 2 == 1)
      AddKick(loop, start + 2.5 * beatSeconds);
    // Bar 0 has only kicks and hats; the snare enters from bar 1.
    if (bar >= 1)
    {
      AddSnare(loop, start + beatSeconds, ++seed);
      AddSnare(loop, start + 3 * beatSeconds, ++seed);
    }
    for (int eighth = 0; eighth < 8; ++eighth)
      AddHat(loop, start + 0.5 * eighth * beatSeconds, eighth % 2 == 1 ? 0.35 : 0.18, ++seed);
  }
}

void AddHarmony(CLoopMix& loop)
{
  for (int bar = 0; bar < barCount; ++bar)
  {
    const Chord& chord = progression[bar];
    const double start = BarStart(bar);
    for (int eighth = 0; eighth < 8; ++eighth)
    {
      // Even eighths drop an extra octave. On A minor (root 0) the notes alternate between -36 and
      // -24 semitones, that is 55 Hz and 110 Hz.
      const int octave = eighth % 2 == 1 ? 0 : -12;
      AddBass(loop, start + 0.5 * eighth * beatSeconds, 0.22, chord.root - 24 + octave);
    }
    AddPad(loop, start, beatsPerBar * beatSeconds, chord);
    // The arpeggio enters only from bar 4.
    if (bar >= 4)
    {
      const int arpeggio[4] = {chord.root, chord.third, chord.fifth, chord.third + 12};
      for (int sixteenth = 0; sixteenth < 16; ++sixteenth)
        AddPluck(loop, start + 0.25 * sixteenth * beatSeconds, arpeggio[sixteenth % 4] + 12,
                 sixteenth % 4 == 0 ? 0.16 : 0.1, sixteenth % 2 == 0 ? -0.4 : 0.4);
    }
  }
}

// A short theme over the second half: semitones from A4 on eighth notes, with holds marked 99.
void AddTheme(CLoopMix& loop)
{
  const int hold = 99;
  const int theme[32] = {12, hold, 15, hold, 17, 15, 12, hold, 10, hold, 12, 14,   15, hold, hold, hold,
                         12, hold, 15, hold, 19, 17, 15, hold, 14, hold, 11, hold, 12, hold, hold, hold};
  // The 32 eighths span four bars, played at bar 8 and again at bar 12.
  for (int half = 0; half < 2; ++half)
    for (int i = 0; i < 32; ++i)
    {
      if (theme[i] == hold)
        continue;
      int length = 1;
      // Counts the holds that follow a note. For example, the 15 at index 12 has three holds after
      // it, so length 4 gives 0.5 * 4 * 0.5 = 1 s.
      while (i + length < 32 && theme[i + length] == hold)
        ++length;
      const double start = BarStart(8 + 4 * half) + 0.5 * i * beatSeconds;
      const double seconds = 0.5 * length * beatSeconds;
      const double frequency = NoteFrequency(theme[i]);
      auto filter = std::make_shared<CStateFilter>();
      filter->Set(2200.0, 0.3);
      loop.Add(start, seconds + 0.3, 0.15,
               [=](double t)
               {
                 // A 0.4% vibrato at 5.5 Hz, eased in between 0.1 s and 0.3 s so the start of each
                 // note stays steady.
                 const double vibrato = 1.0 + 0.004 * std::sin(2.0 * pi * 5.5 * t) * SmoothStep(0.1, 0.3, t);
                 const double dt = frequency * vibrato / soundRate;
                 // A saw blended with a square an octave below.
                 filter->Step(0.6 * SawWave(frequency * vibrato * t, dt) + 0.4 * SquareWave(frequency * 0.5 * t, dt));
                 return 0.16 * filter->Low() * Envelope(t, 0.01, 0.3, 0.7, seconds, 0.15);
               });
    }
}

// Mono samples of the given length from a function of time and a noise source.
std::vector<double> Render(double seconds, const std::function<double(double, CNoiseStream&)>& sample,
                           std::uint32_t seed)
{
  CNoiseStream noise(seed);
  // The sample count is truncated, and sample i is taken at time i / soundRate.
  std::vector<double> out(static_cast<int>(seconds * soundRate));
  for (std::size_t i = 0; i < out.size(); ++i)
    out[i] = sample(static_cast<double>(i) / soundRate, noise);
  return out;
}

std::vector<float> Finish(const std::vector<double>& mono, double peak)
{
  std::vector<float> stereo = ToStereo(mono);
  Normalise(stereo, peak);
  return stereo;
}

// A falling zap from high to low frequency; phase is the integral of the falling frequency.
double Zap(double t, double from, double to, double rate)
{
  // The phase integrates a frequency of to + (from - to) e^(-rate t). For the laser's 1900 to 260
  // Hz at rate 11, the pitch is about 800 Hz after 0.1 s.
  const double phase = to * t + (from - to) / rate * (1.0 - std::exp(-rate * t));
  // dt is the instantaneous frequency per sample, which the square's edge smoothing needs.
  const double dt = (to + (from - to) * std::exp(-rate * t)) / soundRate;
  // The sine at half the phase adds a tone an octave below.
  return 0.6 * SquareWave(phase, dt) + 0.4 * SineWave(phase * 0.5);
}
} // namespace

std::vector<float> MakeMusic()
{
  // The loop holds 32 * 22050 = 705600 frames.
  CLoopMix loop(static_cast<int>(musicSeconds * soundRate));
  AddDrums(loop);
  AddHarmony(loop);
  AddTheme(loop);
  // The echo delay of 0.375 s is three quarters of a beat.
  loop.Echo(0.375, 0.35, 0.3);
  std::vector<float> samples = loop.Interleaved();
  // Normalising after the echo makes 0.7 the true peak of the final mix.
  Normalise(samples, 0.7);
  return samples;
}

std::vector<float> MakeLaserShot()
{
  // The filter is captured by reference and keeps its state across the per-sample calls inside
  // Render.
  CStateFilter filter;
  filter.Set(3200.0, 0.2);
  return Finish(Render(
                    0.28,
                    [&filter](double t, CNoiseStream& noise)
                    {
                      // A noise click that dies within a few milliseconds, mixed under the zap
                      // before filtering.
                      const double click = noise.Signed() * std::exp(-300.0 * t);
                      filter.Step(Zap(t, 1900.0, 260.0, 11.0) + 0.5 * click);
                      return filter.Low() * Envelope(t, 0.002, 0.06, 0.3, 0.12, 0.05);
                    },
                    601),
                0.8);
}

std::vector<float> MakeShotgunBlast()
{
  CStateFilter blast;
  CStateFilter click;
  click.Set(2400.0, 0.7);
  return Finish(Render(
                    0.9,
                    [&](double t, CNoiseStream& noise)
                    {
                      const double white = noise.Signed();
                      // The cutoff closes from 3700 Hz towards 200 Hz as the blast fades.
                      blast.Set(200.0 + 3500.0 * std::exp(-12.0 * t), 0.1);
                      blast.Step(white);
                      double s = 0.8 * blast.Low() * std::exp(-9.0 * t);
                      s += 0.6 * SineWave(45.0 * t + 3.0 * (1.0 - std::exp(-15.0 * t))) * std::exp(-14.0 * t);
                      // Three zaps with staggered starting pitches share one short envelope.
                      for (double from : {1300.0, 1550.0, 1800.0})
                        s += 0.25 * Zap(t, from, 300.0, 14.0) * Envelope(t, 0.002, 0.05, 0.2, 0.12, 0.04);
                      // The pump: two clicks after the blast has died down.
                      double pump = 0.0;
                      // The pump clicks start at 0.52 s and 0.64 s, each a noise spike that decays
                      // fast.
                      for (double at : {0.52, 0.64})
                        if (t >= at)
                          pump += white * std::exp(-250.0 * (t - at));
                      // The clicks are stepped through the 2400 Hz band filter, which rings at
                      // that pitch.
                      click.Step(pump);
                      return s + 0.9 * click.Band();
                    },
                    602),
                0.8);
}

std::vector<float> MakeExplosion()
{
  CStateFilter rumble;
  CStateFilter crackle;
  crackle.Set(3000.0, 0.2);
  return Finish(Render(
                    1.8,
                    [&](double t, CNoiseStream& noise)
                    {
                      // The rumble's cutoff closes from 2520 Hz towards 120 Hz over the 1.8 s.
                      rumble.Set(120.0 + 2400.0 * std::exp(-3.5 * t), 0.3);
                      rumble.Step(noise.Signed());
                      double s = 1.2 * rumble.Low() * Envelope(t, 0.006, 0.4, 0.0, 1.8, 0.1);
                      s += 0.8 * SineWave(30.0 * t + 6.0 * (1.0 - std::exp(-6.0 * t))) * std::exp(-4.0 * t);
                      // A crackle fires on a sample with probability 2% at the start, decaying
                      // over time. At 22050 samples a second that is about 441 pops a second at
                      // first.
                      const double chance = 0.02 * std::exp(-2.5 * t);
                      crackle.Step(noise.Uniform() < chance ? noise.Signed() * 4.0 : 0.0);
                      return s + crackle.High() * std::exp(-1.5 * t);
                    },
                    603),
                0.85);
}

std::vector<float> MakeRocketLaunch()
{
  CStateFilter whoosh;
  CStateFilter low;
  low.Set(150.0, 0.1);
  return Finish(Render(
                    0.9,
                    [&](double t, CNoiseStream& noise)
                    {
                      const double white = noise.Signed();
                      // The whoosh centre rises from 300 Hz to 2200 Hz over 0.3 s, then falls to
                      // 900 Hz at 0.9 s.
                      const double sweep = t < 0.3 ? 300.0 + 1900.0 * t / 0.3 : 2200.0 - 1300.0 * (t - 0.3) / 0.6;
                      whoosh.Set(sweep, 0.75);
                      whoosh.Step(white);
                      // The same white noise is also low-passed at 150 Hz to give the body its
                      // rumble.
                      low.Step(white);
                      const double pop = white * std::exp(-120.0 * t);
                      const double body = Envelope(t, 0.02, 0.3, 0.6, 0.5, 0.15);
                      return 0.9 * pop + 0.7 * whoosh.Band() * body + 1.5 * low.Low() * body;
                    },
                    604),
                0.8);
}
