/*
 * Starts a private X server, points DISPLAY at it, then brings up SDL video with a double-buffered
 * OpenGL window that has a 16-bit depth buffer and a stencil bit. GLUT is initialised last. Any
 * failing step stops construction there, leaves its reason in error and keeps bOpen false.
 * UploadTexture decodes an image file to RGBA and loads it on the current context as a repeating,
 * linearly filtered 2D texture.
 */
#include "support/GLWindow.h"

#include <cstdlib>

#include <GL/freeglut.h>
#include <SDL.h>

#include "tools/DecodedImage.h"

GLWindow::GLWindow(int width, int height) : server(width, height)
{
  if (server.Display().empty())
  {
    error = "Xvfb did not start";
    return;
  }
  // X clients find their server through DISPLAY, so it is set before SDL_Init opens a connection.
  setenv("DISPLAY", server.Display().c_str(), 1);
  if (SDL_Init(SDL_INIT_VIDEO) != 0)
  {
    error = SDL_GetError();
    return;
  }
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 1);
  bOpen = SDL_SetVideoMode(width, height, 16, SDL_OPENGL) != nullptr;
  if (!bOpen)
  {
    error = SDL_GetError();
    return;
  }
  // The game's shapes come from GLUT, which ends the process when it was never initialised. It
  // talks to this window's server, so it ends with the window.
  char name[] = "vorn_drawing_tests";
  char* arguments[] = {name, nullptr};
  int count = 1;
  glutInit(&count, arguments);
}

GLWindow::~GLWindow()
{
  // glutExit runs only when glutInit ran, because construction may have stopped before reaching
  // it.
  if (glutGet(GLUT_INIT_STATE))
    glutExit();
  SDL_Quit();
}

GLuint UploadTexture(const std::string& path)
{
  DecodedImage image;
  // glGenTextures never returns 0 as a name, so 0 can mark failure.
  if (!DecodeImage(path, image, false))
    return 0;
  GLuint name = 0;
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, image.width, image.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
  return name;
}
