#ifndef VORN_WORLD_H
#define VORN_WORLD_H

#include <cstdint>

#include "Singleton.h"

// Whether the game is being played, won or lost. GetGameState and SetGameState carry it as an int.
namespace GameState
{
enum Value : std::int32_t
{
  Playing = 0,
  Won = 1,
  Lost = 2,
};
} // namespace GameState

// The display switches that the player flips; the world's toggle methods take them as an int.
namespace DisplayToggle
{
enum Value : std::int32_t
{
  Help = 0,
  SceneGraph = 1,
  Fps = 2,
  Reflections = 3,
  Skybox = 4,
  BoundingBoxes = 5,
  EnemyPaths = 6,
  ShadowMap = 7,
  Wireframe = 8,
  DisplayLists = 9,
};
} // namespace DisplayToggle

// The single store of the game's state.
class CWorld : public CSingleton<CWorld>
{
public:
  static const int toggleCount = 10;
  // How long a flipped toggle's ON/OFF notice is shown.
  static const std::uint32_t noticeMs = 2500;

  CWorld();

  // The text the head-up display shows with ": ON" or ": OFF" for the toggle.
  static const char* GetToggleNoticeName(int toggle);

  bool IsToggleOn(int toggle) const;
  // Flips the toggle and starts its notice.
  void FlipToggle(int toggle);
  // True while the toggle's notice runs, and for one call after it has run out.
  bool IsNoticeActive(int toggle);

  bool displayToggles[toggleCount];
  // SDL tick count until which the toggle's notice is shown; 0 for none.
  std::uint32_t toggleNoticeUntil[toggleCount];
};

#endif
