#include <cstddef>
#include <cstdint>

#include "MapFuzz.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  mapfuzz::Initialize();
  return 0;
}

// Each input loaded once, as the selection map: the parser and the world's lists, every model a
// copy of a cached one. The scene graph's filling and the second load after a level change are
// MapLoader's.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  mapfuzz::DropOutputBoundForNull();
  new CWorld;
  CMapLoader().LoadMapFromMemory("fuzz.map", data, size);
  CWorld::DestroyInstance();
  IMMObject::SweepDeadObjects();
  return 0;
}
