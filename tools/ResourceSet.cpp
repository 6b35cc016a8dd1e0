/*
 * Writes every generated asset of the game into outputDir: heightmaps from the source maps, TGA
 * textures, MD2 models and Ogg sounds, each in its folder. Each kind comes from a table of names
 * paired with a function that makes the content, and GeneratedFiles lists names from the same
 * tables so that list and output stay in step. GenerateResources makes the folders and then runs
 * the four stages in order, stopping at the first failure with a message in error.
 */
#include "ResourceSet.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "Font.h"
#include "Heightmap.h"
#include "MD2Writer.h"
#include "Models.h"
#include "OggWriter.h"
#include "Sounds.h"
#include "Synth.h"
#include "TgaWriter.h"
#include "Textures.h"

namespace
{
struct TextureFile
{
  std::string name;
  TgaDepth depth;
  TgaStorage storage;
  // Stored and called only by MakeTextures, so listing names with GeneratedFiles paints nothing.
  std::function<Image()> paint;
};

// Both storages and both depths appear, so every path of the game's reader runs.
std::vector<TextureFile> TextureFiles()
{
  using D = TgaDepth;
  using S = TgaStorage;
  // These names must match what the models and the game ask for; "flak.tga", for example, is the
  // skin name that BuildPlayerModel passes to FinishModel.
  std::vector<TextureFile> files = {
      {"floor1.tga", D::Rgb24, S::Uncompressed, PaintFloor},
      {"wall1.tga", D::Rgb24, S::RunLength, PaintWall},
      {"flak.tga", D::Rgba32, S::Uncompressed, PaintPlayerSkin},
      {"water.tga", D::Rgb24, S::RunLength, PaintStillWater},
      {"hobgoblin.tga", D::Rgb24, S::Uncompressed, PaintEnemySkin},
      {"particle.tga", D::Rgba32, S::RunLength, PaintParticle},
      {"turret.tga", D::Rgb24, S::RunLength, PaintTurretSkin},
      {"font.tga", D::Rgba32, S::RunLength, PaintFont},
      {"skybox_west.tga", D::Rgb24, S::RunLength, [] { return PaintSkyFace(SkyWest); }},
      {"skybox_south.tga", D::Rgb24, S::Uncompressed, [] { return PaintSkyFace(SkySouth); }},
      {"skybox_east.tga", D::Rgb24, S::RunLength, [] { return PaintSkyFace(SkyEast); }},
      {"skybox_north.tga", D::Rgb24, S::Uncompressed, [] { return PaintSkyFace(SkyNorth); }},
      {"skybox_up.tga", D::Rgb24, S::RunLength, [] { return PaintSkyFace(SkyUp); }},
      {"skybox_down.tga", D::Rgb24, S::Uncompressed, [] { return PaintSkyFace(SkyDown); }},
  };
  for (int frame = 0; frame < waterFrameCount; ++frame)
    files.push_back({"water" + std::to_string(frame) + ".tga", D::Rgb24, S::Uncompressed,
                     [frame] { return PaintWaterFrame(frame); }});
  return files;
}

struct ModelFile
{
  const char* name;
  std::function<MD2Content()> build;
};

// The builders run only when MakeModels writes each file.
const ModelFile modelFiles[] = {
    {"male.md2", BuildPlayerModel},
    {"hobgoblin.md2", BuildEnemyModel},
    {"turret.md2", BuildTurretModel},
    {"flag.md2", BuildFlagModel},
};

struct SoundFile
{
  const char* name;
  std::function<std::vector<float>()> make;
};

const SoundFile soundFiles[] = {
    {"music.ogg", MakeMusic},        {"dsplasma.ogg", MakeLaserShot},    {"shotgun.ogg", MakeShotgunBlast},
    {"dsrxplod.ogg", MakeExplosion}, {"dsrlaunc.ogg", MakeRocketLaunch},
};

bool ReadText(const std::string& path, std::string& text)
{
  std::ifstream file(path, std::ios::binary);
  if (!file)
    return false;
  std::ostringstream contents;
  contents << file.rdbuf();
  text = contents.str();
  // bad() reports a read error; hitting the end of the file is expected and still counts as
  // success.
  return !file.bad();
}

// The seed of a map's rolling land: the same map text always gives the same ground.
std::uint32_t SeedOf(const std::string& text)
{
  // Hashes each byte of the text in turn, so changing any character of a map gives a different
  // seed and different ground.
  std::uint32_t hash = 2166136261u;
  for (unsigned char c : text)
    hash = (hash ^ c) * 16777619u;
  return hash;
}

bool MakeHeightmaps(const std::string& sourceDir, const std::string& outputDir, std::string& error)
{
  for (const std::string& mapFile : MapFiles())
  {
    std::string text;
    if (!ReadText(sourceDir + "/" + mapFile, text))
    {
      error = "cannot read " + mapFile;
      return false;
    }
    CMapGrid map;
    std::string why;
    if (!map.Parse(text, why))
    {
      error = mapFile + ": " + why;
      return false;
    }
    // Map names carry their "Maps/" folder, so the output lands in outputDir/Maps as, for example,
    // level1.map.raw.
    if (!WriteBytes(outputDir + "/" + mapFile + ".raw", ExpandHeights(GridHeights(map, SeedOf(text)))))
    {
      error = "cannot write " + mapFile + ".raw";
      return false;
    }
  }
  return true;
}

bool MakeTextures(const std::string& outputDir, std::string& error)
{
  for (const TextureFile& file : TextureFiles())
    if (!WriteBytes(outputDir + "/Textures/" + file.name, EncodeTga(file.paint(), file.depth, file.storage)))
    {
      error = "cannot write " + file.name;
      return false;
    }
  return true;
}

bool MakeModels(const std::string& outputDir, std::string& error)
{
  for (const ModelFile& file : modelFiles)
    if (!WriteBytes(outputDir + "/Models/" + file.name, EncodeMD2(file.build())))
    {
      error = std::string("cannot write ") + file.name;
      return false;
    }
  return true;
}

bool MakeSounds(const std::string& outputDir, std::string& error)
{
  for (const SoundFile& file : soundFiles)
    if (!WriteOggVorbis(outputDir + "/SFX/" + file.name, file.make(), soundRate))
    {
      error = std::string("cannot encode ") + file.name;
      return false;
    }
  return true;
}
} // namespace

std::vector<std::string> MapFiles()
{
  // Paths relative to sourceDir; GeneratedFiles reuses them with ".raw" added.
  return {"Maps/select.map", "Maps/level1.map", "Maps/level2.map", "Maps/level3.map", "Maps/level4.map"};
}

std::vector<std::string> GeneratedFiles()
{
  std::vector<std::string> names;
  for (const std::string& map : MapFiles())
    names.push_back(map + ".raw");
  // Builds the texture table again with the same names and water frames as MakeTextures.
  for (const TextureFile& file : TextureFiles())
    names.push_back("Textures/" + file.name);
  for (const ModelFile& file : modelFiles)
    names.push_back(std::string("Models/") + file.name);
  for (const SoundFile& file : soundFiles)
    names.push_back(std::string("SFX/") + file.name);
  return names;
}

bool GenerateResources(const std::string& sourceDir, const std::string& outputDir, std::string& error)
{
  std::error_code failure;
  for (const char* folder : {"Maps", "Textures", "Models", "SFX"})
  {
    // Also creates outputDir itself if needed; a folder that already exists is not an error.
    std::filesystem::create_directories(outputDir + "/" + folder, failure);
    if (failure)
    {
      error = "cannot make " + outputDir + "/" + folder;
      return false;
    }
  }
  // The && stops at the first stage that fails, so error keeps that stage's message and later
  // stages write nothing.
  return MakeHeightmaps(sourceDir, outputDir, error) && MakeTextures(outputDir, error) &&
         MakeModels(outputDir, error) && MakeSounds(outputDir, error);
}
