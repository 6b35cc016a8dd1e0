/*
 * Turns each pass's keyboard and mouse state, read through CInputTask, into game actions: the
 * player's facing, walking, firing and weapon choice, camera offsets, tower building, mixer
 * volumes, world display toggles, level requests and quitting. Tick looks the player up in the
 * world on every pass and runs the player bindings only when one exists. Quitting is checked last
 * and needs no player. The anonymous namespace holds the tuning numbers, the binding tables and
 * the vector maths that Walk and the tower builders share.
 */
#include "HandleInputTask.h"

#include <cmath>
#include <cstdlib>

#include <SDL.h>
#include <SDL_mixer.h>

#include "Console.h"
#include "InputTask.h"
#include "Player.h"
#include "SceneGraph.h"
#include "TimerTask.h"
#include "Tower.h"
#include "World.h"

namespace
{
// Camera offset change per second while a camera key is held; MoveCamera gets it already
// multiplied by the frame time, so at 60 passes a second each pass moves about 0.17.
const float cameraSpeed = 10.0f;
// DragCamera clamps the X and Y offsets to between minus and plus this value before it adds the
// mouse values.
const float cameraDragLimit = 70.0f;
// How far BuildTowerBehind places a tower from the player, against the walking vector.
const float towerBehindDistance = 4.0f;
const int towerRingCount = 16;
// Sixteen steps of this angle in radians make 16 × 0.3926991 ≈ 6.2832, one full turn, so the
// ring's towers are spread evenly around the player.
const float towerRingStep = 0.3926991f;
// SDL_mixer's full volume; ToggleMute switches between this and 0.
const int fullVolume = 128;

bool EitherHeld(int first, int second)
{
  return CInputTask::KeyHeld(first) || CInputTask::KeyHeld(second);
}

// The facing scaled so that |x| + |y| is 1. A facing of (0, 0) has no direction: it walks nowhere.
void WalkingVector(float facingX, float facingY, float& x, float& y)
{
  // Facing (3, -1) gives a sum of 4 and the vector (0.75, -0.25).
  const float sum = std::fabs(facingX) + std::fabs(facingY);
  x = sum > 0.0f ? facingX / sum : 0.0f;
  y = sum > 0.0f ? facingY / sum : 0.0f;
}

// To the right of the facing, scaled like the walking vector.
void SideVector(float facingX, float facingY, float& x, float& y)
{
  // The facing's angle is turned and its cosine and sine are scaled like the walking vector:
  // facing (1, 0) gives π/2, turned to −π/2, so the vector comes out near (0, −1).
  float t = std::atan2(facingX, facingY);
  if (t < 3.14159265f)
    t = -t;
  const float c = std::cos(t);
  const float s = std::sin(t);
  x = c / (std::fabs(c) + std::fabs(s));
  y = s / (std::fabs(c) + std::fabs(s));
}

void PlaceTower(float x, float y, float z)
{
  // The same tower is registered with the world and inserted under the scene graph's root, so both
  // reach it.
  CMMSmartPtr<VOB> tower(new Tower(x, y, z));
  CWorld::Instance().AddTower(tower);
  CSceneGraph::Instance().GetRoot()->Insert(tower);
}

struct ToggleKey
{
  int key;
  int toggle;
};

// Each key flips one world display toggle per press; several keys pressed in one pass all flip.
const ToggleKey toggleKeys[] = {
    {SDLK_F1, DisplayToggle::Help},      {SDLK_F2, DisplayToggle::SceneGraph},
    {SDLK_F3, DisplayToggle::Fps},       {SDLK_F4, DisplayToggle::Reflections},
    {SDLK_F5, DisplayToggle::Skybox},    {SDLK_F6, DisplayToggle::BoundingBoxes},
    {SDLK_F7, DisplayToggle::Wireframe}, {SDLK_F8, DisplayToggle::DisplayLists},
    {SDLK_p, DisplayToggle::EnemyPaths}, {SDLK_y, DisplayToggle::ShadowMap},
};

// Keys 5 to 8 request levels 1 to 4, by position in this array.
const int levelKeys[] = {SDLK_5, SDLK_6, SDLK_7, SDLK_8};
} // namespace

bool CHandleInputTask::Init()
{
  player = Player::FromWorld().Get();
  return true;
}

// Leaving and quitting need no player: a map without a spawning point must still let the player out.
void CHandleInputTask::Tick()
{
  // Looked up again every pass, so the pass acts on whatever player the world holds now; null
  // skips every player binding.
  player = Player::FromWorld().Get();
  if (player)
    DrivePlayer();
  if (CInputTask::bQuitRequested)
    Quit();
  else if (CInputTask::KeyPressed(SDLK_ESCAPE))
    LeaveLevelOrQuit();
}

void CHandleInputTask::DrivePlayer()
{
  // The mouse values become the facing, and the walking vector is derived from that facing, so a
  // facing of (0, 0) makes forward and back walking go nowhere.
  player->SetFacingX(CInputTask::MouseX());
  player->SetFacingY(CInputTask::MouseY());
  float walkX = 0.0f;
  float walkY = 0.0f;
  WalkingVector(player->GetFacingX(), player->GetFacingY(), walkX, walkY);
  // Camera and walking steps are both scaled by the frame's duration, so their speeds are per
  // second whatever the frame rate.
  const float dT = CGlobalTimerTask::frameSeconds;
  MoveCamera(dT * cameraSpeed);
  Walk(walkX, walkY, player->GetSpeed() * dT);
  // Held keys and buttons act on every pass; the pressed ones below act once per press.
  if (CInputTask::KeyHeld(SDLK_SPACE) || CInputTask::ButtonHeld(1))
    player->FireWeapon();
  if (CInputTask::ButtonHeld(2) || CInputTask::KeyHeld(SDLK_c))
    DragCamera();
  if (CInputTask::ButtonPressed(3))
    BuildTowerBehind();
  if (CInputTask::KeyPressed(SDLK_TAB))
    player->NextWeapon();
  if (CInputTask::KeyPressed(SDLK_z))
    BuildTowerRing();
  if (CInputTask::KeyPressed(SDLK_m))
    ToggleMute();
  FlipToggles();
  RequestLevel();
}

void CHandleInputTask::MoveCamera(float step)
{
  if (EitherHeld(SDLK_1, SDLK_PAGEUP))
    player->SetCameraOffsetY(player->GetCameraOffsetY() + step);
  if (EitherHeld(SDLK_2, SDLK_PAGEDOWN))
    player->SetCameraOffsetY(player->GetCameraOffsetY() - step);
  if (EitherHeld(SDLK_MINUS, SDLK_o))
    player->SetCameraOffsetZ(player->GetCameraOffsetZ() + step);
  if (EitherHeld(SDLK_PLUS, SDLK_i))
    player->SetCameraOffsetZ(player->GetCameraOffsetZ() - step);
  // Keys 9 and 8 move the camera along Z and Y at once, in opposite directions.
  if (CInputTask::KeyHeld(SDLK_9))
  {
    player->SetCameraOffsetZ(player->GetCameraOffsetZ() + step);
    player->SetCameraOffsetY(player->GetCameraOffsetY() - step);
  }
  if (CInputTask::KeyHeld(SDLK_8))
  {
    player->SetCameraOffsetZ(player->GetCameraOffsetZ() - step);
    player->SetCameraOffsetY(player->GetCameraOffsetY() + step);
  }
}

// Each held key is a move of its own, starting where the one before it ended.
void CHandleInputTask::Walk(float walkX, float walkY, float speedTimesDt)
{
  struct Step
  {
    int arrow;
    int letter;
    bool bSideways;
    float sign;
  };
  static const Step steps[] = {
      {SDLK_UP, SDLK_w, false, 1.0f},
      {SDLK_DOWN, SDLK_s, false, -1.0f},
      {SDLK_LEFT, SDLK_a, true, -1.0f},
      {SDLK_RIGHT, SDLK_d, true, 1.0f},
  };
  for (const Step& step : steps)
  {
    if (!EitherHeld(step.arrow, step.letter))
      continue;
    // Forward and back use the walking vector, sideways steps swap in the side vector. Each step
    // starts from the current position, so W with D walks forward and then sideways from the new
    // spot, and W with S cancel out.
    float x = walkX;
    float y = walkY;
    if (step.bSideways)
      SideVector(player->GetFacingX(), player->GetFacingY(), x, y);
    player->SetNextX(player->GetX() + step.sign * speedTimesDt * x);
    player->SetNextY(player->GetY() + step.sign * speedTimesDt * y);
    player->Move();
  }
}

// The clamp comes first, so a pass can end up to one beyond the limit.
void CHandleInputTask::DragCamera()
{
  if (player->GetCameraOffsetY() < -cameraDragLimit)
    player->SetCameraOffsetY(-cameraDragLimit);
  if (player->GetCameraOffsetX() < -cameraDragLimit)
    player->SetCameraOffsetX(-cameraDragLimit);
  if (player->GetCameraOffsetY() > cameraDragLimit)
    player->SetCameraOffsetY(cameraDragLimit);
  if (player->GetCameraOffsetX() > cameraDragLimit)
    player->SetCameraOffsetX(cameraDragLimit);
  player->SetCameraOffsetY(player->GetCameraOffsetY() + CInputTask::MouseY());
  player->SetCameraOffsetX(player->GetCameraOffsetX() + CInputTask::MouseX());
}

void CHandleInputTask::BuildTowerBehind()
{
  float walkX = 0.0f;
  float walkY = 0.0f;
  WalkingVector(player->GetFacingX(), player->GetFacingY(), walkX, walkY);
  // With a facing of (0, 0) the walking vector is zero and the tower lands on the player's own
  // position.
  PlaceTower(player->GetX() - towerBehindDistance * walkX, player->GetY() - towerBehindDistance * walkY, 0.0f);
  player->OnTowerBuilt();
}

void CHandleInputTask::BuildTowerRing()
{
  for (int i = 0; i < towerRingCount; ++i)
  {
    // Radius 1 around the player; each coordinate goes through ClampToField before the tower is
    // placed at height 0.5.
    const float angle = static_cast<float>(i) * towerRingStep;
    const float x = ClampToField(player->GetX() + std::cos(angle) * 1.0f);
    const float y = ClampToField(player->GetY() + std::sin(angle) * 1.0f);
    PlaceTower(x, y, 0.5f);
  }
}

// Effects and music each go silent when they play, and back to full when they are silent.
void CHandleInputTask::ToggleMute()
{
  // Passing -1 only queries: the average channel volume here and the music volume below. Each is
  // then flipped on its own, so effects and music can end up in opposite states.
  Mix_Volume(-1, Mix_Volume(-1, -1) == 0 ? fullVolume : 0);
  Mix_VolumeMusic(Mix_VolumeMusic(-1) == 0 ? fullVolume : 0);
}

void CHandleInputTask::FlipToggles()
{
  for (const ToggleKey& binding : toggleKeys)
    if (CInputTask::KeyPressed(binding.key))
      CWorld::Instance().FlipToggle(binding.toggle);
}

void CHandleInputTask::RequestLevel()
{
  // Every pressed level key calls SetLevel, so when several are pressed in one pass the highest of
  // them is the level left set.
  for (int i = 0; i < 4; ++i)
    if (CInputTask::KeyPressed(levelKeys[i]))
      CWorld::Instance().SetLevel(i + 1);
}

void CHandleInputTask::LeaveLevelOrQuit()
{
  // On any level but 0, Escape returns to level 0; only on level 0 does it quit.
  if (CWorld::Instance().GetLevel() != 0)
  {
    CWorld::Instance().SetLevel(0);
    return;
  }
  Quit();
}

void CHandleInputTask::Quit()
{
  // The message is printed before the kernel is told to end its tasks.
  PrintLine("VORN KillAllTasks");
  CKernel::Instance().KillAllTasks();
}
