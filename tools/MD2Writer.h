#ifndef VORN_TOOLS_MD2WRITER_H
#define VORN_TOOLS_MD2WRITER_H

#include <cstdint>
#include <string>
#include <vector>

#include "Mesh.h"

// One keyframe: its name (a stem and a two-digit number from 01) and the mesh in that pose.
struct KeyFrame
{
  std::string name;
  CMesh mesh;
};

// What an MD2 file holds, in the game's units and axes.
struct MD2Content
{
  // Empty for a model drawn without a texture.
  std::string skinName;
  int skinWidth = 0;
  int skinHeight = 0;
  // Every frame has the same vertices in the same order and frame 0's triangles and skin points.
  std::vector<KeyFrame> frames;
};

// Model units per world unit: the game divides every vertex by this.
const double modelUnitsPerWorldUnit = 20.0;

// The bytes of an MD2 file (version 8): skins, texture coordinates, triangles and frames after
// the header, no GL commands. Positions are stored in model units with y turned round, as the
// game's reader turns it back; each frame packs its vertices into bytes over its own extent.
std::vector<std::uint8_t> EncodeMD2(const MD2Content& content);

#endif
