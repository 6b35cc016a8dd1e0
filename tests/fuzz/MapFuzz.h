#ifndef VORN_MAPFUZZ_H
#define VORN_MAPFUZZ_H

// What the two map targets share: the run folder with every model read, and a console that costs no
// system call per line once libFuzzer has sent it to /dev/null.

#include <cstddef>
#include <cstdio>
#include <cstdlib>

#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include "Clock.h"
#include "MapLoader.h"
#include "ModelManager.h"
#include "World.h"

namespace mapfuzz
{
// The models come from the run folder's Resources and stay loaded for the whole run. A map of one
// object of each kind reads them all now, so that every input copies cached models, and the first
// one leaves no cache behind for libFuzzer to take for a leak. Then the program goes back to the
// folder it was started in, where the inputs named on its command line are.
inline void Initialize()
{
  char startFolder[4096];
  if (!getcwd(startFolder, sizeof startFolder) || chdir(VORN_RUN_DIR) != 0)
    std::abort();
  CClock::FixTicks(10000);
  new CModelManager;
  static const unsigned char everyKind[] = "wefts";
  new CWorld;
  CMapLoader().LoadMapFromMemory("every-kind.map", everyKind, sizeof everyKind - 1);
  CWorld::DestroyInstance();
  IMMObject::SweepDeadObjects();
  if (chdir(startFolder) != 0)
    std::abort();
}

inline ssize_t Discard(void*, const char*, std::size_t size)
{
  return static_cast<ssize_t>(size);
}

// -close_fd_mask=1 points standard output at /dev/null after the start-up, and the console flushes
// every line: a write per object, dearer than the object. Such output is dropped before the call; a
// run on a terminal or into a file keeps its lines.
inline void DropOutputBoundForNull()
{
  static bool bChecked = false;
  if (bChecked)
    return;
  bChecked = true;
  struct stat out;
  struct stat null;
  if (fstat(STDOUT_FILENO, &out) != 0 || stat("/dev/null", &null) != 0)
    return;
  if (!S_ISCHR(out.st_mode) || out.st_rdev != null.st_rdev)
    return;
  std::FILE* sink = fopencookie(nullptr, "w", cookie_io_functions_t{nullptr, Discard, nullptr, nullptr});
  if (sink)
    stdout = sink;
}
} // namespace mapfuzz

#endif
