/*
 * Writes eighteen small TGA files into a scoped work directory, has a render task load them, and
 * checks its printed log, the GL texture names it takes, each texture's filter and wrap and the
 * uploaded pixels. Every expected value is derived from the file's index in textureFiles: its
 * pixels, its depth, whether it is run-length and its log lines. Load brackets LoadTextures
 * between two probe calls to glGenTextures, so the gap between the probes counts the names taken
 * in between. SetUp needs an empty working directory, because it asserts that both directories are
 * newly created before it writes the files.
 */
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "support/GLWindow.h"
#include "RenderTask.h"
#include "TestSupport.h"
#include "engine/TGABuilder.h"

// The render task's textures read from files the test writes and uploaded into a real GL context
// under Xvfb, then read back from GL.
namespace
{
using Bytes = std::vector<unsigned char>;

// Each set names a filter and wrap combination, which Expected turns into GL values.
enum class Set
{
  RepeatLinear,
  Linear,
  ClampNearest
};

// The index of an entry in textureFiles is the file number that every helper below takes.
struct TextureFile
{
  const char* name;
  Set set;
  // Place in the upload order: the texture names are generated in it.
  int uploadRank;
};

// In the order the files are read.
const TextureFile textureFiles[] = {
    {"floor1.tga", Set::RepeatLinear, 0},
    {"wall1.tga", Set::RepeatLinear, 1},
    {"flak.tga", Set::RepeatLinear, 2},
    {"water.tga", Set::RepeatLinear, 3},
    {"hobgoblin.tga", Set::RepeatLinear, 5},
    {"particle.tga", Set::Linear, 6},
    {"turret.tga", Set::Linear, 7},
    {"font.tga", Set::RepeatLinear, 4},
    {"skybox_west.tga", Set::ClampNearest, 12},
    {"skybox_south.tga", Set::ClampNearest, 13},
    {"skybox_east.tga", Set::ClampNearest, 14},
    {"skybox_north.tga", Set::ClampNearest, 15},
    {"skybox_up.tga", Set::ClampNearest, 16},
    {"skybox_down.tga", Set::ClampNearest, 17},
    {"water0.tga", Set::RepeatLinear, 8},
    {"water1.tga", Set::RepeatLinear, 9},
    {"water2.tga", Set::RepeatLinear, 10},
    {"water3.tga", Set::RepeatLinear, 11},
};
// Counts the entries, eighteen, so the loops follow the table if it grows.
const int textureCount = sizeof(textureFiles) / sizeof(textureFiles[0]);

// Same order as textureFiles, so records[file] pairs with textureFiles[file]; the font, for
// example, is read eighth but has rank 4.
std::vector<TextureData*> RecordsInReadOrder(CRenderTask& task)
{
  return {&task.floorTexture,      &task.wallTexture,       &task.flakTexture,       &task.waterTexture,
          &task.enemyTexture,      &task.particleTexture,   &task.turretTexture,     &task.fontTexture,
          &task.skyboxTextures[0], &task.skyboxTextures[1], &task.skyboxTextures[2], &task.skyboxTextures[3],
          &task.skyboxTextures[4], &task.skyboxTextures[5], &task.waterTextures[0],  &task.waterTextures[1],
          &task.waterTextures[2],  &task.waterTextures[3]};
}

// 3 × 2 pixels: a 24-bit row of 9 bytes is not a multiple of four, as GL's default row alignment wants.
const int imageWidth = 3;
const int imageHeight = 2;

// Pixel k of file f, as red, green, blue (alpha); every file and every pixel differs.
Bytes RgbPixel(int file, int k, int bytesPerPixel)
{
  // File 2, pixel 5 gives red 25, green 105, blue 248, and alpha 45 when four bytes are asked for;
  // the largest file and pixel, 17 and 5, still fit in a byte (175 and 233).
  Bytes pixel = {static_cast<unsigned char>(10 * file + k), static_cast<unsigned char>(100 + k),
                 static_cast<unsigned char>(250 - file)};
  if (bytesPerPixel == 4)
    pixel.push_back(static_cast<unsigned char>(40 + k));
  return pixel;
}

// Every third file run-length, every other one 32-bit, so each set meets both depths and both types.
bool IsRunLength(int file)
{
  // Files 1, 4, 7, 10, 13 and 16 are run-length; file 7, the font, is also 32-bit because it is
  // odd.
  return file % 3 == 1;
}

int BytesPerPixel(int file)
{
  return file % 2 == 0 ? 3 : 4;
}

Bytes ExpectedPixels(int file)
{
  // The pixels in red, green, blue (alpha) order, one after another, which is the layout GL
  // returns.
  Bytes pixels;
  for (int k = 0; k < imageWidth * imageHeight; ++k)
  {
    const Bytes pixel = RgbPixel(file, k, BytesPerPixel(file));
    pixels.insert(pixels.end(), pixel.begin(), pixel.end());
  }
  return pixels;
}

Bytes TgaFileFor(int file)
{
  const int bytesPerPixel = BytesPerPixel(file);
  Bytes data;
  // All six pixels in one packet of stored pixels.
  if (IsRunLength(file))
    data.push_back(imageWidth * imageHeight - 1);
  for (int k = 0; k < imageWidth * imageHeight; ++k)
  {
    Bytes pixel = RgbPixel(file, k, bytesPerPixel);
    // TGA stores blue before red; swapping turns RGB into BGR and leaves any alpha at index 3.
    std::swap(pixel[0], pixel[2]);
    data.insert(data.end(), pixel.begin(), pixel.end());
  }
  // Bits per pixel are 24 or 32, following the file's depth.
  return Tga::File(IsRunLength(file) ? Tga::runLength : Tga::uncompressed, imageWidth, imageHeight, bytesPerPixel * 8,
                   data);
}

std::string LoadingLines(int file)
{
  const std::string path = std::string("Resources/Textures/") + textureFiles[file].name;
  // A run-length file logs only its opening line, and an uncompressed file adds a closing line,
  // matching what the task prints.
  if (IsRunLength(file))
    return "Loading Compressed TGA " + path + "\n";
  return "Loading Uncompressed TGA " + path + "\nLoading done\n";
}

struct Parameters
{
  GLint minFilter;
  GLint magFilter;
  GLint wrapS;
  GLint wrapT;
};

Parameters Expected(Set set)
{
  switch (set)
  {
  case Set::RepeatLinear:
  case Set::Linear:
    // The linear set leaves the wrap modes at GL's default, which is repeat.
    return {GL_LINEAR, GL_LINEAR, GL_REPEAT, GL_REPEAT};
  case Set::ClampNearest:
    // ClampNearest breaks out of the switch to the return below.
    break;
  }
  return {GL_NEAREST, GL_NEAREST, GL_CLAMP, GL_CLAMP};
}

Parameters ReadParameters()
{
  // Zeroed first, so a query GL rejects leaves 0.
  Parameters p{};
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &p.minFilter);
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &p.magFilter);
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &p.wrapS);
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &p.wrapT);
  return p;
}

// The next texture name GL hands out; with Mesa names come in rising order.
GLuint NextTextureName()
{
  // Load calls this before and after loading; each call uses up one name.
  GLuint name = 0;
  glGenTextures(1, &name);
  return name;
}

class TextureLoadTest : public GLWindowSuite<>
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(window->IsOpen()) << "no GL window: " << window->Error();
    // Both asserts stop the test if a directory already exists, so a leftover file can't be read.
    ASSERT_EQ(mkdir("Resources", 0755), 0);
    ASSERT_EQ(mkdir("Resources/Textures", 0755), 0);
    WriteAllTextures();
  }

  static void WriteAllTextures()
  {
    for (int file = 0; file < textureCount; ++file)
      WriteTexture(file, Tga::AsString(TgaFileFor(file)));
  }

  static void WriteTexture(int file, const std::string& contents)
  {
    WriteWholeFile(std::string("Resources/Textures/") + textureFiles[file].name, contents);
  }

  static void RemoveTexture(int file)
  {
    ASSERT_EQ(std::remove((std::string("Resources/Textures/") + textureFiles[file].name).c_str()), 0);
  }

  struct LoadOutcome
  {
    bool bLoaded;
    std::string output;
    // The name the first upload would get, and how many names GL handed out.
    GLuint firstName;
    GLuint namesGenerated;
  };

  // For example, a probe of 5 before, uploads taking 6 to 23 and a probe of 24 after give
  // firstName 6 and namesGenerated 18; with no uploads the second probe is 6 and the count is 0.
  static LoadOutcome Load(CRenderTask& target)
  {
    const GLuint before = NextTextureName();
    testing::internal::CaptureStdout();
    const bool bLoaded = target.LoadTextures();
    std::string output = testing::internal::GetCapturedStdout();
    return {bLoaded, output, before + 1, NextTextureName() - before - 1};
  }

  // Declared before task, so the work directory outlives the task on destruction.
  ScopedWorkDir dir;
  CRenderTask task;
};

TEST_F(TextureLoadTest, AllEighteenAreReadInOrderAndUploadedInTheirOwnOrder)
{
  const LoadOutcome outcome = Load(task);
  ASSERT_TRUE(outcome.bLoaded);
  std::string expectedOutput;
  for (int file = 0; file < textureCount; ++file)
    expectedOutput += LoadingLines(file);
  EXPECT_EQ(outcome.output, expectedOutput);
  EXPECT_EQ(outcome.namesGenerated, 18u);
  const std::vector<TextureData*> records = RecordsInReadOrder(task);
  for (int file = 0; file < textureCount; ++file)
  {
    SCOPED_TRACE(textureFiles[file].name);
    // Names follow the upload rank, not the read order: the font gets firstName + 4.
    EXPECT_EQ(records[file]->glTexture, outcome.firstName + textureFiles[file].uploadRank);
  }
}

TEST_F(TextureLoadTest, EachTextureHoldsItsPixelsWithItsSetsFilterAndWrap)
{
  ASSERT_TRUE(Load(task).bLoaded);
  GLint alignment = 0;
  glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
  EXPECT_EQ(alignment, 4) << "the upload should leave GL's row alignment as it found it";
  // Rows of 9 or 18 bytes come back packed, matching ExpectedPixels, and not padded to four.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  const std::vector<TextureData*> records = RecordsInReadOrder(task);
  for (int file = 0; file < textureCount; ++file)
  {
    SCOPED_TRACE(textureFiles[file].name);
    const TextureData& record = *records[file];
    ASSERT_NE(record.glTexture, 0u);
    glBindTexture(GL_TEXTURE_2D, record.glTexture);
    const Parameters actual = ReadParameters();
    const Parameters expected = Expected(textureFiles[file].set);
    EXPECT_EQ(actual.minFilter, expected.minFilter);
    EXPECT_EQ(actual.magFilter, expected.magFilter);
    EXPECT_EQ(actual.wrapS, expected.wrapS);
    EXPECT_EQ(actual.wrapT, expected.wrapT);

    GLint width = 0;
    GLint height = 0;
    GLint internalFormat = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &internalFormat);
    EXPECT_EQ(width, imageWidth);
    EXPECT_EQ(height, imageHeight);
    // Three-byte files must upload as RGB and four-byte files as RGBA, both as the record's format
    // and as GL's internal format.
    const GLenum format = BytesPerPixel(file) == 3 ? GL_RGB : GL_RGBA;
    EXPECT_EQ(record.glFormat, format);
    EXPECT_EQ(internalFormat, static_cast<GLint>(format));

    const Bytes expectedPixels = ExpectedPixels(file);
    Bytes texels(expectedPixels.size());
    glGetTexImage(GL_TEXTURE_2D, 0, format, GL_UNSIGNED_BYTE, texels.data());
    EXPECT_EQ(texels, expectedPixels);
    // The record keeps its pixels after the upload.
    EXPECT_EQ(Bytes(record.pixels, record.pixels + expectedPixels.size()), expectedPixels);
  }
  glBindTexture(GL_TEXTURE_2D, 0);
}

TEST_F(TextureLoadTest, FirstFileThatFailsStopsTheLoadingBeforeAnyUpload)
{
  struct Case
  {
    const char* name;
    int file;
    bool bMissing;
    std::string failureOutput;
  };
  const Case cases[] = {
      {"the first file missing", 0, true, "aaaaaaaaaaaaaaa\n"},
      {"water.tga missing, which no pass binds", 3, true, "aaaaaaaaaaaaaaa\n"},
      {"the font truncated", 7, false, "Loading Compressed TGA Resources/Textures/font.tga\n"},
      {"the last file missing", 17, true, "aaaaaaaaaaaaaaa\n"},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    // Rewrites every file, because the previous case removed or cut one of them.
    WriteAllTextures();
    if (c.bMissing)
      RemoveTexture(c.file);
    else
      WriteTexture(c.file, Tga::AsString(TgaFileFor(c.file)).substr(0, 30));
    // A fresh task, so its records start at zero and show only what this load did.
    CRenderTask failing;
    const LoadOutcome outcome = Load(failing);
    EXPECT_FALSE(outcome.bLoaded);
    std::string expectedOutput;
    // Each file before the failing one logs normally.
    for (int file = 0; file < c.file; ++file)
      expectedOutput += LoadingLines(file);
    EXPECT_EQ(outcome.output, expectedOutput + c.failureOutput + "error loading texture\n");
    // No names are generated, so a failure anywhere, even at the last file, happens before any
    // upload.
    EXPECT_EQ(outcome.namesGenerated, 0u);
    const std::vector<TextureData*> records = RecordsInReadOrder(failing);
    for (const TextureData* record : records)
      EXPECT_EQ(record->glTexture, 0u);
    // A width of 0 shows that the files after the failing one were never read.
    for (int file = c.file + 1; file < textureCount; ++file)
      EXPECT_EQ(records[file]->width, 0u) << textureFiles[file].name << " read after the failure";
  }
}
} // namespace
