#ifndef VORN_TESTS_DRAWING_PIXELDRAWINGFIXTURE_H
#define VORN_TESTS_DRAWING_PIXELDRAWINGFIXTURE_H

#include <GL/glew.h>
#include <gtest/gtest.h>

#include "support/GLWindow.h"
#include "support/ScreenImage.h"

// The suite's GL window cleared to black before each test, with 200 pixels per world unit and the
// origin in the middle of the 800 x 600 window. The back buffer is read before any swap.
class PixelDrawingFixture : public GLWindowSuite<>
{
protected:
  static constexpr int screenWidth = 800;
  static constexpr int screenHeight = 600;

  struct Pixel
  {
    int r;
    int g;
    int b;
  };

  void SetUp() override
  {
    ASSERT_TRUE(window->IsOpen()) << "no GL window: " << window->Error();
    glViewport(0, 0, screenWidth, screenHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-2.0, 2.0, -1.5, 1.5, -10.0, 10.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }

  void TearDown() override
  {
    if (window->IsOpen())
      ShowAndKeep();
  }

  // At window coordinates, origin at the lower left as GL has it.
  static Pixel At(const ScreenImage& image, int x, int y)
  {
    const unsigned char* p = image.At(x, image.height - 1 - y);
    return {p[0], p[1], p[2]};
  }

  static bool IsRed(Pixel p) { return p.r > 200 && p.g < 50 && p.b < 50; }
  static bool IsGreen(Pixel p) { return p.g > 200 && p.r < 50 && p.b < 50; }
  static bool IsBlack(Pixel p) { return p.r < 20 && p.g < 20 && p.b < 20; }
};

#endif
