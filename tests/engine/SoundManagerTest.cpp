/*
 * Exercises CSoundManager against SDL_mixer on the dummy audio driver, so no sound hardware is
 * needed. Each test builds the manager in a scratch work directory, where sound files are written
 * as generated Ogg Vorbis tones. TearDown halts every channel and the music, closes the mixer and
 * destroys the manager before SDL_Quit.
 */
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include "OggWriter.h"
#include "SoundManager.h"
#include "TestSupport.h"

namespace
{
const int sampleRate = 22050;

class SoundManagerTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // Set before the manager is built, because its constructor opens the device.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    new CSoundManager;
  }
  void TearDown() override
  {
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    Mix_CloseAudio();
    CSoundManager::DestroyInstance();
    SDL_Quit();
  }

  ScopedWorkDir workDir;
};

TEST_F(SoundManagerTest, DeviceOpensAt22050HzSigned16Stereo)
{
  int frequency = 0;
  Uint16 format = 0;
  int channels = 0;
  ASSERT_EQ(Mix_QuerySpec(&frequency, &format, &channels), 1);
  EXPECT_EQ(frequency, 22050);
  // 22050 Hz, signed 16-bit little-endian samples, two channels.
  EXPECT_EQ(format, AUDIO_S16LSB);
  EXPECT_EQ(channels, 2);
}

TEST_F(SoundManagerTest, MissingSoundFolderLeavesNullHandlesThatNeverPlay)
{
  // With no Resources/SFX folder, LoadSounds still reports success and every handle stays null;
  // playing a null handle starts nothing.
  EXPECT_TRUE(CSoundManager::Instance().LoadSounds());
  for (int i = 0; i < SoundEffectCount; ++i)
  {
    EXPECT_EQ(CSoundManager::Instance().GetEffect(i), nullptr) << i;
    CSoundManager::Instance().PlayEffect(i);
  }
  EXPECT_EQ(CSoundManager::Instance().GetMusic(0), nullptr);
  CSoundManager::Instance().PlayMusic(0);
  EXPECT_EQ(Mix_Playing(-1), 0);
  EXPECT_EQ(Mix_PlayingMusic(), 0);
}

TEST_F(SoundManagerTest, EffectsOverlapOnFreeChannelsAndMusicPlays)
{
  ASSERT_EQ(std::system("mkdir -p Resources/SFX"), 0);
  const std::vector<float> tone = SineTone(2.0f, 440.0f, 0.5f, sampleRate);
  for (const char* name : {"dsplasma.ogg", "shotgun.ogg", "dsrxplod.ogg", "dsrlaunc.ogg", "music.ogg"})
    ASSERT_TRUE(WriteOggVorbis(std::string("Resources/SFX/") + name, tone, sampleRate)) << name;

  CSoundManager::Instance().LoadSounds();
  for (int i = 0; i < SoundEffectCount; ++i)
    EXPECT_NE(CSoundManager::Instance().GetEffect(i), nullptr) << i;
  CSoundManager::Instance().PlayEffect(EffectLaser);
  CSoundManager::Instance().PlayEffect(EffectLaser);
  // Two plays of the same effect take channels 0 and 1 instead of restarting one channel.
  EXPECT_EQ(Mix_Playing(-1), 2);
  EXPECT_EQ(Mix_Playing(0), 1);
  EXPECT_EQ(Mix_Playing(1), 1);

  // Every channel busy: one more effect is not heard.
  const int channelCount = Mix_AllocateChannels(-1);
  for (int i = 2; i < channelCount; ++i)
    CSoundManager::Instance().PlayEffect(EffectShotgun);
  EXPECT_EQ(Mix_Playing(-1), channelCount);
  // With every channel busy, the extra effect is dropped; it does not take over a channel.
  CSoundManager::Instance().PlayEffect(EffectExplosion);
  EXPECT_EQ(Mix_Playing(-1), channelCount);

  ASSERT_NE(CSoundManager::Instance().GetMusic(0), nullptr);
  CSoundManager::Instance().PlayMusic(0);
  EXPECT_EQ(Mix_PlayingMusic(), 1);
}

TEST_F(SoundManagerTest, MusicStartsAgainWhenItReachesItsEnd)
{
  ASSERT_EQ(std::system("mkdir -p Resources/SFX"), 0);
  ASSERT_TRUE(WriteOggVorbis("Resources/SFX/music.ogg", SineTone(0.2f, 440.0f, 0.5f, sampleRate), sampleRate));
  CSoundManager::Instance().LoadSounds();
  CSoundManager::Instance().PlayMusic(0);
  // Several lengths of the track: a single play would have ended by now.
  SDL_Delay(1000);
  EXPECT_EQ(Mix_PlayingMusic(), 1);
}

TEST(SoundManagerDeathTest, AudioDeviceThatCannotOpenEndsTheProcessSilently)
{
  EXPECT_EXIT(
      {
        setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
        new CSoundManager;
      },
      ::testing::ExitedWithCode(1), "^$");
}
} // namespace
