/*
 * Turns an MD2Content into the bytes of an MD2 file. EncodeMD2 first calls CheckFrames, then works
 * out each section's count and offset in file order: header, at most one skin record, texture
 * coordinates, triangles and frames. It then appends the sections in that same order, so the
 * offsets match the bytes. Every integer is written little-endian byte by byte. Each frame packs
 * its vertices into bytes over that frame's own bounding box.
 */
#include "MD2Writer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
const int headerSize = 68;
const int skinRecordSize = 64;
const int frameNameSize = 16;
// The frame buffer of the game's reader.
const int maxFrameSize = 8320;

void AppendInt32(std::vector<std::uint8_t>& out, std::int32_t value)
{
  // Shifting the unsigned bits puts the lowest byte first on any host; negative values keep their
  // two's complement bits.
  const std::uint32_t bits = static_cast<std::uint32_t>(value);
  for (int i = 0; i < 4; ++i)
    out.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
}

void AppendInt16(std::vector<std::uint8_t>& out, int value)
{
  // Checked before narrowing, because the cast would otherwise wrap silently.
  GEN_REQUIRE(value >= -32768 && value <= 32767, "an MD2 index or coordinate beyond 16 bits");
  const std::uint16_t bits = static_cast<std::uint16_t>(static_cast<std::int16_t>(value));
  out.push_back(static_cast<std::uint8_t>(bits));
  out.push_back(static_cast<std::uint8_t>(bits >> 8));
}

void AppendFloat(std::vector<std::uint8_t>& out, float value)
{
  std::int32_t bits;
  // memcpy copies the float's bit pattern into an integer, which is then written like any other
  // 32-bit field.
  std::memcpy(&bits, &value, sizeof(bits));
  AppendInt32(out, bits);
}

void AppendName(std::vector<std::uint8_t>& out, const std::string& name, std::size_t size)
{
  GEN_REQUIRE(name.size() <= size, "an MD2 name longer than its field");
  // The field is zero-filled; a name exactly size bytes long is stored with no zero after it.
  std::vector<std::uint8_t> field(size, 0);
  std::memcpy(field.data(), name.data(), name.size());
  out.insert(out.end(), field.begin(), field.end());
}

// The file's axes: model units, y turned round.
Vec3d ToFile(Vec3d world)
{
  return {world.x * modelUnitsPerWorldUnit, -world.y * modelUnitsPerWorldUnit, world.z * modelUnitsPerWorldUnit};
}

void AppendFrame(std::vector<std::uint8_t>& out, const KeyFrame& frame)
{
  // The bounds start at ±1e30 so the first point replaces them.
  double low[3] = {1e30, 1e30, 1e30};
  double high[3] = {-1e30, -1e30, -1e30};
  std::vector<Vec3d> points;
  for (const Vec3d& p : frame.mesh.positions)
  {
    const Vec3d f = ToFile(p);
    points.push_back(f);
    const double c[3] = {f.x, f.y, f.z};
    for (int axis = 0; axis < 3; ++axis)
    {
      low[axis] = std::min(low[axis], c[axis]);
      high[axis] = std::max(high[axis], c[axis]);
    }
  }
  float scale[3];
  float translate[3];
  for (int axis = 0; axis < 3; ++axis)
  {
    // Maps the extent onto 0 to 255: an extent of 10.2 gives a scale of 0.04, so the lowest point
    // packs to 0 and the highest to 255. The 1e-3 floor keeps a flat axis from dividing by zero.
    scale[axis] = static_cast<float>(std::max(high[axis] - low[axis], 1e-3) / 255.0);
    translate[axis] = static_cast<float>(low[axis]);
  }
  for (float s : scale)
    AppendFloat(out, s);
  for (float t : translate)
    AppendFloat(out, t);
  AppendName(out, frame.name, frameNameSize);
  for (const Vec3d& f : points)
  {
    const double c[3] = {f.x, f.y, f.z};
    for (int axis = 0; axis < 3; ++axis)
    {
      // Uses the float-rounded scale and translate that were written out. The clamp keeps small
      // rounding overshoots inside a byte.
      const long packed = std::lround((c[axis] - translate[axis]) / scale[axis]);
      out.push_back(static_cast<std::uint8_t>(std::clamp(packed, 0L, 255L)));
    }
    // The normal index; the game works its normals out itself.
    out.push_back(0);
  }
}

void CheckFrames(const MD2Content& content)
{
  // Frame 0 serves as the base for the counts, and later for triangles and skin points.
  GEN_REQUIRE(!content.frames.empty(), "a model without frames");
  const CMesh& base = content.frames[0].mesh;
  for (const KeyFrame& frame : content.frames)
  {
    GEN_REQUIRE(frame.mesh.positions.size() == base.positions.size(), "frames with different vertex counts");
    GEN_REQUIRE(frame.mesh.triangles.size() == base.triangles.size(), "frames with different triangle counts");
  }
  GEN_REQUIRE(content.skinWidth > 0 && content.skinHeight > 0, "a model without a skin size");
  // A frame is 40 bytes (scale 12, translate 12, name 16) plus 4 per vertex, so 2070 vertices give
  // exactly 8320.
  GEN_REQUIRE(40 + 4 * base.positions.size() <= static_cast<std::size_t>(maxFrameSize),
              "a frame larger than readers take");
}
} // namespace

std::vector<std::uint8_t> EncodeMD2(const MD2Content& content)
{
  CheckFrames(content);
  const CMesh& base = content.frames[0].mesh;
  // A skin name yields one 64-byte record and an empty name yields none.
  const std::int32_t skinCount = content.skinName.empty() ? 0 : 1;
  const std::int32_t vertexCount = static_cast<std::int32_t>(base.positions.size());
  const std::int32_t texCoordCount = static_cast<std::int32_t>(base.skinPoints.size());
  const std::int32_t triangleCount = static_cast<std::int32_t>(base.triangles.size());
  const std::int32_t frameCount = static_cast<std::int32_t>(content.frames.size());
  const std::int32_t frameSize = 40 + 4 * vertexCount;
  const std::int32_t skinOffset = headerSize;
  // Each section starts where the previous one ends: a texture coordinate is two int16 (4 bytes)
  // and a triangle six int16 (12 bytes).
  const std::int32_t texCoordOffset = skinOffset + skinRecordSize * skinCount;
  const std::int32_t triangleOffset = texCoordOffset + 4 * texCoordCount;
  const std::int32_t frameOffset = triangleOffset + 12 * triangleCount;
  const std::int32_t endOffset = frameOffset + frameSize * frameCount;

  std::vector<std::uint8_t> out;
  // Seventeen int32 values, 68 bytes, equal to headerSize. The GL command count is 0 and its
  // offset is endOffset, so that section is empty.
  const std::int32_t header[17] = {0x32504449, // "IDP2"
                                   8,           content.skinWidth, content.skinHeight, frameSize,   skinCount,
                                   vertexCount, texCoordCount,     triangleCount,      0,           frameCount,
                                   skinOffset,  texCoordOffset,    triangleOffset,     frameOffset, endOffset,
                                   endOffset};
  for (std::int32_t field : header)
    AppendInt32(out, field);
  if (skinCount > 0)
    AppendName(out, content.skinName, skinRecordSize);
  for (const SkinPoint& point : base.skinPoints)
  {
    // Skin coordinates are rounded to whole pixels.
    AppendInt16(out, static_cast<int>(std::lround(point.s)));
    AppendInt16(out, static_cast<int>(std::lround(point.t)));
  }
  for (const MeshTriangle& triangle : base.triangles)
  {
    // The three vertex indices come first, then the three skin point indices.
    for (int v : triangle.vertex)
      AppendInt16(out, v);
    for (int s : triangle.skin)
      AppendInt16(out, s);
  }
  for (const KeyFrame& frame : content.frames)
    AppendFrame(out, frame);
  return out;
}
