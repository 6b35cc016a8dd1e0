#ifndef VORN_SOUNDMANAGER_H
#define VORN_SOUNDMANAGER_H

#include <SDL_mixer.h>

#include "Singleton.h"

enum SoundEffect
{
  EffectLaser = 0,
  EffectShotgun = 1,
  EffectExplosion = 2,
  EffectRocketLaunch = 3,
  SoundEffectCount = 4,
};

// Opens the audio device and plays the game's one music track and four effects. A sound that
// could not be loaded stays a null handle and is simply never played.
class CSoundManager : public CSingleton<CSoundManager>
{
public:
  // Opens the audio device; without one the process ends at once with exit code 1.
  CSoundManager();

  // Loads music 0 and the four effects from "Resources/SFX"; always true.
  bool LoadSounds();
  // Plays the effect once on the first free channel; nothing when none is free.
  void PlayEffect(int index);
  // Plays the music in an endless loop.
  void PlayMusic(int index);

  Mix_Chunk* GetEffect(int index) const { return effects[index]; }
  Mix_Music* GetMusic(int index) const { return music[index]; }

private:
  Mix_Chunk* effects[SoundEffectCount];
  Mix_Music* music[1];
  int frequency;
  Uint16 format;
  int channels;
  int chunkSize;
};

#endif
