#ifndef VORN_GAMETASK_H
#define VORN_GAMETASK_H

#include <cstdint>

#include "Kernel.h"
#include "MapLoader.h"

// The task that drives the levels: it starts the selection map with its sounds and music, declares
// a level won once no enemy is left, and swaps the level for the one the world asks for. It lives on
// RunGame's stack, so no reference count ever frees it.
class TestTask : public ITask
{
public:
  // The map file of level 0 (the selection map) to 4; null for any other level.
  static const char* MapFileOfLevel(int level);

  TestTask();
  ~TestTask() override;
  std::uint32_t GetObjectSize() override { return sizeof(TestTask); }
  // Loads the selection map, the sounds and the music, and fills the scene graph. Always true.
  bool Init() override;
  // Clears the colour buffer, hands the pages freed by the last level change back to the system,
  // runs the win test on the level loaded last, then loads the level the world asks for when it
  // differs.
  void Tick() override;
  void Shutdown() override {}

  // The level whose map was loaded last.
  int GetCurrentLevel() const { return currentLevel; }

private:
  // Commits every object's next position, inserts it into the scene graph, and dumps the tree.
  void FillSceneGraph();
  // The old level's tree goes with its scene graph; the new one holds the new map.
  void ChangeLevel(int level);

  CMapLoader mapLoader;
  int currentLevel;
  // Set by a level change; the old level's objects are freed at the end of that pass.
  bool bFreedPagesPending;
};

#endif
