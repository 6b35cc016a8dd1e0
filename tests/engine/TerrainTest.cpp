#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "RenderTask.h"
#include "TestSupport.h"
#include "World.h"

// The terrain's heights and mesh from heightmap files the test writes, without any window: the
// display list calls then do nothing.
namespace
{
using CaseNames::operator<<;

const int side = 1024;
const int fullSize = side * side;

// Offset of the sample at sample column x and sample row y.
int SampleAt(int x, int y)
{
  return y * side + x;
}

// size bytes of zero with the given bytes set.
std::string HeightmapBytes(const std::vector<std::pair<int, unsigned char>>& samples, int size = fullSize)
{
  std::string bytes(size, '\0');
  for (const auto& sample : samples)
    bytes[sample.first] = static_cast<char>(sample.second);
  return bytes;
}

class TerrainTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    mkdir("Resources", 0755);
    mkdir("Resources/Maps", 0755);
    new CWorld;
    CRenderTask::ResetStatics();
  }

  void TearDown() override
  {
    testing::internal::CaptureStdout();
    CWorld::DestroyInstance();
    IMMObject::SweepDeadObjects();
    testing::internal::GetCapturedStdout();
  }

  static void WriteHeightmap(const std::string& name, const std::string& bytes)
  {
    WriteWholeFile("Resources/Maps/" + name, bytes);
  }

  // Builds the terrain of the level and answers what the build printed.
  std::string BuildLevel(int level)
  {
    CWorld::Instance().SetLevel(level);
    testing::internal::CaptureStdout();
    task.BuildTerrain();
    return testing::internal::GetCapturedStdout();
  }

  ScopedWorkDir dir;
  CRenderTask task{RenderVariant::Tolerant};
};

// What a build prints after its first line when the file was read: a line per row of quads.
std::string RowLines()
{
  std::string lines;
  for (int i = 0; i < 63; ++i)
    lines += "rowend at 62 i: 63\n";
  return lines;
}

struct HeightCase
{
  const char* name;
  float x;
  float y;
  float height;
};

TEST_F(TerrainTest, HeightIsTheSampleAtOrBelowThePositionDividedBySixteen)
{
  WriteHeightmap("select.map.raw", HeightmapBytes({{SampleAt(32, 16), 160},
                                                   {SampleAt(33, 16), 48},
                                                   {SampleAt(0, 0), 80},
                                                   {SampleAt(1023, 1023), 255},
                                                   {SampleAt(1023, 0), 8}}));
  BuildLevel(0);
  const HeightCase cases[] = {
      {"the sample itself", 2.0f, 1.0f, 10.0f},
      {"a position within the sample's sixteenth", 2.06f, 1.06f, 10.0f},
      {"the next sample across", 2.0625f, 1.0f, 3.0f},
      {"the next sample up", 2.0f, 1.0625f, 0.0f},
      {"the origin", 0.0f, 0.0f, 5.0f},
      {"64 wraps to 0 on both axes", 64.0f, 64.0f, 5.0f},
      {"the last sample", 63.99f, 63.99f, 15.9375f},
      {"64 wraps on one axis", 63.99f, 64.0f, 0.5f},
      {"a negative x reads column 0", -2.0f, 0.0f, 5.0f},
      {"a tiny negative y reads row 0", 63.99f, -0.01f, 0.5f},
      {"not a number reads sample 0", std::nanf(""), std::nanf(""), 5.0f},
      {"infinity reads sample 0", std::numeric_limits<float>::infinity(), 0.0f, 5.0f},
      {"beyond any sample index reads sample 0", 1e12f, -1e12f, 5.0f},
      {"a large whole multiple of 64 wraps to 0", 6400.0f, 0.0f, 5.0f},
  };
  for (const HeightCase& c : cases)
    EXPECT_EQ(task.GetTerrainHeight(c.x, c.y), c.height) << c;
}

TEST_F(TerrainTest, BuildMakesSixtyThreeQuadsASideWithRaisedCornersAndUpwardNormals)
{
  WriteHeightmap("select.map.raw", HeightmapBytes({{SampleAt(32, 16), 160}}));
  EXPECT_EQ(BuildLevel(0), "LVL LOAD LVL 0\n" + RowLines());
  EXPECT_EQ(task.heightmapSize, 1024);
  EXPECT_EQ(task.heightmapStep, 16);
  EXPECT_EQ(task.heightScale, 16.0f);
  ASSERT_EQ(task.terrain.size(), 63u);
  for (const std::vector<TerrainQuad>& row : task.terrain)
    ASSERT_EQ(row.size(), 63u);

  // Row i spans x i to i + 1, element j y j to j + 1, corners counter-clockwise from (i, j).
  const TerrainQuad& far = task.terrain[62][62];
  const float farCorners[4][2] = {{62, 62}, {63, 62}, {63, 63}, {62, 63}};
  for (int c = 0; c < 4; ++c)
  {
    EXPECT_EQ(far.corners[c].x, farCorners[c][0]) << c;
    EXPECT_EQ(far.corners[c].y, farCorners[c][1]) << c;
    EXPECT_EQ(far.corners[c].z, 0.0f) << c;
  }
  EXPECT_EQ(far.normal.z, 1.0f);

  // The corner (2, 1) is raised to 10 in the four quads around it, as their corners 0 to 3.
  const struct
  {
    int row;
    int element;
    int corner;
  } around[] = {{2, 1, 0}, {1, 1, 1}, {1, 0, 2}, {2, 0, 3}};
  for (const auto& quad : around)
  {
    const TerrainQuad& q = task.terrain[quad.row][quad.element];
    EXPECT_EQ(q.corners[quad.corner].x, 2.0f);
    EXPECT_EQ(q.corners[quad.corner].y, 1.0f);
    EXPECT_EQ(q.corners[quad.corner].z, 10.0f) << quad.row << "," << quad.element;
  }
  // The normal comes from corners 0 to 2: quad (1, 0) rises from its corner 1 to its corner 2.
  const Vec3 towardsY = task.terrain[1][0].normal;
  EXPECT_EQ(towardsY.x, 0.0f);
  EXPECT_LT(towardsY.y, 0.0f);
}

TEST_F(TerrainTest, NormalLeansAwayFromTheRiseAndStaysUnitLength)
{
  std::vector<std::pair<int, unsigned char>> ridge;
  for (int y = 0; y < side; ++y)
    ridge.push_back({SampleAt(32, y), 160});
  WriteHeightmap("select.map.raw", HeightmapBytes(ridge));
  BuildLevel(0);
  // Rising 10 over one unit towards +x, then falling as much.
  const Vec3 rising = task.terrain[1][5].normal;
  const Vec3 falling = task.terrain[2][5].normal;
  const float lean = 10.0f / std::sqrt(101.0f);
  EXPECT_NEAR(rising.x, -lean, 1e-6f);
  EXPECT_EQ(rising.y, 0.0f);
  EXPECT_NEAR(rising.z, 1.0f / std::sqrt(101.0f), 1e-6f);
  EXPECT_NEAR(falling.x, lean, 1e-6f);
  EXPECT_EQ(task.terrain[5][5].normal.z, 1.0f);
}

TEST_F(TerrainTest, LevelChangeRebuildsFromTheLevelsFileAndTheSameLevelKeepsItsTerrain)
{
  WriteHeightmap("level2.map.raw", HeightmapBytes({{SampleAt(160, 160), 32}}));
  WriteHeightmap("level3.map.raw", HeightmapBytes({{SampleAt(160, 160), 64}}));
  WriteHeightmap("select.map.raw", HeightmapBytes({{SampleAt(160, 160), 16}}));

  EXPECT_EQ(BuildLevel(2), "LVL CHANGE TO LVL 2\n" + RowLines());
  EXPECT_EQ(task.GetTerrainHeight(10.0f, 10.0f), 2.0f);
  EXPECT_EQ(BuildLevel(2), "") << "the same level again";
  EXPECT_EQ(BuildLevel(3), "LVL CHANGE TO LVL 3\n" + RowLines());
  EXPECT_EQ(task.GetTerrainHeight(10.0f, 10.0f), 4.0f);
  EXPECT_EQ(task.terrain[10][10].corners[0].z, 4.0f);
  EXPECT_EQ(BuildLevel(0), "LVL LOAD LVL 0\n" + RowLines());
  EXPECT_EQ(task.GetTerrainHeight(10.0f, 10.0f), 1.0f);
}

struct FileCase
{
  const char* name;
  bool bPresent;
  // Written as the level 1 heightmap when present.
  std::string contents;
  // What the build prints between its first line and its row lines.
  const char* message;
  float heightAtTwoOne;
};

// Level 2 leaves height 7 everywhere, so that what the level 1 file leaves out shows as flat ground
// of height 0, not as the level before.
TEST_F(TerrainTest, MissingShortOrLongHeightmapGivesFlatGroundWhereItHasNoBytes)
{
  const std::string raised = HeightmapBytes({{SampleAt(32, 16), 160}});
  const FileCase cases[] = {
      {"missing file", false, "", "unable to load RAW: Resources/Maps/level1.map.raw\n", 0.0f},
      {"empty file", true, "", "", 0.0f},
      {"file cut after the raised sample", true, raised.substr(0, SampleAt(33, 16)), "", 10.0f},
      {"file cut before the raised sample", true, raised.substr(0, SampleAt(32, 16)), "", 0.0f},
      {"more than a mebibyte", true, raised + std::string(4096, '\xff'), "", 10.0f},
  };
  for (const FileCase& c : cases)
  {
    WriteHeightmap("level2.map.raw", std::string(fullSize, '\x70'));
    BuildLevel(2);
    std::remove("Resources/Maps/level1.map.raw");
    if (c.bPresent)
      WriteHeightmap("level1.map.raw", c.contents);
    EXPECT_EQ(BuildLevel(1), std::string("LVL CHANGE TO LVL 1\n") + c.message + RowLines()) << c;
    EXPECT_EQ(task.GetTerrainHeight(2.0f, 1.0f), c.heightAtTwoOne) << c;
    EXPECT_EQ(task.GetTerrainHeight(63.0f, 63.0f), 0.0f) << c;
    EXPECT_EQ(task.GetTerrainHeight(40.0f, 20.0f), 0.0f) << c;
    EXPECT_EQ(task.terrain[39][19].corners[2].z, 0.0f) << c;
  }
}

TEST_F(TerrainTest, ReaderReportsAFolderItCannotReadAndLeavesWhatAShortFileDoesNotReach)
{
  mkdir("Resources/Maps/level4.map.raw", 0755);
  std::vector<unsigned char> buffer(8, 0x55);
  testing::internal::CaptureStdout();
  EXPECT_FALSE(ReadHeightmapFile(buffer.data(), static_cast<int>(buffer.size()), "level4.map.raw"));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "unable to load RAW: Resources/Maps/level4.map.raw\n");

  WriteHeightmap("short.raw", "\x01\x02\x03");
  testing::internal::CaptureStdout();
  EXPECT_TRUE(ReadHeightmapFile(buffer.data(), static_cast<int>(buffer.size()), "short.raw"));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(buffer, (std::vector<unsigned char>{1, 2, 3, 0x55, 0x55, 0x55, 0x55, 0x55}));

  // The build goes on from a folder as from a missing file.
  WriteHeightmap("level3.map.raw", std::string(fullSize, '\x70'));
  BuildLevel(3);
  EXPECT_EQ(BuildLevel(4), "LVL CHANGE TO LVL 4\nunable to load RAW: Resources/Maps/level4.map.raw\n" + RowLines());
  EXPECT_EQ(task.GetTerrainHeight(10.0f, 10.0f), 0.0f);
}

// The buffer is longer than the length asked for, so a read past the length shows in its tail.
TEST_F(TerrainTest, ReaderFillsNoMoreThanTheLengthFromShortEmptyOrLongFiles)
{
  struct ReadCase
  {
    const char* name;
    std::string contents;
    std::vector<unsigned char> buffer;
  };
  const ReadCase cases[] = {
      {"empty file", "", {0x55, 0x55, 0x55, 0x55, 0x55, 0x55}},
      {"short file", "\x01\x02", {1, 2, 0x55, 0x55, 0x55, 0x55}},
      {"file of the length", "\x01\x02\x03\x04", {1, 2, 3, 4, 0x55, 0x55}},
      {"long file", "\x01\x02\x03\x04\x05\x06\x07\x08", {1, 2, 3, 4, 0x55, 0x55}},
  };
  for (const ReadCase& c : cases)
  {
    WriteHeightmap("any.raw", c.contents);
    std::vector<unsigned char> buffer(6, 0x55);
    testing::internal::CaptureStdout();
    EXPECT_TRUE(ReadHeightmapFile(buffer.data(), 4, "any.raw")) << c.name;
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << c.name;
    EXPECT_EQ(buffer, c.buffer) << c.name;
  }
}

TEST_F(TerrainTest, CopyHeightsDividesEverySampleByTheDivisor)
{
  std::vector<unsigned char> bytes(fullSize, 0);
  bytes[SampleAt(32, 16)] = 160;
  bytes[SampleAt(1023, 1023)] = 255;
  task.CopyHeights(bytes.data(), 4.0f);
  // The table holds 40 and 63.75; the height divides by sixteen again.
  EXPECT_EQ(task.GetTerrainHeight(2.0f, 1.0f), 2.5f);
  EXPECT_EQ(task.GetTerrainHeight(63.99f, 63.99f), 63.75f / 16.0f);
}
} // namespace
