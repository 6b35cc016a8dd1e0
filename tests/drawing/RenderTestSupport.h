#ifndef VORN_TESTS_DRAWING_RENDERTESTSUPPORT_H
#define VORN_TESTS_DRAWING_RENDERTESTSUPPORT_H

#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "ModelManager.h"
#include "RenderTask.h"
#include "SceneGraph.h"
#include "TimerTask.h"
#include "World.h"

inline std::string VariantName(RenderVariant variant)
{
  switch (variant)
  {
  case RenderVariant::Strict:
    return "strict";
  case RenderVariant::Tolerant:
    return "tolerant";
  case RenderVariant::Shadowless:
    break;
  }
  return "shadowless";
}

// Names the variant in test names and messages.
inline void PrintTo(RenderVariant variant, std::ostream* os)
{
  *os << VariantName(variant);
}

// A world, a scene graph and a model manager for the life of the object, with the frame time at 0 so
// that nothing animates; every object made meanwhile is swept afterwards. Whatever holds objects
// must let them go first.
class ScopedRenderWorld
{
public:
  ScopedRenderWorld() : savedFrameSeconds(CGlobalTimerTask::frameSeconds)
  {
    CGlobalTimerTask::frameSeconds = 0.0f;
    new CWorld;
    new CSceneGraph;
    new CModelManager;
  }

  ~ScopedRenderWorld()
  {
    testing::internal::CaptureStdout();
    CSceneGraph::Instance().ReleaseTree();
    CSceneGraph::DestroyInstance();
    CWorld::DestroyInstance();
    IMMObject::SweepDeadObjects();
    CModelManager::DestroyInstance();
    testing::internal::GetCapturedStdout();
    CGlobalTimerTask::frameSeconds = savedFrameSeconds;
  }

  ScopedRenderWorld(const ScopedRenderWorld&) = delete;
  ScopedRenderWorld& operator=(const ScopedRenderWorld&) = delete;

private:
  float savedFrameSeconds;
};

#endif
