#ifndef VORN_TESTS_ENGINE_TGABUILDER_H
#define VORN_TESTS_ENGINE_TGABUILDER_H

#include <cstdint>
#include <string>
#include <vector>

// Assembles the bytes of small TGA files so that tests need no images made elsewhere.
namespace Tga
{
const unsigned char uncompressed = 2;
const unsigned char runLength = 10;

// Byte offsets of header fields that tests rewrite.
const int idLength = 0;
const int colourMapType = 1;
const int imageType = 2;
const int colourMapFields = 3;
const int xOrigin = 8;
const int yOrigin = 10;
const int descriptor = 17;
const int headerSize = 18;

// The 18-byte header followed by the data, which is stored pixels or packets as the type wants.
inline std::vector<unsigned char> File(unsigned char type, int width, int height, int bitsPerPixel,
                                       const std::vector<unsigned char>& data)
{
  std::vector<unsigned char> bytes(headerSize, 0);
  bytes[imageType] = type;
  bytes[12] = static_cast<unsigned char>(width & 0xff);
  bytes[13] = static_cast<unsigned char>(width >> 8 & 0xff);
  bytes[14] = static_cast<unsigned char>(height & 0xff);
  bytes[15] = static_cast<unsigned char>(height >> 8 & 0xff);
  bytes[16] = static_cast<unsigned char>(bitsPerPixel);
  bytes.insert(bytes.end(), data.begin(), data.end());
  return bytes;
}

// A run-length file whose every pixel is one blue, green, red (alpha) value, in runs of at most 128.
inline std::vector<unsigned char> FilledRle(int width, int height, const std::vector<unsigned char>& stored)
{
  std::vector<unsigned char> data;
  for (std::int64_t left = static_cast<std::int64_t>(width) * height; left > 0; left -= 128)
  {
    data.push_back(static_cast<unsigned char>(127 + (left < 128 ? left : 128)));
    data.insert(data.end(), stored.begin(), stored.end());
  }
  return File(runLength, width, height, static_cast<int>(stored.size() * 8), data);
}

inline std::string AsString(const std::vector<unsigned char>& bytes)
{
  return std::string(bytes.begin(), bytes.end());
}
} // namespace Tga

#endif
