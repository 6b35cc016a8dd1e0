/*
 * Tests `CMD2Reader::ReadFromMemory` on byte images made by `BuildMD2`, capturing what it prints.
 * Valid files are checked value by value: vertex transform and y flip, texture coordinates scaled
 * to the skin size, triangles and texture coordinates kept in frame 0 only, per-vertex normals,
 * and animations read from frame names. Malformed files are rewritten through the `MD2Field`
 * positions and must be refused with one exact line and leave the model empty. One reader is then
 * expected to read a valid file again after refusing one.
 */
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "MD2Reader.h"
#include "Model.h"
#include "game/MD2Builder.h"
#include "support/ExpectVec3.h"

namespace
{
// A model filled by the reader. The test frees the frame records, which the model manager would keep.
struct ScopedModel
{
  // Runs for refused reads too, where `frames` is expected to be empty and nothing is deleted.
  ~ScopedModel()
  {
    for (ModelFrame* frame : model.frames)
      delete frame;
  }

  CModel model;
};

struct ReadOutcome
{
  bool bRead;
  std::string output;
};

ReadOutcome ReadInto(CMD2Reader& reader, CModel& model, const std::vector<unsigned char>& bytes)
{
  // Only the read's output is captured, so an empty string means the reader printed nothing.
  testing::internal::CaptureStdout();
  const bool bRead = reader.ReadFromMemory(&model, bytes.data(), bytes.size());
  return {bRead, testing::internal::GetCapturedStdout()};
}

void ExpectEmpty(const CModel& model)
{
  // The state a refused read must leave: not loaded, with no frames and no animations.
  EXPECT_FALSE(model.bLoaded);
  EXPECT_EQ(model.frameCount, 0);
  EXPECT_TRUE(model.frames.empty());
  EXPECT_TRUE(model.animations.empty());
}

// Two frames of four vertices, three texture coordinates, two triangles and one skin.
MD2FileLayout SampleLayout()
{
  MD2FileLayout layout;
  layout.skins = {"skin.pcx"};
  // Texture coordinates are stored as signed 16-bit values, so -32 is allowed. The second triangle
  // has vertex indices (2, 3, 0) and texture-coordinate indices (2, 1, 0).
  layout.texCoords = {{{32, 64}}, {{-32, 0}}, {{64, 128}}};
  layout.triangles = {{{0, 1, 2, 0, 1, 2}}, {{2, 3, 0, 2, 1, 0}}};
  MD2FrameLayout first;
  first.name = "stand01";
  first.scale = {{0.5f, 1.0f, 2.0f}};
  first.translate = {{1.0f, 2.0f, 3.0f}};
  // Vertex 0 packed as (3, 0, 5) gives x = 3 * 0.5 + 1 = 2.5, y = -(0 * 1 + 2) = -2 and z = 5 * 2
  // + 3 = 13.
  first.vertices = {{{3, 0, 5}}, {{0, 0, 0}}, {{10, 4, 0}}, {{0, 4, 1}}};
  MD2FrameLayout second;
  second.name = "stand02";
  // With the default scale and translation, (10, 11, 12) reads back as (10, -11, 12).
  second.vertices = {{{1, 2, 3}}, {{4, 5, 6}}, {{7, 8, 9}}, {{10, 11, 12}}};
  layout.frames = {first, second};
  return layout;
}

// Frames whose model coordinates equal the packed file values: a y scale of -1 undoes the reader's
// y flip.
MD2FrameLayout UnflippedFrame(std::vector<std::array<std::uint8_t, 3>> vertices)
{
  MD2FrameLayout frame;
  // y = -(Y * -1 + 0) = Y, so every model coordinate equals the packed byte.
  frame.scale = {{1.0f, -1.0f, 1.0f}};
  frame.vertices = std::move(vertices);
  return frame;
}

TEST(MD2ReaderTest, ValidFileLoadsWithExactValues)
{
  CMD2Reader reader;
  ScopedModel target;
  const ReadOutcome outcome = ReadInto(reader, target.model, BuildMD2(SampleLayout()));
  ASSERT_TRUE(outcome.bRead);
  EXPECT_EQ(outcome.output, "");

  const CModel& model = target.model;
  EXPECT_TRUE(model.bLoaded);
  EXPECT_EQ(model.frameCount, 2);
  // A loaded model starts on frame 0.
  EXPECT_EQ(model.currentFrame, 0);
  ASSERT_EQ(model.frames.size(), 2u);
  for (const ModelFrame* frame : model.frames)
  {
    // Every frame reports the triangle and texture-coordinate counts, even frames whose own lists
    // are empty.
    EXPECT_EQ(frame->vertexCount, 4);
    EXPECT_EQ(frame->triangleCount, 2);
    EXPECT_EQ(frame->texCoordCount, 3);
    EXPECT_EQ(frame->vertices.size(), 4u);
    EXPECT_EQ(frame->normals.size(), 4u);
  }

  // x = X * scale + translate, y = -(Y * scale + translate), z likewise; Y = 0 with scale 1 and
  // translate 2 gives y = -2.
  const ModelFrame& first = *model.frames[0];
  ExpectVec3(first.vertices[0], 2.5f, -2.0f, 13.0f);
  ExpectVec3(first.vertices[1], 1.0f, -2.0f, 3.0f);
  ExpectVec3(first.vertices[2], 6.0f, -6.0f, 3.0f);
  ExpectVec3(first.vertices[3], 1.0f, -6.0f, 5.0f);
  ExpectVec3(model.frames[1]->vertices[3], 10.0f, -11.0f, 12.0f);

  // s / skin width and 1 - t / skin height on a 64 x 128 skin; the file's values are signed.
  ASSERT_EQ(first.texCoords.size(), 3u);
  // (32, 64) on a 64 x 128 skin gives s = 0.5 and t = 1 - 0.5 = 0.5. (-32, 0) gives -0.5 and 1.
  // (64, 128) gives 1 and 0.
  EXPECT_DOUBLE_EQ(first.texCoords[0].s, 0.5);
  EXPECT_DOUBLE_EQ(first.texCoords[0].t, 0.5);
  EXPECT_DOUBLE_EQ(first.texCoords[1].s, -0.5);
  EXPECT_DOUBLE_EQ(first.texCoords[1].t, 1.0);
  EXPECT_DOUBLE_EQ(first.texCoords[2].s, 1.0);
  EXPECT_DOUBLE_EQ(first.texCoords[2].t, 0.0);

  ASSERT_EQ(first.triangles.size(), 2u);
  const ModelTriangle& second = first.triangles[1];
  EXPECT_EQ(std::vector<int>(second.vertexIndices, second.vertexIndices + 3), std::vector<int>({2, 3, 0}));
  EXPECT_EQ(std::vector<int>(second.texCoordIndices, second.texCoordIndices + 3), std::vector<int>({2, 1, 0}));
  // Only frame 0 carries texture coordinates and triangles. The other frames hold vertices and
  // normals.
  EXPECT_TRUE(model.frames[1]->texCoords.empty());
  EXPECT_TRUE(model.frames[1]->triangles.empty());

  ASSERT_EQ(model.animations.size(), 1u);
  // "stand01" and "stand02" give one record "stand" from frame 0, with `endFrame` one past the
  // last frame, here 2.
  EXPECT_STREQ(model.animations[0].name, "stand");
  EXPECT_EQ(model.animations[0].firstFrame, 0);
  EXPECT_EQ(model.animations[0].endFrame, 2);
}

// The vertex normal is Normalized(sum of (a - c) x (c - b) over the triangles (a, b, c) that use
// the vertex, divided by minus their number), which is the unit (b - a) x (c - a): triangles wound
// counter-clockwise as seen from outside face outwards.
TEST(MD2ReaderTest, NormalOfOneTriangleFollowsItsWindingInEveryFrame)
{
  MD2FileLayout layout;
  layout.texCoords = {{{0, 0}}};
  layout.triangles = {{{0, 1, 2, 0, 0, 0}}};
  // Frame 0: a = (0, 0, 0), b = (4, 0, 0), c = (0, 0, 4); (a - c) x (c - b) = (0, 0, -4) x (-4, 0, 4)
  // = (0, 16, 0), divided by -1 and normalised: (0, -1, 0).
  // Frame 1: b = (0, 4, 0), c = (0, 0, 4); (a - c) x (c - b) = (0, 0, -4) x (0, -4, 4) = (-16, 0, 0),
  // so (1, 0, 0).
  layout.frames = {UnflippedFrame({{{0, 0, 0}}, {{4, 0, 0}}, {{0, 0, 4}}}),
                   UnflippedFrame({{{0, 0, 0}}, {{0, 4, 0}}, {{0, 0, 4}}})};
  CMD2Reader reader;
  ScopedModel target;
  ASSERT_TRUE(ReadInto(reader, target.model, BuildMD2(layout)).bRead);

  // All three vertices share the one triangle, so each one gets that frame's normal. Normals are
  // computed for each frame from that frame's own positions.
  for (int k = 0; k < 3; ++k)
  {
    ExpectVec3(target.model.frames[0]->normals[k], 0.0f, -1.0f, 0.0f);
    ExpectVec3(target.model.frames[1]->normals[k], 1.0f, 0.0f, 0.0f);
  }
}

TEST(MD2ReaderTest, NormalsOfAClosedTetrahedronPointOutwards)
{
  // Corners O = (0, 0, 0), X = (4, 0, 0), Y = (0, 4, 0), Z = (0, 0, 4). Each face is wound
  // counter-clockwise seen from outside: O Y X (bottom), O X Z, O Z Y, X Y Z (slanted). The face
  // normals (b - a) x (c - a) are 16 (0, 0, -1), 16 (0, -1, 0), 16 (-1, 0, 0) and 16 (1, 1, 1), so
  // O gets -(1, 1, 1) / sqrt(3), and X, Y, Z get their own axes: at X, (0, 0, -1) + (0, -1, 0)
  // + (1, 1, 1) = (1, 0, 0).
  MD2FileLayout layout;
  layout.texCoords = {{{0, 0}}};
  // Indices into the corners O = 0, X = 1, Y = 2, Z = 3, in the face order listed above.
  layout.triangles = {{{0, 2, 1, 0, 0, 0}}, {{0, 1, 3, 0, 0, 0}}, {{0, 3, 2, 0, 0, 0}}, {{1, 2, 3, 0, 0, 0}}};
  layout.frames = {UnflippedFrame({{{0, 0, 0}}, {{4, 0, 0}}, {{0, 4, 0}}, {{0, 0, 4}}})};
  CMD2Reader reader;
  ScopedModel target;
  ASSERT_TRUE(ReadInto(reader, target.model, BuildMD2(layout)).bRead);

  const std::vector<Vec3>& normals = target.model.frames[0]->normals;
  const float inverseRoot3 = 1.0f / std::sqrt(3.0f);
  const float tolerance = 1e-6f;
  // A tolerance is allowed because 1 / sqrt(3) is rounded in the division.
  ExpectVec3(normals[0], -inverseRoot3, -inverseRoot3, -inverseRoot3, tolerance);
  ExpectVec3(normals[1], 1.0f, 0.0f, 0.0f, tolerance);
  ExpectVec3(normals[2], 0.0f, 1.0f, 0.0f, tolerance);
  ExpectVec3(normals[3], 0.0f, 0.0f, 1.0f, tolerance);
}

TEST(MD2ReaderTest, VertexWithoutADirectionGetsTheUpNormal)
{
  struct Case
  {
    const char* what;
    std::vector<std::array<std::int16_t, 6>> triangles;
  };
  // Vertices (0, 0, 0), (4, 0, 0), (0, 0, 4), (8, 0, 0); the test looks at vertex 3.
  const Case cases[] = {
      {"used by no triangle", {{{0, 1, 2, 0, 0, 0}}}},
      {"only in a triangle of three points on a line", {{{0, 1, 3, 0, 0, 0}}}},
      {"named twice by its only triangle", {{{3, 3, 0, 0, 0, 0}}}},
      {"in two triangles whose normals cancel", {{{0, 1, 3, 0, 0, 0}}, {{0, 2, 3, 0, 0, 0}}, {{0, 3, 2, 0, 0, 0}}}},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    MD2FileLayout layout;
    layout.texCoords = {{{0, 0}}};
    layout.triangles = c.triangles;
    layout.frames = {UnflippedFrame({{{0, 0, 0}}, {{4, 0, 0}}, {{0, 0, 4}}, {{8, 0, 0}}})};
    CMD2Reader reader;
    ScopedModel target;
    ASSERT_TRUE(ReadInto(reader, target.model, BuildMD2(layout)).bRead);
    ExpectVec3(target.model.frames[0]->normals[3], 0.0f, 0.0f, 1.0f);
  }
}

// The single-precision result is the one every model of ordinary size gets, to the last bit.
TEST(MD2ReaderTest, NormalIsTheFloatNormalisedMeanOfItsFaceNormals)
{
  MD2FileLayout layout;
  layout.texCoords = {{{0, 0}}};
  layout.triangles = {{{0, 1, 2, 0, 0, 0}}, {{0, 2, 3, 0, 0, 0}}, {{0, 3, 4, 0, 0, 0}}, {{1, 4, 2, 0, 0, 0}},
                      {{5, 1, 0, 0, 0, 0}}, {{5, 3, 2, 0, 0, 0}}, {{4, 5, 0, 0, 0, 0}}};
  MD2FrameLayout frame;
  frame.scale = {{0.37f, 0.91f, 1.13f}};
  frame.translate = {{-3.3f, 0.7f, 2.9f}};
  frame.vertices = {{{17, 3, 250}}, {{201, 44, 7}}, {{93, 180, 61}}, {{5, 77, 133}}, {{240, 199, 19}}, {{66, 12, 91}}};
  layout.frames = {frame};
  CMD2Reader reader;
  ScopedModel target;
  ASSERT_TRUE(ReadInto(reader, target.model, BuildMD2(layout)).bRead);

  const ModelFrame& read = *target.model.frames[0];
  // The expected normal is recomputed with the same float operations in the same order: summing
  // over the triangles in file order, dividing by -users, then `Normalized`. `EXPECT_EQ` then asks
  // for identical bits, so a reader that sums in another order would fail.
  for (std::size_t k = 0; k < read.vertices.size(); ++k)
  {
    SCOPED_TRACE(k);
    Vec3 sum;
    int users = 0;
    for (const ModelTriangle& triangle : read.triangles)
    {
      const int* v = triangle.vertexIndices;
      // Triangles that do not use vertex k are skipped. A triangle naming k more than once is
      // counted once.
      if (v[0] != static_cast<int>(k) && v[1] != static_cast<int>(k) && v[2] != static_cast<int>(k))
        continue;
      const Vec3 a = read.vertices[v[0]];
      const Vec3 b = read.vertices[v[1]];
      const Vec3 c = read.vertices[v[2]];
      sum = sum + Cross(a - c, c - b);
      ++users;
    }
    // In this layout every vertex is in at least one triangle, so the division is never by zero.
    ASSERT_GT(users, 0);
    const Vec3 expected = Normalized(sum / static_cast<float>(-users));
    EXPECT_EQ(read.normals[k].x, expected.x);
    EXPECT_EQ(read.normals[k].y, expected.y);
    EXPECT_EQ(read.normals[k].z, expected.z);
  }
}

TEST(MD2ReaderTest, NormalsStayUnitLengthForHugeAndTinyModels)
{
  // At 1e12 the coordinates reach 4e12 and the cross product about 1.6e25. At 1e-20 the cross
  // product is about 1.6e-39, below the smallest normal float. The normal must still have length 1
  // and |y| exactly 1, as for the one triangle at ordinary size.
  for (float scale : {1e12f, 1e-20f})
  {
    SCOPED_TRACE(scale);
    MD2FileLayout layout;
    layout.texCoords = {{{0, 0}}};
    layout.triangles = {{{0, 1, 2, 0, 0, 0}}};
    MD2FrameLayout frame = UnflippedFrame({{{0, 0, 0}}, {{4, 0, 0}}, {{0, 0, 4}}});
    frame.scale = {{scale, -scale, scale}};
    layout.frames = {frame};
    CMD2Reader reader;
    ScopedModel target;
    ASSERT_TRUE(ReadInto(reader, target.model, BuildMD2(layout)).bRead);
    const Vec3 normal = target.model.frames[0]->normals[0];
    EXPECT_NEAR(std::sqrt(normal.x * normal.x + normal.y * normal.y + normal.z * normal.z), 1.0f, 1e-6f);
    EXPECT_EQ(std::fabs(normal.y), 1.0f);
  }
}

TEST(MD2ReaderTest, FileWithoutTextureCoordinatesLoadsUntextured)
{
  MD2FileLayout layout;
  layout.texCoords = {};
  // Texture-coordinate indices that name nothing are never read without coordinates.
  layout.triangles = {{{0, 1, 2, 7, 7, 7}}};
  layout.frames = {UnflippedFrame({{{0, 0, 0}}, {{4, 0, 0}}, {{0, 0, 4}}})};
  CMD2Reader reader;
  ScopedModel target;
  ASSERT_TRUE(ReadInto(reader, target.model, BuildMD2(layout)).bRead);
  EXPECT_TRUE(target.model.frames[0]->texCoords.empty());
  EXPECT_EQ(target.model.frames[0]->triangles.size(), 1u);
}

TEST(MD2ReaderTest, EmptySectionsLoadWhereverTheirOffsetsPoint)
{
  struct Case
  {
    const char* what;
    int countField;
    int offsetField;
    std::int32_t offset;
  };
  // The largest int32, so any sum of this offset with a section size overflows 32 bits.
  const std::int32_t huge = std::numeric_limits<std::int32_t>::max();
  const Case cases[] = {
      {"no skins, offset before the file", MD2Field::skinCount, MD2Field::skinOffset, -64},
      {"no skins, offset far beyond the file", MD2Field::skinCount, MD2Field::skinOffset, huge},
      {"no texture coordinates, offset beyond the file", MD2Field::texCoordCount, MD2Field::texCoordOffset, 100000},
      {"no triangles, offset before the file", MD2Field::triangleCount, MD2Field::triangleOffset, -1},
      {"no triangles, offset far beyond the file", MD2Field::triangleCount, MD2Field::triangleOffset, huge},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    std::vector<unsigned char> bytes = BuildMD2(SampleLayout());
    // The count is zeroed first, so the moved offset points to an empty section. The read must
    // succeed silently with both frames intact.
    PutInt32(bytes, c.countField, 0);
    PutInt32(bytes, c.offsetField, c.offset);
    CMD2Reader reader;
    ScopedModel target;
    const ReadOutcome outcome = ReadInto(reader, target.model, bytes);
    EXPECT_TRUE(outcome.bRead);
    EXPECT_EQ(outcome.output, "");
    ASSERT_EQ(target.model.frames.size(), 2u);
    EXPECT_EQ(target.model.frames[1]->vertices.size(), 4u);
  }
}

// Texture coordinates cannot be scaled to a skin without a size, so the geometry comes without them.
TEST(MD2ReaderTest, SkinSizeThatIsNotPositiveLoadsTheGeometryUntextured)
{
  struct Case
  {
    const char* what;
    std::int32_t width;
    std::int32_t height;
    bool bTexCoordsBroken;
  };
  // Each case sets a skin width and height that are not both positive. The fourth also points the
  // texture coordinates at the end of the file and uses indices 9, -1 and 300. As a textured file
  // that would be refused, but here it loads, because without a skin size the coordinates and
  // their indices are not used.
  const Case cases[] = {
      {"zero width", 0, 128, false},
      {"negative height", 64, -128, false},
      {"zero width and height", 0, 0, false},
      {"zero width, texture coordinates outside the file and indices past them", 0, 128, true},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    MD2FileLayout layout = SampleLayout();
    layout.skinWidth = c.width;
    layout.skinHeight = c.height;
    if (c.bTexCoordsBroken)
      layout.triangles[1] = {{2, 3, 0, 9, -1, 300}};
    std::vector<unsigned char> bytes = BuildMD2(layout);
    if (c.bTexCoordsBroken)
      PutInt32(bytes, MD2Field::texCoordOffset, static_cast<std::int32_t>(bytes.size()));
    CMD2Reader reader;
    ScopedModel target;
    const ReadOutcome outcome = ReadInto(reader, target.model, bytes);
    ASSERT_TRUE(outcome.bRead);
    // The exact warning line. The read still succeeds with the geometry.
    EXPECT_EQ(outcome.output, "MD2 Model is malformed: the skin size is not positive; loaded untextured\n");
    const CModel& model = target.model;
    EXPECT_TRUE(model.bLoaded);
    ASSERT_EQ(model.frames.size(), 2u);
    for (const ModelFrame* frame : model.frames)
    {
      // Every frame drops its texture coordinates, yet keeps its triangle count of 2, its
      // positions and its normals.
      EXPECT_EQ(frame->texCoordCount, 0);
      EXPECT_TRUE(frame->texCoords.empty());
      EXPECT_EQ(frame->triangleCount, 2);
    }
    const ModelFrame& first = *model.frames[0];
    ASSERT_EQ(first.triangles.size(), 2u);
    EXPECT_EQ(first.triangles[1].vertexIndices[1], 3);
    ExpectVec3(first.vertices[0], 2.5f, -2.0f, 13.0f);
    EXPECT_EQ(first.normals.size(), 4u);
  }
}

TEST(MD2ReaderTest, FrameNamesGiveTheAnimations)
{
  struct Expected
  {
    const char* name;
    int firstFrame;
    int endFrame;
  };
  struct Case
  {
    const char* what;
    std::vector<std::string> frameNames;
    std::vector<Expected> animations;
  };
  // `firstFrame` is the trailing number minus 1, or -1 when there is no number. `endFrame` is one
  // past the index of the run's last frame. So "pain03", "pain04" give (2, 2), and "pose5" gives
  // (4, 1). A number is at most the last two characters, and a name made only of digits gives no
  // record.
  const Case cases[] = {
      {"stems numbered from 1", {"stand01", "stand02", "stand03", "run1", "run2"}, {{"stand", 0, 3}, {"run", 3, 5}}},
      {"a first frame numbered 00 starts one early",
       {"idle00", "idle01", "idle02", "walk01"},
       {{"idle", -1, 3}, {"walk", 3, 4}}},
      {"a stem without a number starts one early", {"base", "walk01", "walk02"}, {{"base", -1, 1}, {"walk", 1, 3}}},
      {"a larger first number starts later", {"pain03", "pain04"}, {{"pain", 2, 2}}},
      {"one frame", {"pose5"}, {{"pose", 4, 1}}},
      {"digits before the last two belong to the stem", {"crouch2walk01", "crouch2walk02"}, {{"crouch2walk", 0, 2}}},
      {"a name of one character has no number", {"x"}, {{"x", -1, 1}}},
      {"a stem that comes back is a new record", {"a01", "b01", "a01"}, {{"a", 0, 1}, {"b", 1, 2}, {"a", 2, 3}}},
      {"names that are only numbers give none", {"01", "02"}, {}},
      {"a name filling all 16 bytes ends there", {"abcdefghijklmn01"}, {{"abcdefghijklmn", 0, 1}}},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    MD2FileLayout layout;
    for (const std::string& name : c.frameNames)
    {
      MD2FrameLayout frame;
      frame.name = name;
      // Letters right after the name field, which a reader that ran past 16 bytes would take in.
      frame.vertices = {{{'A', 'B', 'C'}}};
      layout.frames.push_back(frame);
    }
    CMD2Reader reader;
    ScopedModel target;
    ASSERT_TRUE(ReadInto(reader, target.model, BuildMD2(layout)).bRead);
    const std::vector<ModelAnimation>& animations = target.model.animations;
    ASSERT_EQ(animations.size(), c.animations.size());
    for (std::size_t i = 0; i < animations.size(); ++i)
    {
      EXPECT_STREQ(animations[i].name, c.animations[i].name);
      EXPECT_EQ(animations[i].firstFrame, c.animations[i].firstFrame);
      EXPECT_EQ(animations[i].endFrame, c.animations[i].endFrame);
    }
  }
}

TEST(MD2ReaderTest, WrongVersionIsRefusedWithItsLine)
{
  std::vector<unsigned char> bytes = BuildMD2(SampleLayout());
  // A version of 7 is refused with its own line, without the "malformed" prefix.
  PutInt32(bytes, MD2Field::version, 7);
  CMD2Reader reader;
  ScopedModel target;
  const ReadOutcome outcome = ReadInto(reader, target.model, bytes);
  EXPECT_FALSE(outcome.bRead);
  EXPECT_EQ(outcome.output, "MD2 Model has a wrong version number\n");
  ExpectEmpty(target.model);
}

TEST(MD2ReaderTest, MalformedFilesAreRefusedWithALineSayingWhy)
{
  const std::vector<unsigned char> valid = BuildMD2(SampleLayout());
  // Offsets read from the valid file let the cases aim at its sections. Triangles are 12 bytes
  // each, so `triangles` + 12 + 4 is the second vertex index of triangle 1, and `triangles` + 6 is
  // triangle 0's first texture-coordinate index. `frames` is the first float of frame 0, its x
  // scale.
  const std::int32_t triangles = GetInt32(valid, MD2Field::triangleOffset);
  const std::int32_t frames = GetInt32(valid, MD2Field::frameOffset);
  const std::int32_t end = static_cast<std::int32_t>(valid.size());
  const std::int32_t huge = std::numeric_limits<std::int32_t>::max();
  // Each helper returns a function that rewrites the bytes in place. `setField` writes an int32
  // into the header. `setIndex` writes an int16, lowest byte first.
  auto setField = [](int field, std::int32_t value)
  { return [=](std::vector<unsigned char>& bytes) { PutInt32(bytes, field, value); }; };
  auto setIndex = [](std::int32_t at, std::int16_t value)
  {
    return [=](std::vector<unsigned char>& bytes)
    {
      bytes[at] = static_cast<unsigned char>(value);
      bytes[at + 1] = static_cast<unsigned char>(static_cast<std::uint16_t>(value) >> 8);
    };
  };

  struct Case
  {
    const char* what;
    std::function<void(std::vector<unsigned char>&)> corrupt;
    const char* reason;
  };
  // Each case breaks one thing and names the reason the reader must print. For example, a frame
  // size of 55 cannot hold 40 + 4 * 4 bytes. A size of 60 makes the two frames end at 168 + 120 =
  // 288, past the 280-byte file.
  const Case cases[] = {
      {"cut inside the header", [](std::vector<unsigned char>& b) { b.resize(40); },
       "the file is shorter than its header"},
      {"cut inside the last frame", [](std::vector<unsigned char>& b) { b.pop_back(); },
       "the frames lie outside the file"},
      {"negative vertex count", setField(MD2Field::vertexCount, -1), "a count is negative"},
      {"negative skin count", setField(MD2Field::skinCount, -5), "a count is negative"},
      {"no frames", setField(MD2Field::frameCount, 0), "it has no frames"},
      {"huge skin count", setField(MD2Field::skinCount, huge), "the skins lie outside the file"},
      {"huge texture coordinate count", setField(MD2Field::texCoordCount, huge),
       "the texture coordinates lie outside the file"},
      {"huge triangle count", setField(MD2Field::triangleCount, huge), "the triangles lie outside the file"},
      {"huge frame count", setField(MD2Field::frameCount, huge), "the frames lie outside the file"},
      {"huge vertex count", setField(MD2Field::vertexCount, huge), "the frame size does not match the vertex count"},
      {"frame size too small for the vertices", setField(MD2Field::frameSize, 40 + 4 * 4 - 1),
       "the frame size does not match the vertex count"},
      {"frame size larger than the frames", setField(MD2Field::frameSize, 40 + 4 * 4 + 4),
       "the frames lie outside the file"},
      {"frame size beyond the frame buffer",
       [](std::vector<unsigned char>& b)
       {
         // The file is grown by 2 * `frameBufferSize` + 8, which is exactly what two frames of
         // this size need. The frames therefore lie inside the file, and it is the frame-size
         // check that must refuse it.
         PutInt32(b, MD2Field::frameSize, CMD2Reader::frameBufferSize + 4);
         b.resize(b.size() + 2 * CMD2Reader::frameBufferSize + 8);
       },
       "the frame size does not match the vertex count"},
      {"skin offset before the file", setField(MD2Field::skinOffset, -64), "the skins lie outside the file"},
      {"texture coordinate offset at the end of the file", setField(MD2Field::texCoordOffset, end),
       "the texture coordinates lie outside the file"},
      {"triangle offset beyond the file", setField(MD2Field::triangleOffset, end + 1000),
       "the triangles lie outside the file"},
      {"frame offset beyond the file", setField(MD2Field::frameOffset, huge), "the frames lie outside the file"},
      {"vertex index one past the vertices", setIndex(triangles + 12 + 4, 4), "a triangle index is out of range"},
      {"negative vertex index", setIndex(triangles, -1), "a triangle index is out of range"},
      {"texture coordinate index past the texture coordinates", setIndex(triangles + 6, 3),
       "a triangle index is out of range"},
      {"scale that is not a number", [=](std::vector<unsigned char>& b) { PutInt32(b, frames, 0x7fc00000); },
       "a frame holds a position that is not a finite number"},
      {"no skin size and the frames outside the file",
       [=](std::vector<unsigned char>& b)
       {
         // A skin width of 0 alone would only make the model load untextured. With the frames
         // outside the file as well, the read is still refused.
         PutInt32(b, MD2Field::skinWidth, 0);
         PutInt32(b, MD2Field::frameOffset, end);
       },
       "the frames lie outside the file"},
  };

  // One reader is shared by every case, so state left over from a refused read would show in the
  // next read.
  CMD2Reader reader;
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    std::vector<unsigned char> bytes = valid;
    c.corrupt(bytes);
    {
      ScopedModel target;
      const ReadOutcome outcome = ReadInto(reader, target.model, bytes);
      EXPECT_FALSE(outcome.bRead);
      EXPECT_EQ(outcome.output, std::string("MD2 Model is malformed: ") + c.reason + "\n");
      ExpectEmpty(target.model);
    }
    // A refused file leaves nothing behind in the reader.
    ScopedModel target;
    EXPECT_TRUE(ReadInto(reader, target.model, valid).bRead);
    EXPECT_EQ(target.model.frames.size(), 2u);
  }
}
} // namespace
