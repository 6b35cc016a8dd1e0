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
};

#endif
