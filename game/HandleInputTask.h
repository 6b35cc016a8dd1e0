#ifndef VORN_HANDLEINPUTTASK_H
#define VORN_HANDLEINPUTTASK_H

#include <cstdint>

#include "Kernel.h"

class Player;

// The game's key and mouse bindings: turns each pass's input state into the player's actions, the
// camera, towers, the sound, the display toggles, the level asked for and quitting.
class CHandleInputTask : public ITask
{
public:
  std::uint32_t GetObjectSize() override { return sizeof(CHandleInputTask); }
  // Takes the player from the world's slot 1. Always true.
  bool Init() override;
  // One pass of every binding, in a fixed order; later bindings see what earlier ones changed. A
  // quit event ends the game wherever it is, as Escape does on the selection map.
  void Tick() override;
  void Shutdown() override {}

private:
  // The bindings that act on the player, steps in the order of Tick.
  void DrivePlayer();
  void MoveCamera(float step);
  void Walk(float walkX, float walkY, float speedTimesDt);
  void DragCamera();
  void BuildTowerBehind();
  void BuildTowerRing();
  static void ToggleMute();
  static void FlipToggles();
  static void RequestLevel();
  static void LeaveLevelOrQuit();
  // Marks every task, so the kernel ends the game at the end of this pass.
  static void Quit();

  // Slot 1 holds the player; this is only the pass's view of it.
  Player* player = nullptr;
};

#endif
