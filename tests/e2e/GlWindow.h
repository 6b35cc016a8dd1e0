#ifndef VORN_TESTS_E2E_GLWINDOW_H
#define VORN_TESTS_E2E_GLWINDOW_H

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <GL/gl.h>
#include <SDL.h>

#include "Harness.h"
#include "tools/DecodedImage.h"

// An OpenGL window of 800 x 600 on an X server of its own, for tests that draw generated
// resources the way the game draws them. Open it in SetUpTestSuite and close it in
// TearDownTestSuite.
class CGlWindow
{
public:
  static constexpr int width = 800;
  static constexpr int height = 600;

  static void Open() { window = std::make_unique<GLWindow>(width, height); }
  static void Close() { window.reset(); }

  static bool IsOpen() { return window && window->IsOpen(); }

  // Shows the back buffer and keeps a screenshot when VORN_E2E_SHOTS asks for one.
  static void ShowAndKeep()
  {
    SDL_GL_SwapBuffers();
    KeepScreenshotIfAsked(window->Display());
  }

  // RGBA of a rectangle of the back buffer, read before any swap; rows from the bottom up.
  static std::vector<std::uint8_t> ReadBack(int x, int y, int w, int h)
  {
    glFinish();
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w) * h * 4);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return rgba;
  }

  // Uploads a TGA file as the game does, its stored rows in order; 0 when it cannot be read.
  static GLuint UploadTexture(const std::string& path)
  {
    DecodedImage image;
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

private:
  static inline std::unique_ptr<GLWindow> window;
};

#endif
