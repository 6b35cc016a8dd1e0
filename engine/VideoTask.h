#ifndef VORN_VIDEOTASK_H
#define VORN_VIDEOTASK_H

#include <cstdint>

#include "Kernel.h"
#include "Settings.h"

// Shows the finished frame; runs last in every pass. Holds the video mode that the settings set.
class CVideoTask : public ITask
{
public:
  // Opens the full-screen OpenGL window in the set mode; false (and a client-log line) on failure.
  bool Init() override;
  // Shows the finished frame.
  void Tick() override;
  // Closes the window.
  void Shutdown() override;
  std::uint32_t GetObjectSize() override { return sizeof(CVideoTask); }

  // Asks SDL for the window's buffers: 8 bits a colour with alpha, 16-bit depth, double buffering and
  // a stencil bit. Before the window opens.
  static void RequestBuffers();

  static int modeWidth;
  static int modeHeight;
  static int modeBPP;

  // The settings "screenX", "screenY" and "screenBPP"; null while no settings manager exists.
  static CMMSmartPtr<Dator<int>> screenWidth;
  static CMMSmartPtr<Dator<int>> screenHeight;
  static CMMSmartPtr<Dator<int>> screenBPP;
};

#endif
