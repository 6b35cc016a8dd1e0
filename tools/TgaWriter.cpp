/*
 * Turns an RGBA image into the bytes of a TGA file and writes byte buffers to disk. EncodeTga
 * writes the 18-byte header, then walks the image rows from last to first, storing each row either
 * as raw pixels or, through EncodeRow, as alternating run and literal packets found by RunLength.
 */
#include "TgaWriter.h"

#include <cstdio>
#include <cstring>

namespace
{
// A packet header keeps count minus one in seven bits, so one packet covers at most 128 pixels.
const int maxPacketPixels = 128;

void AppendPixel(std::vector<std::uint8_t>& out, const std::uint8_t* rgba, int bytesPerPixel)
{
  out.push_back(rgba[2]);
  out.push_back(rgba[1]);
  out.push_back(rgba[0]);
  if (bytesPerPixel == 4)
    out.push_back(rgba[3]);
}

bool SamePixel(const std::uint8_t* a, const std::uint8_t* b, int bytesPerPixel)
{
  // At 24 bits only red, green and blue are compared, so pixels that differ only in alpha still
  // join one run; their alpha is not written anyway.
  return std::memcmp(a, b, bytesPerPixel == 4 ? 4 : 3) == 0;
}

// Length of the run of equal pixels starting at index x of the row, at most one packet long.
int RunLength(const std::uint8_t* row, int x, int width, int bytesPerPixel)
{
  // The source row always has four bytes per pixel, whatever the output depth.
  int length = 1;
  while (x + length < width && length < maxPacketPixels &&
         SamePixel(row + 4 * x, row + 4 * (x + length), bytesPerPixel))
    ++length;
  return length;
}

void EncodeRow(std::vector<std::uint8_t>& out, const std::uint8_t* row, int width, int bytesPerPixel)
{
  int x = 0;
  while (x < width)
  {
    const int run = RunLength(row, x, width, bytesPerPixel);
    if (run >= 2)
    {
      // The high bit marks a run packet: a run of 5 gives 0x84, followed by the pixel once.
      out.push_back(static_cast<std::uint8_t>(0x80 | (run - 1)));
      AppendPixel(out, row + 4 * x, bytesPerPixel);
      x += run;
      continue;
    }
    // Literal pixels up to the next pair of equal ones.
    int count = 1;
    // For a row A B C C, x 0 has run 1, B also has run 1, and C starts a run of 2, so the row
    // becomes literal 0x01 A B, then run 0x81 C.
    while (x + count < width && count < maxPacketPixels && RunLength(row, x + count, width, bytesPerPixel) < 2)
      ++count;
    out.push_back(static_cast<std::uint8_t>(count - 1));
    for (int i = 0; i < count; ++i)
      AppendPixel(out, row + 4 * (x + i), bytesPerPixel);
    x += count;
  }
}
} // namespace

std::vector<std::uint8_t> EncodeTga(const Image& image, TgaDepth depth, TgaStorage storage)
{
  const int bytesPerPixel = depth == TgaDepth::Rgba32 ? 4 : 3;
  std::vector<std::uint8_t> out(18, 0);
  // Image type 10 is run-length true colour; 2 is uncompressed true colour.
  out[2] = storage == TgaStorage::RunLength ? 10 : 2;
  // Width and height are stored as 16-bit little-endian values.
  out[12] = static_cast<std::uint8_t>(image.width & 0xff);
  out[13] = static_cast<std::uint8_t>(image.width >> 8);
  out[14] = static_cast<std::uint8_t>(image.height & 0xff);
  out[15] = static_cast<std::uint8_t>(image.height >> 8);
  out[16] = static_cast<std::uint8_t>(8 * bytesPerPixel);
  // Alpha bits in the low nibble; bit 5 clear puts the origin at the lower left.
  out[17] = bytesPerPixel == 4 ? 8 : 0;
  // Because the header puts the origin at the lower left, writing the last image row first leaves
  // image row 0 at the top of the picture.
  for (int y = image.height - 1; y >= 0; --y)
  {
    const std::uint8_t* row = &image.rgba[4 * static_cast<size_t>(y) * image.width];
    if (storage == TgaStorage::RunLength)
      EncodeRow(out, row, image.width, bytesPerPixel);
    else
      for (int x = 0; x < image.width; ++x)
        AppendPixel(out, row + 4 * x, bytesPerPixel);
  }
  return out;
}

bool WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file)
    return false;
  const bool bWritten = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // The file is closed even after a short write; success needs both the full write and the close.
  return std::fclose(file) == 0 && bWritten;
}
