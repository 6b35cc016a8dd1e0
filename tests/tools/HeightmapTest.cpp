/*
 * Tests CMapGrid's parsing and the height functions GridHeights and ExpandHeights. Map text is
 * made of 64 rows of 64 cells: Parse must take LF or CRLF row ends and refuse any other shape with
 * an error naming what is wrong. The height tests build grids through MapWith, pass the same 7 to
 * GridHeights each time, and check pools, walls on a hill, and an object beside a pool; the last
 * test checks how ExpandHeights spreads grid points over samples.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Heightmap.h"

namespace
{
// Rows(64, 64, "\n") is 64 rows of 65 characters, 4160 in all.
std::string Rows(int count, int cells, const std::string& end)
{
  std::string text;
  for (int i = 0; i < count; ++i)
    text += std::string(cells, '.') + end;
  return text;
}

TEST(MapGridTest, TakesLineFeedAndCarriageReturnLineFeedRows)
{
  for (const std::string& end : {std::string("\n"), std::string("\r\n")})
  {
    CMapGrid grid;
    std::string error;
    EXPECT_TRUE(grid.Parse(Rows(64, 64, end), error)) << error;
  }
}

TEST(MapGridTest, RefusesFilesOfAnyOtherShape)
{
  struct Case
  {
    const char* name;
    std::string text;
    const char* reason;
  };
  // With "\n" each row takes 65 characters, so offset 3 * 65 is the first cell of row 3 (rows
  // count from 0): erasing there leaves that row 63 cells, and inserting at 10 * 65 gives row 10
  // 65 cells.
  std::string shortRow = Rows(64, 64, "\n");
  shortRow.erase(3 * 65, 1);
  std::string longRow = Rows(64, 64, "\n");
  longRow.insert(10 * 65, "w");
  // Each reason only has to appear somewhere in the error text. "no last line end" drops the final
  // "\n" of 4160 characters, and 5000 zero bytes contain no "\n" at all.
  const Case cases[] = {
      {"empty", "", "0 rows"},
      {"one row short", Rows(63, 64, "\n"), "63 rows"},
      {"one row long", Rows(65, 64, "\n"), "65 rows"},
      {"a short row", shortRow, "row 3 has 63 cells"},
      {"a long row", longRow, "row 10 has 65 cells"},
      {"no last line end", Rows(64, 64, "\n").substr(0, 64 * 65 - 1), "row 63 has no line end"},
      {"binary", std::string(5000, '\0'), "has no line end"},
  };
  for (const Case& c : cases)
  {
    CMapGrid grid;
    std::string error;
    EXPECT_FALSE(grid.Parse(c.text, error)) << c.name;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
  }
}

// A map of land with the given cells set; rows are y.
CMapGrid MapWith(const std::vector<std::pair<std::pair<int, int>, char>>& cells)
{
  // Rows are indexed by y, so at.second picks the row and at.first the column within it.
  std::vector<std::string> rows(64, std::string(64, '.'));
  for (const auto& [at, code] : cells)
    rows[at.second][at.first] = code;
  std::string text;
  for (const std::string& row : rows)
    text += row + "\n";
  CMapGrid grid;
  std::string error;
  EXPECT_TRUE(grid.Parse(text, error)) << error;
  return grid;
}

int At(const std::vector<int>& grid, int x, int y)
{
  // Heights are row-major, 64 to a row.
  return grid[y * 64 + x];
}

TEST(HeightmapTest, PoolsSinkBelowTheWaterAndLandStaysNearSixteen)
{
  std::vector<std::pair<std::pair<int, int>, char>> cells;
  for (int y = 20; y < 26; ++y)
    for (int x = 30; x < 36; ++x)
      cells.push_back({{x, y}, '~'});
  const std::vector<int> grid = GridHeights(MapWith(cells), 7);
  for (int y = 20; y < 26; ++y)
    for (int x = 30; x < 36; ++x)
      EXPECT_LE(At(grid, x, y), poolHeight) << x << "," << y;
  // (10, 10) lies far from the pool, so it must stay within 3 of 16.
  EXPECT_GE(At(grid, 10, 10), 13);
  EXPECT_LE(At(grid, 10, 10), 19);
}

TEST(HeightmapTest, WallsStandOnFlatGroundEvenOnAHill)
{
  std::vector<std::pair<std::pair<int, int>, char>> cells;
  for (int y = 10; y < 20; ++y)
    for (int x = 10; x < 20; ++x)
      cells.push_back({{x, y}, '^'});
  cells.push_back({{14, 14}, 'w'});
  const std::vector<int> grid = GridHeights(MapWith(cells), 7);
  // The 3 x 3 block around the 'w' at (14, 14) lies inside the '^' square, yet it must be exactly
  // landHeight.
  for (int y = 13; y <= 15; ++y)
    for (int x = 13; x <= 15; ++x)
      EXPECT_EQ(At(grid, x, y), landHeight) << x << "," << y;
  // (17, 17) is inside the '^' square but away from the wall, so it must keep its height.
  EXPECT_GT(At(grid, 17, 17), 20) << "the hill is gone";
}

TEST(HeightmapTest, ObjectsBesideAPoolStayDry)
{
  std::vector<std::pair<std::pair<int, int>, char>> cells;
  for (int x = 20; x < 30; ++x)
    cells.push_back({{x, 30}, '~'});
  cells.push_back({{25, 31}, 'e'});
  const std::vector<int> grid = GridHeights(MapWith(cells), 7);
  // The block around the 'e' at (25, 31) takes in the '~' cells at y 30, x 24 to 26, which must
  // still stay at 12 or above.
  for (int y = 30; y <= 32; ++y)
    for (int x = 24; x <= 26; ++x)
      EXPECT_GE(At(grid, x, y), 12) << x << "," << y;
  // (21, 30) is a '~' cell far enough from the object to sink as a pool should.
  EXPECT_LE(At(grid, 21, 30), poolHeight);
}

TEST(HeightmapTest, ExpansionHitsTheGridPointsAndBlendsBetweenThem)
{
  std::vector<int> grid(64 * 64, 16);
  grid[10 * 64 + 10] = 32;
  grid[63 * 64 + 63] = 40;
  const std::vector<std::uint8_t> bytes = ExpandHeights(grid);
  ASSERT_EQ(bytes.size(), static_cast<std::size_t>(heightmapSide * heightmapSide));
  auto sample = [&bytes](int x, int y) { return bytes[y * heightmapSide + x]; };
  // Grid points fall 16 samples apart, so grid (10, 10) is sample (160, 160). At 168, halfway to
  // grid (11, 10), the height is (32 + 16) / 2 = 24. In the middle of the quad it is (32 + 16 + 16
  // + 16) / 4 = 20, and at 176 it is back to 16.
  EXPECT_EQ(sample(160, 160), 32);
  EXPECT_EQ(sample(168, 160), 24) << "halfway along x";
  EXPECT_EQ(sample(168, 168), 20) << "in the middle of the quad";
  EXPECT_EQ(sample(176, 160), 16);
  // Past the last grid point the last height carries on.
  EXPECT_EQ(sample(1008, 1008), 40);
  EXPECT_EQ(sample(1023, 1023), 40);
}
} // namespace
