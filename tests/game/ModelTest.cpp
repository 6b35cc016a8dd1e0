/*
 * Tests CModel's animation clock and animation switching, its bounding box, radius, height and
 * hull, how copies share frames, and the index checks that guard its drawing. Models are built by
 * the TestModels helpers from frames held in the fixture's FrameStore. Render advances the clock
 * by the global CGlobalTimerTask::frameSeconds, so tests set that value before drawing and the
 * fixture restores it afterwards. The fixture also creates and destroys the CWorld singleton the
 * tests use.
 */
#include "Model.h"

#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "TimerTask.h"
#include "World.h"
#include "game/TestModels.h"

// No GL context exists here: the GL calls go nowhere. What a drawing hands to GL is read back in a
// real window by the drawing tests.
namespace
{
const float tolerance = 1e-5f;

class ModelTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    new CWorld;
    // frameSeconds is global; restoring it in TearDown keeps one test's frame time out of the
    // next.
    savedFrameSeconds = CGlobalTimerTask::frameSeconds;
  }

  void TearDown() override
  {
    CGlobalTimerTask::frameSeconds = savedFrameSeconds;
    CWorld::DestroyInstance();
  }

  // Six frames whose corner 0 stands at x = the frame's index; "stand" is frames 0 to 2, "wave" 3 to 5.
  CModel MakeTwoAnimationModel()
  {
    std::vector<ModelFrame> frames;
    for (int i = 0; i < 6; ++i)
      frames.push_back(MakeSquareFrame(static_cast<float>(i), 0.0f, 20.0f, 20.0f, Vec3(0.0f, 0.0f, 1.0f)));
    // Only frame 0 receives triangles; every other frame just supplies vertex positions and
    // normals for the same indices.
    SetTriangles(frames[0], SquareTriangles(), {});
    // Each record runs from its first frame up to, but not including, its second: frames 0 to 2
    // and 3 to 5.
    CModel model = MakeModel(store, std::move(frames), {MakeAnimation(0, 3), MakeAnimation(3, 6)});
    model.frameDuration = 1.0f;
    return model;
  }

  // Renders with one whole frame duration per call and collects the current frame after each.
  static std::vector<int> FramesAfterRenders(CModel& model, int renders)
  {
    // elapsed reaches frameDuration exactly on every call, so each Render moves on by exactly one
    // frame.
    CGlobalTimerTask::frameSeconds = model.frameDuration;
    std::vector<int> shown;
    for (int i = 0; i < renders; ++i)
    {
      model.Render();
      shown.push_back(model.currentFrame);
    }
    return shown;
  }

  FrameStore store;
  float savedFrameSeconds = 0.0f;
};

TEST_F(ModelTest, ConstructsEmptyWithItsStartValues)
{
  CModel model;
  EXPECT_FALSE(model.bLoaded);
  EXPECT_EQ(model.frameCount, 0);
  EXPECT_EQ(model.requestedAnimation, -1);
  EXPECT_EQ(model.currentAnimation, 0);
  EXPECT_EQ(model.scaleDivisor, 20.0f);
  EXPECT_EQ(model.frameDuration, 0.5f);
  EXPECT_EQ(model.GetHull()->vertexCount, 8);
  EXPECT_EQ(model.GetRadius(), 0.0);
  EXPECT_EQ(model.GetHeight(), 0.0);
}

TEST_F(ModelTest, AdvanceInterpolationMovesOnWhenElapsedReachesTheDuration)
{
  struct Case
  {
    const char* name;
    float frameDuration;
    float frameSeconds;
    float blend;
    bool bAdvances;
  };
  // With elapsed at 0, blend is frameSeconds / frameDuration: 0.25 / 0.5 = 0.5 stays on frame 0.
  // 1.5 / 0.5 = 3 is returned as is, yet the model moves on only one frame. A zero duration gives
  // 1 at once.
  const Case cases[] = {
      {"short of the duration", 0.5f, 0.25f, 0.5f, false},
      {"exactly the duration", 0.5f, 0.5f, 1.0f, true},
      {"past the duration, unclamped", 0.5f, 1.5f, 3.0f, true},
      {"no duration: every frame is over at once", 0.0f, 0.25f, 1.0f, true},
      {"a frame time that is not a number leaves the clock", 0.5f, std::numeric_limits<float>::quiet_NaN(), 0.0f,
       false},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    CModel model = MakeSlidingSquare(store);
    model.frameDuration = c.frameDuration;
    CGlobalTimerTask::frameSeconds = c.frameSeconds;
    EXPECT_FLOAT_EQ(model.AdvanceInterpolation(1), c.blend);
    EXPECT_EQ(model.currentFrame, c.bAdvances ? 1 : 0);
    // On a move, elapsed resets to 0 and drops any excess, such as the 1.0 left over at 1.5
    // seconds. Otherwise it keeps blend × duration, 0.25 here, and the NaN case leaves it at 0.
    EXPECT_EQ(model.elapsed, c.bAdvances ? 0.0f : c.blend * c.frameDuration);
  }
}

TEST_F(ModelTest, AnimationPlaysItsLoopsThenReturnsToThePreviousOne)
{
  struct Case
  {
    const char* name;
    int loops;
    std::vector<int> frames;
    int animationAfter;
  };
  // After the last pass the ended animation's first frame (3) is shown once, then "stand" runs on
  // from there and loops for ever.
  const Case cases[] = {
      {"one pass", 1, {4, 5, 3, 1, 2, 0, 1, 2, 0}, 0},
      {"two passes", 2, {4, 5, 3, 4, 5, 3, 1, 2, 0}, 0},
      {"for ever", 0, {4, 5, 3, 4, 5, 3, 4, 5, 3}, 1},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    CModel model = MakeTwoAnimationModel();
    // A loop count of 0 plays for ever; a positive count ends one pass at each wrap and then hands
    // back to previousAnimation, here "stand".
    model.SetAnimation(1, c.loops);
    EXPECT_EQ(model.currentFrame, 3);
    EXPECT_EQ(model.loopsLeft, c.loops);
    EXPECT_EQ(FramesAfterRenders(model, 9), c.frames);
    EXPECT_EQ(model.currentAnimation, c.animationAfter);
    EXPECT_EQ(model.loopsLeft, 0);
  }
}

TEST_F(ModelTest, SetAnimationSwitchesAtOnceAndKeepsTheClock)
{
  CModel model = MakeTwoAnimationModel();
  model.elapsed = 0.25f;
  // Switching jumps straight to the new animation's first frame, records the old one as
  // previousAnimation and keeps elapsed, so the part-done frame time carries over.
  model.SetAnimation(1, 0);
  EXPECT_EQ(model.currentAnimation, 1);
  EXPECT_EQ(model.previousAnimation, 0);
  EXPECT_EQ(model.requestedAnimation, -1);
  EXPECT_EQ(model.currentFrame, 3);
  EXPECT_EQ(model.elapsed, 0.25f);

  // A negative animation swaps back.
  model.SetAnimation(-1, 0);
  EXPECT_EQ(model.currentAnimation, 0);
  EXPECT_EQ(model.previousAnimation, 1);
  EXPECT_EQ(model.currentFrame, 0);
}

TEST_F(ModelTest, AnimationBeyondTheRecordListIsIgnored)
{
  CModel model = MakeTwoAnimationModel();
  model.SetAnimation(1, 0);
  model.currentFrame = 4;
  // Index 8 is past both records, so the whole call is dropped: the animation, the frame and the
  // loop count all stay as they were.
  model.SetAnimation(8, 1);
  EXPECT_EQ(model.currentAnimation, 1);
  EXPECT_EQ(model.previousAnimation, 0);
  EXPECT_EQ(model.currentFrame, 4);
  EXPECT_EQ(model.loopsLeft, 0);
  EXPECT_EQ(model.requestedAnimation, -1);
}

TEST_F(ModelTest, StemNumberedFromZeroKeepsCyclingThroughItsFrames)
{
  CModel model = MakeTwoAnimationModel();
  model.animations = {MakeAnimation(-1, 3)};
  // The record's first frame is -1, yet the animation starts at frame 0 and cycles through 0, 1
  // and 2.
  model.SetAnimation(0, 0);
  EXPECT_EQ(model.currentFrame, 0);
  CGlobalTimerTask::frameSeconds = model.frameDuration;
  std::vector<int> shown;
  for (int i = 0; i < 6; ++i)
  {
    model.Render();
    shown.push_back(model.currentFrame);
  }
  EXPECT_EQ(shown, (std::vector<int>{1, 2, 0, 1, 2, 0}));

  // loopsLeft stays at 3 while frames 1 and 2 show and drops to 2 only when the animation wraps
  // back to 0.
  model.SetAnimation(0, 3);
  std::vector<int> loops;
  for (int i = 0; i < 3; ++i)
  {
    model.Render();
    loops.push_back(model.loopsLeft);
  }
  EXPECT_EQ(loops, (std::vector<int>{3, 3, 2})) << "one loop ends per wrap, not per call";
}

TEST_F(ModelTest, EmptyModelDrawsWithoutFramesAndHasNoExtent)
{
  CModel model;
  CSingleton<CWorld>::Instance().FlipToggle(DisplayToggle::BoundingBoxes);
  model.ComputeBoundingBox();
  model.Render();
  model.RenderStatic();
  EXPECT_EQ(model.GetRadius(), 0.0);
  EXPECT_EQ(model.GetHeight(), 0.0);
}

TEST_F(ModelTest, BoundingBoxOfACubeInWorldUnits)
{
  // The 10 raw units given to MakeCubeModel come out as 0.5 world units, so the box spans -0.5 to
  // 0.5 on every axis.
  CModel model = MakeCubeModel(store, 10.0f);
  EXPECT_EQ(model.boxMin.x, -0.5f);
  EXPECT_EQ(model.boxMin.y, -0.5f);
  EXPECT_EQ(model.boxMin.z, -0.5f);
  EXPECT_EQ(model.boxMax.x, 0.5f);
  EXPECT_EQ(model.boxMax.y, 0.5f);
  EXPECT_EQ(model.boxMax.z, 0.5f);
  EXPECT_NEAR(model.GetRadius(), std::sqrt(2.0) / 2.0, 1e-12);
  EXPECT_EQ(model.GetHeight(), 1.0);

  // Corner k of the hull, each coordinate at the box's minimum (-) or maximum (+).
  const int signs[8][3] = {{-1, 1, 1},  {-1, 1, -1},  {1, 1, -1},  {1, 1, 1},
                           {-1, -1, 1}, {-1, -1, -1}, {1, -1, -1}, {1, -1, 1}};
  const ConvexHull* hull = model.GetHull();
  EXPECT_EQ(hull->vertexCount, 8);
  for (int k = 0; k < 8; ++k)
    for (int axis = 0; axis < 3; ++axis)
      EXPECT_EQ(hull->vertices[k][axis], signs[k][axis] * 0.5) << "corner " << k << " axis " << axis;
  EXPECT_EQ(hull->vertices[8][0], 0.0);
}

TEST_F(ModelTest, BoundingBoxAlwaysHoldsTheOriginAndOnlyUsedVertices)
{
  // A triangle from z 20 to 40; a fourth vertex far away belongs to no triangle.
  ModelFrame frame = MakeFrame(
      {Vec3(20.0f, 40.0f, 20.0f), Vec3(60.0f, 40.0f, 20.0f), Vec3(20.0f, 40.0f, 40.0f), Vec3(-400.0f, 0.0f, 0.0f)},
      std::vector<Vec3>(4, Vec3(0.0f, 0.0f, 1.0f)));
  SetTriangles(frame, {{{0, 1, 2}, {0, 0, 0}}}, {});
  std::vector<ModelFrame> frames;
  frames.push_back(std::move(frame));
  CModel model = MakeModel(store, std::move(frames), {});
  // Raw x from 20 to 60 would give a box from 1 to 3, but the minimum is held at the origin. The
  // vertex at x -400 belongs to no triangle and would otherwise have pushed the minimum to -20.
  EXPECT_EQ(model.boxMin.x, 0.0f);
  EXPECT_EQ(model.boxMin.z, 0.0f);
  EXPECT_EQ(model.boxMax.x, 3.0f);
  EXPECT_EQ(model.boxMax.y, 2.0f);
  EXPECT_EQ(model.boxMax.z, 2.0f);
  // Radius sqrt(3² + 2²) / 2 uses the x and y extents, and height is the z extent of 2.
  EXPECT_NEAR(model.GetRadius(), std::sqrt(13.0) / 2.0, 1e-12);
  EXPECT_EQ(model.GetHeight(), 2.0);
}

TEST_F(ModelTest, HullTranslationIsSetNegatedAndClearedByABoxRebuild)
{
  CModel model = MakeCubeModel(store, 10.0f);
  model.SetHullTranslation(1.5f, -2.0f, 3.0f);
  const ConvexHull* hull = model.GetHull();
  EXPECT_EQ(hull->translation[0], 1.5);
  EXPECT_EQ(hull->translation[1], -2.0);
  EXPECT_EQ(hull->negTranslation[0], -1.5);
  EXPECT_EQ(hull->negTranslation[2], -3.0);
  // Rebuilding the box zeroes the translation, so a translation has to be set again after every
  // ComputeBoundingBox.
  model.ComputeBoundingBox();
  EXPECT_EQ(hull->translation[0], 0.0);
  EXPECT_EQ(hull->negTranslation[2], 0.0);
}

TEST_F(ModelTest, CopiesShareFramesButNotTheAnimationState)
{
  CModel original = MakeTwoAnimationModel();
  CModel copy;
  // Assignment copies the frame pointers, so both models share frames, while each keeps its own
  // animation fields: switching the copy leaves the original on animation 0, frame 0.
  copy = original;
  copy.ComputeBoundingBox();
  ASSERT_EQ(copy.frames.size(), 6u);
  EXPECT_EQ(copy.frames[0], original.frames[0]);
  EXPECT_EQ(copy.GetHeight(), original.GetHeight());
  copy.SetAnimation(1, 0);
  EXPECT_EQ(original.currentAnimation, 0);
  EXPECT_EQ(original.currentFrame, 0);
}
// The drawing checks every corner's indices before it hands any to GL; a bad one sends it back to
// the corner-by-corner walk, which stops at that corner with the check's message.
TEST_F(ModelTest, ATriangleNamingAVertexOrTexCoordTheFramesLackStopsTheDrawing)
{
  struct Case
  {
    ModelTriangle triangle;
    std::vector<ModelTexCoord> texCoords;
    const char* message;
  };
  // The frame holds 3 vertices and, in the last two cases, 1 texture coordinate, so indices 3 and
  // -1 are each out of range.
  const Case cases[] = {{{{0, 1, 3}, {0, 0, 0}}, {}, "triangle names a vertex a frame does not hold"},
                        {{{0, -1, 2}, {0, 0, 0}}, {}, "triangle names a vertex a frame does not hold"},
                        {{{0, 1, 2}, {0, 0, 1}}, {{0.0, 0.0}}, "triangle names a texture coordinate frame 0 lacks"},
                        {{{0, 1, 2}, {-1, 0, 0}}, {{0.0, 0.0}}, "triangle names a texture coordinate frame 0 lacks"}};
  for (const Case& c : cases)
  {
    std::vector<ModelFrame> frames;
    frames.push_back(MakeFrame({Vec3(), Vec3(1.0f, 0.0f, 0.0f), Vec3(0.0f, 1.0f, 0.0f)},
                               {Vec3(0.0f, 0.0f, 1.0f), Vec3(0.0f, 0.0f, 1.0f), Vec3(0.0f, 0.0f, 1.0f)}));
    SetTriangles(frames[0], {{{0, 1, 2}, {0, 0, 0}}, {{0, 1, 2}, {0, 0, 0}}}, c.texCoords);
    CModel model = MakeModel(store, std::move(frames), {});
    // After the box is built, which checks the vertex indices itself.
    model.frames[0]->triangles[1] = c.triangle;
    // EXPECT_DEATH runs RenderStatic in a child process and matches its message, so each case
    // shows which of the two checks stopped the drawing.
    EXPECT_DEATH(model.RenderStatic(), c.message);
  }
}

} // namespace
