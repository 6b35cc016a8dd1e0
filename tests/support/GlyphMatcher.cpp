/*
 * Finds overlay text on a screenshot by drawing it again in software from the font texture and
 * comparing the result cell by cell. Layout turns a text into one quad per character. For a screen
 * pixel, Composite blends every quad covering its centre, in layout order, using bilinear samples
 * from the character's cell of the 16 x 16 glyph grid. Match runs Composite over each cell's
 * pixels and counts those within tolerance of the shot. ProjectFont keeps one loaded font in a
 * static.
 */
#include "support/GlyphMatcher.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>

struct FontGlyphs::Quad
{
  float left;
  float bottom;
  float width;
  float height;
  int glyph;
};

namespace
{
const int screenWidth = 800;
const int screenHeight = 600;
const float glyphSize = 16.0f;
const float glyphAdvance = 14.0f;
const float cellUnits = 1.0f / 16.0f;
// The overlay's glyphs have their top texel row inset by this much.
const float topInset = 0.001f;

// How much of an unknown background may still show through a pixel whose colour counts as known.
const float knownShowing = 0.08f;
// Per channel: the blending of 8-bit values and the filter's weights round differently on drivers.
const int channelTolerance = 40;
// A cell matches when this share of its known pixels do; one wrong glyph stroke costs more.
const double cellMatchShare = 0.95;

using Quad = FontGlyphs::Quad;

// The cells of the text from left to right, in overlay units; glyph -1 for a cell with no quad.
std::vector<Quad> Layout(const OverlayText& text)
{
  std::vector<Quad> quads;
  // The pen advances 14 units while a quad is 16 wide, so neighbouring quads overlap; with
  // LargeText they are 24 wide and 21 apart.
  float pen = static_cast<float>(text.x);
  for (unsigned char code : text.text)
  {
    quads.push_back({pen, static_cast<float>(text.y), glyphSize * text.scaleX, glyphSize * text.scaleY,
                     OverlayGlyph(text.set, code)});
    pen += glyphAdvance * text.scaleX;
  }
  return quads;
}

bool Covers(const Quad& quad, float x, float y)
{
  // A pixel centre inside an overlap is covered by two quads, and both are blended.
  return x >= quad.left && x < quad.left + quad.width && y >= quad.bottom && y < quad.bottom + quad.height;
}

float Wrap(float value)
{
  // Keeps the fractional part, as GL_REPEAT does: -0.25 becomes 0.75.
  return value - std::floor(value);
}
} // namespace

int OverlayGlyph(int set, unsigned char code)
{
  // Set 0 maps 'A' (65) to glyph 33 and set 1 maps it to 161. In set 2 it would be 289, past the
  // grid, so -1. Codes below 32 in set 0 also give -1.
  if (set > 2)
    set = 1;
  const int glyph = code - 32 + 128 * set;
  return glyph >= 0 && glyph < 256 ? glyph : -1;
}

OverlayText PlainText(const std::string& text, int x, int y, int set)
{
  OverlayText overlay;
  overlay.text = text;
  overlay.x = x;
  overlay.y = y;
  overlay.set = set;
  return overlay;
}

OverlayText LargeText(const std::string& text, int x, int y, float red, float green, float blue)
{
  OverlayText overlay = PlainText(text, x, y);
  overlay.scaleX = 1.5f;
  overlay.scaleY = 2.0f;
  overlay.red = red;
  overlay.green = green;
  overlay.blue = blue;
  return overlay;
}

const FontGlyphs& ProjectFont()
{
  static FontGlyphs font;
  // While the font is not loaded, each call tries loading it again.
  if (!font.IsLoaded())
    font.Load(std::string(VORN_RUN_DIR) + "/Resources/Textures/font.tga");
  return font;
}

bool GlyphVerdict::Matches() const
{
  // With 200 checked pixels, 190 must match. A cell with nothing checked passes, since 0 >= 0.
  return matched >= cellMatchShare * checked;
}

bool TextMatch::Matches() const
{
  // An empty list fails: the text was empty, or Match returned early.
  return !glyphs.empty() &&
         std::all_of(glyphs.begin(), glyphs.end(), [](const GlyphVerdict& g) { return g.Matches(); });
}

std::string TextMatch::Describe() const
{
  std::ostringstream out;
  for (std::size_t i = 0; i < glyphs.size(); ++i)
  {
    const GlyphVerdict& g = glyphs[i];
    if (g.Matches())
      continue;
    out << "cell " << i << " '" << g.code << "' (glyph " << g.glyph << "): " << g.matched << " of " << g.checked
        << " known pixels match" << (g.IsClipped() ? ", clipped" : "") << "\n";
  }
  const std::string text = out.str();
  return text.empty() ? (glyphs.empty() ? "no text" : "matches") : text;
}

bool FontGlyphs::Load(const std::string& path)
{
  return DecodeImage(path, image, false);
}

void FontGlyphs::Sample(float s, float t, float rgba[4]) const
{
  // Texel centres lie at half steps. With width 256 and s = 0.5, a = 127.5, which averages texels
  // 127 and 128 equally.
  const float a = s * image.width - 0.5f;
  const float b = t * image.height - 0.5f;
  const int i0 = static_cast<int>(std::floor(a));
  const int j0 = static_cast<int>(std::floor(b));
  const float fa = a - i0;
  const float fb = b - j0;
  const auto texel = [this](int i, int j)
  {
    // Modulo twice so that index -1 wraps to width - 1 rather than staying negative.
    return image.At(((i % image.width) + image.width) % image.width,
                    ((j % image.height) + image.height) % image.height);
  };
  for (int c = 0; c < 4; ++c)
  {
    const float bottom = texel(i0, j0)[c] * (1 - fa) + texel(i0 + 1, j0)[c] * fa;
    const float top = texel(i0, j0 + 1)[c] * (1 - fa) + texel(i0 + 1, j0 + 1)[c] * fa;
    rgba[c] = (bottom * (1 - fb) + top * fb) / 255.0f;
  }
}

void FontGlyphs::Composite(const OverlayText& text, int x, int y, float rgb[3], float* showing) const
{
  const float colour[3] = {text.red, text.green, text.blue};
  Composite(Layout(text), colour, x, y, rgb, showing);
}

void FontGlyphs::Composite(const std::vector<Quad>& quads, const float colour[3], int x, int y, float rgb[3],
                           float* showing) const
{
  // Each covering glyph multiplies the showing share by (1 - alpha), so two glyphs of alpha 0.5
  // leave 0.25 of the background.
  rgb[0] = rgb[1] = rgb[2] = 0.0f;
  *showing = 1.0f;
  const float cx = x + 0.5f;
  const float cy = y + 0.5f;
  for (const Quad& quad : quads)
  {
    if (quad.glyph < 0 || !Covers(quad, cx, cy))
      continue;
    // Grid rows count from the texture's top while v counts from its bottom. Glyph 33 is column 1,
    // row 2, with vBottom = 1 - 2/16 - 1/16 = 0.8125.
    const float u = (quad.glyph % 16) * cellUnits;
    const float r = (quad.glyph / 16) * cellUnits;
    const float vBottom = 1.0f - r - cellUnits;
    const float vTop = 1.0f - r - topInset;
    const float s = u + (cx - quad.left) / quad.width * cellUnits;
    const float t = vBottom + (cy - quad.bottom) / quad.height * (vTop - vBottom);
    float texel[4];
    Sample(Wrap(s), Wrap(t), texel);
    for (int c = 0; c < 3; ++c)
      rgb[c] = texel[c] * colour[c] * texel[3] + rgb[c] * (1.0f - texel[3]);
    *showing *= 1.0f - texel[3];
  }
}

TextMatch FontGlyphs::Match(const ScreenImage& shot, const OverlayText& text,
                            const std::optional<Rgb>& background) const
{
  TextMatch match;
  // An unloaded font or a shot of another size yields no glyphs, so Matches is false.
  if (!IsLoaded() || shot.width != screenWidth || shot.height != screenHeight)
    return match;
  const std::vector<Quad> quads = Layout(text);
  const float colour[3] = {text.red, text.green, text.blue};
  for (std::size_t i = 0; i < quads.size(); ++i)
  {
    GlyphVerdict verdict;
    verdict.code = static_cast<unsigned char>(text.text[i]);
    verdict.glyph = quads[i].glyph;
    const bool bLast = i + 1 == quads.size();
    const float cellLeft = quads[i].left;
    // A cell ends at the next pen position, so the overlap strip is checked with the next cell.
    const float cellRight = bLast ? quads[i].left + quads[i].width : quads[i + 1].left;
    // Pixel x has its centre at x + 0.5, so the first pixel inside is ceil(left - 0.5). A cell
    // from 10 to 24 spans pixels 10 to 23.
    const int firstX = static_cast<int>(std::ceil(cellLeft - 0.5f));
    const int lastX = static_cast<int>(std::ceil(cellRight - 0.5f)) - 1;
    const int firstY = static_cast<int>(std::ceil(quads[i].bottom - 0.5f));
    const int lastY = static_cast<int>(std::ceil(quads[i].bottom + quads[i].height - 0.5f)) - 1;
    for (int y = firstY; y <= lastY; ++y)
    {
      for (int x = firstX; x <= lastX; ++x)
      {
        ++verdict.cellPixels;
        // Off-screen pixels count in cellPixels but not in visiblePixels, which marks the cell as
        // clipped.
        if (x < 0 || x >= screenWidth || y < 0 || y >= screenHeight)
          continue;
        ++verdict.visiblePixels;
        float rgb[3];
        float showing;
        Composite(quads, colour, x, y, rgb, &showing);
        // Without a background, a pixel is checked only where at most 8% of the unknown scene
        // shows through.
        if (!background && showing > knownShowing)
          continue;
        const float under[3] = {background ? background->r / 255.0f : 0.0f, background ? background->g / 255.0f : 0.0f,
                                background ? background->b / 255.0f : 0.0f};
        // Screenshot rows run top down while overlay y runs bottom up, so y = 0 reads row 599.
        const unsigned char* actual = shot.At(x, screenHeight - 1 - y);
        bool bSame = true;
        for (int c = 0; c < 3; ++c)
        {
          // The glyph colour plus the share of the known background that still shows, scaled to
          // 0-255.
          const float expected = (rgb[c] + showing * under[c]) * 255.0f;
          bSame = bSame && std::abs(static_cast<int>(std::lround(expected)) - actual[c]) <= channelTolerance;
        }
        ++verdict.checked;
        verdict.matched += bSame ? 1 : 0;
      }
    }
    match.glyphs.push_back(verdict);
  }
  return match;
}
