#ifndef VORN_TESTS_GAME_INPUTSTATE_H
#define VORN_TESTS_GAME_INPUTSTATE_H

#include <cstring>
#include <vector>

#include <SDL.h>

#include "InputTask.h"
#include "VideoTask.h"

// The input task's state in the test's hands, in an 800 x 600 mode: each Advance is one pass of
// the input task with the given keys and buttons down and the cursor where it was last put.
class ScopedInputState
{
public:
  ScopedInputState() : savedWidth(CVideoTask::modeWidth), savedHeight(CVideoTask::modeHeight)
  {
    CVideoTask::modeWidth = 800;
    CVideoTask::modeHeight = 600;
    std::memset(keys, 0, sizeof(keys));
    CInputTask::keyStates = keys;
    CInputTask::keyStateCount = SDLK_LAST;
    CInputTask::previousKeyStates = new CMMDynamicBlob<unsigned char>(SDLK_LAST);
    CInputTask::mouseButtons = 0;
    CInputTask::previousMouseButtons = 0;
    CInputTask::bQuitRequested = false;
    PointAt(400, 0);
  }

  ~ScopedInputState()
  {
    CInputTask::keyStates = nullptr;
    CInputTask::keyStateCount = 0;
    CInputTask::previousKeyStates = nullptr;
    CInputTask::mouseButtons = 0;
    CInputTask::previousMouseButtons = 0;
    CInputTask::bQuitRequested = false;
    CVideoTask::modeWidth = savedWidth;
    CVideoTask::modeHeight = savedHeight;
  }

  ScopedInputState(const ScopedInputState&) = delete;
  ScopedInputState& operator=(const ScopedInputState&) = delete;

  static void PointAt(int x, int y)
  {
    CInputTask::cursorX = x;
    CInputTask::cursorY = y;
  }

  // buttons: button b is bit b-1.
  void Advance(const std::vector<int>& down, int buttons = 0)
  {
    std::memcpy(CInputTask::previousKeyStates->GetElements(), keys, SDLK_LAST);
    std::memset(keys, 0, sizeof(keys));
    for (int key : down)
      keys[key] = 1;
    CInputTask::previousMouseButtons = CInputTask::mouseButtons;
    CInputTask::mouseButtons = buttons;
  }

private:
  unsigned char keys[SDLK_LAST];
  int savedWidth;
  int savedHeight;
};

#endif
