#ifndef VORN_INPUTTASK_H
#define VORN_INPUTTASK_H

#include <cstdint>

#include "Kernel.h"

// Takes the pass's snapshot of the keyboard and the mouse. The mouse is read before the event pump
// and the keys after it, so a button reaches the game one pass after a key pressed with it.
class CInputTask : public ITask
{
public:
  // Takes the first key snapshot and pumps the events twice.
  bool Init() override;
  // Takes the pass's snapshot, then empties SDL's event queue, noting a quit event.
  void Tick() override;
  // Drops the key state; the previous-state copy dies in the same pass.
  void Shutdown() override;
  std::uint32_t GetObjectSize() override { return sizeof(CInputTask); }

  // SDL's key array, indexed by key symbol; non-zero is down. Null after Shutdown.
  static unsigned char* keyStates;
  static int keyStateCount;
  // The key array as it was after the previous pass's pump.
  static CMMSmartPtr<CMMDynamicBlob<unsigned char>> previousKeyStates;
  // Window pixels, y growing downwards.
  static int cursorX;
  static int cursorY;
  // Button b (1 left, 2 middle, 3 right) is bit b-1.
  static int mouseButtons;
  static int previousMouseButtons;
  // Set once a pass's pump has found SDL's quit event: SIGINT, SIGTERM or the window closed.
  static bool bQuitRequested;

  static bool IsKeyDown(int key);
  // Fatal for a key past the previous pass's copy.
  static bool WasKeyDown(int key);
  // Down in this pass and not in the previous one.
  static bool KeyPressed(int key);
  // Down in this pass and in the previous one.
  static bool KeyHeld(int key);
  static bool IsButtonDown(int button);
  static bool WasButtonDown(int button);
  static bool ButtonPressed(int button);
  static bool ButtonHeld(int button);
  // The cursor's x from -1 at the left edge to +1 at the mode's width; 0 for a mode without width.
  static float MouseX();
  // The cursor's y from +1 at the top edge to -1 at the mode's height; 0 for a mode without height.
  static float MouseY();
};

#endif
