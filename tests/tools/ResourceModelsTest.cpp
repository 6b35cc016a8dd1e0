/*
 * Reads each generated MD2 model with the game's ReadModel and checks it in four ways: its header
 * against the MD2 layout, its skin size against its texture's TGA header, its animations against
 * the frame names stored in the file, and every frame's mesh with CheckFrame. The raw bytes are
 * kept next to the reader so header fields and frame names can be read straight from the file.
 * Shape tests then load single models to check how they sit: figures centred in z, the player and
 * turret facing +y, and the flag upright once turned as the game turns it.
 */
#include <cmath>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tools/MeshChecks.h"
#include "tools/ResourceFiles.h"

// The four generated models, read by the game's own MD2 reader.
namespace
{
struct ModelCase
{
  const char* file;
  // Empty for the untextured flag.
  const char* skin;
  // Lower bound on the animation count.
  int minimumAnimations;
  int exactAnimations; // 0 when only the minimum counts
};

void PrintTo(const ModelCase& c, std::ostream* out)
{
  *out << c.file;
}

const ModelCase modelCases[] = {
    {"male.md2", "flak.tga", 9, 0},
    {"hobgoblin.md2", "hobgoblin.tga", 2, 0},
    {"turret.md2", "turret.tga", 1, 1},
    {"flag.md2", "", 1, 1},
};

int Int32At(const std::vector<unsigned char>& bytes, std::size_t at)
{
  // The top byte is widened to unsigned before the shift so it can reach bit 31 without shifting a
  // signed int.
  return static_cast<int>(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
                          static_cast<unsigned>(bytes[at + 3]) << 24);
}

// The frame names as the file stores them.
std::vector<std::string> FrameNames(const std::vector<unsigned char>& bytes)
{
  // In the MD2 header, offset 16 holds each frame's size in bytes, 40 the frame count and 56 the
  // offset of the first frame.
  const int frameSize = Int32At(bytes, 16);
  const int frameCount = Int32At(bytes, 40);
  const int frameOffset = Int32At(bytes, 56);
  std::vector<std::string> names;
  for (int i = 0; i < frameCount; ++i)
  {
    // A frame starts with 12 bytes of scale and 12 of translation, so its 16-byte name begins at
    // 24.
    const char* name = reinterpret_cast<const char*>(&bytes[frameOffset + i * frameSize + 24]);
    // strnlen stops at 16, since a name that fills its field has no terminating zero.
    names.emplace_back(name, strnlen(name, 16));
  }
  return names;
}

class ResourceModelTest : public ::testing::TestWithParam<ModelCase>
{
protected:
  // bytes is declared before read, so it is filled first and read is built from the loaded file;
  // reordering the members would break that.
  ResourceModelTest() : bytes(ReadResourceBytes(std::string("Models/") + GetParam().file)), read(bytes) {}

  std::vector<unsigned char> bytes;
  ReadModel read;
};

TEST_P(ResourceModelTest, IsVersion8WithSkinSizeOfItsTexture)
{
  ASSERT_TRUE(read.bRead);
  // An MD2 header is 68 bytes, ending after the end offset at 64.
  ASSERT_GE(bytes.size(), 68u);
  EXPECT_EQ(std::memcmp(bytes.data(), "IDP2", 4), 0);
  // Offset 4 holds the format version.
  EXPECT_EQ(Int32At(bytes, 4), 8);
  const int skinWidth = Int32At(bytes, 8);
  const int skinHeight = Int32At(bytes, 12);
  EXPECT_GT(skinWidth, 0);
  EXPECT_GT(skinHeight, 0);
  // Offset 28 holds the count of texture coordinates.
  EXPECT_GT(Int32At(bytes, 28), 0) << "no texture coordinates";
  // An empty skin string, as the flag has, skips the texture comparison.
  if (*GetParam().skin)
  {
    const std::vector<unsigned char> texture = ReadResourceBytes(std::string("Textures/") + GetParam().skin);
    ASSERT_GE(texture.size(), 18u);
    // A TGA header is 18 bytes, with width at 12 and height at 14, both 16-bit little-endian.
    EXPECT_EQ(skinWidth, LittleEndian16(texture, 12));
    EXPECT_EQ(skinHeight, LittleEndian16(texture, 14));
  }
  // Only frame zero's texture coordinates are checked, and each must lie in [0, 1].
  for (const ModelTexCoord& t : read.model.frames[0]->texCoords)
  {
    EXPECT_GE(t.s, 0.0);
    EXPECT_LE(t.s, 1.0);
    EXPECT_GE(t.t, 0.0);
    EXPECT_LE(t.t, 1.0);
  }
}

TEST_P(ResourceModelTest, AnimationsFollowStemsNumberedFromOne)
{
  ASSERT_TRUE(read.bRead);
  const std::vector<ModelAnimation>& animations = read.model.animations;
  EXPECT_GE(static_cast<int>(animations.size()), GetParam().minimumAnimations);
  if (GetParam().exactAnimations > 0)
  {
    EXPECT_EQ(static_cast<int>(animations.size()), GetParam().exactAnimations);
  }
  // Back to back, each starting at its own first frame.
  int expectedFirst = 0;
  // Each animation must start where the previous one ended, the first at frame 0, and hold at
  // least one frame; the last must end at the frame count.
  for (const ModelAnimation& a : animations)
  {
    ASSERT_GE(a.firstFrame, 0) << a.name << " starts before the first frame";
    EXPECT_EQ(a.firstFrame, expectedFirst) << a.name;
    EXPECT_GT(a.endFrame, a.firstFrame) << a.name;
    expectedFirst = a.endFrame;
  }
  EXPECT_EQ(expectedFirst, read.model.frameCount);
  const std::vector<std::string> names = FrameNames(bytes);
  for (const ModelAnimation& a : animations)
    for (int i = a.firstFrame; i < a.endFrame; ++i)
    {
      char number[16];
      // Frame firstFrame + k must be named the stem followed by k + 1 in two digits, so an
      // animation's third frame is its stem plus "03".
      std::snprintf(number, sizeof(number), "%02d", i - a.firstFrame + 1);
      EXPECT_EQ(names[i], std::string(a.name) + number);
    }
}

TEST_P(ResourceModelTest, EveryFrameIsClosedAndWoundOutwards)
{
  ASSERT_TRUE(read.bRead);
  for (std::size_t i = 0; i < read.model.frames.size(); ++i)
  {
    const MeshReport report = CheckFrame(*read.model.frames[i], read.Triangles());
    EXPECT_EQ(report.unmatchedEdges, 0) << "frame " << i;
    EXPECT_EQ(report.degenerateTriangles, 0) << "frame " << i;
    EXPECT_EQ(report.insideOutComponents, 0) << "frame " << i << " of " << report.components << " pieces";
    // Faces that meet at a hard edge have vertices of their own, so the averaged normals hold.
    EXPECT_LT(report.widestSharedAngle, 80.0) << "frame " << i;
  }
}

TEST_P(ResourceModelTest, FitsTheFrameBufferAndStaysSmallEnoughToDraw)
{
  ASSERT_TRUE(read.bRead);
  const int frameBufferSize = CMD2Reader::frameBufferSize;
  // A stored MD2 frame is 40 bytes of scale, translation and name plus 4 bytes per vertex, and
  // frame zero must fit the reader's buffer.
  EXPECT_LE(40 + 4 * read.model.frames[0]->vertexCount, frameBufferSize);
  EXPECT_LE(read.model.frames[0]->triangleCount, 1500);
}

INSTANTIATE_TEST_SUITE_P(Generated, ResourceModelTest, ::testing::ValuesIn(modelCases),
                         [](const ::testing::TestParamInfo<ModelCase>& info)
                         {
                           const std::string name = info.param.file;
                           return name.substr(0, name.find('.'));
                         });

std::vector<unsigned char> ModelBytes(const char* file)
{
  return ReadResourceBytes(std::string("Models/") + file);
}

TEST(ResourceModelShapeTest, FiguresAreSymmetricInZSoTheyStandHalfTheirHeightUp)
{
  for (const char* file : {"male.md2", "hobgoblin.md2"})
  {
    ReadModel figure(ModelBytes(file));
    ASSERT_TRUE(figure.bRead) << file;
    // The box's lowest z must mirror its highest to within 0.01, so the figure is centred on z =
    // 0.
    EXPECT_NEAR(figure.model.boxMin.z, -figure.model.boxMax.z, 0.01) << file;
    EXPECT_GT(figure.model.GetHeight(), 1.2) << file;
    EXPECT_LT(figure.model.GetHeight(), 2.8) << file;
  }
}

TEST(ResourceModelShapeTest, PlayerAimsItsRifleAlongPlusY)
{
  ReadModel player(ModelBytes("male.md2"));
  ASSERT_TRUE(player.bRead);
  // The muzzle reaches further ahead than the pack behind.
  EXPECT_GT(player.model.boxMax.y, 1.0);
  // The box must reach more than twice as far ahead in +y as behind in -y.
  EXPECT_GT(player.model.boxMax.y, -2.0 * player.model.boxMin.y);
}

TEST(ResourceModelShapeTest, EnemyCarriesItsHeadAheadOfItsBody)
{
  ReadModel enemy(ModelBytes("hobgoblin.md2"));
  ASSERT_TRUE(enemy.bRead);
  const ModelFrame& frame = *enemy.model.frames[0];
  // Head, horns and ears are what stands above three quarters of the height.
  const float top = enemy.model.boxMax.z * 20.0f;
  const float bottom = enemy.model.boxMin.z * 20.0f;
  double ahead = 0.0;
  int count = 0;
  // Averages y over the vertices above three quarters of the height.
  for (const Vec3& v : frame.vertices)
    if (v.z > bottom + 0.75f * (top - bottom))
    {
      ahead += v.y;
      ++count;
    }
  ASSERT_GT(count, 0);
  // 0.1 box units ahead, written in vertex units.
  EXPECT_GT(ahead / count, 0.1 * 20.0);
}

TEST(ResourceModelShapeTest, TurretSpansZeroTo2Point6)
{
  ReadModel turret(ModelBytes("turret.md2"));
  ASSERT_TRUE(turret.bRead);
  EXPECT_NEAR(turret.model.boxMin.z, 0.0, 0.01);
  EXPECT_NEAR(turret.model.boxMax.z, 2.6, 0.01);
  EXPECT_NEAR(turret.model.GetHeight(), 2.6, 0.01);
  // The barrels point along +y.
  EXPECT_GT(turret.model.boxMax.y, 1.0);
}

// The flag as the game draws it on ground at height 0: lifted by half its box height and 0.5,
// then turned -90 degrees about (90, 90, 1).
Vec3 DrawnFlagPoint(const Vec3& modelPoint, double boxHeight)
{
  // Normalised rotation axis (90, 90, 1), whose length is √16201 ≈ 127.3.
  const double length = std::sqrt(90.0 * 90.0 * 2.0 + 1.0);
  const double k[3] = {90.0 / length, 90.0 / length, 1.0 / length};
  const double angle = -M_PI / 2.0;
  const double c = std::cos(angle);
  const double s = std::sin(angle);
  // Model coordinates are divided by 20 first.
  const double v[3] = {modelPoint.x / 20.0, modelPoint.y / 20.0, modelPoint.z / 20.0};
  const double kv = k[0] * v[0] + k[1] * v[1] + k[2] * v[2];
  const double cross[3] = {k[1] * v[2] - k[2] * v[1], k[2] * v[0] - k[0] * v[2], k[0] * v[1] - k[1] * v[0]};
  double out[3];
  // Rodrigues' rotation, v cos θ + (k × v) sin θ + k (k · v)(1 − cos θ); with θ = −90° the cosine
  // is close to 0 and the sine is −1.
  for (int i = 0; i < 3; ++i)
    out[i] = v[i] * c + cross[i] * s + k[i] * kv * (1.0 - c);
  // The lift is added after the turn, in world z.
  return Vec3(static_cast<float>(out[0]), static_cast<float>(out[1]),
              static_cast<float>(out[2] + boxHeight / 2.0 + 0.5));
}

TEST(ResourceModelShapeTest, FlagPoleStandsUprightOnTheGroundWhenTurnedAsTheGameTurnsIt)
{
  ReadModel flag(ModelBytes("flag.md2"));
  ASSERT_TRUE(flag.bRead);
  for (ModelFrame* frame : flag.model.frames)
  {
    std::vector<Vec3> drawn;
    float low = 1e9f;
    float high = -1e9f;
    for (const Vec3& v : frame->vertices)
    {
      // Each point is turned with the model's overall height as its box height.
      drawn.push_back(DrawnFlagPoint(v, flag.model.GetHeight()));
      low = std::min(low, drawn.back().z);
      high = std::max(high, drawn.back().z);
    }
    // The lowest drawn point must be within 0.1 of the ground.
    EXPECT_NEAR(low, 0.0, 0.1) << "the pole's foot is not on the ground";
    EXPECT_GT(high, 2.0) << "the flag does not stand up";
    EXPECT_LT(high, 3.2);
    // The lower part is the pole alone: a thin upright stick over the flag's position.
    for (const Vec3& p : drawn)
      if (p.z < low + 1.0f)
      {
        // Points within 1 unit of the foot must lie within 0.1 of the vertical axis.
        EXPECT_LT(std::abs(p.x), 0.1f);
        EXPECT_LT(std::abs(p.y), 0.1f);
      }
  }
}

TEST(ResourceModelShapeTest, EveryModelTopStaysBelowTheShadowNearPlaneOnTheHighestGroundUnderIt)
{
  // Ground under any object is at most 2 world units high (byte 32); the light's near plane is
  // at 5.
  const double ground = 2.0;
  for (const char* file : {"male.md2", "hobgoblin.md2"})
  {
    ReadModel figure(ModelBytes(file));
    ASSERT_TRUE(figure.bRead);
    // Figures are centred in z, so their full height is added to the ground.
    EXPECT_LT(ground + figure.model.GetHeight(), 5.0) << file;
  }
  ReadModel turret(ModelBytes("turret.md2"));
  ASSERT_TRUE(turret.bRead);
  // The turret's box starts at z 0, so its top is boxMax.z.
  EXPECT_LT(ground + turret.model.boxMax.z, 5.0);
}
} // namespace
