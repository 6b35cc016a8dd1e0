/*
 * Loads the selection map and the levels after it, tests for a win each pass, and rebuilds the
 * scene graph and the world whenever the world's level changes.
 */
#include "GameTask.h"

#include <malloc.h>

#include <GL/gl.h>

#include "Console.h"
#include "SceneGraph.h"
#include "SoundManager.h"
#include "World.h"
#include "profiler.h"

namespace
{
const char* const mapFiles[] = {"Resources/Maps/select.map", "Resources/Maps/level1.map", "Resources/Maps/level2.map",
                                "Resources/Maps/level3.map", "Resources/Maps/level4.map"};
const int levelCount = 5;
} // namespace

const char* TestTask::MapFileOfLevel(int level)
{
  return (level >= 0 && level < levelCount) ? mapFiles[level] : nullptr;
}

TestTask::TestTask() : currentLevel(0), bFreedPagesPending(false)
{
}

TestTask::~TestTask()
{
  VORN_ASSERT(GetReferenceCount() == 0, "a task pointer outlived the game task on RunGame's stack");
}

bool TestTask::Init()
{
  currentLevel = 0;
  mapLoader.LoadMap(MapFileOfLevel(0));
  PrintLine("Loading Sound Files");
  CSoundManager::Instance().LoadSounds();
  CSoundManager::Instance().PlayMusic(0);
  FillSceneGraph();
  return true;
}

void TestTask::Tick()
{
  CProfileScope scope("Game Task");
  glClear(GL_COLOR_BUFFER_BIT);
  // glibc keeps a busy level's freed pages resident below what is still in use; give them back.
  if (bFreedPagesPending)
    malloc_trim(0);
  bFreedPagesPending = false;
  CWorld& world = CWorld::Instance();
  // The selection map is never won.
  if (currentLevel != 0 && world.GetEnemyCount() == 0)
    world.SetGameState(GameState::Won);
  if (world.GetLevel() != currentLevel)
    ChangeLevel(world.GetLevel());
}

void TestTask::ChangeLevel(int level)
{
  currentLevel = level;
  bFreedPagesPending = true;
  PrintLine("LEVEL CHANGE");
  // The old tree is released before its graph goes, and the world is cleared before a new graph is
  // made to hold the new map.
  CSceneGraph::Instance().ReleaseTree();
  CSceneGraph::DestroyInstance();
  CWorld::Instance().ClearLevel();
  new CSceneGraph;
  // A level without a map file loads nothing, and the graph is filled with whatever the world
  // still holds.
  if (const char* file = MapFileOfLevel(level))
    mapLoader.LoadMap(file);
  FillSceneGraph();
}

void TestTask::FillSceneGraph()
{
  CSceneGraphNode* root = CSceneGraph::Instance().GetRoot();
  for (const CMMSmartPtr<VOB>& object : CWorld::Instance().GetObjects())
  {
    object->CommitMove();
    root->Insert(object);
  }
  root->Dump();
}
