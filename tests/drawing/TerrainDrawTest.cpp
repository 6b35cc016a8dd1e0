#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "DrawingFixture.h"

// The terrain's display list in a real GL window, read back through feedback.
namespace
{
class TerrainDrawTest : public DrawingFixture
{
protected:
  void SetUp() override
  {
    DrawingFixture::SetUp();
    mkdir("Resources", 0755);
    mkdir("Resources/Maps", 0755);
  }

  // A heightmap of zeros with one sample set: column x, row y.
  static void WriteHeightmap(const std::string& name, int x, int y, unsigned char value)
  {
    std::string samples(1024 * 1024, '\0');
    samples[y * 1024 + x] = static_cast<char>(value);
    WriteWholeFile("Resources/Maps/" + name, samples);
  }

  std::vector<FeedbackPrimitive> CaptureTerrain()
  {
    testing::internal::CaptureStdout();
    const std::vector<FeedbackPrimitive> drawn = Capture([this] { task->DrawTerrainLit(); });
    output = testing::internal::GetCapturedStdout();
    return drawn;
  }

  // The highest corner drawn, and how many corners reach it.
  static FeedbackVertex Highest(const std::vector<FeedbackPrimitive>& drawn, int* count)
  {
    FeedbackVertex top = {0.0f, 0.0f, -1.0f};
    *count = 0;
    for (const FeedbackPrimitive& p : drawn)
    {
      for (const FeedbackVertex& v : p.vertices)
      {
        if (v.z > top.z + 1e-3f)
        {
          top = v;
          *count = 0;
        }
        if (v.z > top.z - 1e-3f)
          ++*count;
      }
    }
    return top;
  }

  std::string output;
};

TEST_F(TerrainDrawTest, MeshCoversZeroToSixtyThreeWithTheHeightmapsCornersAndLeavesLightingOn)
{
  WriteHeightmap("select.map.raw", 32, 16, 160);
  const std::vector<FeedbackPrimitive> drawn = CaptureTerrain();
  EXPECT_EQ(output.rfind("LVL LOAD LVL 0\n", 0), 0u);
  EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
  const Bounds b = BoundsOf(drawn);
  EXPECT_NEAR(b.min.x, 0.0f, 1e-3f);
  EXPECT_NEAR(b.min.y, 0.0f, 1e-3f);
  EXPECT_NEAR(b.max.x, 63.0f, 1e-3f);
  EXPECT_NEAR(b.max.y, 63.0f, 1e-3f);
  int count = 0;
  const FeedbackVertex top = Highest(drawn, &count);
  EXPECT_NEAR(top.x, 2.0f, 1e-3f);
  EXPECT_NEAR(top.y, 1.0f, 1e-3f);
  EXPECT_NEAR(top.z, 10.0f, 1e-2f);
  // The four quads around the corner; GL may hand a quad back as two triangles.
  EXPECT_GE(count, 4);
  // Texturing and its coordinates are off again on unit 0, which is active.
  EXPECT_EQ(GetInteger(GL_ACTIVE_TEXTURE), GL_TEXTURE0);
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_GEN_S));
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_GEN_T));
}

// The list is compiled once per level: drawing again replays it; a level change replaces it, and
// a return to a level built before reads its file again.
TEST_F(TerrainDrawTest, LevelChangeReplacesTheDisplayListAtTheNextDraw)
{
  WriteHeightmap("select.map.raw", 32, 16, 160);
  WriteHeightmap("level2.map.raw", 320, 480, 48);
  CaptureTerrain();
  const GLuint selectList = CRenderTask::terrainDisplayList;
  ASSERT_NE(selectList, 0u);
  CaptureTerrain();
  EXPECT_EQ(output, "") << "the same level draws its list again";
  EXPECT_EQ(CRenderTask::terrainDisplayList, selectList);

  CWorld::Instance().SetLevel(2);
  const std::vector<FeedbackPrimitive> level2 = CaptureTerrain();
  EXPECT_EQ(output.rfind("LVL CHANGE TO LVL 2\n", 0), 0u);
  int count = 0;
  FeedbackVertex top = Highest(level2, &count);
  EXPECT_NEAR(top.x, 20.0f, 1e-3f);
  EXPECT_NEAR(top.y, 30.0f, 1e-3f);
  EXPECT_NEAR(top.z, 3.0f, 1e-2f);
  EXPECT_NE(CRenderTask::terrainDisplayList, 0u);
  // GL may hand the deleted list's name out again.
  EXPECT_TRUE(CRenderTask::terrainDisplayList == selectList || !glIsList(selectList)) << "the old list was deleted";

  CWorld::Instance().SetLevel(0);
  top = Highest(CaptureTerrain(), &count);
  EXPECT_EQ(output.rfind("LVL LOAD LVL 0\n", 0), 0u);
  EXPECT_NEAR(top.z, 10.0f, 1e-2f);
}

// The floor texture on unit 0, its coordinates from the x-y position: it repeats every 32 units.
TEST_F(TerrainDrawTest, FloorTextureIsBoundWithCoordinatesFromThePosition)
{
  glGenTextures(1, &task->floorTexture.glTexture);
  testing::internal::CaptureStdout();
  task->DrawTerrain();
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(static_cast<GLuint>(GetInteger(GL_TEXTURE_BINDING_2D)), task->floorTexture.glTexture);
  GLfloat plane[4] = {};
  glGetTexGenfv(GL_S, GL_OBJECT_PLANE, plane);
  EXPECT_FLOAT_EQ(plane[0], 1.0f / 32.0f);
  EXPECT_FLOAT_EQ(plane[3], 1.0f);
  glGetTexGenfv(GL_T, GL_OBJECT_PLANE, plane);
  EXPECT_FLOAT_EQ(plane[1], 1.0f / 32.0f);
  GLint environment = 0;
  glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &environment);
  EXPECT_EQ(environment, GL_MODULATE);
  GLint mode = 0;
  glGetTexGeniv(GL_S, GL_TEXTURE_GEN_MODE, &mode);
  EXPECT_EQ(mode, GL_OBJECT_LINEAR);
}
} // namespace
