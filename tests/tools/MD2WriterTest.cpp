/*
 * Tests EncodeMD2 by reading its bytes back with the game's reader through ReadModel. A two-frame
 * box, with frames named move01 and move02, must come back scaled by 20 on each axis and form one
 * animation named "move". Its texture coordinates must be divided by the skin size with t flipped,
 * and its normals must point outward. Without a skin name, the file must still carry coordinates.
 * Frames with different vertex counts end the process.
 */
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "MD2Writer.h"
#include "Mesh.h"
#include "tools/MeshChecks.h"

namespace
{
// Covers the whole 64 x 32 skin that TwoFrameBox declares.
const Region wholeSkin{0, 0, 64, 32};

// The same box, moved along x, so both frames have the same vertex count and differ only in
// position.
CMesh BoxAt(double x)
{
  CMesh mesh;
  AddBox(mesh, Translate(x, 0.5, 0.25), {0.5, 0.25, 0.25}, SameOnEveryFace(wholeSkin));
  return mesh;
}

MD2Content TwoFrameBox()
{
  MD2Content content;
  content.skinName = "box.tga";
  content.skinWidth = 64;
  content.skinHeight = 32;
  content.frames.push_back({"move01", BoxAt(0.0)});
  content.frames.push_back({"move02", BoxAt(1.0)});
  return content;
}

std::vector<unsigned char> Encode(const MD2Content& content)
{
  const std::vector<std::uint8_t> bytes = EncodeMD2(content);
  return std::vector<unsigned char>(bytes.begin(), bytes.end());
}

TEST(MD2WriterTest, TheGamesReaderGetsTheFramesBackOnTheGamesAxes)
{
  const MD2Content content = TwoFrameBox();
  // Encode turns the writer's bytes into the unsigned char vector that ReadModel takes.
  ReadModel read(Encode(content));
  ASSERT_TRUE(read.bRead);
  ASSERT_EQ(read.model.frameCount, 2);
  for (int f = 0; f < 2; ++f)
  {
    const CMesh& mesh = content.frames[f].mesh;
    const ModelFrame& frame = *read.model.frames[f];
    ASSERT_EQ(frame.vertices.size(), mesh.positions.size());
    for (std::size_t i = 0; i < mesh.positions.size(); ++i)
    {
      // Packed into bytes over the frame's extent: within half a step of 20 model units / 255.
      EXPECT_NEAR(frame.vertices[i].x, 20.0 * mesh.positions[i].x, 0.05);
      EXPECT_NEAR(frame.vertices[i].y, 20.0 * mesh.positions[i].y, 0.05);
      EXPECT_NEAR(frame.vertices[i].z, 20.0 * mesh.positions[i].z, 0.05);
    }
  }
}

TEST(MD2WriterTest, FrameNamesMakeOneAnimationFromItsFirstFrame)
{
  ReadModel read(Encode(TwoFrameBox()));
  ASSERT_TRUE(read.bRead);
  ASSERT_EQ(read.model.animations.size(), 1u);
  EXPECT_STREQ(read.model.animations[0].name, "move");
  EXPECT_EQ(read.model.animations[0].firstFrame, 0);
  // endFrame is one past the last frame, index 1.
  EXPECT_EQ(read.model.animations[0].endFrame, 2);
}

TEST(MD2WriterTest, SkinPointsBecomeTextureCoordinatesOfTheSkinSize)
{
  const MD2Content content = TwoFrameBox();
  ReadModel read(Encode(content));
  ASSERT_TRUE(read.bRead);
  const std::vector<SkinPoint>& points = content.frames[0].mesh.skinPoints;
  const std::vector<ModelTexCoord>& coords = read.model.frames[0]->texCoords;
  ASSERT_EQ(coords.size(), points.size());
  for (std::size_t i = 0; i < points.size(); ++i)
  {
    EXPECT_DOUBLE_EQ(coords[i].s, points[i].s / 64.0);
    // t runs from the other edge: a skin point with t 8 gives 1 - 8 / 32 = 0.75.
    EXPECT_DOUBLE_EQ(coords[i].t, 1.0 - points[i].t / 32.0);
  }
}

TEST(MD2WriterTest, NormalsOfTheReadBoxPointOutOfItsFaces)
{
  ReadModel read(Encode(TwoFrameBox()));
  ASSERT_TRUE(read.bRead);
  const ModelFrame& frame = *read.model.frames[0];
  // Frame 0's box is translated to (0, 0.5, 0.25), which is (0, 10, 5) after the scale of 20.
  const Vec3 centre(0.0f, 10.0f, 5.0f);
  for (std::size_t i = 0; i < frame.vertices.size(); ++i)
  {
    const Vec3 out = frame.vertices[i] - centre;
    // A positive dot product means the normal points away from the centre, not into the box.
    EXPECT_GT(DotOf(out, frame.normals[i]), 0.0) << "vertex " << i;
  }
}

TEST(MD2WriterTest, AFileWithoutSkinStillCarriesTextureCoordinatesAndASkinSize)
{
  MD2Content content = TwoFrameBox();
  content.skinName.clear();
  const std::vector<unsigned char> bytes = Encode(content);
  ReadModel read(bytes);
  ASSERT_TRUE(read.bRead);
  EXPECT_EQ(bytes[20], 0) << "skin count";
  EXPECT_FALSE(read.model.frames[0]->texCoords.empty());
}

TEST(MD2WriterDeathTest, FramesOfDifferentSizesAreRefused)
{
  MD2Content content = TwoFrameBox();
  // A second box in frame 1 only gives it more vertices than frame 0, and EncodeMD2 must abort
  // with a message containing "different vertex counts".
  AddBox(content.frames[1].mesh, Translate(3.0, 0.0, 0.0), {0.1, 0.1, 0.1}, SameOnEveryFace(wholeSkin));
  EXPECT_DEATH(EncodeMD2(content), "different vertex counts");
}
} // namespace
