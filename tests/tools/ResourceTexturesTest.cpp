/*
 * Checks the generated textures in two ways. ReadLayout walks the raw bytes, which must match the
 * header forms and packet layout that the game's reader accepts. DecodeImage turns the pixels into
 * a DecodedImage, which must look right. A parameterised suite runs the byte checks once for each
 * name in textureNames, and a set test makes sure all four type and depth combinations occur. The
 * look tests compare mean colour steps across seams and between animation frames. FontTest decodes
 * the font once per suite into a static image that its tests index by 16-pixel glyph cell.
 */
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tools/DecodedImage.h"
#include "tools/TgaLayout.h"
#include "tools/ResourceFiles.h"

// The eighteen generated textures: their TGA headers and packets read here byte by byte, their
// pixels decoded by ImageMagick.
namespace
{
const char* const textureNames[] = {
    "floor1.tga",    "wall1.tga",       "flak.tga",        "water.tga",        "hobgoblin.tga",   "particle.tga",
    "turret.tga",    "font.tga",        "skybox_west.tga", "skybox_south.tga", "skybox_east.tga", "skybox_north.tga",
    "skybox_up.tga", "skybox_down.tga", "water0.tga",      "water1.tga",       "water2.tga",      "water3.tga",
};

bool PowerOfTwo(int n)
{
  // A power of two has exactly one bit set, so clearing its lowest set bit with n & (n - 1) leaves
  // zero: 64 & 63 is 0, while 48 & 47 is 32. The n > 0 guard keeps out zero, since 0 & -1 is also
  // 0.
  return n > 0 && (n & (n - 1)) == 0;
}

DecodedImage Decode(const std::string& name)
{
  DecodedImage image;
  // EXPECT rather than ASSERT, because gtest's ASSERT macros only work in functions returning
  // void. On failure the test is marked failed and the image is still returned, in whatever state
  // DecodeImage left it.
  EXPECT_TRUE(DecodeImage(RunResource("Textures/" + name), image, true)) << name;
  return image;
}

class ResourceTextureTest : public ::testing::TestWithParam<const char*>
{
};

TEST_P(ResourceTextureTest, IsATrueColourTgaTheGamesReaderTakesWithRowsBottomUp)
{
  // GetParam yields the bare file name from textureNames; the Textures/ prefix locates it among
  // the resources.
  const std::vector<unsigned char> bytes = ReadResourceBytes(std::string("Textures/") + GetParam());
  // Eighteen bytes is the fixed TGA header; stopping here keeps every header index read below in
  // range.
  ASSERT_GE(bytes.size(), 18u);
  // The reader compares the first twelve bytes with exactly these two templates.
  const unsigned char uncompressed[12] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  const unsigned char runLength[12] = {0, 0, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  // The two templates differ only in byte 2, the image type: 2 for uncompressed true colour, 10
  // for run-length.
  EXPECT_TRUE(std::equal(uncompressed, uncompressed + 12, bytes.begin()) ||
              std::equal(runLength, runLength + 12, bytes.begin()));
  const TgaLayout layout = ReadLayout(bytes);
  EXPECT_TRUE(layout.bits == 24 || layout.bits == 32) << layout.bits;
  EXPECT_TRUE(PowerOfTwo(layout.width)) << layout.width;
  EXPECT_TRUE(PowerOfTwo(layout.height)) << layout.height;
  // Bit 5 of the descriptor set would mean the first stored row is the top one; it must be clear,
  // so rows run bottom-up.
  EXPECT_EQ(layout.descriptor & 0x20, 0) << "rows stored top-down";
  // The low four descriptor bits count alpha bits per pixel: a 32-bit file must declare 8, a
  // 24-bit one 0.
  EXPECT_EQ(layout.descriptor & 0x0f, layout.bits == 32 ? 8 : 0) << "alpha bits";
  EXPECT_EQ(layout.spareBytes, 0) << "pixel data does not fill the file exactly";
  // ReadLayout counts run-length packets whose pixels spill into the next row; none is allowed.
  EXPECT_EQ(layout.packetsAcrossRows, 0);
  const DecodedImage image = Decode(GetParam());
  // The decoder's size must agree with the header's, so a header read at the wrong offsets shows
  // up here.
  EXPECT_EQ(image.width, layout.width);
  EXPECT_EQ(image.height, layout.height);
}

INSTANTIATE_TEST_SUITE_P(Generated, ResourceTextureTest, ::testing::ValuesIn(textureNames),
                         [](const ::testing::TestParamInfo<const char*>& info)
                         {
                           std::string name = info.param;
                           // find gives the first dot, 11 for "skybox_west.tga", leaving
                           // "skybox_west" as the case name; gtest accepts only letters, digits
                           // and underscores, so the extension must go.
                           return name.substr(0, name.find('.'));
                         });

TEST(ResourceTextureSetTest, BothStoragesAndBothDepthsAreUsed)
{
  // One entry per distinct (type, bits) pair over all eighteen files; the set drops duplicates, so
  // each count below is 0 or 1.
  std::set<std::pair<int, int>> kinds;
  for (const char* name : textureNames)
  {
    const TgaLayout layout = ReadLayout(ReadResourceBytes(std::string("Textures/") + name));
    kinds.insert({layout.type, layout.bits});
  }
  // Each of the four combinations of storage type 2 or 10 and depth 24 or 32 must occur in at
  // least one texture.
  for (int type : {2, 10})
    for (int bits : {24, 32})
      EXPECT_EQ(kinds.count({type, bits}), 1u) << "type " << type << ", " << bits << " bits";
}

double Difference(const std::uint8_t* a, const std::uint8_t* b)
{
  // Mean absolute difference over red, green and blue only, so a[3] is ignored. The uint8_t
  // operands promote to int, so the subtraction can go negative before std::abs; for example
  // (10,20,30) against (13,20,24) gives (3+0+6)/3 = 3.
  return (std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2])) / 3.0;
}

// Mean colour difference between two lines of pixels; each line is given by a function from
// position along it to the pixel.
double LineDifference(int length, const std::function<const std::uint8_t*(int)>& a,
                      const std::function<const std::uint8_t*(int)>& b)
{
  double sum = 0.0;
  for (int i = 0; i < length; ++i)
    sum += Difference(a(i), b(i));
  // The sum starts at 0.0, so a zero length would give 0.0 / 0, which is NaN; callers pass an
  // image width or height.
  return sum / length;
}

// The step across the wrap (last column to first, last row to first) against the mean step
// between neighbouring columns and rows inside the picture.
void ExpectTiles(const DecodedImage& image, const std::string& name)
{
  const int w = image.width;
  const int h = image.height;
  double inside = 0.0;
  // The baseline averages the step over all w - 1 pairs of neighbouring columns, and that same
  // column figure is the yardstick for both seams.
  for (int x = 0; x + 1 < w; ++x)
    inside += LineDifference(
        h, [&](int y) { return image.At(x, y); }, [&](int y) { return image.At(x + 1, y); });
  // The result needs w of at least 2; with w = 1 the loop never runs and this divides 0 by 0.
  inside /= (w - 1);
  const double acrossX = LineDifference(
      h, [&](int y) { return image.At(w - 1, y); }, [&](int y) { return image.At(0, y); });
  const double acrossY = LineDifference(
      w, [&](int x) { return image.At(x, h - 1); }, [&](int x) { return image.At(x, 0); });
  // A seam passes below twice the interior step plus 2 levels; the constant lets a very smooth
  // picture, with an interior step near 0, tolerate tiny seams. With inside = 3, each seam must
  // stay under 8.
  EXPECT_LT(acrossX, 2.0 * inside + 2.0) << name << " does not tile across x";
  EXPECT_LT(acrossY, 2.0 * inside + 2.0) << name << " does not tile across y";
}

TEST(ResourceTextureLookTest, FloorTilesSeamlessly)
{
  ExpectTiles(Decode("floor1.tga"), "floor1.tga");
}

TEST(ResourceTextureLookTest, WallTilesSeamlessly)
{
  ExpectTiles(Decode("wall1.tga"), "wall1.tga");
}

TEST(ResourceTextureLookTest, WaterFramesTileHaveNoAlphaAndLoop)
{
  std::vector<DecodedImage> frames;
  for (int k = 0; k < 4; ++k)
  {
    const std::string name = "water" + std::to_string(k) + ".tga";
    // Water frames must be 24-bit, so they carry no alpha channel at all.
    EXPECT_EQ(ReadLayout(ReadResourceBytes("Textures/" + name)).bits, 24) << name;
    frames.push_back(Decode(name));
    ExpectTiles(frames.back(), name);
  }
  // Each step of the loop, the last back to the first included, changes the picture about as much.
  std::vector<double> steps;
  // (k + 1) % 4 takes k = 3 back to frame 0, so the fourth step measures the join of the loop.
  for (int k = 0; k < 4; ++k)
  {
    const DecodedImage& a = frames[k];
    const DecodedImage& b = frames[(k + 1) % 4];
    ASSERT_EQ(a.rgba.size(), b.rgba.size());
    double sum = 0.0;
    // Strides 4 bytes through the RGBA data, one pixel at a time; Difference skips the alpha byte.
    for (std::size_t i = 0; i < a.rgba.size(); i += 4)
      sum += Difference(&a.rgba[i], &b.rgba[i]);
    // rgba.size() / 4 is the pixel count, so each step is a per-pixel mean.
    steps.push_back(sum / (a.rgba.size() / 4));
  }
  const auto [smallest, largest] = std::minmax_element(steps.begin(), steps.end());
  EXPECT_GT(*smallest, 2.0) << "frames do not move";
  // The largest step must be under 1.5 times the smallest: steps of 4, 5 and 5.5 pass, but a join
  // of 7 against 4 fails.
  EXPECT_LT(*largest, 1.5 * *smallest) << "the loop jumps";
}

TEST(ResourceTextureLookTest, ParticleIsASoftDotFadingToBlackAndTransparent)
{
  const DecodedImage dot = Decode("particle.tga");
  ASSERT_EQ(dot.width, dot.height);
  const int n = dot.width;
  // n / 2 picks the middle pixel, e.g. 32 when n is 64.
  const std::uint8_t* centre = dot.At(n / 2, n / 2);
  EXPECT_GT(centre[3], 200);
  // A channel sum above 600 means an average channel above 200, close to white.
  EXPECT_GT(centre[0] + centre[1] + centre[2], 600);
  // The four corners and the midpoints of the left and top edges must be fully transparent and
  // black.
  for (const auto& [x, y] : {std::pair{0, 0}, {n - 1, 0}, {0, n - 1}, {n - 1, n - 1}, {0, n / 2}, {n / 2, 0}})
  {
    const std::uint8_t* p = dot.At(x, y);
    EXPECT_EQ(p[3], 0) << x << "," << y;
    EXPECT_EQ(p[0] + p[1] + p[2], 0) << x << "," << y;
  }
  // Walking right from the centre along the middle row, alpha and red must never increase; equal
  // neighbours pass, so flat stretches are allowed.
  for (int x = n / 2 + 1; x < n; ++x)
  {
    EXPECT_LE(dot.At(x, n / 2)[3], dot.At(x - 1, n / 2)[3]) << "alpha rises again at " << x;
    EXPECT_LE(dot.At(x, n / 2)[0], dot.At(x - 1, n / 2)[0]) << "red rises again at " << x;
  }
}

// Sky faces as seen from inside the cube, row 0 at the top.
enum Face
{
  West,
  South,
  East,
  North,
  Up,
  Down,
};
// Listed in Face order, so faces[seam.a] indexes the right image.
const char* const skyNames[] = {"skybox_west.tga",  "skybox_south.tga", "skybox_east.tga",
                                "skybox_north.tga", "skybox_up.tga",    "skybox_down.tga"};

enum Edge
{
  Top,
  Bottom,
  Left,
  Right,
};

// One shared cube edge: edgeA of face a must continue into edgeB of face b. bReversed walks b's
// edge the other way, so pixel i of a meets pixel n - 1 - i of b.
struct Seam
{
  Face a;
  Edge edgeA;
  Face b;
  Edge edgeB;
  bool bReversed;
};

// The side faces go round with +z up; the up face has north at its top, and so has the down face.
const Seam seams[] = {
    {North, Right, East, Left, false},   {East, Right, South, Left, false},  {South, Right, West, Left, false},
    {West, Right, North, Left, false},   {Up, Bottom, South, Top, false},    {Up, Top, North, Top, true},
    {Up, Left, East, Top, false},        {Up, Right, West, Top, true},       {Down, Top, North, Bottom, false},
    {Down, Bottom, South, Bottom, true}, {Down, Right, East, Bottom, false}, {Down, Left, West, Bottom, true},
};

// Pixel i along an edge (left to right, or top to bottom), inset pixels in from it.
const std::uint8_t* EdgePixel(const DecodedImage& image, Edge edge, int i, int inset)
{
  // Bottom and Right both measure from width - 1, so rows and columns are addressed as in a square
  // image.
  const int last = image.width - 1;
  switch (edge)
  {
  case Top:
    return image.At(i, inset);
  case Bottom:
    return image.At(i, last - inset);
  case Left:
    return image.At(inset, i);
  case Right:
  // default shares the Right branch, so every path returns a pixel.
  default:
    return image.At(last - inset, i);
  }
}

TEST(ResourceTextureLookTest, SkyFacesMeetAtTheirEdges)
{
  std::vector<DecodedImage> faces;
  for (const char* name : skyNames)
    faces.push_back(Decode(name));
  for (const Seam& seam : seams)
  {
    const DecodedImage& a = faces[seam.a];
    const DecodedImage& b = faces[seam.b];
    ASSERT_EQ(a.width, b.width);
    const int n = a.width;
    const double across = LineDifference(
        n, [&](int i) { return EdgePixel(a, seam.edgeA, i, 0); },
        [&](int i) { return EdgePixel(b, seam.edgeB, seam.bReversed ? n - 1 - i : i, 0); });
    // The baseline is the step from a's edge line to the line one pixel inside it, so each seam is
    // judged against how fast a itself changes there.
    const double inside = LineDifference(
        n, [&](int i) { return EdgePixel(a, seam.edgeA, i, 0); },
        [&](int i) { return EdgePixel(a, seam.edgeA, i, 1); });
    // The +3 allowance is one level looser than the +2 used for tiling.
    EXPECT_LT(across, 2.0 * inside + 3.0)
        << skyNames[seam.a] << " edge " << seam.edgeA << " against " << skyNames[seam.b] << " edge " << seam.edgeB;
  }
}

// SetUpTestSuite decodes the font once into the static member that all of these tests read; a
// failed decode is reported from there.
class FontTest : public ::testing::Test
{
protected:
  static void SetUpTestSuite() { ASSERT_TRUE(DecodeImage(RunResource("Textures/font.tga"), font, true)); }

  // Alpha of the glyph's pixel at (x, y) of its cell, row 0 of the picture at the top.
  static int Alpha(int glyph, int x, int y) { return font.At((glyph % 16) * 16 + x, (glyph / 16) * 16 + y)[3]; }
  // Red of the same pixel, used as the grey level. Glyph g sits in cell column g % 16 and cell row
  // g / 16, so glyph 33 starts at pixel (16, 32).
  static int Grey(int glyph, int x, int y) { return font.At((glyph % 16) * 16 + x, (glyph / 16) * 16 + y)[0]; }

  // Counts the pixels of the glyph's 16 by 16 cell that have any alpha, 0 to 256; zero means an
  // empty cell.
  static int Covered(int glyph)
  {
    int count = 0;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x)
        count += Alpha(glyph, x, y) > 0 ? 1 : 0;
    return count;
  }

  static DecodedImage font;
};

// The out-of-class definition gives the static member its storage.
DecodedImage FontTest::font;

TEST_F(FontTest, IsSixteenBySixteenCellsOfThirtyTwoBitPixels)
{
  EXPECT_EQ(font.width, 256);
  EXPECT_EQ(font.height, 256);
  EXPECT_EQ(ReadLayout(ReadResourceBytes("Textures/font.tga")).bits, 32);
}

TEST_F(FontTest, BothSetsHoldPrintableAsciiAndNothingElse)
{
  for (int set = 0; set < 2; ++set)
    for (int code = 32; code < 160; ++code)
    {
      // Each set is 128 cells starting at character 32, so character 65 of set 1 is glyph 128 + 33
      // = 161.
      const int glyph = 128 * set + code - 32;
      // Space (32) and codes 127 to 159 must be empty cells; 33 to 126 must have some coverage.
      const bool bPrintable = code > 32 && code < 127;
      EXPECT_EQ(Covered(glyph) > 0, bPrintable) << "set " << set << ", character " << code;
    }
}

TEST_F(FontTest, GlyphsAreAtMostThirteenPixelsWide)
{
  for (int glyph = 0; glyph < 256; ++glyph)
  {
    // left starts beyond every column and right before every column, so right still at -1
    // afterwards marks an empty glyph, which is skipped.
    int left = 16;
    int right = -1;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x)
        if (Alpha(glyph, x, y) > 0)
        {
          left = std::min(left, x);
          right = std::max(right, x);
        }
    if (right >= 0)
    {
      // The width counts both end columns: ink from column 2 to column 14 is 13 wide and passes.
      EXPECT_LE(right - left + 1, 13) << "glyph " << glyph;
    }
  }
}

TEST_F(FontTest, WhiteInkSitsInsideADarkOutline)
{
  struct Box
  {
    // The same sentinels as above: a box that never gets Add called keeps right at -1.
    int left = 16, right = -1, top = 16, bottom = -1;
    void Add(int x, int y)
    {
      left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
    }
  };
  for (int glyph = 0; glyph < 256; ++glyph)
  {
    if (Covered(glyph) == 0)
      continue;
    Box ink;
    Box dark;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x)
      {
        const std::uint8_t* p = font.At((glyph % 16) * 16 + x, (glyph / 16) * 16 + y);
        EXPECT_TRUE(p[0] == p[1] && p[1] == p[2]) << "glyph " << glyph << " is not grey";
        const double alpha = p[3] / 255.0;
        // As the overlay blends the glyph over black and over white.
        if (alpha * p[0] > 200.0)
          ink.Add(x, y);
        // Over white it shows as alpha * grey + (1 - alpha) * 255, and below 110 it counts as
        // dark: opaque black gives 0, while half-transparent black gives 127.5 and is not dark.
        if (alpha * p[0] + (1.0 - alpha) * 255.0 < 110.0)
          dark.Add(x, y);
      }
    // ASSERT ends the whole test at the first glyph without white ink.
    ASSERT_GE(ink.right, 0) << "glyph " << glyph << " has no white ink";
    // On white, the outline is what stays visible: it must surround the ink on every side.
    EXPECT_LT(dark.left, ink.left) << "glyph " << glyph;
    EXPECT_GT(dark.right, ink.right) << "glyph " << glyph;
    EXPECT_LT(dark.top, ink.top) << "glyph " << glyph;
    EXPECT_GT(dark.bottom, ink.bottom) << "glyph " << glyph;
  }
}

TEST_F(FontTest, DigitsAndMinusOfTheNumberSetAreDistinct)
{
  // Glyph 16 is code 48, the digit 0, in the first set, and 144 is the same code in the second;
  // base + a is digit a.
  for (int base : {16, 144})
  {
    for (int a = 0; a < 10; ++a)
      for (int b = a + 1; b < 10; ++b)
      {
        int differing = 0;
        for (int y = 0; y < 16; ++y)
          for (int x = 0; x < 16; ++x)
            differing += (Grey(base + a, x, y) > 128) != (Grey(base + b, x, y) > 128) ? 1 : 0;
        EXPECT_GT(differing, 8) << "glyphs " << base + a << " and " << base + b;
      }
  }
  // "-" is a bar, wider than it is tall.
  for (int glyph : {13, 141})
  {
    int left = 16, right = -1, top = 16, bottom = -1;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x)
        if (Grey(glyph, x, y) > 240 && Alpha(glyph, x, y) > 200)
          left = std::min(left, x), right = std::max(right, x), top = std::min(top, y), bottom = std::max(bottom, y);
    ASSERT_GE(right, left) << "glyph " << glyph;
    // The width span must exceed twice the height span: a bar from x 3 to 11 and y 7 to 8 gives 8
    // > 2.
    EXPECT_GT(right - left, 2 * (bottom - top)) << "glyph " << glyph;
  }
}
} // namespace
