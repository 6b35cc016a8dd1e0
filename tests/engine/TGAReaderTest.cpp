/*
 * Feeds TGA bytes made by the Tga builder to the reader in three ways: ReadTgaFromMemory,
 * ReadTgaFile from Resources/Textures, and the two per-type readers on an open FILE. Each read
 * runs with stdout captured, because the loading lines it prints, and the ones it leaves out, show
 * how far the read got. The tests pin the swap of stored blue-green-red to red-green-blue, the
 * run-length packet layout, the check of the first twelve header bytes, the size and depth limits,
 * and truncated input. They also check that file and memory reads agree across the file buffer's
 * edges.
 */
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "RenderTGAReader.h"
#include "TestSupport.h"
#include "engine/TGABuilder.h"

namespace
{
using Bytes = std::vector<unsigned char>;

const char* const path = "Resources/Textures/test.tga";
const std::string uncompressedLine = std::string("Loading Uncompressed TGA ") + path + "\n";
const std::string compressedLine = std::string("Loading Compressed TGA ") + path + "\n";

struct ReadOutcome
{
  bool bRead;
  std::string output;
};

ReadOutcome ReadBytes(TextureData& texture, const Bytes& bytes)
{
  testing::internal::CaptureStdout();
  // The path only appears in the loading line; the bytes come from memory.
  const bool bRead = ReadTgaFromMemory(&texture, path, bytes.data(), bytes.size());
  return {bRead, testing::internal::GetCapturedStdout()};
}

Bytes PixelBytes(const TextureData& texture)
{
  // Bytes per pixel times width times height: what a successful read must have filled.
  const std::size_t size = static_cast<std::size_t>(texture.bitsPerPixel / 8) * texture.width * texture.height;
  return Bytes(texture.pixels, texture.pixels + size);
}

Bytes Repeated(const Bytes& pixel, int times)
{
  Bytes bytes;
  for (int k = 0; k < times; ++k)
    bytes.insert(bytes.end(), pixel.begin(), pixel.end());
  return bytes;
}

TEST(TGAReaderTest, Uncompressed24BitPixelsComeOutRedFirst)
{
  TextureData texture;
  const ReadOutcome outcome = ReadBytes(texture, Tga::File(Tga::uncompressed, 2, 1, 24, {1, 2, 3, 4, 5, 6}));
  ASSERT_TRUE(outcome.bRead);
  EXPECT_EQ(outcome.output, uncompressedLine + "Loading done\n");
  EXPECT_EQ(texture.width, 2u);
  EXPECT_EQ(texture.height, 1u);
  EXPECT_EQ(texture.bitsPerPixel, 24u);
  EXPECT_EQ(texture.glFormat, static_cast<GLenum>(GL_RGB));
  EXPECT_EQ(texture.glTexture, 0u);
  // Each stored pixel is blue, green, red, so 1,2,3 comes out as 3,2,1. Only the uncompressed read
  // prints "Loading done", and no GL texture is made.
  EXPECT_EQ(PixelBytes(texture), (Bytes{3, 2, 1, 6, 5, 4}));
}

TEST(TGAReaderTest, Uncompressed32BitKeepsAlphaLastAndRowsInFileOrder)
{
  // The descriptor says top-left origin with eight alpha bits; the reader does not look at it.
  Bytes file = Tga::File(Tga::uncompressed, 2, 2, 32, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16});
  file[Tga::descriptor] = 0x28;
  TextureData texture;
  const ReadOutcome outcome = ReadBytes(texture, file);
  ASSERT_TRUE(outcome.bRead);
  EXPECT_EQ(outcome.output, uncompressedLine + "Loading done\n");
  EXPECT_EQ(texture.bitsPerPixel, 32u);
  EXPECT_EQ(texture.glFormat, static_cast<GLenum>(GL_RGBA));
  // Alpha, the fourth stored byte, stays last (1,2,3,4 becomes 3,2,1,4), and the file's first row
  // stays first.
  EXPECT_EQ(PixelBytes(texture), (Bytes{3, 2, 1, 4, 7, 6, 5, 8, 11, 10, 9, 12, 15, 14, 13, 16}));
}

TEST(TGAReaderTest, RunLength32BitRunRepeatsOnePixel)
{
  TextureData texture;
  // Header 0x82 has the high bit set for a run and low bits 2, so the one stored pixel is repeated
  // 2 + 1 = 3 times.
  const ReadOutcome outcome = ReadBytes(texture, Tga::File(Tga::runLength, 3, 1, 32, {0x82, 0x10, 0x20, 0x30, 0x40}));
  ASSERT_TRUE(outcome.bRead);
  // A run-length read prints only its loading line, with no "Loading done".
  EXPECT_EQ(outcome.output, compressedLine);
  EXPECT_EQ(texture.glFormat, static_cast<GLenum>(GL_RGBA));
  EXPECT_EQ(PixelBytes(texture), Repeated({0x30, 0x20, 0x10, 0x40}, 3));
}

TEST(TGAReaderTest, RunLength24BitMixesStoredPixelsAndRuns)
{
  // Two stored pixels, then a run of three.
  TextureData texture;
  // 0x01 announces 1 + 1 = 2 stored pixels; 0x82 announces a run of three.
  const Bytes data = {0x01, 1, 2, 3, 4, 5, 6, 0x82, 7, 8, 9};
  const ReadOutcome outcome = ReadBytes(texture, Tga::File(Tga::runLength, 5, 1, 24, data));
  ASSERT_TRUE(outcome.bRead);
  EXPECT_EQ(outcome.output, compressedLine);
  EXPECT_EQ(texture.glFormat, static_cast<GLenum>(GL_RGB));
  EXPECT_EQ(PixelBytes(texture), (Bytes{3, 2, 1, 6, 5, 4, 9, 8, 7, 9, 8, 7, 9, 8, 7}));
}

TEST(TGAReaderTest, PacketHeaderGivesItsLength)
{
  struct Case
  {
    const char* name;
    unsigned char header;
    int pixels;
    bool bRun;
  };
  // The low seven bits plus one give the length, from 1 to 128. The high bit picks between a run
  // of one pixel and that many stored pixels.
  const Case cases[] = {{"80 one copy", 0x80, 1, true},
                        {"00 one stored pixel", 0x00, 1, false},
                        {"FF 128 copies", 0xff, 128, true},
                        {"7F 128 stored pixels", 0x7f, 128, false}};
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    Bytes data = {c.header};
    Bytes expected;
    // A run packet carries one pixel, a stored packet one pixel per count, and each stored pixel's
    // first byte differs so that their order is checked.
    for (int k = 0; k < (c.bRun ? 1 : c.pixels); ++k)
      data.insert(data.end(), {static_cast<unsigned char>(k), 0x55, 0xaa});
    for (int k = 0; k < c.pixels; ++k)
      expected.insert(expected.end(), {0xaa, 0x55, static_cast<unsigned char>(c.bRun ? 0 : k)});
    TextureData texture;
    ASSERT_TRUE(ReadBytes(texture, Tga::File(Tga::runLength, c.pixels, 1, 24, data)).bRead);
    EXPECT_EQ(PixelBytes(texture), expected);
  }
}

TEST(TGAReaderTest, RunLengthStopsAtThePacketThatFillsTheLastPixel)
{
  // A whole further packet follows; it is never read.
  TextureData texture;
  const Bytes data = {0x81, 1, 2, 3, 0x80, 7, 8, 9};
  ASSERT_TRUE(ReadBytes(texture, Tga::File(Tga::runLength, 2, 1, 24, data)).bRead);
  // 0x81 fills both pixels, so the 0x80 packet that would copy 7,8,9 is never read.
  EXPECT_EQ(PixelBytes(texture), (Bytes{3, 2, 1, 3, 2, 1}));
}

TEST(TGAReaderTest, PacketRunningPastTheLastPixelIsCutThere)
{
  // Run with ASan, a write past the three pixels of the buffer would fail these cases.
  struct Case
  {
    const char* name;
    Bytes data;
    Bytes expected;
  };
  // In the first case 0x81 fills two pixels, then a 128-run with one pixel left writes only that
  // pixel. In the second, 128 stored pixels are announced but only three follow, which is enough
  // because the image ends after three.
  const Case cases[] = {
      {"a run of 128 into one pixel left", {0x81, 1, 2, 3, 0xff, 4, 5, 6}, {3, 2, 1, 3, 2, 1, 6, 5, 4}},
      {"128 stored pixels, the file ending after the ones that fit",
       {0x7f, 1, 2, 3, 4, 5, 6, 7, 8, 9},
       {3, 2, 1, 6, 5, 4, 9, 8, 7}},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    TextureData texture;
    const ReadOutcome outcome = ReadBytes(texture, Tga::File(Tga::runLength, 3, 1, 24, c.data));
    ASSERT_TRUE(outcome.bRead);
    EXPECT_EQ(outcome.output, compressedLine);
    EXPECT_EQ(PixelBytes(texture), c.expected);
  }
}

TEST(TGAReaderTest, HeadersOtherThanTheTwoTemplatesAreRejectedSilently)
{
  struct Case
  {
    const char* name;
    int offset;
    unsigned char value;
    unsigned char type;
  };
  // Each case changes one byte within the first twelve, which makes the read fail before any
  // loading line. Offset 7 lies in the colour-map fields, and offset 11 is the high byte of the y
  // origin.
  const Case cases[] = {
      {"an image-ID field", Tga::idLength, 1, Tga::uncompressed},
      {"a colour map", Tga::colourMapType, 1, Tga::uncompressed},
      {"colour-mapped", Tga::imageType, 1, Tga::uncompressed},
      {"grey", Tga::imageType, 3, Tga::uncompressed},
      {"run-length colour-mapped", Tga::imageType, 9, Tga::runLength},
      {"run-length grey", Tga::imageType, 11, Tga::runLength},
      {"colour-map fields", Tga::colourMapFields + 4, 24, Tga::uncompressed},
      {"an x origin", Tga::xOrigin, 1, Tga::uncompressed},
      {"a y origin", Tga::yOrigin + 1, 1, Tga::runLength},
      {"a run-length image-ID field", Tga::idLength, 1, Tga::runLength},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    // A 1×1 24-bit image whose data also parses as a one-pixel stored packet, so only the changed
    // byte can make the read fail.
    Bytes file = Tga::File(c.type, 1, 1, 24, {0x00, 1, 2, 3});
    file[c.offset] = c.value;
    TextureData texture;
    const ReadOutcome outcome = ReadBytes(texture, file);
    EXPECT_FALSE(outcome.bRead);
    EXPECT_EQ(outcome.output, "");
    EXPECT_EQ(texture.pixels, nullptr);
  }
}

TEST(TGAReaderTest, ImagesTheReaderDoesNotTakeAreRejectedAfterTheLoadingLine)
{
  struct Case
  {
    const char* name;
    int width;
    int height;
    int bitsPerPixel;
  };
  // Refused: zero sizes, 16 and 8 bits, and pixel buffers over 64 MiB. 32768 × 32768 × 4 bytes is
  // 2^32, which wraps to 0 in 32 bits and must still be refused. 4096 × 4097 × 4 is one 16 KiB row
  // more than 4096 × 4096 × 4.
  const Case cases[] = {
      {"zero width", 0, 4, 24},
      {"zero height", 4, 0, 32},
      {"16 bits", 2, 2, 16},
      {"8 bits", 2, 2, 8},
      {"the largest header, 16 GiB of pixels", 65535, 65535, 32},
      {"4 GiB of pixels, 0 when counted in 32 bits", 32768, 32768, 32},
      {"one row more than 64 MiB", 4096, 4097, 32},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    const Bytes someData(64, 0x80);
    TextureData uncompressed;
    ReadOutcome outcome =
        ReadBytes(uncompressed, Tga::File(Tga::uncompressed, c.width, c.height, c.bitsPerPixel, someData));
    EXPECT_FALSE(outcome.bRead);
    EXPECT_EQ(outcome.output, uncompressedLine);
    EXPECT_EQ(uncompressed.pixels, nullptr);
    // The uncompressed reader has already stored the header's size and depth when it refuses.
    EXPECT_EQ(uncompressed.width, static_cast<std::uint32_t>(c.width));
    EXPECT_EQ(uncompressed.height, static_cast<std::uint32_t>(c.height));
    EXPECT_EQ(uncompressed.bitsPerPixel, static_cast<std::uint32_t>(c.bitsPerPixel));

    TextureData compressed;
    outcome = ReadBytes(compressed, Tga::File(Tga::runLength, c.width, c.height, c.bitsPerPixel, someData));
    EXPECT_FALSE(outcome.bRead);
    EXPECT_EQ(outcome.output, compressedLine);
    EXPECT_EQ(compressed.pixels, nullptr);
  }
}

TEST(TGAReaderTest, SixtyFourMiBOfPixelsAreStillRead)
{
  TextureData texture;
  // 4096 × 4096 pixels of 4 bytes make exactly 64 MiB, the largest size taken; FilledRle covers
  // them with 131072 runs of 128.
  const ReadOutcome outcome = ReadBytes(texture, Tga::FilledRle(4096, 4096, {1, 2, 3, 4}));
  ASSERT_TRUE(outcome.bRead);
  EXPECT_EQ(outcome.output, compressedLine);
  const std::size_t last = 4096u * 4096u * 4u - 4u;
  // The last pixel is checked, so the buffer has to run to its full size.
  EXPECT_EQ(Bytes(texture.pixels + last, texture.pixels + last + 4), (Bytes{3, 2, 1, 4}));
}

TEST(TGAReaderTest, TruncatedFilesAreRefused)
{
  const Bytes uncompressed = Tga::File(Tga::uncompressed, 2, 1, 24, {1, 2, 3, 4, 5, 6});
  const Bytes runs = Tga::File(Tga::runLength, 4, 1, 24, {0x00, 1, 2, 3, 0x82, 4, 5, 6});
  struct Case
  {
    const char* name;
    Bytes bytes;
    std::string output;
  };
  // The run-length file is 18 header bytes, a stored packet at 18 to 21 and a run packet at 22 to
  // 25. Cuts inside the first 12 bytes print nothing. An uncompressed cut at 17 also prints
  // nothing, while a run-length cut at 15 already prints its line, so that reader announces itself
  // before reading the size fields.
  const Case cases[] = {
      {"empty", {}, ""},
      {"within the first twelve bytes", Bytes(uncompressed.begin(), uncompressed.begin() + 11), ""},
      {"uncompressed, within the size fields", Bytes(uncompressed.begin(), uncompressed.begin() + 17), ""},
      {"uncompressed, one pixel byte short", Bytes(uncompressed.begin(), uncompressed.end() - 1), uncompressedLine},
      {"run-length, within the size fields", Bytes(runs.begin(), runs.begin() + 15), compressedLine},
      {"run-length, a stored pixel short", Bytes(runs.begin(), runs.begin() + 20), compressedLine},
      {"run-length, no next packet", Bytes(runs.begin(), runs.begin() + 22), compressedLine},
      {"run-length, the run's pixel short", Bytes(runs.begin(), runs.end() - 1), compressedLine},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    TextureData texture;
    const ReadOutcome outcome = ReadBytes(texture, c.bytes);
    EXPECT_FALSE(outcome.bRead);
    EXPECT_EQ(outcome.output, c.output);
  }
}

TEST(TGAReaderTest, FailedReadKeepsWhatItFilledIn)
{
  TextureData texture;
  // The 2×2×32 header promises 16 pixel bytes but only 3 follow. The read fails after it has
  // filled in the size, the format and a pixel buffer.
  ASSERT_FALSE(ReadBytes(texture, Tga::File(Tga::uncompressed, 2, 2, 32, {1, 2, 3})).bRead);
  EXPECT_EQ(texture.width, 2u);
  EXPECT_EQ(texture.height, 2u);
  EXPECT_EQ(texture.glFormat, static_cast<GLenum>(GL_RGBA));
  EXPECT_NE(texture.pixels, nullptr);
  // A second read into the same record takes the place of the first one's buffer.
  ASSERT_TRUE(ReadBytes(texture, Tga::File(Tga::uncompressed, 1, 1, 24, {1, 2, 3})).bRead);
  EXPECT_EQ(PixelBytes(texture), (Bytes{3, 2, 1}));
}

TEST(TGAReaderTest, FileIsReadFromTheTextureFolder)
{
  ScopedWorkDir dir;
  ASSERT_EQ(mkdir("Resources", 0755), 0);
  ASSERT_EQ(mkdir("Resources/Textures", 0755), 0);
  WriteWholeFile("Resources/Textures/test.tga", Tga::AsString(Tga::File(Tga::runLength, 1, 1, 24, {0x80, 1, 2, 3})));
  TextureData texture;
  testing::internal::CaptureStdout();
  // ReadTgaFile takes a bare name and reads it from Resources/Textures, the same path as in the
  // loading line.
  EXPECT_TRUE(ReadTgaFile(&texture, "test.tga"));
  EXPECT_EQ(testing::internal::GetCapturedStdout(), compressedLine);
  EXPECT_EQ(PixelBytes(texture), (Bytes{3, 2, 1}));

  testing::internal::CaptureStdout();
  EXPECT_FALSE(ReadTgaFile(&texture, "missing.tga"));
  // A missing file returns false and prints only this line, with no loading line.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "aaaaaaaaaaaaaaa\n");
}

TEST(TGAReaderTest, TypeReadersTakeTheFileAfterItsFirstTwelveBytesAndLeaveItOpen)
{
  struct Case
  {
    const char* name;
    Bytes file;
    bool (*reader)(TextureData*, const std::string&, std::FILE*);
    std::string output;
  };
  const Case cases[] = {
      {"uncompressed", Tga::File(Tga::uncompressed, 1, 1, 24, {1, 2, 3, 9}), ReadTgaUncompressed,
       uncompressedLine + "Loading done\n"},
      {"run-length", Tga::File(Tga::runLength, 1, 1, 24, {0x80, 1, 2, 3, 9}), ReadTgaRle, compressedLine},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    std::FILE* file = std::tmpfile();
    ASSERT_NE(file, nullptr);
    std::fwrite(c.file.data(), 1, c.file.size(), file);
    // The FILE is placed after the first twelve bytes, where a type reader starts; the reader
    // reads the size fields itself.
    std::fseek(file, 12, SEEK_SET);
    TextureData texture;
    testing::internal::CaptureStdout();
    EXPECT_TRUE(c.reader(&texture, path, file));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), c.output);
    EXPECT_EQ(PixelBytes(texture), (Bytes{3, 2, 1}));
    EXPECT_EQ(std::fgetc(file), 9) << "the reader went past its pixels or closed the file";
    std::fclose(file);
  }
}
} // namespace

// Files larger than the 64 KB buffer the reader gives a texture file, with packets across the
// buffer's edges, read from the texture folder as from memory: whole, and cut short near an edge.
TEST(TGAReaderTest, LargeFilesReadFromTheFolderAsFromMemory)
{
  // Each pass adds a 10-byte stored packet of 3 pixels and a 4-byte run of 6, which is 14 bytes
  // and 9 pixels. The loop stops at 14286 pairs, or 200004 bytes, the first count that reaches
  // 200000.
  Bytes packets;
  for (int k = 0; packets.size() < 200000; ++k)
  {
    // Alternating one raw packet of 3 pixels and one run, so that the block edges fall everywhere.
    packets.insert(packets.end(), {0x02, static_cast<unsigned char>(k), 1, 2, 3, 4, 5, 6, 7, 8});
    packets.insert(packets.end(), {0x85, static_cast<unsigned char>(k * 7), 9, 10});
  }
  const int pixelsPerPair = 3 + 6;
  // Each pair fills one 9-pixel row, so the image is pixelsPerPair wide and one row per pair high.
  const int pairs = static_cast<int>(packets.size() / 14);
  const Bytes files[] = {Tga::File(Tga::runLength, pixelsPerPair, pairs, 24, packets),
                         Tga::File(Tga::uncompressed, 300, 300, 32, Repeated({1, 2, 3, 4, 5}, 300 * 300 * 4 / 5))};
  ScopedWorkDir dir;
  ASSERT_EQ(mkdir("Resources", 0755), 0);
  ASSERT_EQ(mkdir("Resources/Textures", 0755), 0);
  for (const Bytes& file : files)
  {
    // Cuts at the whole file, on either side of 65536, just past 131072, and one byte short; only
    // the whole file may read.
    for (std::size_t cut : {file.size(), std::size_t{65535}, std::size_t{65536}, std::size_t{65537},
                            std::size_t{131080}, file.size() - 1})
    {
      SCOPED_TRACE(cut);
      const Bytes bytes(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(cut));
      TextureData fromMemory;
      // Reading the same bytes from memory gives the result and output that the file read must
      // match.
      const ReadOutcome expected = ReadBytes(fromMemory, bytes);
      WriteWholeFile("Resources/Textures/test.tga", Tga::AsString(bytes));
      TextureData fromFile;
      testing::internal::CaptureStdout();
      const bool bRead = ReadTgaFile(&fromFile, "test.tga");
      EXPECT_EQ(testing::internal::GetCapturedStdout(), expected.output);
      ASSERT_EQ(bRead, expected.bRead);
      EXPECT_EQ(bRead, cut == file.size());
      if (bRead)
      {
        EXPECT_EQ(PixelBytes(fromFile), PixelBytes(fromMemory));
      }
    }
  }
}
