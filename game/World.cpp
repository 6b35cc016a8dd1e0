#include "World.h"

#include <SDL.h>

#include "Assert.h"

namespace
{
const char* const noticeNames[CWorld::toggleCount] = {"Hilfe",     "Scenegraph",  "FPS",   "Reflexionen",
                                                      "Skybox",    "Boundingbox", "Pfade", "Shadowmap",
                                                      "Wireframe", "Displaylists"};

void AssertToggle(int toggle)
{
  VORN_ASSERT(toggle >= 0 && toggle < CWorld::toggleCount, "toggle is not a DisplayToggle");
}
} // namespace

CWorld::CWorld()
{
  for (int i = 0; i < toggleCount; ++i)
  {
    displayToggles[i] = false;
    toggleNoticeUntil[i] = 0;
  }
  displayToggles[DisplayToggle::Fps] = true;
  displayToggles[DisplayToggle::Reflections] = true;
  displayToggles[DisplayToggle::DisplayLists] = true;
}

const char* CWorld::GetToggleNoticeName(int toggle)
{
  AssertToggle(toggle);
  return noticeNames[toggle];
}

bool CWorld::IsToggleOn(int toggle) const
{
  AssertToggle(toggle);
  return displayToggles[toggle];
}

void CWorld::FlipToggle(int toggle)
{
  AssertToggle(toggle);
  displayToggles[toggle] = !displayToggles[toggle];
  toggleNoticeUntil[toggle] = SDL_GetTicks() + noticeMs;
}

bool CWorld::IsNoticeActive(int toggle)
{
  AssertToggle(toggle);
  if (toggleNoticeUntil[toggle] == 0)
    return false;
  if (toggleNoticeUntil[toggle] > SDL_GetTicks())
    return true;
  // Run out: report it this once more, then never again.
  toggleNoticeUntil[toggle] = 0;
  return true;
}
