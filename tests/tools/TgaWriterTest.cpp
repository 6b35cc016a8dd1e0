/*
 * Encodes a test Image with EncodeTga in all four depth and storage combinations. ReadLayout
 * checks each set of bytes, which is then written to picture.tga, decoded with DecodeImage and
 * compared pixel by pixel with the source. Two smaller tests pin down the raw byte order and how
 * long runs split into packets. A ScopedWorkDir is held for the whole first test, which writes its
 * file by a relative name.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "TgaWriter.h"
#include "tools/DecodedImage.h"
#include "tools/TgaLayout.h"

namespace
{
// Rows that need every kind of packet: a run longer than one packet, literals longer than one
// packet, and pairs and singles mixed; alpha varies with the column.
Image Pattern()
{
  // 300 columns make rows longer than two 128-pixel packets.
  const int width = 300;
  Image image(width, 3);
  for (int x = 0; x < width; ++x)
  {
    // Alpha cycles through 0, 1/6 … 1 every seven columns.
    const double a = (x % 7) / 6.0;
    image.Set(x, 0, {0.2, 0.4, 0.6, 1.0});
    image.Set(x, 1, {(x % 251) / 255.0, (x * 7 % 253) / 255.0, 0.5, a});
    // Columns 0-1, 2-3 and so on share a red value, making two-pixel runs; blue on every fifth
    // column breaks some of those pairs into singles.
    const int pair = x / 2;
    image.Set(x, 2, {(pair % 3) / 2.0, 0.0, (x % 5 == 0) ? 1.0 : 0.0, a});
  }
  return image;
}

struct Case
{
  TgaDepth depth;
  TgaStorage storage;
  int type;
  int bits;
};

const Case cases[] = {
    {TgaDepth::Rgb24, TgaStorage::Uncompressed, 2, 24},
    {TgaDepth::Rgba32, TgaStorage::Uncompressed, 2, 32},
    {TgaDepth::Rgb24, TgaStorage::RunLength, 10, 24},
    {TgaDepth::Rgba32, TgaStorage::RunLength, 10, 32},
};

TEST(TgaWriterTest, EveryDepthAndStorageDecodesToThePictureWithItsTopRowUp)
{
  ScopedWorkDir work;
  const Image image = Pattern();
  for (const Case& c : cases)
  {
    SCOPED_TRACE(testing::Message() << "type " << c.type << ", " << c.bits << " bits");
    const std::vector<std::uint8_t> bytes = EncodeTga(image, c.depth, c.storage);
    ASSERT_TRUE(WriteBytes("picture.tga", bytes));
    const TgaLayout layout = ReadLayout(std::vector<unsigned char>(bytes.begin(), bytes.end()));
    EXPECT_EQ(layout.type, c.type);
    EXPECT_EQ(layout.bits, c.bits);
    EXPECT_EQ(layout.spareBytes, 0);
    EXPECT_EQ(layout.packetsAcrossRows, 0);
    DecodedImage decoded;
    ASSERT_TRUE(DecodeImage("picture.tga", decoded, true));
    ASSERT_EQ(decoded.width, image.width);
    ASSERT_EQ(decoded.height, image.height);
    for (int y = 0; y < image.height; ++y)
      for (int x = 0; x < image.width; ++x)
      {
        // The source rgba holds four bytes per pixel with row 0 first, the same top-row-first
        // order that decoded.At is compared in.
        const std::uint8_t* want = &image.rgba[4 * (y * image.width + x)];
        const std::uint8_t* got = decoded.At(x, y);
        for (int i = 0; i < 3; ++i)
          ASSERT_EQ(got[i], want[i]) << x << "," << y;
        // A 24-bit file carries no alpha, so the decoder must report opaque 255.
        ASSERT_EQ(got[3], c.bits == 32 ? want[3] : 255) << x << "," << y;
      }
  }
}

TEST(TgaWriterTest, StoresTheBottomRowFirstAsBlueGreenRed)
{
  Image image(2, 2);
  image.Set(0, 0, {1.0, 0.0, 0.0, 1.0});
  image.Set(0, 1, {0.0, 1.0 / 255.0, 2.0 / 255.0, 1.0});
  const std::vector<std::uint8_t> bytes = EncodeTga(image, TgaDepth::Rgb24, TgaStorage::Uncompressed);
  // 18 header bytes plus 4 pixels of 3 bytes each.
  ASSERT_EQ(bytes.size(), 18u + 12u);
  EXPECT_EQ(bytes[17] & 0x20, 0) << "origin not at the lower left";
  // The first stored pixel is the bottom-left one, (0, 1), written blue, green, red: 2, 1, 0.
  EXPECT_EQ(bytes[18], 2);
  EXPECT_EQ(bytes[19], 1);
  EXPECT_EQ(bytes[20], 0);
  // Byte 26 is the third byte of the first pixel in the second stored row, which is red of (0, 0),
  // so the top row comes last.
  EXPECT_EQ(bytes[18 + 6 + 2], 255) << "the top row's red is not last";
}

TEST(TgaWriterTest, RunsLongerThanAPacketSplitAt128Pixels)
{
  Image image(300, 1);
  for (int x = 0; x < 300; ++x)
    image.Set(x, 0, {0.5, 0.5, 0.5, 1.0});
  const std::vector<std::uint8_t> bytes = EncodeTga(image, TgaDepth::Rgb24, TgaStorage::RunLength);
  // Three run packets: 128, 128 and 44 pixels, one header byte and one pixel each.
  ASSERT_EQ(bytes.size(), 18u + 3u * 4u);
  // A run header is 0x80 plus count - 1, so 128 pixels give 0x80 | 127 and the remaining 44 give
  // 0x80 | 43. Each packet is 4 bytes, putting the headers at 18, 22 and 26.
  EXPECT_EQ(bytes[18], 0x80 | 127);
  EXPECT_EQ(bytes[22], 0x80 | 127);
  EXPECT_EQ(bytes[26], 0x80 | 43);
}
} // namespace
