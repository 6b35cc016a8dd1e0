/*
 * Turns a text level map into terrain heights. Parse reads the 64 rows of cells. GridHeights gives
 * each grid point a noise-varied land height, with pool and hill cells forced low or high. It then
 * blurs the grid twice and applies its adjustments in a fixed order: cap pools, keep ground dry
 * around objects, cap ground around towers, and finally flatten around walls so nothing else
 * overrides them. ExpandHeights blends the 64 by 64 grid linearly into the 1024 by 1024 byte
 * heightmap, 16 samples per cell.
 */
#include "Heightmap.h"

#include <algorithm>
#include <cmath>

#include "Noise.h"

namespace
{
const int n = CMapGrid::size;
const int poolFloor = 2;
const int dryGround = 12;
const int highestUnderTower = 32;

// Grids are stored row after row, so column k of row j sits at index j * n + k.
int& At(std::vector<int>& grid, int k, int j)
{
  return grid[j * n + k];
}

// One pass of a 1-2-1 blur in both directions, the border repeating.
std::vector<int> Smooth(const std::vector<int>& grid)
{
  std::vector<int> out(grid.size());
  const int weights[3] = {1, 2, 1};
  for (int j = 0; j < n; ++j)
    for (int k = 0; k < n; ++k)
    {
      int sum = 0;
      for (int dj = -1; dj <= 1; ++dj)
        for (int dk = -1; dk <= 1; ++dk)
        {
          // Clamping the neighbour index repeats the border cell in place of cells that lie off
          // the grid.
          const int kk = std::clamp(k + dk, 0, n - 1);
          const int jj = std::clamp(j + dj, 0, n - 1);
          sum += weights[dk + 1] * weights[dj + 1] * grid[jj * n + kk];
        }
      // The weights sum to 16, and the added 8 rounds to nearest. For example, a 28 surrounded by
      // 16s gives sum 4 * 28 + 12 * 16 = 304, and (304 + 8) / 16 = 19.
      out[j * n + k] = (sum + 8) / 16;
    }
  return out;
}

// Calls apply on the cell and its eight neighbours that lie on the grid.
template <typename Apply>
void AroundCell(std::vector<int>& grid, int k, int j, Apply apply)
{
  for (int dj = -1; dj <= 1; ++dj)
    for (int dk = -1; dk <= 1; ++dk)
    {
      const int kk = k + dk;
      const int jj = j + dj;
      if (kk >= 0 && kk < n && jj >= 0 && jj < n)
        apply(At(grid, kk, jj));
    }
}
} // namespace

bool CMapGrid::Parse(const std::string& text, std::string& error)
{
  // rows is cleared up front, so after a failure it holds whatever rows were read before the bad
  // one.
  rows.clear();
  std::size_t at = 0;
  while (at < text.size())
  {
    const std::size_t end = text.find('\n', at);
    // The final row also needs its LF. Text that ends in a blank line fails as a row with 0 cells.
    if (end == std::string::npos)
    {
      error = "row " + std::to_string(rows.size()) + " has no line end";
      return false;
    }
    std::string row = text.substr(at, end - at);
    if (!row.empty() && row.back() == '\r')
      row.pop_back();
    if (row.size() != static_cast<std::size_t>(size))
    {
      error = "row " + std::to_string(rows.size()) + " has " + std::to_string(row.size()) + " cells, not 64";
      return false;
    }
    rows.push_back(row);
    at = end + 1;
  }
  if (rows.size() != static_cast<std::size_t>(size))
  {
    error = "the map has " + std::to_string(rows.size()) + " rows, not 64";
    return false;
  }
  return true;
}

bool IsObjectCell(char cell)
{
  return cell == 'e' || cell == 'f' || cell == 's' || cell == 't' || cell == 'w';
}

std::vector<int> GridHeights(const CMapGrid& map, std::uint32_t seed)
{
  std::vector<int> grid(n * n);
  for (int j = 0; j < n; ++j)
    for (int k = 0; k < n; ++k)
    {
      const char cell = map.At(k, j);
      // A swell of 0.5, for example, gives 14 + floor(2.5) = 16.
      const double swell = PeriodicFractal(seed, k / 8.0, j / 8.0, 8, 2);
      int height = landHeight - 2 + static_cast<int>(std::floor(5.0 * swell));
      if (cell == '~')
        height = poolFloor;
      else if (cell == '^')
        height = hillHeight;
      At(grid, k, j) = height;
    }
  // The blur runs before the caps so that pools and hills slope into the land around them.
  grid = Smooth(Smooth(grid));
  for (int j = 0; j < n; ++j)
    for (int k = 0; k < n; ++k)
      if (map.At(k, j) == '~')
        At(grid, k, j) = std::min(At(grid, k, j), poolHeight);
  for (int j = 0; j < n; ++j)
    for (int k = 0; k < n; ++k)
    {
      const char cell = map.At(k, j);
      if (IsObjectCell(cell))
        AroundCell(grid, k, j, [](int& h) { h = std::max(h, dryGround); });
      if (cell == 't')
        AroundCell(grid, k, j, [](int& h) { h = std::min(h, highestUnderTower); });
    }
  // Walls last: an object beside a wall must not lift or lower the ground under it.
  for (int j = 0; j < n; ++j)
    for (int k = 0; k < n; ++k)
      if (map.At(k, j) == 'w')
        AroundCell(grid, k, j, [](int& h) { h = landHeight; });
  return grid;
}

std::vector<std::uint8_t> ExpandHeights(const std::vector<int>& gridHeights)
{
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(heightmapSide) * heightmapSide);
  const int step = samplesPerCell;
  for (int y = 0; y < heightmapSide; ++y)
  {
    // Sample y lies fy sixteenths of the way from grid row j0 to j1. On the last row j1 equals j0,
    // so the height stays flat past the final grid point.
    const int j0 = y / step;
    const int j1 = std::min(j0 + 1, n - 1);
    const int fy = y % step;
    for (int x = 0; x < heightmapSide; ++x)
    {
      const int k0 = x / step;
      const int k1 = std::min(k0 + 1, n - 1);
      const int fx = x % step;
      // The four weights always sum to 256. For example, heights 16 and 28 with fx = 8 and fy = 0
      // give 2048 + 3584 = 5632, and (5632 + 128) / 256 = 22.
      const int sum = gridHeights[j0 * n + k0] * (step - fx) * (step - fy) +
                      gridHeights[j0 * n + k1] * fx * (step - fy) + gridHeights[j1 * n + k0] * (step - fx) * fy +
                      gridHeights[j1 * n + k1] * fx * fy;
      bytes[static_cast<std::size_t>(y) * heightmapSide + x] =
          static_cast<std::uint8_t>(std::clamp((sum + step * step / 2) / (step * step), 0, 255));
    }
  }
  return bytes;
}
