/*
 * Checks how CModelManager fills a CModel through ProvideModel. "wall.hardcode" is built in code
 * as a unit cube. A model file under Resources/Models is read once, and its frames are shared by
 * every later model that asks for that name. A file that cannot be read leaves each model empty
 * and prints its error line once. Each test runs inside a ScopedWorkDir, writes MD2 bytes from
 * BuildMD2 where it needs a file, and collects stdout across calls through Provide so the printed
 * lines can be compared exactly.
 */
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "ModelManager.h"
#include "TestSupport.h"
#include "game/MD2Builder.h"

namespace
{
void WriteModelFile(const std::string& name, const std::vector<unsigned char>& bytes)
{
  // The return values are ignored: when a test writes a second file the directories already exist
  // and mkdir simply fails.
  mkdir("Resources", 0755);
  mkdir("Resources/Models", 0755);
  WriteWholeFile("Resources/Models/" + name, std::string(bytes.begin(), bytes.end()));
}

// One triangle reaching 1 world unit along x and 2 up: box (0, 0, 0) to (1, 0, 2).
std::vector<unsigned char> TriangleModel()
{
  MD2FileLayout layout;
  layout.texCoords = {{{0, 0}}};
  layout.triangles = {{{0, 1, 2, 0, 0, 0}}};
  MD2FrameLayout frame;
  frame.name = "idle01";
  // Raw coordinates 20 and 40 come out as 1 and 2 world units in the box, a division by 20, the
  // default scaleDivisor.
  frame.vertices = {{{0, 0, 0}}, {{20, 0, 0}}, {{0, 0, 40}}};
  layout.frames = {frame};
  return BuildMD2(layout);
}

bool Provide(CModelManager& manager, CModel& target, const char* name, std::string& output)
{
  // Only the ProvideModel call is captured, and the output is appended, so a test sees every line
  // printed across several calls, for instance a single error line after three requests.
  testing::internal::CaptureStdout();
  const bool bProvided = manager.ProvideModel(&target, name);
  output += testing::internal::GetCapturedStdout();
  return bProvided;
}

TEST(ModelManagerTest, WallCubeIsBuiltInCodeWithAUnitBox)
{
  ScopedWorkDir workDir;
  CModelManager manager;
  CModel wall;
  std::string output;
  EXPECT_TRUE(Provide(manager, wall, "wall.hardcode", output));
  EXPECT_EQ(output, "");

  EXPECT_TRUE(wall.bLoaded);
  EXPECT_EQ(wall.frameCount, 1);
  EXPECT_TRUE(wall.animations.empty());
  ASSERT_EQ(wall.frames.size(), 1u);
  const ModelFrame& frame = *wall.frames[0];
  EXPECT_EQ(frame.vertexCount, 24);
  EXPECT_EQ(frame.triangleCount, 12);
  EXPECT_EQ(frame.texCoordCount, 4);
  ASSERT_EQ(frame.vertices.size(), 24u);
  ASSERT_EQ(frame.normals.size(), 24u);
  ASSERT_EQ(frame.triangles.size(), 12u);
  ASSERT_EQ(frame.texCoords.size(), 4u);
  EXPECT_DOUBLE_EQ(frame.texCoords[2].s, 1.0);
  EXPECT_DOUBLE_EQ(frame.texCoords[2].t, 1.0);

  EXPECT_FLOAT_EQ(wall.boxMin.x, -0.5f);
  EXPECT_FLOAT_EQ(wall.boxMin.y, -0.5f);
  EXPECT_FLOAT_EQ(wall.boxMin.z, -0.5f);
  EXPECT_FLOAT_EQ(wall.boxMax.x, 0.5f);
  EXPECT_FLOAT_EQ(wall.boxMax.y, 0.5f);
  EXPECT_FLOAT_EQ(wall.boxMax.z, 0.5f);
  // Radius is half the diagonal across x and y, sqrt(1 + 1) / 2 for this cube, and height is the z
  // extent, 0.5 - (-0.5) = 1.
  EXPECT_DOUBLE_EQ(wall.GetRadius(), std::sqrt(2.0) / 2.0);
  EXPECT_DOUBLE_EQ(wall.GetHeight(), 1.0);

  // Every corner lies on its face, 10 units out along the face normal, and every triangle is wound
  // counter-clockwise seen from outside, as the normals of a model file would be.
  for (int k = 0; k < 24; ++k)
  {
    const Vec3 v = frame.vertices[k];
    const Vec3 n = frame.normals[k];
    // The box edge of 0.5 world units is 10 raw units, so each corner's dot product with its own
    // unit face normal is 10.
    EXPECT_FLOAT_EQ(v.x * n.x + v.y * n.y + v.z * n.z, 10.0f) << "vertex " << k;
  }
  for (const ModelTriangle& triangle : frame.triangles)
  {
    const Vec3 a = frame.vertices[triangle.vertexIndices[0]];
    // (b - a) × (c - a) points out of a counter-clockwise triangle; a dot product of 1 with the
    // stored unit normal means the two agree exactly.
    const Vec3 facing =
        Normalized(Cross(frame.vertices[triangle.vertexIndices[1]] - a, frame.vertices[triangle.vertexIndices[2]] - a));
    const Vec3 n = frame.normals[triangle.vertexIndices[0]];
    EXPECT_FLOAT_EQ(facing.x * n.x + facing.y * n.y + facing.z * n.z, 1.0f);
  }
}

TEST(ModelManagerTest, FileIsReadOnceAndItsFramesShared)
{
  ScopedWorkDir workDir;
  WriteModelFile("tri.md2", TriangleModel());
  CModelManager manager;
  CModel first;
  CModel second;
  CModel third;
  std::string output;
  EXPECT_TRUE(Provide(manager, first, "tri.md2", output));
  // Later objects come from the cache, even when the file has gone.
  ASSERT_EQ(std::remove("Resources/Models/tri.md2"), 0);
  EXPECT_TRUE(Provide(manager, second, "tri.md2", output));
  EXPECT_TRUE(Provide(manager, third, "tri.md2", output));
  EXPECT_EQ(output, "");

  for (const CModel* model : {&first, &second, &third})
  {
    EXPECT_TRUE(model->bLoaded);
    ASSERT_EQ(model->frames.size(), 1u);
    // Frame entries are compared as pointers: equality means all three models point at one frame
    // object.
    EXPECT_EQ(model->frames[0], first.frames[0]);
    ASSERT_EQ(model->animations.size(), 1u);
    EXPECT_STREQ(model->animations[0].name, "idle");
    EXPECT_FLOAT_EQ(model->boxMax.x, 1.0f);
    EXPECT_FLOAT_EQ(model->boxMax.z, 2.0f);
    EXPECT_DOUBLE_EQ(model->GetRadius(), 0.5);
    EXPECT_DOUBLE_EQ(model->GetHeight(), 2.0);
  }
}

TEST(ModelManagerTest, UnreadableFileGivesEmptyModelsAndOneLine)
{
  std::vector<unsigned char> wrongVersion = TriangleModel();
  // PutInt32 overwrites one header field in place, leaving the rest of the triangle file as it
  // was.
  PutInt32(wrongVersion, MD2Field::version, 6);
  std::vector<unsigned char> malformed = TriangleModel();
  PutInt32(malformed, MD2Field::triangleCount, 1000);

  struct Case
  {
    const char* what;
    bool bWriteFile;
    std::vector<unsigned char> bytes;
    const char* line;
  };
  const Case cases[] = {
      {"missing file", false, {}, "Unable to open MD2 File\n"},
      {"wrong version", true, wrongVersion, "MD2 Model has a wrong version number\n"},
      {"malformed file", true, malformed, "MD2 Model is malformed: the triangles lie outside the file\n"},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    ScopedWorkDir workDir;
    if (c.bWriteFile)
      WriteModelFile("bad.md2", c.bytes);
    CModelManager manager;
    std::string output;
    // Three models ask for the same failed name: each still gets true and an empty model, but the
    // error line is printed only for the first request.
    for (int object = 0; object < 3; ++object)
    {
      CModel model;
      EXPECT_TRUE(Provide(manager, model, "bad.md2", output));
      EXPECT_FALSE(model.bLoaded);
      EXPECT_EQ(model.frameCount, 0);
      EXPECT_TRUE(model.frames.empty());
      EXPECT_EQ(model.GetRadius(), 0.0);
      EXPECT_EQ(model.GetHeight(), 0.0);
    }
    EXPECT_EQ(output, c.line);
  }
}

TEST(ModelManagerTest, NamesAreComparedExactly)
{
  ScopedWorkDir workDir;
  WriteModelFile("tri.md2", TriangleModel());
  CModelManager manager;
  CModel model;
  std::string output;
  // The names differ only by case: "TRI.md2" fails to open, and that failure does not stop
  // "tri.md2" from loading on the same manager afterwards.
  Provide(manager, model, "TRI.md2", output);
  EXPECT_EQ(output, "Unable to open MD2 File\n");
  EXPECT_FALSE(model.bLoaded);
  Provide(manager, model, "tri.md2", output);
  EXPECT_TRUE(model.bLoaded);
}
} // namespace
