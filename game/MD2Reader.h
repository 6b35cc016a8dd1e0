#ifndef VORN_MD2READER_H
#define VORN_MD2READER_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Vector.h"

class CModel;

// The seventeen little-endian int32 at the start of an MD2 file, in file order.
struct MD2Header
{
  std::int32_t magic;
  std::int32_t version;
  std::int32_t skinWidth;
  std::int32_t skinHeight;
  std::int32_t frameSize;
  std::int32_t skinCount;
  std::int32_t vertexCount;
  std::int32_t texCoordCount;
  std::int32_t triangleCount;
  std::int32_t glCommandCount;
  std::int32_t frameCount;
  std::int32_t skinOffset;
  std::int32_t texCoordOffset;
  std::int32_t triangleOffset;
  std::int32_t frameOffset;
  std::int32_t glCommandOffset;
  std::int32_t endOffset;
};

struct MD2Skin
{
  char name[64];
};

struct MD2TexCoord
{
  std::int16_t s;
  std::int16_t t;
};

struct MD2Triangle
{
  std::int16_t vertex[3];
  std::int16_t texCoord[3];
};

struct MD2Frame
{
  std::string name;
  // Decoded positions in model units, y already negated.
  std::vector<Vec3> vertices;
};

// Reads MD2 model files (version 8) into a CModel: the vertices of every frame, the texture
// coordinates and triangles once, animations named after the frame names, and vertex normals.
// A file is checked in full before anything is built, so a file that is refused leaves the
// target as it was.
class CMD2Reader
{
public:
  static const int headerSize = 68;
  static const int skinSize = 64;
  static const int texCoordSize = 4;
  static const int triangleSize = 12;
  static const int frameHeaderSize = 40;
  static const int frameVertexSize = 4;
  // Largest frame record the reader accepts.
  static const int frameBufferSize = 8320;

  CMD2Reader();

  // Reads "Resources/Models/" + fileName into the target. False, with one console line saying
  // why, when the file cannot be opened or is refused.
  bool Read(CModel* target, const char* fileName);
  // Reads the bytes of a whole MD2 file into the target, as Read does for a file. The target must
  // have no frames; the frame records it receives are the caller's to keep and free.
  bool ReadFromMemory(CModel* target, const unsigned char* bytes, std::size_t size);

private:
  bool ReadHeader();
  // Checks every count, offset and size of the header against the file; prints what is wrong.
  bool CheckLayout();
  bool ReadData();
  // Decodes one frame record; false when a position is not a finite number.
  bool ReadFrame(const unsigned char* record, MD2Frame& frame);
  // The record at index of a section that CheckLayout has found inside the file.
  const unsigned char* Record(std::int64_t offset, std::int64_t index, std::int64_t recordSize) const;
  // The header's count, or 0 when the file's texture coordinates are left out.
  std::int32_t UsedTexCoordCount() const;
  void BuildFrames(CModel* target);
  void ParseAnimations(CModel* target);
  void ComputeNormals(CModel* target);
  void Cleanup();

  MD2Header header;
  std::vector<MD2Skin> skins;
  std::vector<MD2TexCoord> texCoords;
  std::vector<MD2Triangle> triangles;
  std::vector<MD2Frame> frames;
  // The last file has texture coordinates but no skin size to scale them by, so it loads without them.
  bool bUntextured;

  // The file being read, held only during one read.
  const unsigned char* fileBytes;
  std::size_t fileSize;
};

#endif
