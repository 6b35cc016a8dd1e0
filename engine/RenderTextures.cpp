/*
 * Reads the renderer's eighteen TGA images and uploads each as a 2D OpenGL texture with its own
 * set of sampling parameters. LoadTextures reads every file first and stops at the first failure,
 * so a missing file means no texture is created. Each slot ties a file name to the TextureData
 * record that ReadTgaFile fills and Upload gives a GL name. It also ties that file to one of three
 * static parameter tables, which MakeSet sizes at compile time.
 */
#include <cstddef>
#include <iterator>

#include "Console.h"
#include "RenderTask.h"

namespace
{
// One glTexParameteri name and value pair.
struct TextureParameter
{
  GLenum name;
  GLint value;
};

// Points into one of the static tables below; it does not own them.
struct ParameterSet
{
  const TextureParameter* parameters;
  std::size_t count;
};

// The count comes from the array type, so it cannot drift from the table.
template <std::size_t N>
constexpr ParameterSet MakeSet(const TextureParameter (&parameters)[N])
{
  return {parameters, N};
}

const TextureParameter repeatLinearParameters[] = {{GL_TEXTURE_WRAP_S, GL_REPEAT},
                                                   {GL_TEXTURE_WRAP_T, GL_REPEAT},
                                                   {GL_TEXTURE_MAG_FILTER, GL_LINEAR},
                                                   {GL_TEXTURE_MIN_FILTER, GL_LINEAR}};
// The wrap modes keep GL's defaults.
const TextureParameter linearParameters[] = {{GL_TEXTURE_MAG_FILTER, GL_LINEAR}, {GL_TEXTURE_MIN_FILTER, GL_LINEAR}};
// Nearest filtering and clamped edges; the six skybox faces use this set.
const TextureParameter clampNearestParameters[] = {{GL_TEXTURE_MAG_FILTER, GL_NEAREST},
                                                   {GL_TEXTURE_MIN_FILTER, GL_NEAREST},
                                                   {GL_TEXTURE_WRAP_S, GL_CLAMP},
                                                   {GL_TEXTURE_WRAP_T, GL_CLAMP}};

const ParameterSet repeatLinear = MakeSet(repeatLinearParameters);
const ParameterSet linear = MakeSet(linearParameters);
const ParameterSet clampNearest = MakeSet(clampNearestParameters);

// A file to read, the record it fills and the parameters it is uploaded with.
struct TextureSlot
{
  const char* fileName;
  TextureData* record;
  ParameterSet set;
};

// No mipmaps: none of the sets has a minification filter that needs them.
void Upload(const TextureSlot& slot)
{
  // glFormat serves as both the internal and the source format. The pixels are read as unsigned
  // bytes, width by height.
  TextureData& texture = *slot.record;
  glGenTextures(1, &texture.glTexture);
  glBindTexture(GL_TEXTURE_2D, texture.glTexture);
  for (std::size_t k = 0; k < slot.set.count; ++k)
    glTexParameteri(GL_TEXTURE_2D, slot.set.parameters[k].name, slot.set.parameters[k].value);
  glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(texture.glFormat), static_cast<GLsizei>(texture.width),
               static_cast<GLsizei>(texture.height), 0, texture.glFormat, GL_UNSIGNED_BYTE, texture.pixels);
}
} // namespace

bool CRenderTask::LoadTextures()
{
  // Skybox indices 0 to 5 run west, south, east, north, up, down.
  const TextureSlot slots[] = {{"floor1.tga", &floorTexture, repeatLinear},
                               {"wall1.tga", &wallTexture, repeatLinear},
                               {"flak.tga", &flakTexture, repeatLinear},
                               {"water.tga", &waterTexture, repeatLinear},
                               {"hobgoblin.tga", &enemyTexture, repeatLinear},
                               {"particle.tga", &particleTexture, linear},
                               {"turret.tga", &turretTexture, linear},
                               {"font.tga", &fontTexture, repeatLinear},
                               {"skybox_west.tga", &skyboxTextures[0], clampNearest},
                               {"skybox_south.tga", &skyboxTextures[1], clampNearest},
                               {"skybox_east.tga", &skyboxTextures[2], clampNearest},
                               {"skybox_north.tga", &skyboxTextures[3], clampNearest},
                               {"skybox_up.tga", &skyboxTextures[4], clampNearest},
                               {"skybox_down.tga", &skyboxTextures[5], clampNearest},
                               {"water0.tga", &waterTextures[0], repeatLinear},
                               {"water1.tga", &waterTextures[1], repeatLinear},
                               {"water2.tga", &waterTextures[2], repeatLinear},
                               {"water3.tga", &waterTextures[3], repeatLinear}};
  for (const TextureSlot& slot : slots)
  {
    // Returns at the first failure: records read before it stay filled, and none are uploaded.
    if (!ReadTgaFile(slot.record, slot.fileName))
    {
      PrintLine("error loading texture");
      return false;
    }
  }

  // Indices into slots: the textures are named in another order than they are read.
  const int uploadOrder[] = {0, 1, 2, 3, 7, 4, 5, 6, 14, 15, 16, 17, 8, 9, 10, 11, 12, 13};
  // Only checks the count; a repeated index would still compile.
  static_assert(std::size(uploadOrder) == std::size(slots), "every texture read is uploaded once");
  // Rows of a 24-bit image are packed; GL would read them as padded to four bytes, past the buffer.
  GLint savedAlignment = 4;
  // Saved so the caller's unpack alignment is restored after the uploads.
  glGetIntegerv(GL_UNPACK_ALIGNMENT, &savedAlignment);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // Position 4 uploads slot 7 (the font) before slots 4 to 6.
  for (int index : uploadOrder)
    Upload(slots[index]);
  glPixelStorei(GL_UNPACK_ALIGNMENT, savedAlignment);
  return true;
}
