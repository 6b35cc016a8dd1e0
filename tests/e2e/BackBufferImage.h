#ifndef VORN_TESTS_E2E_BACKBUFFERIMAGE_H
#define VORN_TESTS_E2E_BACKBUFFERIMAGE_H

#include <vector>

#include <GL/glew.h>

// The 800 x 600 back buffer as the next swap will show it, four bytes (red, green, blue, alpha) a
// pixel, addressed like a screenshot: rows from the top.
struct BackBufferImage
{
  static constexpr int width = 800;
  static constexpr int height = 600;

  std::vector<unsigned char> bytes;

  const unsigned char* At(int x, int row) const { return &bytes[((height - 1 - row) * width + x) * 4]; }
};

// llvmpipe cannot read the front buffer, so a picture is read before its swap.
inline BackBufferImage ReadBackBufferImage()
{
  BackBufferImage image;
  image.bytes.resize(BackBufferImage::width * BackBufferImage::height * 4);
  glFinish();
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, BackBufferImage::width, BackBufferImage::height, GL_RGBA, GL_UNSIGNED_BYTE, image.bytes.data());
  return image;
}

// Red, green and blue all 0: a cleared pixel, or one the shadow darkens completely.
inline bool IsExactlyBlack(const unsigned char* p)
{
  return p[0] == 0 && p[1] == 0 && p[2] == 0;
}

#endif
