#include "Model.h"

#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TimerTask.h"
#include "World.h"
#include "game/TestModels.h"
#include "tools/MeshChecks.h"
#include "tools/ResourceFiles.h"

// The drawn corners against a plain blend of every corner on its own, bit for bit: a faster blend
// must not move a single vertex. No GL context exists here; the tests read the corners Render drew.
namespace
{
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

class ModelBlendTest : public ::testing::Test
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

  // Renders the blend of frame current into frame next at the fraction, through the animation
  // clock: an animation that wraps right after current and restarts at next.
  static void RenderPair(CModel& model, int current, int next, float fraction)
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

  // Every frame pair at every fraction, then frame 0 as a static model draws it.
  static void ExpectPlainBlend(CModel& model)
  {
    const int frameCount = static_cast<int>(model.frames.size());
    for (int current = 0; current < frameCount; ++current)
      for (int next = 0; next < frameCount; ++next)
        for (float fraction : fractions)
        {
          RenderPair(model, current, next, fraction);
          const std::vector<ModelCorner> plain = PlainCorners(model, current, next, fraction);
          ASSERT_EQ(CModel::GetLastCorners().size(), plain.size());
          ASSERT_EQ(FirstDifference(CModel::GetLastCorners(), plain), -1)
              << "frames " << current << " to " << next << " at " << fraction;
        }
    model.RenderStatic();
    EXPECT_EQ(FirstDifference(CModel::GetLastCorners(), PlainCorners(model, 0, 0, 0.0f)), -1);
  }

  FrameStore store;
  float savedFrameSeconds = 0.0f;
};

TEST_F(ModelBlendTest, GeneratedModelsDrawThePlainBlendBitForBit)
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
TEST_F(ModelBlendTest, HostileFramesDrawThePlainBlendBitForBit)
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

TEST_F(ModelBlendTest, ADrawingWithoutFramesLeavesNoCorners)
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
