#ifndef VORN_MAPLOADER_H
#define VORN_MAPLOADER_H

#include <cstddef>
#include <string>

// Reads a map file, 64 rows of 64 cells and a line end, one character a world unit, and creates
// its objects into the world. It sets the objects' next positions only; the scene graph is left to
// the caller.
class CMapLoader
{
public:
  static const int rowCount = 64;
  // 64 cells and the line end, read like a cell.
  static const int bytesPerRow = 65;

  // Adds the ground and one object per cell code, in file order, after zeroing the enemy count and
  // stamping the level start. A CR right before an LF is dropped; past the end of a short file the
  // cells are empty. A file that cannot be opened ends the process with exit code 1 after its line.
  void LoadMap(std::string path);
  // Loads the bytes of a whole map file as LoadMap loads the file; path serves the console line.
  void LoadMapFromMemory(const std::string& path, const unsigned char* bytes, std::size_t size);
};

#endif
