/*
 * Reads each of the five hand-written maps as 64 rows of 64 character cells, along with its
 * generated 1024-square heightmap, and checks the layout rules the game depends on. LevelMap holds
 * one map's text and answers cell lookups, searches by code and neighbourhood queries. Both
 * parameterised fixtures build it from the MapCase name, and the heightmap fixture also loads the
 * matching .raw bytes. Grid point (x, y) of the heightmap is sample (16x, 16y), and 16 height
 * units make one world unit. A separate test compares all five maps with each other.
 */
#include <algorithm>
#include <cstdlib>
#include <map>
#include <ostream>
#include <queue>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tools/MeshChecks.h"
#include "tools/ResourceFiles.h"

// The five hand-written maps and the heightmaps made from them, read as the game reads them.
namespace
{
// Cells per row and per column.
const int mapSize = 64;
// Samples per side, 16 for each map cell.
const int heightmapSize = 1024;

struct MapCase
{
  const char* name;
  // Inclusive range for the count of 'e' cells.
  int minimumEnemies;
  int maximumEnemies;
};

// Lets gtest print a case by its file name instead of its raw bytes.
void PrintTo(const MapCase& c, std::ostream* out)
{
  *out << c.name;
}

// Difficulty rises from level to level.
const MapCase mapCases[] = {
    {"select.map", 0, 1}, {"level1.map", 2, 3}, {"level2.map", 4, 5}, {"level3.map", 5, 7}, {"level4.map", 7, 9},
};

struct Cell
{
  int x;
  int y;
};

class LevelMap
{
public:
  // Reads the copy in the run folder, not the one in the source tree.
  explicit LevelMap(const std::string& name) : text(ReadWholeFile(RunResource("Maps/" + name))) {}

  // The cell at column x of row y, as the game's loader reads it: 65 bytes to a row.
  char At(int x, int y) const { return text[static_cast<std::size_t>(y) * (mapSize + 1) + x]; }
  bool InRange(int x, int y) const { return x >= 0 && y >= 0 && x < mapSize && y < mapSize; }

  // Scans row by row, so cells come back ordered by y, then by x; a code that is absent gives an
  // empty list.
  std::vector<Cell> CellsOf(char code) const
  {
    std::vector<Cell> cells;
    for (int y = 0; y < mapSize; ++y)
      for (int x = 0; x < mapSize; ++x)
        if (At(x, y) == code)
          cells.push_back({x, y});
    return cells;
  }

  // Whether any cell within distance (a square round the cell) holds the code.
  bool Near(Cell cell, int distance, char code) const
  {
    // The square has side 2 × distance + 1 and includes the cell itself; cells off the map are
    // skipped rather than matched.
    for (int dy = -distance; dy <= distance; ++dy)
      for (int dx = -distance; dx <= distance; ++dx)
        if (InRange(cell.x + dx, cell.y + dy) && At(cell.x + dx, cell.y + dy) == code)
          return true;
    return false;
  }

  // The file's bytes unchanged, line feeds included; At does no bounds check on them.
  std::string text;
};

bool IsObject(char c)
{
  // The codes the format allows other than '.', '~' and '^'.
  return c == 'e' || c == 'f' || c == 's' || c == 't' || c == 'w';
}

class ResourceMapTest : public ::testing::TestWithParam<MapCase>
{
protected:
  ResourceMapTest() : map(GetParam().name) {}

  // Grouped by code in the order e, f, s, t, w, not by position.
  std::vector<Cell> Objects() const
  {
    std::vector<Cell> cells;
    for (char code : {'e', 'f', 's', 't', 'w'})
    {
      const std::vector<Cell> more = map.CellsOf(code);
      cells.insert(cells.end(), more.begin(), more.end());
    }
    return cells;
  }

  LevelMap map;
};

TEST_P(ResourceMapTest, Has64RowsOf64CellsEachEndedByALineFeed)
{
  // 64 rows of 65 bytes make 4160; the last row must also end with a line feed.
  ASSERT_EQ(map.text.size(), static_cast<std::size_t>(mapSize * (mapSize + 1)));
  for (int y = 0; y < mapSize; ++y)
  {
    // Column 64 of each row is its line feed.
    EXPECT_EQ(map.At(mapSize, y), '\n') << "row " << y;
    for (int x = 0; x < mapSize; ++x)
      EXPECT_NE(std::string(".wefst~^").find(map.At(x, y)), std::string::npos) << "cell " << x << "," << y;
  }
}

TEST_P(ResourceMapTest, HasOneSpawnOneFlagAndItsShareOfEnemies)
{
  EXPECT_EQ(map.CellsOf('s').size(), 1u);
  EXPECT_EQ(map.CellsOf('f').size(), 1u);
  const int enemies = static_cast<int>(map.CellsOf('e').size());
  EXPECT_GE(enemies, GetParam().minimumEnemies);
  EXPECT_LE(enemies, GetParam().maximumEnemies);
}

TEST_P(ResourceMapTest, KeepsObjectsOffTheEdgeOfTheMesh)
{
  for (const Cell& c : Objects())
  {
    // Objects must not sit on row or column 0 or 63, the outermost ring.
    EXPECT_GE(std::min(c.x, c.y), 1) << c.x << "," << c.y;
    EXPECT_LE(std::max(c.x, c.y), 62) << c.x << "," << c.y;
  }
}

// Near with distance 2 covers a 5 × 5 square, so a wall even diagonally two cells away fails a
// spawn point or an enemy.
TEST_P(ResourceMapTest, KeepsSpawnPointAndEnemiesTwoCellsFromWalls)
{
  for (char code : {'s', 'e'})
    for (const Cell& c : map.CellsOf(code))
      EXPECT_FALSE(map.Near(c, 2, 'w')) << code << " at " << c.x << "," << c.y;
}

TEST_P(ResourceMapTest, PutsPoolsWhereNothingStands)
{
  // A map with no pool fails.
  EXPECT_FALSE(map.CellsOf('~').empty()) << "no pool";
  // Distance 1 is the 3 × 3 square, so an object on a pool cell or next to one fails.
  for (const Cell& c : Objects())
    EXPECT_FALSE(map.Near(c, 1, '~')) << map.At(c.x, c.y) << " at " << c.x << "," << c.y;
}

TEST_P(ResourceMapTest, ReachesEveryEnemyAndTheFlagThroughCorridorsThreeCellsWide)
{
  // A body three cells square walks from the spawn point; it fits where its nine cells hold no wall.
  auto fits = [this](int x, int y)
  {
    // The body's centre fits only if all nine cells are on the map, which also keeps x and y in
    // range for the reached index below.
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (!map.InRange(x + dx, y + dy) || map.At(x + dx, y + dy) == 'w')
          return false;
    return true;
  };
  // One flag per cell, indexed y × 64 + x.
  std::vector<bool> reached(mapSize * mapSize, false);
  const Cell spawn = map.CellsOf('s').at(0);
  // A spawn point that fits no body would leave nothing reachable.
  ASSERT_TRUE(fits(spawn.x, spawn.y));
  std::queue<Cell> open;
  open.push(spawn);
  reached[spawn.y * mapSize + spawn.x] = true;
  // Breadth-first flood over body centres, one cell at a time along the four axis directions. Each
  // cell enters the queue once, as it is marked before it is pushed.
  while (!open.empty())
  {
    const Cell c = open.front();
    open.pop();
    for (const Cell& step : {Cell{1, 0}, Cell{-1, 0}, Cell{0, 1}, Cell{0, -1}})
    {
      const int x = c.x + step.x;
      const int y = c.y + step.y;
      if (fits(x, y) && !reached[y * mapSize + x])
      {
        reached[y * mapSize + x] = true;
        open.push({x, y});
      }
    }
  }
  for (char code : {'e', 'f'})
    for (const Cell& c : map.CellsOf(code))
      EXPECT_TRUE(reached[c.y * mapSize + c.x]) << code << " at " << c.x << "," << c.y << " cannot be reached";
}

INSTANTIATE_TEST_SUITE_P(HandWritten, ResourceMapTest, ::testing::ValuesIn(mapCases),
                         [](const ::testing::TestParamInfo<MapCase>& info)
                         {
                           // Test names use the stem before the first dot, such as level2.
                           const std::string name = info.param.name;
                           return name.substr(0, name.find('.'));
                         });

TEST(ResourceMapSetTest, EveryLevelIsItsOwnPlaceWithWallsAndTowers)
{
  std::vector<LevelMap> maps;
  for (const MapCase& c : mapCases)
    maps.emplace_back(c.name);
  for (std::size_t i = 0; i < maps.size(); ++i)
  {
    // Inside the border: the walls that shape the level.
    int inner = 0;
    // Counts walls with both coordinates from 2 to 61, leaving out the two outermost rings.
    for (const Cell& c : maps[i].CellsOf('w'))
      inner += (c.x > 1 && c.x < 62 && c.y > 1 && c.y < 62) ? 1 : 0;
    EXPECT_GE(inner, 10) << mapCases[i].name;
    if (i > 0)
    {
      // Every map but select, the first, needs at least one tower.
      EXPECT_FALSE(maps[i].CellsOf('t').empty()) << mapCases[i].name;
    }
    for (std::size_t j = 0; j < i; ++j)
    {
      // Counts cells that are a wall in one map and not in the other; other codes are ignored.
      int differing = 0;
      for (int y = 0; y < mapSize; ++y)
        for (int x = 0; x < mapSize; ++x)
          differing += (maps[i].At(x, y) == 'w') != (maps[j].At(x, y) == 'w') ? 1 : 0;
      EXPECT_GT(differing, 40) << mapCases[i].name << " and " << mapCases[j].name << " are walled alike";
    }
  }
  // Difficulty rises: no level has fewer enemies than the one before it.
  for (std::size_t i = 2; i < maps.size(); ++i)
    EXPECT_GE(maps[i].CellsOf('e').size(), maps[i - 1].CellsOf('e').size()) << mapCases[i].name;
}

class ResourceHeightmapTest : public ::testing::TestWithParam<MapCase>
{
protected:
  // The heightmap is named after the map with ".raw" appended, such as level1.map.raw.
  ResourceHeightmapTest()
      : map(GetParam().name), bytes(ReadResourceBytes(std::string("Maps/") + GetParam().name + ".raw"))
  {
  }

  // The byte the game reads for world position (x, y): sample (16 x, 16 y).
  int Sample(int sx, int sy) const { return bytes[static_cast<std::size_t>(sy) * heightmapSize + sx]; }
  // Grid point x is sample 16x, so grid point 63 is sample 1008 and samples 1009 to 1023 lie past
  // the last grid point.
  int GridPoint(int x, int y) const { return Sample(16 * x, 16 * y); }

  LevelMap map;
  std::vector<unsigned char> bytes;
};

TEST_P(ResourceHeightmapTest, Is1024By1024Bytes)
{
  // 1024 × 1024 is 1048576 bytes, one byte per sample.
  EXPECT_EQ(bytes.size(), static_cast<std::size_t>(heightmapSize * heightmapSize));
}

TEST_P(ResourceHeightmapTest, ObjectsStandOnDryLandAndWallsOnFlatGround)
{
  // Sample does no bounds check, so a short file stops the test here.
  ASSERT_EQ(bytes.size(), static_cast<std::size_t>(heightmapSize * heightmapSize));
  for (int y = 0; y < mapSize; ++y)
    for (int x = 0; x < mapSize; ++x)
    {
      const char cell = map.At(x, y);
      // Only cells holding one of the five object codes are checked.
      if (!IsObject(cell))
        continue;
      // The water plane lies at 0.5, byte 8: the ground within half a cell stays above it.
      for (int sy = std::max(0, 16 * y - 8); sy <= std::min(heightmapSize - 1, 16 * y + 8); ++sy)
        for (int sx = std::max(0, 16 * x - 8); sx <= std::min(heightmapSize - 1, 16 * x + 8); ++sx)
          ASSERT_GT(Sample(sx, sy), 8) << cell << " at " << x << "," << y << " stands in water";
      // A wall's own grid point and each of its neighbours on the map must share one height, so
      // the wall stands level.
      if (cell == 'w')
      {
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx)
          {
            if (map.InRange(x + dx, y + dy))
            {
              EXPECT_EQ(GridPoint(x + dx, y + dy), GridPoint(x, y)) << "ground round the wall at " << x << "," << y;
            }
          }
      }
      if (cell == 't')
      {
        // 32 is 2 world units, the most ground a tower may stand on.
        EXPECT_LE(GridPoint(x, y), 32) << "tower at " << x << "," << y;
      }
    }
}

TEST_P(ResourceHeightmapTest, PoolsLieUnderTheWaterAndLandAroundSixteen)
{
  // Collects heights of cells that are neither a pool nor '^' and have no '~' or '^' within two
  // cells.
  std::vector<int> land;
  for (int y = 0; y < mapSize; ++y)
    for (int x = 0; x < mapSize; ++x)
    {
      if (map.At(x, y) == '~')
      {
        // 4 is a quarter of a world unit, below the water plane at byte 8.
        EXPECT_LE(GridPoint(x, y), 4) << "pool at " << x << "," << y;
      }
      else if (map.At(x, y) != '^' && !map.Near({x, y}, 2, '~') && !map.Near({x, y}, 2, '^'))
        land.push_back(GridPoint(x, y));
    }
  ASSERT_FALSE(land.empty());
  // nth_element puts the middle value in place without a full sort, giving the median; for 11
  // heights it is the one at index 5.
  std::nth_element(land.begin(), land.begin() + land.size() / 2, land.end());
  // 16 is one world unit, and the median may lie from 13 to 19.
  EXPECT_NEAR(land[land.size() / 2], 16, 3);
  // No sample may exceed 40, 2.5 world units.
  for (unsigned char b : bytes)
    ASSERT_LE(b, 40);
}

TEST_P(ResourceHeightmapTest, SamplesBetweenGridPointsFollowTheDrawnMesh)
{
  // Within each quad a sample is the blend of the quad's four corners, so an object's height at
  // any position matches the mesh the game draws from the corners alone.
  for (int gy = 0; gy < mapSize; ++gy)
    for (int gx = 0; gx < mapSize; ++gx)
    {
      // In the last row and column the far corner is clamped to the near one, so those quads blend
      // over fewer distinct corners.
      const int gx1 = std::min(gx + 1, mapSize - 1);
      const int gy1 = std::min(gy + 1, mapSize - 1);
      // Checks steps 0, 5, 10 and 15 of each quad's 16 in each direction.
      for (int fy = 0; fy < 16; fy += 5)
        for (int fx = 0; fx < 16; fx += 5)
        {
          // The weights sum to 16 × 16 = 256. With fx = 5, fy = 0 and corners 16 and 32 along x,
          // the blend is (16 × 11 × 16 + 32 × 5 × 16) / 256 = 21.
          const double blend = (GridPoint(gx, gy) * (16 - fx) * (16 - fy) + GridPoint(gx1, gy) * fx * (16 - fy) +
                                GridPoint(gx, gy1) * (16 - fx) * fy + GridPoint(gx1, gy1) * fx * fy) /
                               256.0;
          // A tolerance just over half a unit lets each sample be the blend rounded to the nearest
          // byte.
          ASSERT_NEAR(Sample(16 * gx + fx, 16 * gy + fy), blend, 0.51)
              << "at sample " << 16 * gx + fx << "," << 16 * gy + fy;
        }
    }
}

TEST_P(ResourceHeightmapTest, EveryObjectTopStaysBelowTheShadowNearPlane)
{
  // Walls count as 1 unit tall; the other heights come from model boxes or are given directly.
  std::map<char, double> heights = {{'w', 1.0}};
  for (const auto& [code, file] : {std::pair{'s', "male.md2"}, {'e', "hobgoblin.md2"}, {'t', "turret.md2"}})
  {
    ReadModel model(ReadResourceBytes(std::string("Models/") + file));
    ASSERT_TRUE(model.bRead) << file;
    // A model's height is the z extent of its bounding box.
    heights[code] = model.model.boxMax.z - model.model.boxMin.z;
  }
  // The flag stands 2.9 high when upright.
  heights['f'] = 2.9;
  // Ground height in world units is the grid byte over 16, and with the object's height on top it
  // must stay under 5.
  for (const auto& [code, height] : heights)
    for (const Cell& c : map.CellsOf(code))
      EXPECT_LT(GridPoint(c.x, c.y) / 16.0 + height, 5.0) << code << " at " << c.x << "," << c.y;
}

INSTANTIATE_TEST_SUITE_P(Generated, ResourceHeightmapTest, ::testing::ValuesIn(mapCases),
                         [](const ::testing::TestParamInfo<MapCase>& info)
                         {
                           const std::string name = info.param.name;
                           return name.substr(0, name.find('.'));
                         });
} // namespace
