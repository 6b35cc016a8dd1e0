/*
 * Loads an MD2 model from a file or a memory buffer into a CModel. ReadFromMemory runs a fixed
 * chain: ReadHeader decodes the little-endian header and checks the version, CheckLayout refuses
 * bad counts and sections outside the file, and ReadData copies skins, texture coordinates,
 * triangles and frames into the reader's own vectors. Only when all three accept do BuildFrames
 * and ComputeNormals fill the target: model frames, animations cut from frame names, texture
 * coordinates scaled to the skin, and per-vertex normals. The byte pointer and the vectors hold
 * data only during one call; Cleanup empties them on both outcomes.
 */
#include "MD2Reader.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "Assert.h"
#include "Console.h"
#include "Model.h"

namespace
{
// Read puts this folder in front of the given file name.
const char* const modelFolder = "Resources/Models/";
// ReadHeader refuses any file whose version field differs from this.
const int md2Version = 8;

// Flushed at once so the message is not left waiting in the output buffer.
void PrintMalformed(const char* what)
{
  std::printf("MD2 Model is malformed: %s\n", what);
  std::fflush(stdout);
}

// Assembled little-endian whatever the host order, then its bits taken as signed: bytes FF FF FF
// FF give -1.
std::int32_t LoadInt32(const unsigned char* bytes)
{
  const std::uint32_t bits = static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
                             static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
  std::int32_t value;
  std::memcpy(&value, &bits, sizeof(value));
  return value;
}

// The two bytes combine little-endian and are taken as signed: FE FF gives -2.
std::int16_t LoadInt16(const unsigned char* bytes)
{
  const std::uint16_t bits = static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
  std::int16_t value;
  std::memcpy(&value, &bits, sizeof(value));
  return value;
}

// The four bytes, read little-endian, are taken as the bit pattern of a float.
float LoadFloat(const unsigned char* bytes)
{
  const std::int32_t bits = LoadInt32(bytes);
  float value;
  std::memcpy(&value, &bits, sizeof(value));
  return value;
}

// True when count records of recordSize bytes starting at offset lie inside a file of fileSize bytes.
// Nothing is read from an empty section, so its offset does not matter.
bool SectionFits(std::int64_t offset, std::int64_t count, std::int64_t recordSize, std::size_t fileSize)
{
  // The sum is in 64 bits, so 32-bit fields cannot wrap it: offset 100 with 3 records of 12 bytes
  // needs a file of at least 136 bytes.
  return count == 0 || (offset >= 0 && offset + count * recordSize <= static_cast<std::int64_t>(fileSize));
}

bool IndexInRange(std::int16_t index, std::int32_t count)
{
  return index >= 0 && index < count;
}

// The whole file, or false when it cannot be opened or read.
bool LoadFile(const std::string& path, std::vector<unsigned char>& bytes)
{
  // Appends 64 KiB chunks until fread returns 0, which both end of file and a read error cause;
  // ferror tells them apart. An empty file loads as an empty vector that ReadHeader then refuses.
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file)
    return false;
  unsigned char chunk[65536];
  std::size_t got;
  while ((got = std::fread(chunk, 1, sizeof(chunk), file)) > 0)
    bytes.insert(bytes.end(), chunk, chunk + got);
  const bool bFailed = std::ferror(file) != 0;
  std::fclose(file);
  return !bFailed;
}

// A frame name split into its stem and the frame number that ends it (0 when none does).
struct FrameName
{
  std::string stem;
  int number;
};

// The number is one or two digits in the last two characters; digits earlier belong to the stem.
FrameName SplitFrameName(const std::string& name)
{
  // Only the last two positions are searched, from the left, and the first digit found starts the
  // number: "run12" gives "run" and 12, "stand1" gives "stand" and 1, "pain101" gives "pain1" and
  // 1, and "idle" keeps its name with 0.
  FrameName split{name, 0};
  if (name.size() < 2)
    return split;
  for (std::size_t p = name.size() - 2; p < name.size(); ++p)
  {
    if (std::isdigit(static_cast<unsigned char>(name[p])))
    {
      split.stem = name.substr(0, p);
      for (std::size_t k = p; k < name.size() && std::isdigit(static_cast<unsigned char>(name[k])); ++k)
        split.number = split.number * 10 + (name[k] - '0');
      break;
    }
  }
  return split;
}

ModelAnimation MakeAnimation(const std::string& stem, int firstFrame, int endFrame)
{
  ModelAnimation animation{};
  // snprintf cuts a stem longer than the name field and always ends it with a terminator.
  std::snprintf(animation.name, sizeof(animation.name), "%s", stem.c_str());
  animation.firstFrame = firstFrame;
  animation.endFrame = endFrame;
  return animation;
}

// The normalised mean of the face normals, turned round, in single precision. Only where the float
// length is 0 or not finite (models of huge or tiny extent) is the length taken in double; (0, 0, 1)
// for a vertex that no triangle uses or whose face normals cancel, where the mean has no direction.
Vec3 VertexNormal(Vec3 faceNormalSum, int faceCount)
{
  const Vec3 fallback(0.0f, 0.0f, 1.0f);
  if (faceCount == 0)
    return fallback;
  // Dividing by the negative count both averages and turns the direction round: a sum of (0, 0,
  // -4) over two faces gives (0, 0, 2), normalised to (0, 0, 1).
  const Vec3 mean = faceNormalSum / static_cast<float>(-faceCount);
  // The length as Normalized takes it.
  const float floatLength = std::sqrt(mean.x * mean.x + mean.y * mean.y + mean.z * mean.z);
  if (floatLength > 0.0f && std::isfinite(floatLength))
    return Normalized(mean);
  // In double, squares of huge components do not overflow and those of tiny ones do not vanish.
  const double x = mean.x;
  const double y = mean.y;
  const double z = mean.z;
  const double length = std::sqrt(x * x + y * y + z * z);
  if (!(length > 0.0) || !std::isfinite(length))
    return fallback;
  return Vec3(static_cast<float>(x / length), static_cast<float>(y / length), static_cast<float>(z / length));
}

// Each triangle adds its face normal once to every vertex it names, even when it names it twice.
void ComputeFrameNormals(const std::vector<ModelTriangle>& triangles, ModelFrame& frame)
{
  std::vector<Vec3> sums(frame.vertices.size());
  std::vector<int> faceCounts(frame.vertices.size(), 0);
  for (const ModelTriangle& triangle : triangles)
  {
    const int* v = triangle.vertexIndices;
    // ReadData range-checked every index against vertexCount, and each frame holds vertexCount
    // vertices, so these lookups stay inside the frame.
    const Vec3 a = frame.vertices[v[0]];
    const Vec3 b = frame.vertices[v[1]];
    const Vec3 c = frame.vertices[v[2]];
    // Left unnormalised: its length is twice the triangle's area, so larger faces weigh more in
    // the mean.
    const Vec3 faceNormal = Cross(a - c, c - b);
    for (int corner = 0; corner < 3; ++corner)
    {
      // Corner 1 is skipped when it repeats corner 0, corner 2 when it repeats either earlier
      // corner.
      if ((corner >= 1 && v[corner] == v[0]) || (corner == 2 && v[2] == v[1]))
        continue;
      sums[v[corner]] = sums[v[corner]] + faceNormal;
      ++faceCounts[v[corner]];
    }
  }
  frame.normals.resize(frame.vertices.size());
  for (std::size_t k = 0; k < frame.vertices.size(); ++k)
    frame.normals[k] = VertexNormal(sums[k], faceCounts[k]);
}
} // namespace

CMD2Reader::CMD2Reader() : header(), bUntextured(false), fileBytes(nullptr), fileSize(0)
{
}

// The bytes live in this local vector only for the call; ReadFromMemory, its Cleanup included, is
// done before the vector goes away.
bool CMD2Reader::Read(CModel* target, const char* fileName)
{
  std::vector<unsigned char> bytes;
  if (!LoadFile(std::string(modelFolder) + fileName, bytes))
  {
    PrintLine("Unable to open MD2 File");
    return false;
  }
  return ReadFromMemory(target, bytes.data(), bytes.size());
}

bool CMD2Reader::ReadFromMemory(CModel* target, const unsigned char* bytes, std::size_t size)
{
  VORN_ASSERT(target != nullptr, "ReadFromMemory given no target model");
  VORN_ASSERT(bytes != nullptr || size == 0, "ReadFromMemory given a size but no bytes");
  VORN_ASSERT(target->frames.empty(), "ReadFromMemory given a model that already has frames");
  fileBytes = bytes;
  fileSize = size;
  // Stops at the first refusal: CheckLayout needs the decoded header, and ReadData relies on the
  // layout checks for every Record it takes and on the bUntextured flag they set. A refused file
  // leaves target untouched.
  const bool bAccepted = ReadHeader() && CheckLayout() && ReadData();
  if (bAccepted)
  {
    if (bUntextured)
      PrintMalformed("the skin size is not positive; loaded untextured");
    BuildFrames(target);
    ComputeNormals(target);
  }
  // On both paths, so the reader keeps no pointer into the caller's bytes and no data from this
  // file.
  Cleanup();
  return bAccepted;
}

bool CMD2Reader::ReadHeader()
{
  if (fileSize < static_cast<std::size_t>(headerSize))
  {
    PrintMalformed("the file is shorter than its header");
    return false;
  }
  // Each four-byte field is decoded little-endian before the block is copied into header, so
  // header holds host-order integers on any machine.
  std::int32_t fields[headerSize / 4];
  for (int i = 0; i < headerSize / 4; ++i)
    fields[i] = LoadInt32(fileBytes + 4 * i);
  static_assert(sizeof(MD2Header) == sizeof(fields), "MD2Header must be the seventeen header fields");
  std::memcpy(&header, fields, sizeof(header));
  if (header.version != md2Version)
  {
    PrintLine("MD2 Model has a wrong version number");
    return false;
  }
  return true;
}

bool CMD2Reader::CheckLayout()
{
  const MD2Header& h = header;
  // Negative counts go first, so the size sums and resizes that follow only see zero or more.
  if (h.skinCount < 0 || h.vertexCount < 0 || h.texCoordCount < 0 || h.triangleCount < 0 || h.frameCount < 0)
  {
    PrintMalformed("a count is negative");
    return false;
  }
  if (h.frameCount == 0)
  {
    PrintMalformed("it has no frames");
    return false;
  }
  // A frame must hold its header plus vertexCount packed vertices, the product taken in 64 bits;
  // the upper bound keeps every frame within frameBufferSize bytes.
  if (h.frameSize > frameBufferSize ||
      h.frameSize < frameHeaderSize + static_cast<std::int64_t>(frameVertexSize) * h.vertexCount)
  {
    PrintMalformed("the frame size does not match the vertex count");
    return false;
  }
  // Texture coordinates cannot be scaled to a skin without a size: the geometry loads without them.
  bUntextured = h.texCoordCount > 0 && (h.skinWidth <= 0 || h.skinHeight <= 0);
  if (!SectionFits(h.skinOffset, h.skinCount, skinSize, fileSize))
  {
    PrintMalformed("the skins lie outside the file");
    return false;
  }
  // UsedTexCoordCount is 0 for an untextured model, so its coordinates need not lie inside the
  // file.
  if (!SectionFits(h.texCoordOffset, UsedTexCoordCount(), texCoordSize, fileSize))
  {
    PrintMalformed("the texture coordinates lie outside the file");
    return false;
  }
  if (!SectionFits(h.triangleOffset, h.triangleCount, triangleSize, fileSize))
  {
    PrintMalformed("the triangles lie outside the file");
    return false;
  }
  // Frames use the header's own frameSize as the record size, bounded just above.
  if (!SectionFits(h.frameOffset, h.frameCount, h.frameSize, fileSize))
  {
    PrintMalformed("the frames lie outside the file");
    return false;
  }
  return true;
}

const unsigned char* CMD2Reader::Record(std::int64_t offset, std::int64_t index, std::int64_t recordSize) const
{
  // Callers pass only sections CheckLayout accepted, with index below the section's count; the
  // assertion checks that this one record lies inside the file.
  VORN_ASSERT(SectionFits(offset, index + 1, recordSize, fileSize), "an MD2 record read outside the checked file");
  return fileBytes + offset + index * recordSize;
}

bool CMD2Reader::ReadData()
{
  skins.resize(header.skinCount);
  for (int i = 0; i < header.skinCount; ++i)
    std::memcpy(skins[i].name, Record(header.skinOffset, i, skinSize), skinSize);

  const std::int32_t texCoordCount = UsedTexCoordCount();
  texCoords.resize(texCoordCount);
  for (int i = 0; i < texCoordCount; ++i)
  {
    const unsigned char* record = Record(header.texCoordOffset, i, texCoordSize);
    texCoords[i].s = LoadInt16(record);
    texCoords[i].t = LoadInt16(record + 2);
  }

  triangles.resize(header.triangleCount);
  for (int i = 0; i < header.triangleCount; ++i)
  {
    const unsigned char* record = Record(header.triangleOffset, i, triangleSize);
    for (int k = 0; k < 3; ++k)
    {
      // A triangle record is three vertex indices and then three texture-coordinate indices, two
      // bytes each.
      triangles[i].vertex[k] = LoadInt16(record + 2 * k);
      triangles[i].texCoord[k] = LoadInt16(record + 6 + 2 * k);
      // Without texture coordinates the model is drawn untextured and their indices are never read.
      const bool bTexCoordOk = texCoordCount == 0 || IndexInRange(triangles[i].texCoord[k], texCoordCount);
      // One index out of range refuses the whole file, so the later stages index vertices and
      // texture coordinates without checks.
      if (!IndexInRange(triangles[i].vertex[k], header.vertexCount) || !bTexCoordOk)
      {
        PrintMalformed("a triangle index is out of range");
        return false;
      }
    }
  }

  frames.resize(header.frameCount);
  for (int i = 0; i < header.frameCount; ++i)
  {
    if (!ReadFrame(Record(header.frameOffset, i, header.frameSize), frames[i]))
    {
      PrintMalformed("a frame holds a position that is not a finite number");
      return false;
    }
  }
  return true;
}

bool CMD2Reader::ReadFrame(const unsigned char* record, MD2Frame& frame)
{
  double scale[3];
  double translate[3];
  for (int axis = 0; axis < 3; ++axis)
  {
    scale[axis] = LoadFloat(record + 4 * axis);
    translate[axis] = LoadFloat(record + 12 + 4 * axis);
  }
  const char* name = reinterpret_cast<const char*>(record + 24);
  // The 16-byte name field need not end in a terminator; strnlen stops at 16.
  frame.name.assign(name, strnlen(name, 16));

  frame.vertices.resize(header.vertexCount);
  for (int k = 0; k < header.vertexCount; ++k)
  {
    // Each packed vertex's first three bytes are its position, scaled and translated in double: a
    // byte of 10 with scale 0.5 and translation -2 gives 3.
    const unsigned char* packed = record + frameHeaderSize + frameVertexSize * k;
    Vec3& v = frame.vertices[k];
    v.x = static_cast<float>(packed[0] * scale[0] + translate[0]);
    // The file's y axis points the other way.
    v.y = static_cast<float>(-(packed[1] * scale[1] + translate[1]));
    v.z = static_cast<float>(packed[2] * scale[2] + translate[2]);
    // A NaN or infinite scale or translation, or a result too large for float, leaves a coordinate
    // that is not finite, and the file is refused.
    if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z))
      return false;
  }
  return true;
}

void CMD2Reader::BuildFrames(CModel* target)
{
  target->bLoaded = true;
  target->frameCount = header.frameCount;
  // Reads the names in the reader's frames; the loop below moves only their vertices out.
  ParseAnimations(target);
  for (int i = 0; i < header.frameCount; ++i)
  {
    ModelFrame* frame = new ModelFrame;
    frame->vertexCount = header.vertexCount;
    frame->triangleCount = header.triangleCount;
    frame->texCoordCount = UsedTexCoordCount();
    frame->vertices = std::move(frames[i].vertices);
    // Only frame 0 carries the texture coordinates and triangles.
    if (i == 0)
    {
      frame->texCoords.resize(texCoords.size());
      for (std::size_t k = 0; k < texCoords.size(); ++k)
      {
        // s becomes a fraction of the skin width and t is flipped: t = 64 on a skin 256 high gives
        // 1 - 0.25 = 0.75. When untextured, texCoords is empty and nothing is divided.
        frame->texCoords[k].s = static_cast<double>(texCoords[k].s) / header.skinWidth;
        frame->texCoords[k].t = 1.0 - static_cast<double>(texCoords[k].t) / header.skinHeight;
      }
      frame->triangles.resize(triangles.size());
      for (std::size_t k = 0; k < triangles.size(); ++k)
      {
        for (int corner = 0; corner < 3; ++corner)
        {
          frame->triangles[k].vertexIndices[corner] = triangles[k].vertex[corner];
          frame->triangles[k].texCoordIndices[corner] = triangles[k].texCoord[corner];
        }
      }
    }
    target->frames.push_back(frame);
  }
  target->currentFrame = 0;
}

void CMD2Reader::ParseAnimations(CModel* target)
{
  std::string previousStem;
  int pendingFirstFrame = 0;
  for (int i = 0; i < header.frameCount; ++i)
  {
    const FrameName name = SplitFrameName(frames[i].name);
    // A new stem closes the running animation at frame i, end exclusive: frames "run1", "run2",
    // "jump1" give run over frames 0 to 2 and jump over 2 to 3. Frames with an empty stem open
    // none and belong to no animation.
    if (name.stem != previousStem)
    {
      if (!previousStem.empty())
        target->animations.push_back(MakeAnimation(previousStem, pendingFirstFrame, i));
      // Frames count from 1 within a stem, so number 1 marks the stem's first frame.
      pendingFirstFrame = name.number + i - 1;
    }
    previousStem = name.stem;
  }
  // The last stem runs to the frame count.
  if (!previousStem.empty())
    target->animations.push_back(MakeAnimation(previousStem, pendingFirstFrame, header.frameCount));
}

void CMD2Reader::ComputeNormals(CModel* target)
{
  // Triangles are stored only on frame 0, so every frame's normals use that one set.
  const std::vector<ModelTriangle>& baseTriangles = target->frames[0]->triangles;
  for (ModelFrame* frame : target->frames)
    ComputeFrameNormals(baseTriangles, *frame);
}

std::int32_t CMD2Reader::UsedTexCoordCount() const
{
  // 0 for an untextured model, so the bounds check, the reading and the frame building all skip
  // texture coordinates together.
  return bUntextured ? 0 : header.texCoordCount;
}

void CMD2Reader::Cleanup()
{
  fileBytes = nullptr;
  fileSize = 0;
  // Swapping with empty vectors releases their storage as well as their contents, leaving the
  // reader ready for another file.
  std::vector<MD2Triangle>().swap(triangles);
  std::vector<MD2Frame>().swap(frames);
  std::vector<MD2TexCoord>().swap(texCoords);
  std::vector<MD2Skin>().swap(skins);
}
