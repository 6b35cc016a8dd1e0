#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <unistd.h>

#include "Clock.h"
#include "MapLoader.h"
#include "ModelManager.h"
#include "SceneGraph.h"
#include "World.h"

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

// The models come from the run folder's Resources and stay loaded for the whole run.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
  if (chdir(VORN_RUN_DIR) != 0)
    std::abort();
  CClock::FixTicks(10000);
  new CModelManager;
  return 0;
}

// Each input is loaded as the selection map and then, after the level change, as a level, so that
// both ways of placing the player are taken; nothing of one input is left for the next.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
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
