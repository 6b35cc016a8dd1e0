/*
 * Opens the full-screen OpenGL window in the mode held by three statics, shows each finished frame
 * and closes the window on shutdown. The mode starts at 800 by 600 and 16 bits; the settings
 * manager's holders write the mode variables, so it must exist before Init, which asserts that
 * they are registered.
 */
#include "VideoTask.h"

#include <SDL.h>

#include "Log.h"

int CVideoTask::modeWidth = 800;
int CVideoTask::modeHeight = 600;
int CVideoTask::modeBPP = 16;

CMMSmartPtr<Dator<int>> CVideoTask::screenWidth;
CMMSmartPtr<Dator<int>> CVideoTask::screenHeight;
CMMSmartPtr<Dator<int>> CVideoTask::screenBPP;

bool CVideoTask::Init()
{
  VORN_ASSERT(!screenWidth.IsNull() && !screenHeight.IsNull() && !screenBPP.IsNull(),
              "screenWidth && screenHeight && screenBPP: the screen settings are not registered");
  // SDL_InitSubSystem returns -1 on failure; SDL_GetError supplies the text for the log line.
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) == -1)
  {
    CLog::Instance().WriteMessage(LogToClient, LogMsgSubsystemInitFailed, "Video", SDL_GetError());
    return false;
  }
  // The attributes only take effect when requested before the window is created.
  RequestBuffers();
  // SDL_ANYFORMAT lets SDL open the window at another pixel depth than modeBPP instead of failing.
  if (!SDL_SetVideoMode(modeWidth, modeHeight, modeBPP, SDL_OPENGL | SDL_FULLSCREEN | SDL_ANYFORMAT))
  {
    CLog::Instance().WriteMessage(LogToClient, LogMsgVideoModeFailed, modeWidth, modeHeight, modeBPP, SDL_GetError());
    return false;
  }
  return true;
}

void CVideoTask::RequestBuffers()
{
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 1);
}

void CVideoTask::Tick()
{
  // Shows the back buffer, as double buffering was requested.
  SDL_GL_SwapBuffers();
}

void CVideoTask::Shutdown()
{
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
