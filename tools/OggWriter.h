#ifndef VORN_TOOLS_OGGWRITER_H
#define VORN_TOOLS_OGGWRITER_H

#include <string>
#include <vector>

// Encodes interleaved stereo samples (-1 to 1) at sampleRate into an Ogg Vorbis file. The stream
// serial is fixed, so the same samples always give the same bytes. False when the file cannot be
// written or the encoder refuses the settings.
bool WriteOggVorbis(const std::string& path, const std::vector<float>& interleavedStereo, int sampleRate);

// A stereo sine tone of the given length, frequency and amplitude, faded in and out over 5 ms.
std::vector<float> SineTone(float seconds, float frequency, float amplitude, int sampleRate);

#endif
