#include <cstddef>
#include <cstdint>

#include "MapFuzz.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  mapfuzz::Initialize();
  return 0;
}

// Each input loaded once, as the selection map: the parser, the world's lists and the scene graph,
// every model a copy of a cached one. The second load after a level change is MapLoader's.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  mapfuzz::DropOutputBoundForNull();
  new CWorld;
  new CSceneGraph;
  CMapLoader loader;
  loader.LoadMapFromMemory("fuzz.map", data, size);
  mapfuzz::FillSceneGraph();
  mapfuzz::ReleaseSceneGraph();
  CWorld::DestroyInstance();
  IMMObject::SweepDeadObjects();
  return 0;
}
