/*
 * Loads each generated sound through SDL_mixer after the game's CSoundManager has opened the audio
 * device, then copies the decoded 16-bit stereo samples into a Decoded to check length, loudness
 * and clipping. One test reads the Ogg and Vorbis headers straight from the file. Two subclasses
 * share the fixture's SetUp and TearDown but run on different case lists. The four effects get the
 * attack and decay test; the music alone gets the loop test and a playback check through the sound
 * manager.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "SoundManager.h"
#include "tools/ResourceFiles.h"

// The five generated sounds, decoded by SDL_mixer as the game loads them.
namespace
{
const int sampleRate = 22050;

struct SoundCase
{
  const char* file;
  // Inclusive range for the decoded length in seconds.
  double shortest;
  double longest;
};

void PrintTo(const SoundCase& c, std::ostream* out)
{
  *out << c.file;
}

// The laser machine gun fires three shots a second, the shotgun and the rocket launcher one.
const SoundCase soundCases[] = {
    {"music.ogg", 30.0, 40.0},  {"dsplasma.ogg", 0.1, 0.34}, {"shotgun.ogg", 0.4, 1.0},
    {"dsrxplod.ogg", 0.8, 2.5}, {"dsrlaunc.ogg", 0.3, 1.0},
};

std::uint32_t LittleEndian32(const std::vector<unsigned char>& bytes, std::size_t at)
{
  // The top byte is cast to 32-bit unsigned before shifting, so bit 31 can be set without
  // overflow.
  return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

// Interleaved 16-bit stereo samples as the mixer decoded them.
struct Decoded
{
  std::vector<std::int16_t> samples;

  // Two samples make a frame, so 44100 samples at 22050 Hz is one second.
  double Seconds() const { return samples.size() / 2.0 / sampleRate; }

  // Root mean square of the frames from first to last (exclusive), both channels.
  double Rms(std::size_t first, std::size_t last) const
  {
    double sum = 0.0;
    for (std::size_t i = 2 * first; i < 2 * last; ++i)
      sum += static_cast<double>(samples[i]) * samples[i];
    // The max with 1 keeps an empty range from dividing by zero.
    return std::sqrt(sum / std::max<std::size_t>(1, 2 * (last - first)));
  }
};

class ResourceSoundTest : public ::testing::TestWithParam<SoundCase>
{
protected:
  void SetUp() override
  {
    // The dummy driver lets the device open without audio hardware.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // The game's sound manager opens the device at 22050 Hz, signed 16-bit stereo.
    new CSoundManager;
    // Mix_LoadWAV converts the sound to the format the mixer was opened with, so alen bytes hold
    // alen / 2 samples.
    Mix_Chunk* chunk = Mix_LoadWAV(RunResource(std::string("SFX/") + GetParam().file).c_str());
    ASSERT_NE(chunk, nullptr) << Mix_GetError();
    const std::int16_t* pcm = reinterpret_cast<const std::int16_t*>(chunk->abuf);
    decoded.samples.assign(pcm, pcm + chunk->alen / 2);
    // The samples are copied out before the chunk and its buffer are freed.
    Mix_FreeChunk(chunk);
  }

  void TearDown() override
  {
    Mix_CloseAudio();
    CSoundManager::DestroyInstance();
    SDL_Quit();
  }

  Decoded decoded;
};

TEST_P(ResourceSoundTest, IsStereoOggVorbisAt22050HzWithTheFixedSerial)
{
  const std::vector<unsigned char> bytes = ReadResourceBytes(std::string("SFX/") + GetParam().file);
  ASSERT_GT(bytes.size(), 64u);
  ASSERT_EQ(std::memcmp(bytes.data(), "OggS", 4), 0);
  // Offset 14 of an Ogg page is its stream serial number, which must match the fixed value.
  EXPECT_EQ(LittleEndian32(bytes, 14), 0x564f524eu);
  // The identification packet follows the first page's segment table.
  const std::size_t packet = 27 + bytes[26];
  ASSERT_EQ(std::memcmp(&bytes[packet], "\x01vorbis", 7), 0);
  // After the 7-byte packet type and name come a 4-byte version, then the channel count at 11 and
  // the sample rate at 12.
  EXPECT_EQ(bytes[packet + 11], 2) << "channels";
  EXPECT_EQ(LittleEndian32(bytes, packet + 12), static_cast<std::uint32_t>(sampleRate));
}

TEST_P(ResourceSoundTest, DecodesToAudibleUnclippedSoundOfItsLength)
{
  EXPECT_GE(decoded.Seconds(), GetParam().shortest);
  EXPECT_LE(decoded.Seconds(), GetParam().longest);
  const std::size_t frames = decoded.samples.size() / 2;
  EXPECT_GT(decoded.Rms(0, frames), 1000.0) << "too quiet";
  // Any sample at either 16-bit limit counts as clipped.
  int clipped = 0;
  for (std::int16_t s : decoded.samples)
    clipped += (s == 32767 || s == -32768) ? 1 : 0;
  EXPECT_EQ(clipped, 0);
}

INSTANTIATE_TEST_SUITE_P(Generated, ResourceSoundTest, ::testing::ValuesIn(soundCases),
                         [](const ::testing::TestParamInfo<SoundCase>& info)
                         {
                           const std::string name = info.param.file;
                           return name.substr(0, name.find('.'));
                         });

class ResourceEffectTest : public ResourceSoundTest
{
};

TEST_P(ResourceEffectTest, StrikesAtOnceAndDiesAwayToSilence)
{
  const std::size_t frames = decoded.samples.size() / 2;
  // 22050 / 50 is 441 frames, or 20 ms.
  const std::size_t tenth = sampleRate / 50;
  // Requires more than three windows, so the first and last windows cannot overlap.
  ASSERT_GT(frames, 3 * tenth);
  const double start = decoded.Rms(0, tenth);
  const double end = decoded.Rms(frames - tenth, frames);
  EXPECT_GT(start, 3000.0) << "the first 20 ms are not loud";
  EXPECT_LT(end, 0.1 * start) << "the effect is cut off while loud";
}

// Cases 1 to 4, every sound but the music.
INSTANTIATE_TEST_SUITE_P(Generated, ResourceEffectTest, ::testing::ValuesIn(soundCases + 1, soundCases + 5),
                         [](const ::testing::TestParamInfo<SoundCase>& info)
                         {
                           const std::string name = info.param.file;
                           return name.substr(0, name.find('.'));
                         });

class ResourceMusicTest : public ResourceSoundTest
{
};

TEST_P(ResourceMusicTest, LoopsWithoutAJumpWhereItRestarts)
{
  const std::vector<std::int16_t>& s = decoded.samples;
  const std::size_t frames = s.size() / 2;
  ASSERT_GT(frames, static_cast<std::size_t>(sampleRate));
  // The step from the last frame back to the first, against the steps inside the track.
  std::vector<int> steps;
  for (std::size_t i = 0; i + 1 < frames; ++i)
    steps.push_back(std::abs(s[2 * i + 2] - s[2 * i]));
  std::sort(steps.begin(), steps.end());
  // The step at the 99.9th percentile; with 1000 steps, that is the one at index 999.
  const int usual = steps[steps.size() * 999 / 1000];
  // The jump from the last frame back to the first, in each channel, may be no larger than that
  // step.
  for (int channel = 0; channel < 2; ++channel)
    EXPECT_LE(std::abs(s[channel] - s[2 * (frames - 1) + channel]), usual) << "channel " << channel;
  // No fade at either end: the last half second is as loud as the first.
  const double first = decoded.Rms(0, sampleRate / 2);
  // Half a second, 11025 frames, at each end.
  const double last = decoded.Rms(frames - sampleRate / 2, frames);
  EXPECT_GT(first, 1000.0);
  EXPECT_GT(last, 1000.0);
  // Neither end may be 1.6 or more times as loud as the other.
  EXPECT_LT(std::max(first, last) / std::min(first, last), 1.6);
}

TEST_P(ResourceMusicTest, PlaysInALoopThroughTheGamesSoundManager)
{
  // getcwd with a null buffer allocates the path, which is freed once copied.
  char* old = getcwd(nullptr, 0);
  const std::string previous = old;
  std::free(old);
  // LoadSounds runs from the run folder, and the previous directory is restored right after,
  // before any assertion that could end the test.
  ASSERT_EQ(chdir(VORN_RUN_DIR), 0);
  CSoundManager::Instance().LoadSounds();
  EXPECT_EQ(chdir(previous.c_str()), 0);
  // Music 0 and each of the SoundEffectCount effects must have loaded.
  ASSERT_NE(CSoundManager::Instance().GetMusic(0), nullptr);
  for (int i = 0; i < SoundEffectCount; ++i)
    EXPECT_NE(CSoundManager::Instance().GetEffect(i), nullptr) << i;
  CSoundManager::Instance().PlayMusic(0);
  EXPECT_EQ(Mix_PlayingMusic(), 1);
  // The music is stopped so it is not left playing into TearDown.
  Mix_HaltMusic();
}

// Only the music case, named "music".
INSTANTIATE_TEST_SUITE_P(Generated, ResourceMusicTest, ::testing::Values(soundCases[0]),
                         [](const ::testing::TestParamInfo<SoundCase>&) { return std::string("music"); });
} // namespace
