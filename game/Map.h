#ifndef VORN_MAP_H
#define VORN_MAP_H

#include <cstdint>
#include <string>
#include <vector>

#include "WorldObject.h"

// A map as a world object. Nothing makes one and nothing reads its texts.
class Map : public VOB
{
public:
  Map() : VOB("currentMap") {}
  std::uint32_t GetObjectSize() override { return sizeof(Map); }

private:
  std::string title;
  std::vector<std::string> modelFiles;
  std::vector<std::string> textureFiles;
};

#endif
