#ifndef VORN_TESTS_GAME_SOUNDFIXTURE_H
#define VORN_TESTS_GAME_SOUNDFIXTURE_H

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include "OggWriter.h"
#include "SoundManager.h"
#include "TestSupport.h"

// The real sound manager on SDL's dummy audio device, with the four effects written as half-second
// tones, so that a test can see which effects have started.
class ScopedSounds
{
public:
  ScopedSounds()
  {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const int sampleRate = 22050;
    if (std::system("mkdir -p Resources/SFX") != 0)
      ADD_FAILURE() << "no sound folder";
    const std::string tone = "Resources/SFX/dsplasma.ogg";
    if (!WriteOggVorbis(tone, SineTone(0.5f, 440.0f, 0.5f, sampleRate), sampleRate))
      ADD_FAILURE() << "could not write " << tone;
    for (const char* name : {"shotgun.ogg", "dsrxplod.ogg", "dsrlaunc.ogg"})
      std::filesystem::copy_file(tone, std::string("Resources/SFX/") + name);
    new CSoundManager;
    CSoundManager::Instance().LoadSounds();
  }

  ~ScopedSounds()
  {
    Mix_HaltChannel(-1);
    Mix_CloseAudio();
    CSoundManager::DestroyInstance();
    SDL_Quit();
  }

  ScopedSounds(const ScopedSounds&) = delete;
  ScopedSounds& operator=(const ScopedSounds&) = delete;

  // Stops the mixing: every effect started from now on keeps its channel, so the playing channels
  // count the effects started, however long the test takes.
  static void HoldPlayback() { SDL_PauseAudio(1); }

  // The effect index of every channel that plays, in channel order.
  static std::vector<int> PlayingEffects()
  {
    std::vector<int> playing;
    for (int channel = 0; channel < Mix_AllocateChannels(-1); ++channel)
    {
      if (!Mix_Playing(channel))
        continue;
      int effect = -1;
      for (int i = 0; i < SoundEffectCount; ++i)
        if (Mix_GetChunk(channel) == CSoundManager::Instance().GetEffect(i))
          effect = i;
      playing.push_back(effect);
    }
    return playing;
  }

private:
  ScopedWorkDir workDir;
};

#endif
