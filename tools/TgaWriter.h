#ifndef VORN_TOOLS_TGAWRITER_H
#define VORN_TOOLS_TGAWRITER_H

#include <cstdint>
#include <string>
#include <vector>

#include "Image.h"

enum class TgaDepth
{
  Rgb24,
  Rgba32,
};

enum class TgaStorage
{
  Uncompressed,
  RunLength,
};

// The bytes of a true-colour TGA file of the picture: no image ID, no colour map, origin at the
// lower left so rows are stored bottom-up, pixels as blue, green, red (and alpha). Run-length
// packets never cross a row.
std::vector<std::uint8_t> EncodeTga(const Image& image, TgaDepth depth, TgaStorage storage);

// Writes the bytes to the path; false when the file cannot be written.
bool WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes);

#endif
