#ifndef VORN_TESTS_SUPPORT_SCREENIMAGE_H
#define VORN_TESTS_SUPPORT_SCREENIMAGE_H

#include <memory>
#include <string>
#include <vector>

// A picture of the screen or the window, rows from the top as a screenshot has them, three bytes
// (red, green, blue) a pixel.
struct ScreenImage
{
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgb;

  const unsigned char* At(int x, int row) const { return &rgb[(static_cast<size_t>(row) * width + x) * 3]; }
};

// Reads the screen of one X server again and again, as a test watching the game does: through one
// connection and one image that the server fills in shared memory, and into the caller's buffer, so
// that a loop asking many times a second takes little from the game it watches. Read straight from
// the server: an ImageMagick capture takes long enough under load to miss a notice that shows for
// 2.5 s. Without the shared-memory extension it asks for a fresh image each time. One reader is used
// by one thread at a time; make it on the thread that starts the work, since it sets the process's X
// error handler for a moment.
class ScreenReader
{
public:
  // The top-left width x height of the screen of display (":N").
  ScreenReader(const std::string& display, int width, int height);
  ~ScreenReader();
  ScreenReader(const ScreenReader&) = delete;
  ScreenReader& operator=(const ScreenReader&) = delete;

  // The screen as it shows now, into image, whose buffer is kept; false, with image empty, when it
  // could not be read.
  bool Read(ScreenImage& image);

private:
  // The X side, kept out of this header so that Xlib's macros stay out of the tests.
  struct Connection;
  std::unique_ptr<Connection> connection;
};

// The whole screen as it shows now, read once; empty when it could not be read.
ScreenImage CaptureScreen(const std::string& display, int width, int height);

// The rectangle of the back buffer whose lower left corner is at window coordinates (x, y), as the
// next swap will show it (llvmpipe cannot read the front buffer); by default the whole 800 x 600
// window.
ScreenImage ReadBackBufferImage(int x = 0, int y = 0, int width = 800, int height = 600);

// Columns left to right and rows top to bottom of a screenshot, inclusive.
struct ScreenBox
{
  int left;
  int top;
  int right;
  int bottom;
};

// A change more than rounding or dithering makes, in any of red, green and blue.
inline bool DiffersClearly(const unsigned char* a, const unsigned char* b)
{
  const int threshold = 48;
  for (int i = 0; i < 3; ++i)
    if (a[i] - b[i] > threshold || b[i] - a[i] > threshold)
      return true;
  return false;
}

// Red, green and blue all 0: a cleared pixel, or one the shadow darkens completely.
inline bool IsExactlyBlack(const unsigned char* p)
{
  return p[0] == 0 && p[1] == 0 && p[2] == 0;
}

#endif
