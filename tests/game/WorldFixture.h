#ifndef VORN_TESTS_GAME_WORLDFIXTURE_H
#define VORN_TESTS_GAME_WORLDFIXTURE_H

#include <string>

#include <gtest/gtest.h>

#include "SceneGraph.h"
#include "TestSupport.h"
#include "World.h"
#include "WorldObject.h"

// An object standing at (x, y, z), as the game task leaves one after a map load.
template <typename T = VOB, typename... Args>
CMMSmartPtr<T> Place(float x, float y, float z, Args... args)
{
  CMMSmartPtr<T> object(new T(args...));
  object->SetNextPosition(x, y, z);
  object->CommitMove();
  return object;
}

inline CMMSmartPtr<VOB> PlaceVob(const std::string& kind, float x, float y)
{
  return Place<VOB>(x, y, 1.0f, kind);
}

inline CMMSmartPtr<VMOB> PlaceVmob(const std::string& kind, float x, float y)
{
  return Place<VMOB>(x, y, 1.0f, kind, 0.0f, 0.0f, 0.0f);
}

// A world and a scene graph on a fixed clock, with nothing in them; everything the test made is
// swept afterwards.
class WorldFixture : public ::testing::Test
{
protected:
  WorldFixture() : clock(10000) {}

  void SetUp() override
  {
    IMMObject::SweepDeadObjects();
    new CWorld;
    new CSceneGraph;
  }

  void TearDown() override
  {
    CSceneGraph::Instance().ReleaseTree();
    CSceneGraph::DestroyInstance();
    CWorld::DestroyInstance();
    testing::internal::CaptureStdout();
    IMMObject::SweepDeadObjects();
    testing::internal::GetCapturedStdout();
  }

  static CWorld& World() { return CWorld::Instance(); }
  static CSceneGraphNode* Root() { return CSceneGraph::Instance().GetRoot(); }

private:
  ScopedFixedClock clock;
};

#endif
