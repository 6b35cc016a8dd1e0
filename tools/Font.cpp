/*
 * Paints the font image as a 256-pixel square of 16 by 16 cells. For each printable code,
 * GlyphBitmap finds the character's drawing in the glyph table, Strokes turns its ink pixels into
 * points and short lines, and PaintGlyph samples every cell pixel by its distance to the nearest
 * stroke. Samples near a stroke become white ink, and samples a little farther out become a dark
 * rim. PaintFont paints each character twice, once in the plain face and once in the bold face,
 * into the same image.
 */
#include "Font.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "GenMath.h"

namespace
{
const int bitmapColumns = 5;
const int bitmapRows = 9;
// Codes 32 to 126 make 95 glyphs, so each set fills indices 0 to 94.
const int firstCode = 32;
const int lastCode = 126;
const int fontSize = 16 * fontCellSize;

// Each glyph's rows, top first, separated by blanks; rows left out are empty.
struct GlyphDrawing
{
  char code;
  // Rows are split on whitespace and each must be exactly five characters wide. Rows that are not
  // given stay all '.', so the empty drawing for ' ' has no ink, and PaintGlyph leaves its cell
  // unpainted.
  const char* rows;
};

// GlyphBitmap searches this table in order and takes the first entry whose code matches. A drawing
// with eight or nine rows reaches into the two rows below the baseline.
const GlyphDrawing glyphs[] = {
    {' ', ""},
    {'!', "..#.. ..#.. ..#.. ..#.. ..#.. ..... ..#.."},
    {'"', ".#.#. .#.#. .#.#."},
    {'#', ".#.#. .#.#. ##### .#.#. ##### .#.#. .#.#."},
    {'$', "..#.. .#### #.#.. .###. ..#.# ####. ..#.."},
    {'%', "##... ##..# ...#. ..#.. .#... #..## ...##"},
    {'&', ".##.. #..#. #.#.. .#... #.#.# #..#. .##.#"},
    {'\'', "..#.. ..#.. .#..."},
    {'(', "...#. ..#.. .#... .#... .#... ..#.. ...#."},
    {')', ".#... ..#.. ...#. ...#. ...#. ..#.. .#..."},
    {'*', "..... ..#.. #.#.# .###. #.#.# ..#.. ....."},
    {'+', "..... ..#.. ..#.. ##### ..#.. ..#.. ....."},
    {',', "..... ..... ..... ..... ..... .##.. ..#.. .#..."},
    {'-', "..... ..... ..... ##### ..... ..... ....."},
    {'.', "..... ..... ..... ..... ..... .##.. .##.."},
    {'/', "..... ....# ...#. ..#.. .#... #.... ....."},
    {'0', ".###. #...# #..## #.#.# ##..# #...# .###."},
    {'1', "..#.. .##.. ..#.. ..#.. ..#.. ..#.. .###."},
    {'2', ".###. #...# ....# ...#. ..#.. .#... #####"},
    {'3', "##### ...#. ..#.. ...#. ....# #...# .###."},
    {'4', "...#. ..##. .#.#. #..#. ##### ...#. ...#."},
    {'5', "##### #.... ####. ....# ....# #...# .###."},
    {'6', "..##. .#... #.... ####. #...# #...# .###."},
    {'7', "##### ....# ...#. ..#.. .#... .#... .#..."},
    {'8', ".###. #...# #...# .###. #...# #...# .###."},
    {'9', ".###. #...# #...# .#### ....# ...#. .##.."},
    {':', "..... .##.. .##.. ..... .##.. .##.. ....."},
    {';', "..... .##.. .##.. ..... .##.. ..#.. .#..."},
    {'<', "...#. ..#.. .#... #.... .#... ..#.. ...#."},
    {'=', "..... ..... ##### ..... ##### ..... ....."},
    {'>', ".#... ..#.. ...#. ....# ...#. ..#.. .#..."},
    {'?', ".###. #...# ....# ...#. ..#.. ..... ..#.."},
    {'@', ".###. #...# ....# .##.# #.#.# #.#.# .###."},
    {'A', ".###. #...# #...# ##### #...# #...# #...#"},
    {'B', "####. #...# #...# ####. #...# #...# ####."},
    {'C', ".###. #...# #.... #.... #.... #...# .###."},
    {'D', "###.. #..#. #...# #...# #...# #..#. ###.."},
    {'E', "##### #.... #.... ####. #.... #.... #####"},
    {'F', "##### #.... #.... ####. #.... #.... #...."},
    {'G', ".###. #...# #.... #.### #...# #...# .####"},
    {'H', "#...# #...# #...# ##### #...# #...# #...#"},
    {'I', ".###. ..#.. ..#.. ..#.. ..#.. ..#.. .###."},
    {'J', "..### ...#. ...#. ...#. ...#. #..#. .##.."},
    {'K', "#...# #..#. #.#.. ##... #.#.. #..#. #...#"},
    {'L', "#.... #.... #.... #.... #.... #.... #####"},
    {'M', "#...# ##.## #.#.# #.#.# #...# #...# #...#"},
    {'N', "#...# #...# ##..# #.#.# #..## #...# #...#"},
    {'O', ".###. #...# #...# #...# #...# #...# .###."},
    {'P', "####. #...# #...# ####. #.... #.... #...."},
    {'Q', ".###. #...# #...# #...# #.#.# #..#. .##.#"},
    {'R', "####. #...# #...# ####. #.#.. #..#. #...#"},
    {'S', ".#### #.... #.... .###. ....# ....# ####."},
    {'T', "##### ..#.. ..#.. ..#.. ..#.. ..#.. ..#.."},
    {'U', "#...# #...# #...# #...# #...# #...# .###."},
    {'V', "#...# #...# #...# #...# #...# .#.#. ..#.."},
    {'W', "#...# #...# #...# #.#.# #.#.# #.#.# .#.#."},
    {'X', "#...# #...# .#.#. ..#.. .#.#. #...# #...#"},
    {'Y', "#...# #...# .#.#. ..#.. ..#.. ..#.. ..#.."},
    {'Z', "##### ....# ...#. ..#.. .#... #.... #####"},
    {'[', ".###. .#... .#... .#... .#... .#... .###."},
    {'\\', "..... #.... .#... ..#.. ...#. ....# ....."},
    {']', ".###. ...#. ...#. ...#. ...#. ...#. .###."},
    {'^', "..#.. .#.#. #...#"},
    {'_', "..... ..... ..... ..... ..... ..... ..... #####"},
    {'`', ".#... ..#.. ...#."},
    {'a', "..... ..... .###. ....# .#### #...# .####"},
    {'b', "#.... #.... #.##. ##..# #...# #...# ####."},
    {'c', "..... ..... .###. #.... #.... #...# .###."},
    {'d', "....# ....# .##.# #..## #...# #...# .####"},
    {'e', "..... ..... .###. #...# ##### #.... .###."},
    {'f', "..##. .#..# .#... ###.. .#... .#... .#..."},
    {'g', "..... ..... .#### #...# #...# #...# .#### ....# .###."},
    {'h', "#.... #.... #.##. ##..# #...# #...# #...#"},
    {'i', "..#.. ..... .##.. ..#.. ..#.. ..#.. .###."},
    {'j', "...#. ..... ..##. ...#. ...#. ...#. ...#. #..#. .##.."},
    {'k', "#.... #.... #..#. #.#.. ##... #.#.. #..#."},
    {'l', ".##.. ..#.. ..#.. ..#.. ..#.. ..#.. .###."},
    {'m', "..... ..... ##.#. #.#.# #.#.# #...# #...#"},
    {'n', "..... ..... #.##. ##..# #...# #...# #...#"},
    {'o', "..... ..... .###. #...# #...# #...# .###."},
    {'p', "..... ..... #.##. ##..# #...# #...# ####. #.... #...."},
    {'q', "..... ..... .##.# #..## #...# #...# .#### ....# ....#"},
    {'r', "..... ..... #.##. ##..# #.... #.... #...."},
    {'s', "..... ..... .#### #.... .###. ....# ####."},
    {'t', ".#... .#... ###.. .#... .#... .#..# ..##."},
    {'u', "..... ..... #...# #...# #...# #..## .##.#"},
    {'v', "..... ..... #...# #...# #...# .#.#. ..#.."},
    {'w', "..... ..... #...# #...# #.#.# #.#.# .#.#."},
    {'x', "..... ..... #...# .#.#. ..#.. .#.#. #...#"},
    {'y', "..... ..... #...# #...# #...# #...# .#### ....# .###."},
    {'z', "..... ..... ##### ...#. ..#.. .#... #####"},
    {'{', "...## ..#.. ..#.. .#... ..#.. ..#.. ...##"},
    {'|', "..#.. ..#.. ..#.. ..#.. ..#.. ..#.. ..#.."},
    {'}', "##... ..#.. ..#.. ...#. ..#.. ..#.. ##..."},
    {'~', "..... ..... .#... #.#.# ...#. ..... ....."},
};

// The face a set is drawn in: ink pixels become discs of strokeRadius joined to their neighbours,
// inside an outline outlineWidth wide.
struct Face
{
  // A sample counts as ink when it lies within this many cell pixels of a stroke.
  double strokeRadius;
  // Added to strokeRadius, this gives the distance out to which a sample still counts toward the
  // glyph. It is ink when within strokeRadius, and dark rim otherwise.
  double outlineWidth;
};

const Face plainFace{1.0, 1.1};
const Face boldFace{1.2, 0.85};

// Ink pixel centres in cell pixels: 2 across, 1.4 down, the top row 2.5 below the cell's top.
const double pitchX = 2.0;
const double pitchY = 1.4;
// With nine rows, the last row's centre sits at 2.5 + 8 * 1.4 = 13.7. Adding the widest reach of a
// face (1.0 + 1.1 for plain) gives 15.8, which still fits inside a 16-pixel cell.
const double originY = 2.5;

// A segment with equal ends stands for a single ink pixel.
struct Segment
{
  double x0;
  double y0;
  double x1;
  double y1;
};

double DistanceToSegment(double px, double py, const Segment& s)
{
  const double dx = s.x1 - s.x0;
  const double dy = s.y1 - s.y0;
  const double lengthSquared = dx * dx + dy * dy;
  // Projects the point onto the segment's line and clamps the parameter t to [0, 1], so the
  // nearest point stays on the segment. For a zero-length segment, t = 0 and the result is the
  // distance to that point. For example, segment (0,0)-(2,0) and point (3,1) give t = 1.5, clamped
  // to 1, so the distance is hypot(1, 1) ≈ 1.41.
  double t = lengthSquared > 0.0 ? ((px - s.x0) * dx + (py - s.y0) * dy) / lengthSquared : 0.0;
  t = Clamp01(t);
  return std::hypot(px - (s.x0 + t * dx), py - (s.y0 + t * dy));
}

// Every ink pixel as a point, and every pair of neighbouring ink pixels (diagonals too) as a line.
std::vector<Segment> Strokes(const std::vector<std::string>& rows, double originX)
{
  // Cells off the bitmap count as blank, so the neighbour tests need no bounds checks of their
  // own. rows must hold bitmapRows strings of bitmapColumns characters each, which GlyphBitmap
  // guarantees.
  auto ink = [&rows](int column, int row)
  { return row >= 0 && row < bitmapRows && column >= 0 && column < bitmapColumns && rows[row][column] == '#'; };
  std::vector<Segment> strokes;
  for (int row = 0; row < bitmapRows; ++row)
    for (int column = 0; column < bitmapColumns; ++column)
    {
      if (!ink(column, row))
        continue;
      const double x = originX + column * pitchX;
      const double y = originY + row * pitchY;
      // The zero-length segment gives even an isolated ink pixel a disc.
      strokes.push_back({x, y, x, y});
      // Only right, down and the two downward diagonals are tested, so each touching pair is
      // joined exactly once, from its upper or left pixel.
      const int neighbours[4][2] = {{1, 0}, {0, 1}, {1, 1}, {-1, 1}};
      for (const auto& n : neighbours)
        if (ink(column + n[0], row + n[1]))
          strokes.push_back({x, y, x + n[0] * pitchX, y + n[1] * pitchY});
    }
  return strokes;
}

double NearestStroke(const std::vector<Segment>& strokes, double px, double py)
{
  // Any real distance is smaller than this start value. PaintGlyph never calls this with an empty
  // stroke list.
  double nearest = 1e9;
  for (const Segment& s : strokes)
    nearest = std::min(nearest, DistanceToSegment(px, py, s));
  return nearest;
}

void PaintGlyph(Image& image, int glyph, char character, const Face& face)
{
  const std::vector<std::string> rows = GlyphBitmap(character);
  // Centre the five columns in the 14 pixels the printer advances by.
  const double originX = 7.0 - 0.5 * (bitmapColumns - 1) * pitchX;
  const std::vector<Segment> strokes = Strokes(rows, originX);
  if (strokes.empty())
    return;
  // Glyph g lands in cell column g % 16 and row g / 16. For example, 'A' (code 65) is glyph 33,
  // giving cellX = 16 and cellY = 32. Its bold copy, glyph 161, sits at cellY = 160.
  const int cellX = (glyph % 16) * fontCellSize;
  const int cellY = (glyph / 16) * fontCellSize;
  // Each pixel is tested at a 4 by 4 grid of points, at offsets of 0.125, 0.375, 0.625 and 0.875
  // within the pixel.
  const int samples = 4;
  for (int y = 0; y < fontCellSize; ++y)
    for (int x = 0; x < fontCellSize; ++x)
    {
      int inkHits = 0;
      int outlineHits = 0;
      for (int sy = 0; sy < samples; ++sy)
        for (int sx = 0; sx < samples; ++sx)
        {
          const double d = NearestStroke(strokes, x + (sx + 0.5) / samples, y + (sy + 0.5) / samples);
          inkHits += d <= face.strokeRadius ? 1 : 0;
          outlineHits += d <= face.strokeRadius + face.outlineWidth ? 1 : 0;
        }
      // Pixels with no sample inside the outline are left exactly as the image already holds them.
      if (outlineHits == 0)
        continue;
      // The colour is the share of outline samples that are also ink, so rim-only samples pull the
      // pixel toward black. Alpha is the share of all 16 samples that fall inside the outline. For
      // example, 8 outline hits of which 4 are ink give white 0.5 and alpha 0.5.
      const double white = static_cast<double>(inkHits) / outlineHits;
      const double coverage = static_cast<double>(outlineHits) / (samples * samples);
      image.Set(cellX + x, cellY + y, {white, white, white, coverage});
    }
}
} // namespace

// Returns nine rows of five characters with '.' as the default. A drawing with more than nine rows
// has the extra rows ignored.
std::vector<std::string> GlyphBitmap(char character)
{
  std::vector<std::string> rows(bitmapRows, std::string(bitmapColumns, '.'));
  for (const GlyphDrawing& drawing : glyphs)
  {
    if (drawing.code != character)
      continue;
    std::istringstream text(drawing.rows);
    std::string row;
    for (int i = 0; i < bitmapRows && text >> row; ++i)
    {
      // A row of any other width stops the generator instead of producing a misaligned glyph.
      GEN_REQUIRE(row.size() == static_cast<size_t>(bitmapColumns), "a glyph row that is not five columns wide");
      rows[i] = row;
    }
    return rows;
  }
  // A character with no entry in the table stops the generator, so a missing drawing cannot pass
  // silently as a blank glyph.
  GEN_REQUIRE(false, "a character the font has no drawing for");
  return rows;
}

Image PaintFont()
{
  Image image(fontSize, fontSize);
  // Glyph slots 95 to 127 and 223 to 255 are never painted.
  for (int code = firstCode; code <= lastCode; ++code)
  {
    PaintGlyph(image, code - firstCode, static_cast<char>(code), plainFace);
    PaintGlyph(image, fontGlyphsPerSet + code - firstCode, static_cast<char>(code), boldFace);
  }
  return image;
}
