#ifndef VORN_RENDERHEADUPDISPLAY_H
#define VORN_RENDERHEADUPDISPLAY_H

// The text overlay: 800 x 600 units with the origin at the lower-left corner of the screen, whatever
// the window's size. Each glyph is 16 x 16 units and the next starts 14 to the right. Set 0 draws
// character code c as glyph c - 32, set 1 as glyph c + 96; a set above 2 counts as set 1. A code
// whose glyph falls outside the font's 256 is left out, its advance kept.
//
// The caller binds the font on the active texture unit, enables texturing and sets the colour; the
// printers change none of these. They leave blending off, depth testing and culling on, lighting
// off and both matrices as they found them. A null format draws nothing; the formatted text is cut
// after 1023 characters. Outside or fixed text goes in as an argument to "%s", never as the format.

// The first glyph's lower-left corner at overlay position (x, y).
void PrintOverlayText(int x, int y, int set, const char* format, ...) __attribute__((format(printf, 4, 5)));
// The glyphs scaled by scaleX across and scaleY up; the position itself is not scaled.
void PrintOverlayTextScaled(int x, int y, int set, float scaleX, float scaleY, const char* format, ...)
    __attribute__((format(printf, 6, 7)));
// Nothing: the glyph lists live until the process ends.
void FreeGlyphLists();

#endif
