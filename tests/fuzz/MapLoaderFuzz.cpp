#include <cstddef>
#include <cstdint>

#include "MapFuzz.h"
#include "SceneGraph.h"

namespace
{
// As the game task does after each load: positions committed, objects in the tree.
void FillSceneGraph()
{
  CSceneGraphNode* root = CSceneGraph::Instance().GetRoot();
  for (const CMMSmartPtr<VOB>& object : CWorld::Instance().GetObjects())
  {
    object->CommitMove();
    root->Insert(object);
  }
}

void ReleaseSceneGraph()
{
  CSceneGraph::Instance().ReleaseTree();
  CSceneGraph::DestroyInstance();
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  mapfuzz::Initialize();
  return 0;
}

// The whole load as the game makes it: each input is loaded as the selection map and then, after
// the level change, as a level, so that both ways of placing the player are taken; nothing of one
// input is left for the next. MapLoaderQuick is the parser and the world's lists alone.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  mapfuzz::DropOutputBoundForNull();
  new CWorld;
  new CSceneGraph;
  CMapLoader loader;
  loader.LoadMapFromMemory("fuzz.map", data, size);
  FillSceneGraph();

  ReleaseSceneGraph();
  CWorld::Instance().ClearLevel();
  CWorld::Instance().SetLevel(1);
  new CSceneGraph;
  loader.LoadMapFromMemory("fuzz.map", data, size);
  FillSceneGraph();

  ReleaseSceneGraph();
  CWorld::DestroyInstance();
  IMMObject::SweepDeadObjects();
  return 0;
}
