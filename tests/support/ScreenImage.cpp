/*
 * Reads an X server's screen, or a GL back buffer, into top-down RGB buffers of three bytes a
 * pixel. A ScreenReader owns a Connection that opens the display once and checks that the root
 * window covers the asked region. When the shared-memory extension is there, the Connection also
 * keeps one image attached to a private segment. Each Read fills that shared image with
 * XShmGetImage, or else asks XGetImage for a fresh image, and ToRgb turns either one into bytes by
 * the visual's colour masks. A failed read leaves the caller's image empty, and
 * ReadBackBufferImage flips glReadPixels' bottom-up rows so that row 0 is the top.
 */
#include "support/ScreenImage.h"

#include <atomic>
#include <cstdint>
#include <cstring>

#include <GL/gl.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <sys/ipc.h>
#include <sys/shm.h>

namespace
{
// Copies the image's pixels into rgb, resized but not reallocated when it is already that large.
void ToRgb(const XImage* shot, int width, int height, ScreenImage& image)
{
  image.width = width;
  image.height = height;
  image.rgb.resize(static_cast<size_t>(width) * height * 3);
  unsigned char* out = image.rgb.data();
  // Each shift is the position of the mask's lowest set bit and brings that channel down to the
  // low byte: a red_mask of 0xff0000 gives 16, so pixel 0x00336699 yields red 0x33. Callers check
  // HasColourMasks first, since a zero mask has no lowest bit.
  const int redShift = __builtin_ctzl(shot->red_mask);
  const int greenShift = __builtin_ctzl(shot->green_mask);
  const int blueShift = __builtin_ctzl(shot->blue_mask);
  const auto put = [&](unsigned long pixel)
  {
    *out++ = static_cast<unsigned char>((pixel & shot->red_mask) >> redShift);
    *out++ = static_cast<unsigned char>((pixel & shot->green_mask) >> greenShift);
    *out++ = static_cast<unsigned char>((pixel & shot->blue_mask) >> blueShift);
  };
  // Xvfb's 24-bit screen comes as 32-bit pixels in this machine's byte order: read them in place
  // rather than through a library call for each of the half a million pixels.
  if (shot->bits_per_pixel == 32 && shot->byte_order == LSBFirst)
  {
    for (int y = 0; y < height; ++y)
    {
      // Rows are stepped by bytes_per_line, which can be wider than width * 4 when the image has
      // padding. memcpy reads each word without assuming that the address is aligned.
      const char* row = shot->data + static_cast<size_t>(y) * shot->bytes_per_line;
      for (int x = 0; x < width; ++x)
      {
        uint32_t word;
        std::memcpy(&word, row + x * 4u, sizeof(word));
        put(word);
      }
    }
    return;
  }
  // Any other layout goes through XGetPixel one pixel at a time: slower, but it does not depend on
  // the format.
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      put(XGetPixel(const_cast<XImage*>(shot), x, y));
}

// A null image, which a failed XGetImage gives, counts as unreadable too.
bool HasColourMasks(const XImage* shot)
{
  return shot && shot->red_mask && shot->green_mask && shot->blue_mask;
}

// Set by the error handler that stands while a shared segment is attached.
std::atomic<bool> bAttachFailed{false};
} // namespace

// Lives as long as its ScreenReader. It holds the open display, the asked region, and the shared
// image with its segment, and bLargeEnough gates every read.
struct ScreenReader::Connection
{
  Connection(const std::string& display, int width, int height);
  ~Connection();
  bool Read(ScreenImage& image);
  // The shared image; without it (false, shared null) a fresh image is asked for each time.
  bool ShareAnImage(const XWindowAttributes& attributes);
  bool AttachTheSegment();

  Display* display;
  int width;
  int height;
  bool bLargeEnough = false;
  XImage* shared = nullptr;
  XShmSegmentInfo segment{};
};

ScreenReader::Connection::Connection(const std::string& name, int width, int height)
    : display(XOpenDisplay(name.c_str())), width(width), height(height)
{
  if (!display)
    return;
  XWindowAttributes attributes;
  // Only the top-left width x height is ever read, so a root window smaller than that makes every
  // Read fail rather than ask for pixels outside it.
  bLargeEnough = XGetWindowAttributes(display, DefaultRootWindow(display), &attributes) && attributes.width >= width &&
                 attributes.height >= height;
  if (bLargeEnough && XShmQueryExtension(display))
    ShareAnImage(attributes);
}

bool ScreenReader::Connection::ShareAnImage(const XWindowAttributes& attributes)
{
  // The image is created with no data; its memory is the segment that AttachTheSegment makes.
  shared = XShmCreateImage(display, attributes.visual, static_cast<unsigned>(attributes.depth), ZPixmap, nullptr,
                           &segment, static_cast<unsigned>(width), static_cast<unsigned>(height));
  if (shared && AttachTheSegment())
    return true;
  // After a failure shared is null, so Read takes the XGetImage path.
  if (shared)
    XDestroyImage(shared);
  shared = nullptr;
  return false;
}

bool ScreenReader::Connection::AttachTheSegment()
{
  char* const notAttached = reinterpret_cast<char*>(-1);
  segment.shmid = shmget(IPC_PRIVATE, static_cast<size_t>(shared->bytes_per_line) * height, IPC_CREAT | 0600);
  if (segment.shmid < 0)
    return false;
  segment.shmaddr = static_cast<char*>(shmat(segment.shmid, nullptr, 0));
  // Marked for removal at once: it goes when both sides have let go, however this process ends.
  shmctl(segment.shmid, IPC_RMID, nullptr);
  // shmat reports failure with (void*)-1, not null. The segment is already marked for removal, so
  // returning here leaves nothing behind.
  if (segment.shmaddr == notAttached)
    return false;
  segment.readOnly = False;
  // A server that cannot reach the segment says so by an error, which would end the process.
  bAttachFailed = false;
  XErrorHandler previous = XSetErrorHandler(
      [](Display*, XErrorEvent*)
      {
        bAttachFailed = true;
        return 0;
      });
  // XSync waits for the server's reply, so an error from the attach has reached the handler before
  // bAttachFailed is read and before the previous handler comes back.
  const bool bAttached = XShmAttach(display, &segment) && (XSync(display, False), !bAttachFailed);
  XSetErrorHandler(previous);
  if (!bAttached)
  {
    shmdt(segment.shmaddr);
    return false;
  }
  // From here on the image's pixels are the memory that the server writes into.
  shared->data = segment.shmaddr;
  return true;
}

ScreenReader::Connection::~Connection()
{
  if (shared)
  {
    // The server lets go of the segment and XSync waits for that before the local unmapping. data
    // is cleared so that XDestroyImage does not try to free memory it never allocated.
    XShmDetach(display, &segment);
    XSync(display, False);
    shared->data = nullptr;
    XDestroyImage(shared);
    shmdt(segment.shmaddr);
  }
  if (display)
    XCloseDisplay(display);
}

bool ScreenReader::Connection::Read(ScreenImage& image)
{
  if (!display || !bLargeEnough)
    return false;
  const Window root = DefaultRootWindow(display);
  if (shared)
  {
    // Reuses the one shared image, so no image is allocated for each read.
    if (!XShmGetImage(display, root, shared, 0, 0, AllPlanes) || !HasColourMasks(shared))
      return false;
    ToRgb(shared, width, height, image);
    return true;
  }
  XImage* shot = XGetImage(display, root, 0, 0, width, height, AllPlanes, ZPixmap);
  const bool bRead = HasColourMasks(shot);
  if (bRead)
    ToRgb(shot, width, height, image);
  if (shot)
    XDestroyImage(shot);
  return bRead;
}

ScreenReader::ScreenReader(const std::string& display, int width, int height)
    : connection(std::make_unique<Connection>(display, width, height))
{
}

ScreenReader::~ScreenReader() = default;

bool ScreenReader::Read(ScreenImage& image)
{
  if (connection->Read(image))
    return true;
  // Clearing the image means a caller can never take a stale earlier screen for the current one.
  image = ScreenImage();
  return false;
}

ScreenImage CaptureScreen(const std::string& display, int width, int height)
{
  ScreenImage image;
  // The reader is temporary, so each call opens and closes its own connection.
  ScreenReader(display, width, height).Read(image);
  return image;
}

ScreenImage ReadBackBufferImage(int x, int y, int width, int height)
{
  std::vector<unsigned char> bottomUp(static_cast<size_t>(width) * height * 3);
  // glFinish lets all drawing end before the read.
  glFinish();
  glReadBuffer(GL_BACK);
  // Alignment 1 keeps rows tight at width * 3 bytes: width 801 gives rows of 2403 bytes, not the
  // 2404 that the default alignment pads to.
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
