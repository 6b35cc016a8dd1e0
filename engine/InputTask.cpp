#include "InputTask.h"

#include <algorithm>
#include <cstring>

#include <SDL.h>

#include "VideoTask.h"

unsigned char* CInputTask::keyStates = nullptr;
int CInputTask::keyStateCount = 0;
CMMSmartPtr<CMMDynamicBlob<unsigned char>> CInputTask::previousKeyStates;
int CInputTask::cursorX = 0;
int CInputTask::cursorY = 0;
int CInputTask::mouseButtons = 0;
int CInputTask::previousMouseButtons = 0;
bool CInputTask::bQuitRequested = false;

namespace
{
// The snapshot reads SDL's state arrays, not its queue; but SDL turns SIGINT, SIGTERM and a closed
// window into a quit event there, and a queue nobody empties fills up and drops the quit with it.
bool DrainEventsFindingQuit()
{
  bool bQuit = false;
  SDL_Event event;
  while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_ALLEVENTS) > 0)
    bQuit = bQuit || event.type == SDL_QUIT;
  return bQuit;
}
} // namespace

bool CInputTask::Init()
{
  keyStates = SDL_GetKeyState(&keyStateCount);
  previousKeyStates = new CMMDynamicBlob<unsigned char>(keyStateCount);
  cursorY = 0;
  cursorX = 0;
  bQuitRequested = false;
  SDL_PumpEvents();
  SDL_PumpEvents();
  return true;
}

void CInputTask::Tick()
{
  previousMouseButtons = mouseButtons;
  mouseButtons = SDL_GetRelativeMouseState(&cursorX, &cursorY) & 0xFF;
  SDL_GetMouseState(&cursorX, &cursorY);
  // The blob was sized at Init; never copy past it should SDL report a longer array later.
  const std::uint32_t count =
      std::min<std::uint32_t>(static_cast<std::uint32_t>(std::max(keyStateCount, 0)), previousKeyStates->GetSize());
  std::memcpy(previousKeyStates->GetElements(), keyStates, count);
  SDL_PumpEvents();
  keyStates = SDL_GetKeyState(&keyStateCount);
  if (DrainEventsFindingQuit())
    bQuitRequested = true;
}

void CInputTask::Shutdown()
{
  keyStates = nullptr;
  previousKeyStates = nullptr;
}

bool CInputTask::IsKeyDown(int key)
{
  return keyStates[key] != 0;
}

bool CInputTask::WasKeyDown(int key)
{
  return (*previousKeyStates)[static_cast<std::uint32_t>(key)] != 0;
}

bool CInputTask::KeyPressed(int key)
{
  return IsKeyDown(key) && !WasKeyDown(key);
}

bool CInputTask::KeyHeld(int key)
{
  return IsKeyDown(key) && WasKeyDown(key);
}

bool CInputTask::IsButtonDown(int button)
{
  return (mouseButtons & (1 << (button - 1))) != 0;
}

bool CInputTask::WasButtonDown(int button)
{
  return (previousMouseButtons & (1 << (button - 1))) != 0;
}

bool CInputTask::ButtonPressed(int button)
{
  return IsButtonDown(button) && !WasButtonDown(button);
}

bool CInputTask::ButtonHeld(int button)
{
  return IsButtonDown(button) && WasButtonDown(button);
}

// A mode of no size would divide by zero; such a window has no cursor to speak of.
float CInputTask::MouseX()
{
  if (CVideoTask::modeWidth <= 0)
    return 0.0f;
  return static_cast<float>(cursorX / (CVideoTask::modeWidth / 2.0) - 1.0);
}

float CInputTask::MouseY()
{
  if (CVideoTask::modeHeight <= 0)
    return 0.0f;
  return static_cast<float>(-(cursorY / (CVideoTask::modeHeight / 2.0) - 1.0));
}
