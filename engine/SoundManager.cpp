/*
 * Opens SDL's audio mixer in the constructor, loads one music stream and four effects from fixed
 * paths, and plays them by index. A handle that fails to load stays null, and both play methods
 * skip a null handle.
 */
#include "SoundManager.h"

#include <cstdlib>

#include <SDL.h>

namespace
{
// Indexed by SoundEffect, so the order must match that enum.
const char* const effectFiles[SoundEffectCount] = {
    "Resources/SFX/dsplasma.ogg",
    "Resources/SFX/shotgun.ogg",
    "Resources/SFX/dsrxplod.ogg",
    "Resources/SFX/dsrlaunc.ogg",
};
const char* const musicFile = "Resources/SFX/music.ogg";
} // namespace

CSoundManager::CSoundManager()
    : effects{nullptr, nullptr, nullptr, nullptr}, music{nullptr}, frequency(22050), format(AUDIO_S16LSB), channels(2),
      chunkSize(1024)
{
  // Mixer set to 22050 Hz, signed 16-bit little-endian stereo, in chunks of 1024 samples.
  SDL_Init(SDL_INIT_AUDIO);
  if (Mix_OpenAudio(frequency, format, channels, chunkSize) != 0)
    std::exit(1);
}

bool CSoundManager::LoadSounds()
{
  music[0] = Mix_LoadMUS(musicFile);
  for (int i = 0; i < SoundEffectCount; ++i)
  {
    // A missing file gives no stream, and the mixer must not be handed a null one.
    SDL_RWops* stream = SDL_RWFromFile(effectFiles[i], "rb");
    // The 1 hands the stream to the mixer, which frees it after loading.
    effects[i] = stream ? Mix_LoadWAV_RW(stream, 1) : nullptr;
  }
  return true;
}

void CSoundManager::PlayEffect(int index)
{
  VORN_ASSERT(index >= 0 && index < SoundEffectCount, "no such sound effect");
  if (effects[index])
    Mix_PlayChannelTimed(-1, effects[index], 0, -1);
}

void CSoundManager::PlayMusic(int index)
{
  VORN_ASSERT(index == 0, "no such music");
  if (music[index])
    Mix_PlayMusic(music[index], -1);
}
