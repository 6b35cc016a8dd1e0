#include "Model.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include <GL/gl.h>
#include <gtest/gtest.h>

#include "TimerTask.h"
#include "World.h"
#include "game/TestModels.h"
#include "tools/MeshChecks.h"
#include "tools/ResourceFiles.h"

// No GL context exists here: the GL calls go nowhere, and the tests read the corners Render computed.
namespace
{
const float tolerance = 1e-5f;

class ModelTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    new CWorld;
    savedFrameSeconds = CGlobalTimerTask::frameSeconds;
  }

  void TearDown() override
  {
    CGlobalTimerTask::frameSeconds = savedFrameSeconds;
    CWorld::DestroyInstance();
  }

  // Frame 0 is a square at x 0 to 20 facing +z; frame 1 the same square 10 units further along x,
  // facing +x. One animation runs through both frames.
  CModel MakeSlidingSquare()
  {
    std::vector<ModelFrame> frames;
    frames.push_back(MakeSquareFrame(0.0f, 0.0f, 20.0f, 20.0f, Vec3(0.0f, 0.0f, 1.0f)));
    frames.push_back(MakeSquareFrame(10.0f, 0.0f, 30.0f, 20.0f, Vec3(1.0f, 0.0f, 0.0f)));
    SetTriangles(frames[0], SquareTriangles(), {{0.0, 0.0}, {1.0, 0.0}, {1.0, 1.0}, {0.0, 1.0}});
    return MakeModel(store, std::move(frames), {MakeAnimation(0, 2)});
  }

  // Six frames whose corner 0 stands at x = the frame's index; "stand" is frames 0 to 2, "wave" 3 to 5.
  CModel MakeTwoAnimationModel()
  {
    std::vector<ModelFrame> frames;
    for (int i = 0; i < 6; ++i)
      frames.push_back(MakeSquareFrame(static_cast<float>(i), 0.0f, 20.0f, 20.0f, Vec3(0.0f, 0.0f, 1.0f)));
    SetTriangles(frames[0], SquareTriangles(), {});
    CModel model = MakeModel(store, std::move(frames), {MakeAnimation(0, 3), MakeAnimation(3, 6)});
    model.frameDuration = 1.0f;
    return model;
  }

  // Renders with one whole frame duration per call and collects the current frame after each.
  static std::vector<int> FramesAfterRenders(CModel& model, int renders)
  {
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

TEST_F(ModelTest, RenderBlendsTowardsTheNextFrameByTheFrameTime)
{
  struct Step
  {
    float blend;
    int frameAfter;
    float elapsedAfter;
  };
  // 0.2 s per call against 0.5 s per frame; the third call reaches the next frame at 1.2, unclamped,
  // and the fourth blends from frame 1 back to the animation's first frame.
  const Step steps[] = {{0.4f, 0, 0.2f}, {0.8f, 0, 0.4f}, {1.2f, 1, 0.0f}, {0.4f, 1, 0.2f}};
  CModel model = MakeSlidingSquare();
  CGlobalTimerTask::frameSeconds = 0.2f;
  float fromX = 0.0f;
  float toX = 10.0f;
  for (const Step& step : steps)
  {
    SCOPED_TRACE(step.blend);
    if (&step == &steps[3])
      std::swap(fromX, toX);
    model.Render();
    const std::vector<ModelCorner>& corners = model.GetLastCorners();
    ASSERT_EQ(corners.size(), 6u);
    EXPECT_NEAR(corners[0].position.x, fromX + step.blend * (toX - fromX), tolerance);
    EXPECT_NEAR(corners[1].position.x, 20.0f + fromX + step.blend * (toX - fromX), tolerance);
    EXPECT_EQ(model.currentFrame, step.frameAfter);
    EXPECT_NEAR(model.elapsed, step.elapsedAfter, tolerance);
  }
}

TEST_F(ModelTest, RenderBlendsNormalsWithoutRenormalisingAndTakesFrameZerosTexCoords)
{
  CModel model = MakeSlidingSquare();
  CGlobalTimerTask::frameSeconds = 0.2f;
  model.Render();
  const ModelCorner& corner = model.GetLastCorners()[2];
  EXPECT_NEAR(corner.normal.x, 0.4f, tolerance);
  EXPECT_NEAR(corner.normal.z, 0.6f, tolerance);
  ASSERT_TRUE(corner.bHasTexCoord);
  EXPECT_EQ(corner.s, 1.0f);
  EXPECT_EQ(corner.t, 1.0f);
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
    CModel model = MakeSlidingSquare();
    model.frameDuration = c.frameDuration;
    CGlobalTimerTask::frameSeconds = c.frameSeconds;
    EXPECT_FLOAT_EQ(model.AdvanceInterpolation(1), c.blend);
    EXPECT_EQ(model.currentFrame, c.bAdvances ? 1 : 0);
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
  model.SetAnimation(8, 1);
  EXPECT_EQ(model.currentAnimation, 1);
  EXPECT_EQ(model.previousAnimation, 0);
  EXPECT_EQ(model.currentFrame, 4);
  EXPECT_EQ(model.loopsLeft, 0);
  EXPECT_EQ(model.requestedAnimation, -1);
}

TEST_F(ModelTest, ModelWithoutAnimationRecordsRendersFrameZeroAndKeepsTheClock)
{
  CModel model = MakeSlidingSquare();
  model.animations.clear();
  model.SetAnimation(0, 1);
  CGlobalTimerTask::frameSeconds = 0.2f;
  model.Render();
  EXPECT_EQ(model.elapsed, 0.0f);
  EXPECT_EQ(model.currentFrame, 0);
  ASSERT_EQ(model.GetLastCorners().size(), 6u);
  EXPECT_EQ(model.GetLastCorners()[0].position.x, 0.0f);
  EXPECT_EQ(model.GetLastCorners()[2].normal.z, 1.0f);
}

TEST_F(ModelTest, BrokenAnimationRecordsDrawOnlyFramesTheModelHolds)
{
  struct Case
  {
    const char* name;
    ModelAnimation animation;
  };
  // A stem numbered from 0 starts one below its first frame; the others name no frame at all.
  const Case cases[] = {
      {"first frame below 0", MakeAnimation(-1, 2)},
      {"end frame 0", MakeAnimation(0, 0)},
      {"negative end frame", MakeAnimation(0, -3)},
      {"frames beyond the model", MakeAnimation(5, 9)},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    CModel model = MakeSlidingSquare();
    model.animations = {c.animation};
    model.SetAnimation(0, 0);
    CGlobalTimerTask::frameSeconds = 0.3f;
    for (int i = 0; i < 8; ++i)
    {
      model.Render();
      // Frames 0 and 1 put corner 0 at x 0 and 10; a blend of at most 1.2 stays within -2 to 12.
      const float x = model.GetLastCorners()[0].position.x;
      EXPECT_TRUE(x >= -2.0f && x <= 12.0f) << x;
    }
  }
}

TEST_F(ModelTest, StemNumberedFromZeroKeepsCyclingThroughItsFrames)
{
  CModel model = MakeTwoAnimationModel();
  model.animations = {MakeAnimation(-1, 3)};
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

  model.SetAnimation(0, 3);
  std::vector<int> loops;
  for (int i = 0; i < 3; ++i)
  {
    model.Render();
    loops.push_back(model.loopsLeft);
  }
  EXPECT_EQ(loops, (std::vector<int>{3, 3, 2})) << "one loop ends per wrap, not per call";
}

TEST_F(ModelTest, RenderStaticDrawsFrameZeroAndLeavesTheAnimationAlone)
{
  CModel model = MakeSlidingSquare();
  model.currentFrame = 1;
  model.elapsed = 0.3f;
  CGlobalTimerTask::frameSeconds = 0.2f;
  model.RenderStatic();
  EXPECT_EQ(model.currentFrame, 1);
  EXPECT_EQ(model.elapsed, 0.3f);
  ASSERT_EQ(model.GetLastCorners().size(), 6u);
  EXPECT_EQ(model.GetLastCorners()[1].position.x, 20.0f);
}

// Render draws with the model's own primitive and divisor; RenderStatic always with triangles and
// the fixed divisor of 20.
TEST_F(ModelTest, RenderTakesTheModelsPrimitiveAndDivisorAndRenderStaticTheFixedOnes)
{
  struct Case
  {
    const char* what;
    bool bAnimated;
    void (CModel::*draw)();
    std::int32_t primitive;
    float w;
  };
  const Case cases[] = {
      {"Render, animated", true, &CModel::Render, GL_LINES, 10.0f},
      {"Render, without animation records", false, &CModel::Render, GL_LINES, 10.0f},
      {"RenderStatic", true, &CModel::RenderStatic, GL_TRIANGLES, 20.0f},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    CModel model = MakeSlidingSquare();
    if (!c.bAnimated)
      model.animations.clear();
    model.primitive = GL_LINES;
    model.scaleDivisor = 10.0f;
    (model.*c.draw)();
    EXPECT_EQ(model.GetLastCorners().size(), 6u);
    EXPECT_EQ(CModel::GetLastPrimitive(), c.primitive);
    EXPECT_EQ(CModel::GetLastW(), c.w);
  }
  CModel empty;
  empty.Render();
  EXPECT_EQ(CModel::GetLastPrimitive(), -1);
  EXPECT_EQ(CModel::GetLastW(), 0.0f);
}

TEST_F(ModelTest, EmptyModelDrawsNothingAndHasNoExtent)
{
  CModel model;
  CSingleton<CWorld>::Instance().FlipToggle(DisplayToggle::BoundingBoxes);
  model.ComputeBoundingBox();
  model.Render();
  model.RenderStatic();
  EXPECT_TRUE(model.GetLastCorners().empty());
  EXPECT_EQ(model.GetRadius(), 0.0);
  EXPECT_EQ(model.GetHeight(), 0.0);
}

TEST_F(ModelTest, BoundingBoxOfACubeInWorldUnits)
{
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
  EXPECT_EQ(model.boxMin.x, 0.0f);
  EXPECT_EQ(model.boxMin.z, 0.0f);
  EXPECT_EQ(model.boxMax.x, 3.0f);
  EXPECT_EQ(model.boxMax.y, 2.0f);
  EXPECT_EQ(model.boxMax.z, 2.0f);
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
  model.ComputeBoundingBox();
  EXPECT_EQ(hull->translation[0], 0.0);
  EXPECT_EQ(hull->negTranslation[2], 0.0);
}

TEST_F(ModelTest, CopiesShareFramesButNotTheAnimationState)
{
  CModel original = MakeTwoAnimationModel();
  CModel copy;
  copy = original;
  copy.ComputeBoundingBox();
  ASSERT_EQ(copy.frames.size(), 6u);
  EXPECT_EQ(copy.frames[0], original.frames[0]);
  EXPECT_EQ(copy.GetHeight(), original.GetHeight());
  copy.SetAnimation(1, 0);
  EXPECT_EQ(original.currentAnimation, 0);
  EXPECT_EQ(original.currentFrame, 0);
}
// The drawn corners against a plain blend of every corner on its own, bit for bit: a faster blend
// must not move a single vertex.
Vec3 PlainLerp(Vec3 from, Vec3 to, float blend)
{
  return Vec3(from.x + blend * (to.x - from.x), from.y + blend * (to.y - from.y), from.z + blend * (to.z - from.z));
}

std::vector<ModelCorner> PlainCorners(const CModel& model, int current, int next, float blend)
{
  const ModelFrame& base = *model.frames[0];
  const ModelFrame& cur = *model.frames[current];
  const ModelFrame& nxt = *model.frames[next];
  const bool bTextured = !base.texCoords.empty();
  std::vector<ModelCorner> corners;
  for (int i = 0; i < cur.triangleCount; ++i)
  {
    for (int j = 0; j < 3; ++j)
    {
      const int v = base.triangles[i].vertexIndices[j];
      ModelCorner corner;
      corner.normal = PlainLerp(cur.normals[v], nxt.normals[v], blend);
      corner.position = PlainLerp(cur.vertices[v], nxt.vertices[v], blend);
      corner.bHasTexCoord = bTextured;
      corner.s = bTextured ? static_cast<float>(base.texCoords[base.triangles[i].texCoordIndices[j]].s) : 0.0f;
      corner.t = bTextured ? static_cast<float>(base.texCoords[base.triangles[i].texCoordIndices[j]].t) : 0.0f;
      corners.push_back(corner);
    }
  }
  return corners;
}

bool SameBits(float a, float b)
{
  return std::memcmp(&a, &b, sizeof a) == 0;
}

bool SameBits(Vec3 a, Vec3 b)
{
  return SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.z, b.z);
}

// The first corner that differs, or -1.
int FirstDifference(const std::vector<ModelCorner>& drawn, const std::vector<ModelCorner>& plain)
{
  for (std::size_t k = 0; k < plain.size(); ++k)
  {
    const ModelCorner& a = drawn[k];
    const ModelCorner& b = plain[k];
    if (!SameBits(a.normal, b.normal) || !SameBits(a.position, b.position) || a.bHasTexCoord != b.bHasTexCoord ||
        !SameBits(a.s, b.s) || !SameBits(a.t, b.t))
      return static_cast<int>(k);
  }
  return -1;
}

const float fractions[] = {0.0f, 0.25f, 0.6180339f, 0.999f};

// Renders the blend of frame current into frame next at the fraction, through the animation
// clock: an animation that wraps right after current and restarts at next.
void RenderPair(CModel& model, int current, int next, float fraction)
{
  model.animations = {MakeAnimation(next, current + 1)};
  model.currentAnimation = 0;
  model.loopsLeft = 0;
  model.currentFrame = current;
  model.elapsed = 0.0f;
  model.frameDuration = 1.0f;
  CGlobalTimerTask::frameSeconds = fraction;
  model.Render();
}

// Under the sanitizers a draw costs ten times as much: there each frame is blended only with itself,
// the frame after it and frame 0, which still takes every frame through both ends of the blend.
bool BlendsThePair(int current, int next, int frameCount)
{
#ifdef __SANITIZE_ADDRESS__
  return next == current || next == (current + 1) % frameCount || next == 0;
#else
  (void)current;
  (void)next;
  (void)frameCount;
  return true;
#endif
}

// Every frame pair at every fraction, then frame 0 as a static model draws it.
void ExpectPlainBlend(CModel& model)
{
  const int frameCount = static_cast<int>(model.frames.size());
  for (int current = 0; current < frameCount; ++current)
    for (int next = 0; next < frameCount; ++next)
      for (float fraction : fractions)
      {
        if (!BlendsThePair(current, next, frameCount))
          continue;
        RenderPair(model, current, next, fraction);
        const std::vector<ModelCorner> plain = PlainCorners(model, current, next, fraction);
        ASSERT_EQ(CModel::GetLastCorners().size(), plain.size());
        ASSERT_EQ(FirstDifference(CModel::GetLastCorners(), plain), -1)
            << "frames " << current << " to " << next << " at " << fraction;
      }
  model.RenderStatic();
  EXPECT_EQ(FirstDifference(CModel::GetLastCorners(), PlainCorners(model, 0, 0, 0.0f)), -1);
}

TEST_F(ModelTest, GeneratedModelsDrawThePlainBlendBitForBit)
{
  for (const char* file : {"male.md2", "hobgoblin.md2", "turret.md2", "flag.md2"})
  {
    SCOPED_TRACE(file);
    ReadModel read(ReadResourceBytes(std::string("Models/") + file));
    ASSERT_TRUE(read.bRead);
    ExpectPlainBlend(read.model);
  }
}

// Frames of different lengths, more vertices than normals, signed zeros, infinities and a NaN, no
// texture coordinates: the blend still matches the plain one, and only the vertices every frame
// holds are drawn.
TEST_F(ModelTest, HostileFramesDrawThePlainBlendBitForBit)
{
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  std::vector<ModelFrame> frames;
  frames.push_back(MakeFrame({Vec3(-0.0f, 0.0f, 1e30f), Vec3(inf, -inf, 3.0f), Vec3(1.0f, 2.0f, 3.0f), Vec3()},
                             {Vec3(0.0f, -0.0f, 1.0f), Vec3(nan, 0.0f, 0.0f), Vec3(0.0f, 1.0f, 0.0f)}));
  frames.push_back(MakeFrame({Vec3(-0.0f, -0.0f, -1e30f), Vec3(inf, inf, 1e-45f), Vec3(-1.0f, 2.5f, 3.0f)},
                             {Vec3(-0.0f, 0.0f, 1.0f), Vec3(1.0f, 0.0f, 0.0f), Vec3(0.0f, 0.0f, -1.0f)}));
  frames.push_back(
      MakeFrame({Vec3(5.0f, 6.0f, 7.0f), Vec3(-0.0f, 0.0f, 0.0f), Vec3(1e-45f, 0.0f, -0.0f), Vec3(9.0f, 9.0f, 9.0f),
                 Vec3(8.0f, 8.0f, 8.0f)},
                {Vec3(0.0f, 0.0f, 1.0f), Vec3(0.0f, 1.0f, 0.0f), Vec3(1.0f, 0.0f, 0.0f), Vec3(1.0f, 1.0f, 1.0f)}));
  SetTriangles(frames[0], {{{0, 1, 2}, {0, 0, 0}}, {{2, 1, 0}, {0, 0, 0}}, {{1, 1, 1}, {0, 0, 0}}}, {});
  CModel model = MakeModel(store, std::move(frames), {});
  ExpectPlainBlend(model);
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
    EXPECT_DEATH(model.RenderStatic(), c.message);
  }
}

TEST_F(ModelTest, ADrawingWithoutFramesLeavesNoCorners)
{
  ReadModel read(ReadResourceBytes("Models/flag.md2"));
  ASSERT_TRUE(read.bRead);
  read.model.Render();
  ASSERT_FALSE(CModel::GetLastCorners().empty());
  CModel empty;
  empty.Render();
  EXPECT_TRUE(CModel::GetLastCorners().empty());
}
} // namespace
