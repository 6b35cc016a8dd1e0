#ifndef VORN_TESTS_DRAWING_DRAWINGFIXTURE_H
#define VORN_TESTS_DRAWING_DRAWINGFIXTURE_H

#include <algorithm>
#include <functional>
#include <vector>

#include <GL/glew.h>
#include <gtest/gtest.h>

#include "support/GLWindow.h"
#include "RenderTask.h"
#include "RenderTestSupport.h"
#include "TestSupport.h"

// One vertex that GL's feedback mode handed back, in world coordinates.
struct FeedbackVertex
{
  float x;
  float y;
  float z;
};

// A point, a line (one segment of a strip or loop) or a polygon, as GL would have drawn it.
struct FeedbackPrimitive
{
  GLenum token;
  std::vector<FeedbackVertex> vertices;
};

// The render task's drawing routines in a real GL window under Xvfb, read back through GL's feedback
// mode: what would have been drawn, as primitives in world coordinates, whatever the rasteriser
// makes of them. A world, a scene graph, a model manager and a render task that was never started
// (no texture is loaded) are made for each test, in a scratch folder of its own.
class DrawingFixture : public GLWindowSuite<>
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(window->IsOpen()) << "no GL window: " << window->Error();
    ASSERT_EQ(glewInit(), GLEW_OK);
    CRenderTask::ResetStatics();
    task = new CRenderTask(RenderVariant::Tolerant);
    ResetState();
  }

  // Nothing culled, nothing textured or lit, unit 0 active, and a projection under which window
  // coordinates give the world coordinates back: x and y shifted by 100, z from the depth.
  static void ResetState()
  {
    for (GLenum unit : {GL_TEXTURE1, GL_TEXTURE0})
    {
      glActiveTexture(unit);
      glDisable(GL_TEXTURE_2D);
      glBindTexture(GL_TEXTURE_2D, 0);
    }
    glDisable(GL_CULL_FACE);
    glDisable(GL_LIGHTING);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glViewport(0, 0, 800, 600);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-100.0, 700.0, -100.0, 500.0, -100.0, 100.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
  }

  // What draw sends to GL.
  static std::vector<FeedbackPrimitive> Capture(const std::function<void()>& draw)
  {
    std::vector<GLfloat> buffer(1 << 21);
    glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D, buffer.data());
    glRenderMode(GL_FEEDBACK);
    draw();
    const GLint count = glRenderMode(GL_RENDER);
    EXPECT_GE(count, 0) << "the feedback buffer overflowed";
    std::vector<FeedbackPrimitive> primitives;
    for (GLint i = 0; i < count;)
    {
      const GLenum token = static_cast<GLenum>(buffer[i++]);
      int vertexCount = 0;
      if (token == GL_POLYGON_TOKEN)
        vertexCount = static_cast<int>(buffer[i++]);
      else if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN)
        vertexCount = 2;
      else if (token == GL_PASS_THROUGH_TOKEN)
      {
        ++i;
        continue;
      }
      else
        vertexCount = 1;
      FeedbackPrimitive primitive;
      primitive.token = token == GL_LINE_RESET_TOKEN ? GL_LINE_TOKEN : token;
      for (int v = 0; v < vertexCount; ++v, i += 3)
        primitive.vertices.push_back({buffer[i] - 100.0f, buffer[i + 1] - 100.0f, (0.5f - buffer[i + 2]) * 200.0f});
      primitives.push_back(primitive);
    }
    return primitives;
  }

  static std::vector<FeedbackPrimitive> Only(const std::vector<FeedbackPrimitive>& primitives, GLenum token)
  {
    std::vector<FeedbackPrimitive> kept;
    std::copy_if(primitives.begin(), primitives.end(), std::back_inserter(kept),
                 [token](const FeedbackPrimitive& p) { return p.token == token; });
    return kept;
  }

  struct Bounds
  {
    FeedbackVertex min;
    FeedbackVertex max;
  };

  // Fatal in the test for no primitives at all.
  static Bounds BoundsOf(const std::vector<FeedbackPrimitive>& primitives)
  {
    Bounds bounds = {{1e9f, 1e9f, 1e9f}, {-1e9f, -1e9f, -1e9f}};
    bool bAny = false;
    for (const FeedbackPrimitive& p : primitives)
    {
      for (const FeedbackVertex& v : p.vertices)
      {
        bAny = true;
        bounds.min = {std::min(bounds.min.x, v.x), std::min(bounds.min.y, v.y), std::min(bounds.min.z, v.z)};
        bounds.max = {std::max(bounds.max.x, v.x), std::max(bounds.max.y, v.y), std::max(bounds.max.z, v.z)};
      }
    }
    EXPECT_TRUE(bAny) << "nothing was drawn";
    return bounds;
  }

  // Each of the six coordinates within tolerance of the box's.
  static void ExpectBounds(const Bounds& bounds, FeedbackVertex min, FeedbackVertex max, float tolerance = 1e-3f)
  {
    EXPECT_NEAR(bounds.min.x, min.x, tolerance);
    EXPECT_NEAR(bounds.min.y, min.y, tolerance);
    EXPECT_NEAR(bounds.min.z, min.z, tolerance);
    EXPECT_NEAR(bounds.max.x, max.x, tolerance);
    EXPECT_NEAR(bounds.max.y, max.y, tolerance);
    EXPECT_NEAR(bounds.max.z, max.z, tolerance);
  }

  static GLint GetInteger(GLenum name)
  {
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
  }

  // Whether 2D texturing is on for the unit; unit 0 is active again afterwards.
  static bool IsTexturingOn(GLenum unit)
  {
    glActiveTexture(unit);
    const bool bOn = glIsEnabled(GL_TEXTURE_2D) == GL_TRUE;
    glActiveTexture(GL_TEXTURE0);
    return bOn;
  }

  ScopedWorkDir dir;
  ScopedFixedClock clock{10000};
  ScopedRenderWorld world;
  CMMSmartPtr<CRenderTask> task;
};

#endif
