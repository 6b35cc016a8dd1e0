#include <cstdio>
#include <string>

#include "ResourceSet.h"

// Makes the game's generated Resources: MakeResources <tree's Resources folder> <output folder>.
int main(int argc, char** argv)
{
  if (argc != 3)
  {
    std::fprintf(stderr, "usage: %s <Resources folder with the maps> <output Resources folder>\n", argv[0]);
    return 2;
  }
  std::string error;
  if (!GenerateResources(argv[1], argv[2], error))
  {
    std::fprintf(stderr, "MakeResources: %s\n", error.c_str());
    return 1;
  }
  std::printf("MakeResources: %zu files made in %s\n", GeneratedFiles().size(), argv[2]);
  return 0;
}
