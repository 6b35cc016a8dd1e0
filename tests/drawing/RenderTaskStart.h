#ifndef VORN_TESTS_DRAWING_RENDERTASKSTART_H
#define VORN_TESTS_DRAWING_RENDERTASKSTART_H

#include <string>

#include <GL/glew.h>
#include <gtest/gtest.h>

#include "RenderTask.h"
#include "RenderTestSupport.h"
#include "World.h"

// A render task of the variant, started in the suite's window as the game starts one, in the world
// that stands: Init's console output goes to initOutput. Call under ASSERT_NO_FATAL_FAILURE.
inline void StartRenderTaskInWorld(CMMSmartPtr<CRenderTask>& task, RenderVariant variant, bool* bStarted,
                                   std::string* initOutput)
{
  // The game makes one task per run: GL objects of an earlier test's task must not reach this one.
  CRenderTask::ResetStatics();
  ASSERT_EQ(glewInit(), GLEW_OK);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, 0);
  glActiveTexture(GL_TEXTURE0);
  task = new CRenderTask(variant);
  testing::internal::CaptureStdout();
  *bStarted = task->Init();
  *initOutput = testing::internal::GetCapturedStdout();
}

// The same in a fresh world.
inline void StartRenderTask(CMMSmartPtr<CRenderTask>& task, RenderVariant variant, bool* bStarted,
                            std::string* initOutput)
{
  new CWorld;
  StartRenderTaskInWorld(task, variant, bStarted, initOutput);
}

// Lets the task and the world go, with the lines of the objects that die kept off the console.
inline void StopRenderTask(CMMSmartPtr<CRenderTask>& task)
{
  testing::internal::CaptureStdout();
  task = nullptr;
  CWorld::DestroyInstance();
  IMMObject::SweepDeadObjects();
  testing::internal::GetCapturedStdout();
}

#endif
