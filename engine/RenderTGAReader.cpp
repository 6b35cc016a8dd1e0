/*
 * Reads true-colour TGA images from a file or a memory block into a TextureData record, going
 * through a TgaSource that hides where the bytes come from. ReadTga matches the first twelve bytes
 * against one of two templates and passes control to the uncompressed or the run-length reader.
 * Both readers then parse the same six size bytes through TakeImageSize, which allocates the pixel
 * buffer, and fill it pixel by pixel, swapping each pixel to red-first order. Any short read or
 * refused size returns false at once and leaves the record holding whatever it had reached.
 */
#include "RenderTGAReader.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "Assert.h"
#include "Console.h"

namespace
{
const char* const textureFolder = "Resources/Textures/";
const std::size_t templateSize = 12;
const unsigned char uncompressedTemplate[templateSize] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
const unsigned char rleTemplate[templateSize] = {0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0};
// Width, height, bits per pixel and the image descriptor.
const std::size_t imageSizeBytes = 6;

// Where the bytes of one image come from: an open file or a block in memory.
class TgaSource
{
public:
  explicit TgaSource(std::FILE* file) : file(file) { VORN_ASSERT(file != nullptr, "a TGA read given no file"); }
  TgaSource(const unsigned char* bytes, std::size_t size) : bytes(bytes), size(size) {}

  // True only when all count bytes arrived.
  bool Read(unsigned char* out, std::size_t count)
  {
    // In file mode the memory fields are never used; fread reports how many bytes it got, so a
    // short file fails the comparison.
    if (file)
      return std::fread(out, 1, count, file) == count;
    // Written as a subtraction so it cannot overflow: position never exceeds size.
    if (count > size - position)
    {
      // Exhausts the block, so every later read fails too.
      position = size;
      return false;
    }
    if (count > 0)
      std::memcpy(out, bytes + position, count);
    position += count;
    return true;
  }

private:
  std::FILE* file = nullptr;
  const unsigned char* bytes = nullptr;
  std::size_t size = 0;
  std::size_t position = 0;
};

std::uint32_t BytesPerPixel(const TextureData& texture)
{
  return texture.bitsPerPixel / 8;
}

// In 64 bits: 65535 × 65535 pixels of 4 bytes do not fit in 32.
std::uint64_t ImageBytes(const TextureData& texture)
{
  // Widened before multiplying, so the product is taken in 64 bits.
  return static_cast<std::uint64_t>(BytesPerPixel(texture)) * texture.width * texture.height;
}

// Stores the size and depth in the record and allocates its pixel buffer; false for an image the
// reader does not take.
bool TakeImageSize(TextureData* texture, const unsigned char sizeBytes[imageSizeBytes])
{
  // Little-endian 16-bit fields: bytes 0x20, 0x01 give 32 + 256 = 288.
  texture->width = sizeBytes[1] * 256u + sizeBytes[0];
  texture->height = sizeBytes[3] * 256u + sizeBytes[2];
  texture->bitsPerPixel = sizeBytes[4];
  if (texture->width == 0 || texture->height == 0 || (texture->bitsPerPixel != 24 && texture->bitsPerPixel != 32))
    return false;
  texture->glFormat = texture->bitsPerPixel == 24 ? GL_RGB : GL_RGBA;
  // 4096 × 4096 at 32 bits is exactly the limit and still passes; one more row fails.
  if (ImageBytes(*texture) > maxTgaPixelBytes)
    return false;
  // Frees the buffer of a record read before, so reusing a record does not leak; free of null does
  // nothing.
  std::free(texture->pixels);
  texture->pixels = static_cast<unsigned char*>(std::malloc(ImageBytes(*texture)));
  return texture->pixels != nullptr;
}

// Files store blue, green, red (alpha); GL wants red first.
void ToRgb(unsigned char* pixel)
{
  std::swap(pixel[0], pixel[2]);
}

bool ReadUncompressed(TextureData* texture, const std::string& path, TgaSource& source)
{
  VORN_ASSERT(texture != nullptr, "a TGA read given no texture record");
  unsigned char sizeBytes[imageSizeBytes];
  if (!source.Read(sizeBytes, imageSizeBytes))
    return false;
  PrintLine(("Loading Uncompressed TGA " + path).c_str());
  if (!TakeImageSize(texture, sizeBytes))
    return false;
  const std::size_t imageBytes = ImageBytes(*texture);
  if (!source.Read(texture->pixels, imageBytes))
    return false;
  // Steps a whole pixel at a time; imageBytes is always a multiple of the pixel size.
  for (std::size_t at = 0; at < imageBytes; at += BytesPerPixel(*texture))
    ToRgb(texture->pixels + at);
  PrintLine("Loading done");
  return true;
}

// A packet that would run past the last pixel is cut there, so nothing is written beyond the image.
bool DecodeRlePackets(TextureData* texture, TgaSource& source)
{
  const std::uint32_t bytesPerPixel = BytesPerPixel(*texture);
  // Counts pixels rather than bytes, since packets count pixels.
  const std::uint64_t pixelCount = static_cast<std::uint64_t>(texture->width) * texture->height;
  unsigned char* next = texture->pixels;
  std::uint64_t currentPixel = 0;
  unsigned char value[4];
  while (currentPixel < pixelCount)
  {
    unsigned char header;
    if (!source.Read(&header, 1))
      return false;
    // The header's top bit marks a run: one pixel value repeated. Otherwise a raw packet of
    // separate pixel values follows.
    const bool bRun = header >= 128;
    // Header 130 gives a run of 3 pixels and header 5 six raw pixels; with only 2 pixels left,
    // either is cut to 2.
    const std::uint64_t length = std::min<std::uint64_t>(bRun ? header - 127 : header + 1, pixelCount - currentPixel);
    // A run reads its single value once, before the copy loop repeats it.
    if (bRun && !source.Read(value, bytesPerPixel))
      return false;
    for (std::uint64_t k = 0; k < length; ++k)
    {
      // A raw packet reads a fresh value for every pixel it writes.
      if (!bRun && !source.Read(value, bytesPerPixel))
        return false;
      std::memcpy(next, value, bytesPerPixel);
      ToRgb(next);
      next += bytesPerPixel;
    }
    currentPixel += length;
  }
  return true;
}

bool ReadRle(TextureData* texture, const std::string& path, TgaSource& source)
{
  VORN_ASSERT(texture != nullptr, "a TGA read given no texture record");
  PrintLine(("Loading Compressed TGA " + path).c_str());
  unsigned char sizeBytes[imageSizeBytes];
  if (!source.Read(sizeBytes, imageSizeBytes) || !TakeImageSize(texture, sizeBytes))
    return false;
  return DecodeRlePackets(texture, source);
}

bool ReadTga(TextureData* texture, const std::string& path, TgaSource& source)
{
  unsigned char header[templateSize];
  if (!source.Read(header, templateSize))
    return false;
  // Only an exact match of all twelve bytes is accepted; any other header is refused without
  // reading further.
  if (std::memcmp(header, uncompressedTemplate, templateSize) == 0)
    return ReadUncompressed(texture, path, source);
  if (std::memcmp(header, rleTemplate, templateSize) == 0)
    return ReadRle(texture, path, source);
  return false;
}
} // namespace

TextureData::~TextureData()
{
  std::free(pixels);
}

bool ReadTgaFile(TextureData* texture, const std::string& name)
{
  // The name is relative to the texture folder; path also serves the console line.
  const std::string path = textureFolder + name;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file)
  {
    PrintLine("aaaaaaaaaaaaaaa");
    return false;
  }
  // A compressed image asks for a few bytes per packet: a larger buffer than stdio's own.
  std::setvbuf(file, nullptr, _IOFBF, 65536);
  TgaSource source(file);
  // The file is closed whether or not the read succeeded.
  const bool bRead = ReadTga(texture, path, source);
  std::fclose(file);
  return bRead;
}

bool ReadTgaFromMemory(TextureData* texture, const std::string& path, const unsigned char* bytes, std::size_t size)
{
  // A null block is allowed only with size 0, which then fails at the first read.
  VORN_ASSERT(bytes != nullptr || size == 0, "ReadTgaFromMemory given a size but no bytes");
  TgaSource source(bytes, size);
  return ReadTga(texture, path, source);
}

bool ReadTgaUncompressed(TextureData* texture, const std::string& path, std::FILE* file)
{
  TgaSource source(file);
  return ReadUncompressed(texture, path, source);
}

bool ReadTgaRle(TextureData* texture, const std::string& path, std::FILE* file)
{
  TgaSource source(file);
  return ReadRle(texture, path, source);
}
