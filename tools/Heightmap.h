#ifndef VORN_TOOLS_HEIGHTMAP_H
#define VORN_TOOLS_HEIGHTMAP_H

#include <cstdint>
#include <string>
#include <vector>

// A level map as the game reads it: 64 rows of 64 cells, row j standing for y = j and column k for
// x = k. Besides the game's cell codes the maps mark the terrain: '~' a pool and '^' a hill; the
// game places nothing for either.
class CMapGrid
{
public:
  static constexpr int size = 64;

  // Takes the text of a map file: exactly 64 rows of 64 cells, each row ended by LF or CR LF.
  // False, with the reason in error, for anything else.
  bool Parse(const std::string& text, std::string& error);
  char At(int column, int row) const { return rows[row][column]; }

private:
  std::vector<std::string> rows;
};

// Whether the game places an object for the cell code: enemy, flag, spawn point, tower or wall.
bool IsObjectCell(char cell);

// Heights of the 64 x 64 grid points in heightmap bytes (16 per world unit), for the map's cells:
// land about 16, hills up to 28, pools at most 4, the ground flat round every wall and dry under
// every object. seed varies the gentle rise and fall of the land.
std::vector<int> GridHeights(const CMapGrid& map, std::uint32_t seed);

// The 1024 x 1024 heightmap bytes, row after row along y: the grid heights at every sixteenth
// sample and straight-line blends between them, so the game's height samples follow the drawn
// mesh. Past the last grid point the last heights carry on.
std::vector<std::uint8_t> ExpandHeights(const std::vector<int>& gridHeights);

const int heightmapSide = 1024;
const int samplesPerCell = 16;
const int landHeight = 16;
const int poolHeight = 4;
const int hillHeight = 28;

#endif
