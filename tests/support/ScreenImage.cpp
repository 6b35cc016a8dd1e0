#include "support/ScreenImage.h"

#include <cstdint>
#include <cstring>

#include <GL/gl.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

// Read straight from the server: an ImageMagick capture takes long enough under load to miss a
// notice that shows for 2.5 s.
ScreenImage CaptureScreen(const std::string& display, int width, int height)
{
  ScreenImage image;
  Display* connection = XOpenDisplay(display.c_str());
  if (!connection)
    return image;
  const Window root = DefaultRootWindow(connection);
  XWindowAttributes attributes;
  XImage* shot = nullptr;
  if (XGetWindowAttributes(connection, root, &attributes) && attributes.width >= width && attributes.height >= height)
    shot = XGetImage(connection, root, 0, 0, width, height, AllPlanes, ZPixmap);
  if (shot && shot->red_mask && shot->green_mask && shot->blue_mask)
  {
    image.width = width;
    image.height = height;
    image.rgb.resize(static_cast<size_t>(width) * height * 3);
    unsigned char* out = image.rgb.data();
    const int redShift = __builtin_ctzl(shot->red_mask);
    const int greenShift = __builtin_ctzl(shot->green_mask);
    const int blueShift = __builtin_ctzl(shot->blue_mask);
    // Xvfb's 24-bit screen comes as 32-bit pixels in this machine's byte order: read them in place
    // rather than through a library call for each of the half a million pixels.
    const bool bWordsInHostOrder = shot->bits_per_pixel == 32 && shot->byte_order == LSBFirst;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
      {
        unsigned long pixel;
        if (bWordsInHostOrder)
        {
          uint32_t word;
          std::memcpy(&word, shot->data + static_cast<size_t>(y) * shot->bytes_per_line + x * 4u, sizeof(word));
          pixel = word;
        }
        else
          pixel = XGetPixel(shot, x, y);
        *out++ = static_cast<unsigned char>((pixel & shot->red_mask) >> redShift);
        *out++ = static_cast<unsigned char>((pixel & shot->green_mask) >> greenShift);
        *out++ = static_cast<unsigned char>((pixel & shot->blue_mask) >> blueShift);
      }
  }
  if (shot)
    XDestroyImage(shot);
  XCloseDisplay(connection);
  return image;
}

ScreenImage ReadBackBufferImage(int x, int y, int width, int height)
{
  std::vector<unsigned char> bottomUp(static_cast<size_t>(width) * height * 3);
  glFinish();
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(x, y, width, height, GL_RGB, GL_UNSIGNED_BYTE, bottomUp.data());
  ScreenImage image;
  image.width = width;
  image.height = height;
  image.rgb.resize(bottomUp.size());
  const size_t rowBytes = static_cast<size_t>(width) * 3;
  for (int row = 0; row < height; ++row)
    std::memcpy(&image.rgb[row * rowBytes], &bottomUp[(height - 1 - row) * rowBytes], rowBytes);
  return image;
}
