#ifndef VORN_TOOLS_SYNTH_H
#define VORN_TOOLS_SYNTH_H

#include <cstdint>
#include <functional>
#include <vector>

#include "Noise.h"

// Building blocks for the generator's sounds: oscillators, filters and envelopes on mono samples.

const int soundRate = 22050;

// A band-limited sawtooth and square at phase (cycles) with phase step dt per sample.
double SawWave(double phase, double dt);
double SquareWave(double phase, double dt);
double SineWave(double phase);

// A resonant filter that gives low-, band- and high-passed output of each sample. Its integrators
// are trapezoidal, so it stays stable at any cutoff below the Nyquist frequency.
class CStateFilter
{
public:
  // cutoff in Hz; resonance from 0 (none) to just below 1.
  void Set(double cutoff, double resonance);
  void Step(double input);
  double Low() const { return low; }
  double Band() const { return band; }
  double High() const { return high; }

private:
  double g = 0.1;
  double damping = 2.0;
  double state1 = 0.0;
  double state2 = 0.0;
  double low = 0.0;
  double band = 0.0;
  double high = 0.0;
};

// Attack, decay to a sustain level, and release after gate seconds; every time in seconds.
double Envelope(double t, double attack, double decay, double sustain, double gate, double release);

// The frequency of a note, semitones from A 440 Hz.
double NoteFrequency(int semitonesFromA4);

// Scales samples so that the loudest has the given magnitude.
void Normalise(std::vector<float>& samples, double peak);

// A stereo loop that voices are mixed into; whatever runs past the end carries on from the start,
// so the loop restarts without a break.
class CLoopMix
{
public:
  explicit CLoopMix(int frames) : left(frames, 0.0), right(frames, 0.0) {}

  // Adds a voice that starts at startSeconds and lasts seconds; render gives the voice's sample at
  // a time since its start, called in order of time. pan -1 is left, 1 right.
  void Add(double startSeconds, double seconds, double pan, const std::function<double(double)>& render);
  // A feedback echo over the whole loop, the echoes of the end reaching the start.
  void Echo(double delaySeconds, double feedback, double mix);
  std::vector<float> Interleaved() const;

private:
  std::vector<double> left;
  std::vector<double> right;
};

// The same mono samples in both channels, interleaved.
std::vector<float> ToStereo(const std::vector<double>& mono);

#endif
