#ifndef VORN_TOOLS_SOUNDS_H
#define VORN_TOOLS_SOUNDS_H

#include <vector>

// The game's sounds as interleaved stereo samples (-1 to 1) at 22050 Hz.

// "music.ogg": 32 seconds of a driving minor-key track, 16 bars at 120 beats a minute. Notes and
// echoes that ring past the end are folded back onto the start, so the loop restarts seamlessly.
std::vector<float> MakeMusic();
const double musicSeconds = 32.0;

// "dsplasma.ogg": the laser machine gun, a short falling zap.
std::vector<float> MakeLaserShot();
// "shotgun.ogg": the laser shotgun, a burst of zaps over a blast, then the pump.
std::vector<float> MakeShotgunBlast();
// "dsrxplod.ogg": the rocket's explosion, a deep rumbling boom.
std::vector<float> MakeExplosion();
// "dsrlaunc.ogg": the rocket leaving the launcher, an ignition pop and a rising whoosh.
std::vector<float> MakeRocketLaunch();

#endif
