#ifndef VORN_TOOLS_PAINT_H
#define VORN_TOOLS_PAINT_H

#include <cstdint>

#include "Image.h"

// Small painting steps that the skins and textures share.

// A colour from bytes, as a painter picks it.
Colour Rgb(int r, int g, int b);

// The base colour brightened or darkened by up to amount, following noise in [0, 1).
Colour Grain(const Colour& base, double noise, double amount);

// 1 on a line of the given width (in region units) at position, fading out over the same width.
double Line(double value, double position, double width);

// 1 inside a disc of radius around (cu, cv), with a soft edge; aspect stretches u.
double Spot(double u, double v, double cu, double cv, double radius, double aspect = 1.0);

// Distance from u to position round a circle of circumference 1.
double WrapDistance(double u, double position);

// A plain fill for the parts of a skin that no triangle shows.
void FillImage(Image& image, const Colour& colour);

#endif
