#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <GL/gl.h>
#include <SDL.h>

#include "FrameRecord.h"
#include "VideoTask.h"

// The least a frame of the game can cost on this display: the window the video task opens, a clear,
// the shadow map's depth read-back unless told "noreadback", and the swap. The frame benchmark
// divides the game's frame times by this program's from the same run, and compares start-ups.
// Usage: vorn_floor passes [noreadback]; records like the game when VORN_FRAME_LOG is set.
int main(int argc, char** argv)
{
  if (argc < 2)
  {
    std::fprintf(stderr, "usage: vorn_floor passes [noreadback]\n");
    return 2;
  }
  const int passes = std::atoi(argv[1]);
  const bool bReadBack = !(argc > 2 && std::string(argv[2]) == "noreadback");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_NOPARACHUTE) == -1)
    return 1;
  CVideoTask::RequestBuffers();
  if (!SDL_SetVideoMode(800, 600, 16, SDL_OPENGL | SDL_FULLSCREEN | SDL_ANYFORMAT))
  {
    std::fprintf(stderr, "%s\n", SDL_GetError());
    SDL_Quit();
    return 1;
  }
  glEnable(GL_DEPTH_TEST);
  const int shadowMapSize = 512;
  std::vector<float> depth(static_cast<std::size_t>(shadowMapSize) * shadowMapSize);
  std::unique_ptr<CFrameRecord> record = CFrameRecord::FromEnvironment();
  for (int pass = 0; pass < passes; ++pass)
  {
    if (record)
      record->BeginPass();
    SDL_PumpEvents();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    if (bReadBack)
      glReadPixels(0, 0, shadowMapSize, shadowMapSize, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
    if (record)
      record->EndTask(5000);
    SDL_GL_SwapBuffers();
    if (record)
    {
      record->EndTask(10000);
      record->EndPass(0);
    }
  }
  const bool bWritten = !record || record->Write();
  SDL_Quit();
  return bWritten ? 0 : 1;
}
