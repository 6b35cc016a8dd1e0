#ifndef VORN_RENDERTASK_H
#define VORN_RENDERTASK_H

#include <cstdint>

#include "Kernel.h"
#include "TGAReader.h"

// Draws one whole frame per kernel pass with OpenGL 1.x.
class CRenderTask : public ITask
{
public:
  void Shutdown() override {}
  std::uint32_t GetObjectSize() override { return sizeof(CRenderTask); }

  // Reads the eighteen texture files into their records, then uploads them all; false, with nothing
  // uploaded, at the first file that cannot be read. Needs the GL context to be current.
  bool LoadTextures();

  TextureData waterTextures[4];
  TextureData floorTexture;
  TextureData wallTexture;
  TextureData flakTexture;
  TextureData waterTexture;
  TextureData enemyTexture;
  TextureData particleTexture;
  TextureData turretTexture;
  // West, south, east, north, up, down.
  TextureData skyboxTextures[6];
  // Nothing loads or reads it.
  TextureData spareTexture;
  TextureData fontTexture;
};

#endif
