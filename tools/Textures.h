#ifndef VORN_TOOLS_TEXTURES_H
#define VORN_TOOLS_TEXTURES_H

#include "GenMath.h"
#include "Image.h"

// The game's textures other than the model skins and the font.

// "floor1.tga": grass with patches of earth and stones; tiles seamlessly.
Image PaintFloor();
// "wall1.tga": a course of stone blocks; tiles seamlessly.
Image PaintWall();
// "water0.tga" to "water3.tga": one loop of rippling water in four frames; each tiles.
Image PaintWaterFrame(int frame);
const int waterFrameCount = 4;
// "water.tga": calm water; tiles.
Image PaintStillWater();
// "particle.tga": a soft white-hot dot that fades to black and to transparent at its rim.
Image PaintParticle();

// The sky faces, in the order west, south, east, north, up, down.
enum SkyFace
{
  SkyWest,
  SkySouth,
  SkyEast,
  SkyNorth,
  SkyUp,
  SkyDown,
  SkyFaceCount,
};

// The direction that a sky face shows at picture position (a, b), each from -1 to 1, a to the
// right and b up. A face is seen from inside the cube: each side face with +z up, the up face with
// north (+y) at its top and the down face with north at its top as well.
Vec3d SkyDirection(SkyFace face, double a, double b);

// "skybox_west.tga" and the rest: one sky drawn over all six faces, so they meet at their edges.
Image PaintSkyFace(SkyFace face);

#endif
