#include "MapLoader.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "Assert.h"
#include "Console.h"
#include "Enemy.h"
#include "Flag.h"
#include "Player.h"
#include "Tower.h"
#include "World.h"

namespace
{
const float wallHeight = 0.5f;
const float wallRadius = 1.0f;

// The bytes of a map as a text read on a CR LF platform gives them: a CR right before an LF is
// dropped, any other CR stays. Past the end there is no byte.
class CMapBytes
{
public:
  CMapBytes(const unsigned char* bytes, std::size_t size) : bytes(bytes), size(size) {}

  int Next()
  {
    const int c = Raw();
    if (c == '\r' && position < size && bytes[position] == '\n')
      return Raw();
    return c;
  }

private:
  int Raw() { return position < size ? bytes[position++] : EOF; }

  const unsigned char* bytes;
  std::size_t size;
  std::size_t position = 0;
};

// What one load has placed so far that later cells depend on.
struct LoadState
{
  bool bPlayerMade = false;
};

template <typename T>
void PlaceAt(const CMMSmartPtr<T>& object, int column, int row)
{
  object->SetNextX(static_cast<float>(column));
  object->SetNextY(static_cast<float>(row));
}

void AddWall(int column, int row)
{
  CMMSmartPtr<VOB> wall(new VOB("map.wall"));
  wall->AcquireModel("wall.hardcode");
  wall->SetNextPosition(static_cast<float>(column), static_cast<float>(row), wallHeight);
  wall->SetRadius(wallRadius);
  CWorld::Instance().AddObject(wall);
  PrintLine("Wall added");
}

void AddEnemy(int column, int row)
{
  PrintLine("Enemy added");
  CMMSmartPtr<VMOB> enemy(new Enemy);
  PlaceAt(enemy, column, row);
  enemy->AddWaypoint(25.0f, 25.0f, 1.0f);
  enemy->AddWaypoint(35.0f, 25.0f, 1.0f);
  CWorld::Instance().AddEnemy(enemy);
}

void AddFlag(int column, int row)
{
  PrintLine("Flag added");
  CMMSmartPtr<VOB> flag(new Flag);
  PlaceAt(flag, column, row);
  CWorld::Instance().AddObject(flag);
  CWorld::Instance().SetEntity(flag, CWorld::flagSlot);
}

void AddTower(int column, int row)
{
  PrintLine(("Tower added " + std::to_string(column) + " " + std::to_string(row)).c_str());
  CMMSmartPtr<VOB> tower(new Tower(0.0f, 0.0f, 0.0f));
  PlaceAt(tower, column, row);
  CWorld::Instance().AddTower(tower);
}

// The first spawning point of a selection-map load makes a new player, and so does one on a level
// while there is none. The player it replaces leaves the objects first, so no second player stands
// there undriven. Every other spawning point resets the player and moves it.
void SpawnPlayer(LoadState& state, int column, int row)
{
  PrintLine("Player spawning Point added");
  CWorld& world = CWorld::Instance();
  CMMSmartPtr<VOB> player = world.GetEntity(CWorld::playerSlot);
  const bool bNewOnSelection = world.GetLevel() == 0 && world.GetSpawnNewPlayer();
  if (!state.bPlayerMade && (bNewOnSelection || player.IsNull()))
  {
    // The player is in no moving list: this takes it out of the objects alone.
    if (!player.IsNull())
      world.RemoveMovingObject(Player::FromWorld().Get());
    player = new Player;
    world.AddObject(player);
    world.SetEntity(player, CWorld::playerSlot);
    state.bPlayerMade = true;
  }
  else
  {
    player->Reset();
  }
  PlaceAt(player, column, row);
}

void PlaceCell(LoadState& state, int cell, int column, int row)
{
  switch (cell)
  {
  case '-':
    PrintLine("Roof added");
    break;
  case 'e':
    AddEnemy(column, row);
    break;
  case 'f':
    AddFlag(column, row);
    break;
  case 'p':
    PrintLine("Player starting point added");
    break;
  case 's':
    SpawnPlayer(state, column, row);
    break;
  case 't':
    AddTower(column, row);
    break;
  case 'w':
    AddWall(column, row);
    break;
  default:
    break;
  }
}
// The file for reading; null when there is none to read. Here a folder opens like a file and then
// reads as empty, where the game's own platform refuses it.
std::FILE* OpenMapFile(const std::string& path)
{
  std::FILE* file = std::fopen(path.c_str(), "rb");
  struct stat status;
  if (file && (fstat(fileno(file), &status) != 0 || S_ISDIR(status.st_mode)))
  {
    std::fclose(file);
    return nullptr;
  }
  return file;
}
} // namespace

void CMapLoader::LoadMap(std::string path)
{
  std::FILE* file = OpenMapFile(path);
  if (!file)
  {
    PrintLine(("Loading Map " + path + " failed").c_str());
    std::exit(1);
  }
  // Every cell may be a CR LF pair; what lies past that is never read.
  std::vector<unsigned char> bytes(2 * rowCount * bytesPerRow);
  bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
  std::fclose(file);
  LoadMapFromMemory(path, bytes.data(), bytes.size());
}

void CMapLoader::LoadMapFromMemory(const std::string& path, const unsigned char* bytes, std::size_t size)
{
  VORN_ASSERT(bytes != nullptr || size == 0, "LoadMapFromMemory given a size but no bytes");
  CMapBytes cells(bytes, size);
  PrintLine(("Loading Map " + path).c_str());
  CWorld& world = CWorld::Instance();
  world.AddObject(new VOB("map.ground"));
  world.SetEnemyCount(0);
  world.StampLevelStart();
  LoadState state;
  for (int row = 0; row < rowCount; ++row)
    for (int column = 0; column < bytesPerRow; ++column)
      PlaceCell(state, cells.Next(), column, row);
}
