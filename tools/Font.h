#ifndef VORN_TOOLS_FONT_H
#define VORN_TOOLS_FONT_H

#include <string>
#include <vector>

#include "Image.h"

// "font.tga": 16 x 16 cells of 16 pixels, glyph g in column g mod 16 and row g div 16 counted from
// the top. Glyphs 0 to 94 hold the printable ASCII characters 32 to 126 in a plain face, glyphs
// 128 to 222 the same characters in a bold face; the rest are empty. Glyphs are white with alpha
// as coverage, inside a dark outline that keeps them readable on white.
Image PaintFont();

// The hand-drawn bitmap of a printable ASCII character: nine rows of five columns, '#' for ink.
// Rows 0 to 6 stand on the baseline, rows 7 and 8 hang below it.
std::vector<std::string> GlyphBitmap(char character);

const int fontCellSize = 16;
const int fontGlyphsPerSet = 128;

#endif
