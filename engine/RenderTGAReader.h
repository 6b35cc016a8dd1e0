#ifndef VORN_RENDERTGAREADER_H
#define VORN_RENDERTGAREADER_H

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include <GL/glew.h>

// One texture image: its pixel bytes, red, green, blue (and alpha), rows in the order of the file,
// and the GL name it was uploaded under. The record owns its pixel buffer.
struct TextureData
{
  TextureData() = default;
  ~TextureData();
  TextureData(const TextureData&) = delete;
  TextureData& operator=(const TextureData&) = delete;

  // From malloc; null until a read allocates it.
  unsigned char* pixels = nullptr;
  std::uint32_t bitsPerPixel = 0;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  // 0 until the texture is uploaded.
  GLuint glTexture = 0;
  // GL_RGB for 24 bits, GL_RGBA for 32.
  GLenum glFormat = 0;
};

// The reader refuses images whose pixel data would be larger than this; the game's own are far smaller.
const std::uint64_t maxTgaPixelBytes = 64ull * 1024 * 1024;

// Reads "Resources/Textures/" + name, uncompressed or run-length true colour of 24 or 32 bits, into
// the record. True when the whole image was read; a failed read leaves the record as far as it got.
bool ReadTgaFile(TextureData* texture, const std::string& name);
// Reads a whole TGA file held in memory, as ReadTgaFile reads a file; path serves the console line.
bool ReadTgaFromMemory(TextureData* texture, const std::string& path, const unsigned char* bytes, std::size_t size);
// The readers of the two image types, with the file standing just past its first twelve bytes.
// Neither closes the file; path serves the console line.
bool ReadTgaUncompressed(TextureData* texture, const std::string& path, std::FILE* file);
bool ReadTgaRle(TextureData* texture, const std::string& path, std::FILE* file);

#endif
