#ifndef VORN_TESTS_SUPPORT_GLYPHMATCHER_H
#define VORN_TESTS_SUPPORT_GLYPHMATCHER_H

#include <optional>
#include <string>
#include <vector>

#include "support/ScreenImage.h"
#include "tools/DecodedImage.h"

// Finds the head-up display's text on a screenshot by drawing it again in software from the font's
// own glyphs, as the game's overlay draws it: each glyph a quad of 16 x 16 overlay units (times the
// scale) from the font's grid, the next 14 units on, sampled with the linear filter and blended over
// what lay beneath. Where the glyphs cover the screen fully the colour is known whatever the scene
// behind; with a known background every pixel of the text's cells is. Over an unknown background a
// match says that the text's strokes are there, not that nothing else is (an E passes for an F).
// Cells past the screen's edge are clipped, as "Raketenwerfer" is at the right edge.

// An 800 x 600 overlay with its origin at the lower-left corner of an 800 x 600 screenshot.
struct OverlayText
{
  std::string text;
  int x = 0;
  int y = 0;
  int set = 0;
  float scaleX = 1.0f;
  float scaleY = 1.0f;
  // The colour the glyphs are drawn in, 0 to 1.
  float red = 1.0f;
  float green = 1.0f;
  float blue = 1.0f;
};

struct Rgb
{
  int r;
  int g;
  int b;
};

// One character's cell: from its pen position to the next one (to the quad's end for the last).
struct GlyphVerdict
{
  unsigned char code = 0;
  // -1 when the code has no glyph in its set and only the advance is drawn.
  int glyph = -1;
  // Screen pixels of the cell, and those of them whose colour the model knows and that match it.
  int cellPixels = 0;
  int visiblePixels = 0;
  int checked = 0;
  int matched = 0;

  bool IsClipped() const { return visiblePixels < cellPixels; }
  bool Matches() const;
};

struct TextMatch
{
  std::vector<GlyphVerdict> glyphs;

  // Every cell matches the model.
  bool Matches() const;
  // One line per cell that does not, or "matches".
  std::string Describe() const;
};

class FontGlyphs
{
public:
  // The font file as the game uploads it, rows in the order the file stores them.
  bool Load(const std::string& path);
  bool IsLoaded() const { return image.width > 0; }
  // The colour the overlay draws over a background of unknown colour at a screen pixel (x, y from
  // the bottom): the blended glyph colours and how much of the background still shows (0 to 1).
  void Composite(const OverlayText& text, int x, int y, float rgb[3], float* showing) const;
  TextMatch Match(const ScreenImage& shot, const OverlayText& text,
                  const std::optional<Rgb>& background = std::nullopt) const;

  // The cells of a text as the overlay lays them out.
  struct Quad;

private:
  // The same for text already laid out: a match composites every pixel of every cell.
  void Composite(const std::vector<Quad>& quads, const float colour[3], int x, int y, float rgb[3],
                 float* showing) const;
  // GL_LINEAR with GL_REPEAT at texture coordinates (s, t), 0 to 1 each.
  void Sample(float s, float t, float rgba[4]) const;

  DecodedImage image;
};

// The glyph that set draws for a character code, or -1 when the code has none there.
int OverlayGlyph(int set, unsigned char code);

// Text as the display prints its lines: unscaled and white.
OverlayText PlainText(const std::string& text, int x, int y, int set = 0);
// The title and the win and loss texts: 1.5 across, 2 up, in a colour.
OverlayText LargeText(const std::string& text, int x, int y, float red, float green, float blue);

// The font of the build's run folder, loaded at the first call.
const FontGlyphs& ProjectFont();

#endif
