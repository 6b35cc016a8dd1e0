#ifndef VORN_TESTS_SUPPORT_GLWINDOW_H
#define VORN_TESTS_SUPPORT_GLWINDOW_H

#include <memory>
#include <string>

#include <GL/glew.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include "support/Harness.h"

// An X server of its own with an SDL OpenGL window of width x height on it, asked for the buffers
// the video task asks for, so that engine code can draw in the test's own process. One at a time:
// SDL 1.2 holds a single window; like its server, it cannot be copied.
class GLWindow
{
public:
  GLWindow(int width, int height);
  ~GLWindow();

  bool IsOpen() const { return bOpen; }
  // Why the window is not open.
  const std::string& Error() const { return error; }
  const std::string& Display() const { return server.Display(); }

private:
  XServer server;
  bool bOpen = false;
  std::string error;
};

// A test suite whose tests share one 800 x 600 GLWindow, open from the suite's first test to its last.
template <typename Base = ::testing::Test>
class GLWindowSuite : public Base
{
protected:
  static void SetUpTestSuite() { window = std::make_unique<GLWindow>(800, 600); }
  static void TearDownTestSuite() { window.reset(); }

  // Shows the back buffer and keeps a screenshot when VORN_E2E_SHOTS asks for one.
  static void ShowAndKeep()
  {
    SDL_GL_SwapBuffers();
    KeepScreenshotIfAsked(window->Display());
  }

  static std::unique_ptr<GLWindow> window;
};

template <typename Base>
std::unique_ptr<GLWindow> GLWindowSuite<Base>::window;

// Uploads a TGA file as the game does, its stored rows in order; 0 when it cannot be read.
GLuint UploadTexture(const std::string& path);

#endif
