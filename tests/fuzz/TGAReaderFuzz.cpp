/*
 * Reads each fuzz input as an in-memory TGA into a new texture.
 */
#include <cstddef>
#include <cstdint>

#include "RenderTGAReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  TextureData texture;
  ReadTgaFromMemory(&texture, "fuzz.tga", data, size);
  return 0;
}
