/*
 * Builds the bytes of an MD2 file from plain layout structs. Every value is written little-endian.
 * `BuildMD2` derives the header's counts and offsets from the sizes of the layout's vectors,
 * writes the 17-int header, and then appends each section in order. `PutInt32` and `GetInt32`,
 * together with the byte positions in `MD2Field`, let tests read and rewrite header fields of a
 * built file to make it malformed.
 */
#ifndef VORN_TESTS_GAME_MD2BUILDER_H
#define VORN_TESTS_GAME_MD2BUILDER_H

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

// Assembles the bytes of a small MD2 file (version 8) so that tests need no model files made
// elsewhere. Sections follow the header in the order skins, texture coordinates, triangles, frames.
struct MD2FrameLayout
{
  // The default scale of 1 and translation of 0 make each stored coordinate equal its packed
  // value.
  std::array<float, 3> scale{{1.0f, 1.0f, 1.0f}};
  std::array<float, 3> translate{{0.0f, 0.0f, 0.0f}};
  // Written into a 16-byte field, cut off after 16 bytes and zero-padded. A name of exactly 16
  // bytes leaves no terminating zero.
  std::string name = "frame01";
  // Packed X, Y, Z per vertex.
  std::vector<std::array<std::uint8_t, 3>> vertices;
};

struct MD2FileLayout
{
  // The texture-coordinate expectations in the tests divide by these 64 x 128 defaults.
  std::int32_t skinWidth = 64;
  std::int32_t skinHeight = 128;
  // Each skin becomes a 64-byte record, cut off or zero-padded.
  std::vector<std::string> skins;
  std::vector<std::array<std::int16_t, 2>> texCoords;
  // Three vertex indices, then three texture-coordinate indices.
  std::vector<std::array<std::int16_t, 6>> triangles;
  // The header's vertex count comes from frame 0 alone.
  std::vector<MD2FrameLayout> frames;
};

// Byte offsets of the header fields that the corruption tests rewrite.
namespace MD2Field
{
// Each position is four times the field's index in the header array. For example, the frame count
// is index 10, at byte 40. The field at byte 36 is not listed and is always 0.
const int version = 4;
const int skinWidth = 8;
const int frameSize = 16;
const int skinCount = 20;
const int vertexCount = 24;
const int texCoordCount = 28;
const int triangleCount = 32;
const int frameCount = 40;
const int skinOffset = 44;
const int texCoordOffset = 48;
const int triangleOffset = 52;
const int frameOffset = 56;
} // namespace MD2Field

// Writes the lowest byte first. A negative value is written as its two's-complement bits. The
// caller must have `at` + 4 <= `bytes.size()`.
inline void PutInt32(std::vector<unsigned char>& bytes, std::size_t at, std::int32_t value)
{
  const std::uint32_t bits = static_cast<std::uint32_t>(value);
  for (int i = 0; i < 4; ++i)
    bytes[at + i] = static_cast<unsigned char>(bits >> (8 * i));
}

// The reverse of `PutInt32`: it builds the unsigned bits from four bytes, lowest first, and casts
// them back to signed.
inline std::int32_t GetInt32(const std::vector<unsigned char>& bytes, std::size_t at)
{
  std::uint32_t bits = 0;
  for (int i = 0; i < 4; ++i)
    bits |= static_cast<std::uint32_t>(bytes[at + i]) << (8 * i);
  return static_cast<std::int32_t>(bits);
}

inline void AppendInt32(std::vector<unsigned char>& bytes, std::int32_t value)
{
  // Grows the vector by four bytes first, so that `PutInt32` writes inside it at the old end.
  bytes.resize(bytes.size() + 4);
  PutInt32(bytes, bytes.size() - 4, value);
}

inline void AppendInt16(std::vector<unsigned char>& bytes, std::int16_t value)
{
  const std::uint16_t bits = static_cast<std::uint16_t>(value);
  bytes.push_back(static_cast<unsigned char>(bits));
  bytes.push_back(static_cast<unsigned char>(bits >> 8));
}

// Copies the float's bits unchanged, so NaN and infinity patterns reach the file exactly.
inline void AppendFloat(std::vector<unsigned char>& bytes, float value)
{
  std::int32_t bits;
  std::memcpy(&bits, &value, sizeof(bits));
  AppendInt32(bytes, bits);
}

// The file's bytes. Every frame must have as many vertices as frame 0.
inline std::vector<unsigned char> BuildMD2(const MD2FileLayout& layout)
{
  // A layout with no frames gives 0 vertices, and the header then states 0 frames.
  const std::int32_t vertexCount =
      layout.frames.empty() ? 0 : static_cast<std::int32_t>(layout.frames[0].vertices.size());
  // 40 bytes per frame are three scale floats, three translate floats and the 16-byte name (12 +
  // 12 + 16). Each vertex adds 4 bytes: three packed coordinates and one normal byte. Four
  // vertices give 56.
  const std::int32_t frameSize = 40 + 4 * vertexCount;
  // 68 = 17 header ints of 4 bytes.
  const std::int32_t skinOffset = 68;
  // Each section starts where the one before it ends. For `SampleLayout`: skins 68 + 64 = 132,
  // triangles 132 + 3 * 4 = 144, frames 144 + 2 * 12 = 168, end 168 + 2 * 56 = 280.
  const std::int32_t texCoordOffset = skinOffset + 64 * static_cast<std::int32_t>(layout.skins.size());
  const std::int32_t triangleOffset = texCoordOffset + 4 * static_cast<std::int32_t>(layout.texCoords.size());
  const std::int32_t frameOffset = triangleOffset + 12 * static_cast<std::int32_t>(layout.triangles.size());
  const std::int32_t endOffset = frameOffset + frameSize * static_cast<std::int32_t>(layout.frames.size());

  std::vector<unsigned char> bytes;
  // The tenth field, a count of 0, and the offset after the frame offset, set to the end, leave
  // the section the standard MD2 header puts there empty. The file's end offset follows.
  const std::int32_t header[17] = {0x32504449, // "IDP2"
                                   8,
                                   layout.skinWidth,
                                   layout.skinHeight,
                                   frameSize,
                                   static_cast<std::int32_t>(layout.skins.size()),
                                   vertexCount,
                                   static_cast<std::int32_t>(layout.texCoords.size()),
                                   static_cast<std::int32_t>(layout.triangles.size()),
                                   0,
                                   static_cast<std::int32_t>(layout.frames.size()),
                                   skinOffset,
                                   texCoordOffset,
                                   triangleOffset,
                                   frameOffset,
                                   endOffset,
                                   endOffset};
  for (std::int32_t field : header)
    AppendInt32(bytes, field);
  for (const std::string& skin : layout.skins)
  {
    std::vector<unsigned char> record(64, 0);
    // A skin name longer than 64 bytes is cut off. A shorter one leaves zeros after it.
    std::memcpy(record.data(), skin.data(), std::min<std::size_t>(skin.size(), 64));
    bytes.insert(bytes.end(), record.begin(), record.end());
  }
  for (const auto& texCoord : layout.texCoords)
  {
    AppendInt16(bytes, texCoord[0]);
    AppendInt16(bytes, texCoord[1]);
  }
  for (const auto& triangle : layout.triangles)
  {
    for (std::int16_t index : triangle)
      AppendInt16(bytes, index);
  }
  for (const MD2FrameLayout& frame : layout.frames)
  {
    for (float value : frame.scale)
      AppendFloat(bytes, value);
    for (float value : frame.translate)
      AppendFloat(bytes, value);
    std::vector<unsigned char> name(16, 0);
    std::memcpy(name.data(), frame.name.data(), std::min<std::size_t>(frame.name.size(), 16));
    bytes.insert(bytes.end(), name.begin(), name.end());
    // Three packed coordinate bytes, then a zero normal byte, giving the 4 bytes per vertex
    // counted in `frameSize`.
    for (const auto& vertex : frame.vertices)
    {
      bytes.insert(bytes.end(), vertex.begin(), vertex.end());
      bytes.push_back(0); // normal index, unused
    }
  }
  return bytes;
}

#endif
