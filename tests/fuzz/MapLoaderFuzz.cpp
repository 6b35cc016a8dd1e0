#include <cstddef>
#include <cstdint>

#include "MapFuzz.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  mapfuzz::Initialize();
  return 0;
}

// The whole load as the game makes it: each input is loaded as the selection map and then, after
// the level change, as a level, so that both ways of placing the player are taken; nothing of one
// input is left for the next. MapLoaderQuick is the same input loaded once.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  mapfuzz::DropOutputBoundForNull();
  new CWorld;
  new CSceneGraph;
  CMapLoader loader;
  loader.LoadMapFromMemory("fuzz.map", data, size);
  mapfuzz::FillSceneGraph();

  mapfuzz::ReleaseSceneGraph();
  CWorld::Instance().ClearLevel();
  CWorld::Instance().SetLevel(1);
  new CSceneGraph;
  loader.LoadMapFromMemory("fuzz.map", data, size);
  mapfuzz::FillSceneGraph();

  mapfuzz::ReleaseSceneGraph();
  CWorld::DestroyInstance();
  IMMObject::SweepDeadObjects();
  return 0;
}
