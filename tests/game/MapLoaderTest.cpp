/*
 * Tests of CMapLoader. Most tests build a 64-by-64 grid of cell bytes with MapText, write it to
 * test.map and load it with standard output captured. They then compare the printed lines and the
 * world's object list, in list order, against expected kind-and-position pairs. Cells() checks
 * that the ground object comes first and drops it, so expectations list only what the grid placed.
 * The cases cover each cell code, row order, line ends, rows too long or files too short, bytes
 * after the grid, players across loads and levels, and a file that cannot be opened.
 */
#include "MapLoader.h"

#include <cstdio>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "Enemy.h"
#include "Player.h"
#include "World.h"
#include "game/ActorFixture.h"
#include "support/ExpectVec3.h"
#include "game/MapText.h"

namespace
{
using CaseNames::operator<<;

const char* const mapFile = "test.map";
// First line of every successful load; expected outputs are built by appending to it.
const std::string loadingLine = std::string("Loading Map ") + mapFile + "\n";

std::string Models(int frames)
{
  // Line printed when a model of that many frames loads; for example, Models(1) gives "MD2 Loaded
  // 1\n".
  return "MD2 Loaded " + std::to_string(frames) + "\n";
}

// What a load left in the world, in list order: kind and next position.
struct Placed
{
  std::string kind;
  Vec3 next;

  // Exact float comparison works here because every expected coordinate is a whole number or a
  // half.
  bool operator==(const Placed& other) const
  {
    return kind == other.kind && next.x == other.next.x && next.y == other.next.y && next.z == other.next.z;
  }
};

// Lets gtest print Placed values in failure messages instead of raw bytes.
void PrintTo(const Placed& placed, std::ostream* os)
{
  *os << placed.kind << " (" << placed.next.x << ", " << placed.next.y << ", " << placed.next.z << ")";
}

class MapLoaderTest : public ActorFixture
{
protected:
  // Writes the file and loads it, keeping the console lines in output.
  void Load(const std::string& contents)
  {
    // Every call overwrites the same test.map, so a second Load in one test sees only the new
    // contents.
    WriteWholeFile(mapFile, contents);
    // Capture starts just before LoadMap and ends just after, so output holds only the loader's
    // lines.
    testing::internal::CaptureStdout();
    loader.LoadMap(mapFile);
    output = testing::internal::GetCapturedStdout();
  }

  static std::vector<Placed> PlacedObjects()
  {
    std::vector<Placed> placed;
    for (const CMMSmartPtr<VOB>& object : World().GetObjects())
      placed.push_back({object->GetName(), object->GetNextPosition()});
    return placed;
  }

  // Every object but the ground, which the loader leaves at the object default.
  static std::vector<Placed> Cells()
  {
    std::vector<Placed> placed = PlacedObjects();
    // An empty list fails here and returns empty rather than erasing from an empty vector.
    EXPECT_FALSE(placed.empty());
    if (!placed.empty())
    {
      EXPECT_EQ(placed.front(), (Placed{"map.ground", Vec3(5.0f, 5.0f, 1.0f)}));
      placed.erase(placed.begin());
    }
    return placed;
  }

  static int CountPlayers()
  {
    // Counts objects of kind "player", so tests can show that several spawning points never add a
    // second player.
    int players = 0;
    for (const CMMSmartPtr<VOB>& object : World().GetObjects())
      players += object->IsKind("player") ? 1 : 0;
    return players;
  }

  CMapLoader loader;
};

TEST_F(MapLoaderTest, FieldOfDotsGivesOnlyTheGroundZeroEnemiesAndAFreshLevelStart)
{
  // The enemy count and clock are set first, so the test shows a load resets the count to 0 and
  // stores 23456 as the level start.
  World().SetEnemyCount(7);
  CClock::FixTicks(23456);
  Load(MapText().Text());

  EXPECT_EQ(output, loadingLine);
  EXPECT_TRUE(Cells().empty());
  EXPECT_EQ(World().GetEnemyCount(), 0);
  EXPECT_EQ(World().GetLevelStartTicks(), 23456u);
  EXPECT_TRUE(World().GetEnemies().empty());
  EXPECT_TRUE(World().GetTowers().empty());
  EXPECT_TRUE(World().GetEntity(CWorld::playerSlot).IsNull());
  EXPECT_TRUE(World().GetEntity(CWorld::flagSlot).IsNull());
}

// One cell code at one grid position, with the lines expected after loadingLine and the objects
// expected after the ground.
struct CellCase
{
  const char* name;
  char cell;
  int column;
  int row;
  std::string lines;
  std::vector<Placed> placed;
};

class MapCellTest : public MapLoaderTest, public ::testing::WithParamInterface<CellCase>
{
};

TEST_P(MapCellTest, CellPrintsItsLinesAndPlacesItsObject)
{
  const CellCase& c = GetParam();
  Load(MapText().Set(c.column, c.row, c.cell).Text());
  EXPECT_EQ(output, loadingLine + c.lines);
  EXPECT_EQ(Cells(), c.placed);
}

// Lowercase codes place objects, with walls at height 0.5 and the rest at 1. '-' and 'p' print a
// line but place nothing. Capitals, the zero byte and 0xff print nothing. Walls print their model
// line before "Wall added", while other kinds print it after.
INSTANTIATE_TEST_SUITE_P(
    EveryCode, MapCellTest,
    ::testing::Values(
        CellCase{"WallAtTheOrigin", 'w', 0, 0, Models(1) + "Wall added\n", {{"map.wall", Vec3(0.0f, 0.0f, 0.5f)}}},
        CellCase{"EnemyAt10And20",
                 'e',
                 10,
                 20,
                 "Enemy added\n" + Models(enemyModelFrames),
                 {{"enemy", Vec3(10.0f, 20.0f, 1.0f)}}},
        CellCase{"TowerAt12And3",
                 't',
                 12,
                 3,
                 "Tower added 12 3\n" + Models(towerModelFrames),
                 {{"tower", Vec3(12.0f, 3.0f, 1.0f)}}},
        CellCase{"FlagAt63And63",
                 'f',
                 63,
                 63,
                 "Flag added\n" + Models(flagModelFrames),
                 {{"flag", Vec3(63.0f, 63.0f, 1.0f)}}},
        CellCase{"SpawningPointAt7And9",
                 's',
                 7,
                 9,
                 "Player spawning Point added\n" + Models(playerModelFrames),
                 {{"player", Vec3(7.0f, 9.0f, 1.0f)}}},
        CellCase{"RoofPlacesNothing", '-', 4, 4, "Roof added\n", {}},
        CellCase{"StartingPointPlacesNothing", 'p', 4, 4, "Player starting point added\n", {}},
        CellCase{"CapitalWallIsNoCode", 'W', 4, 4, "", {}}, CellCase{"CapitalEnemyIsNoCode", 'E', 4, 4, "", {}},
        CellCase{"ZeroByteIsNoCode", '\0', 4, 4, "", {}}, CellCase{"HighByteIsNoCode", '\xff', 4, 4, "", {}}),
    [](const ::testing::TestParamInfo<CellCase>& info) { return std::string(info.param.name); });

TEST_F(MapLoaderTest, WallIsACubeOfRadiusOne)
{
  Load(MapText().Set(0, 0, 'w').Text());
  // Index 1 is the wall, because the ground is always first in the list.
  const CMMSmartPtr<VOB> wall = World().GetObjects().at(1);
  EXPECT_EQ(wall->GetRadius(), 1.0f);
  EXPECT_TRUE(wall->GetModel()->bLoaded);
  EXPECT_EQ(wall->GetModel()->frameCount, 1);
}

TEST_F(MapLoaderTest, EnemyGetsTwoWaypointsAndCountsAsAnEnemy)
{
  Load(MapText().Set(10, 20, 'e').Set(11, 20, 'e').Text());
  EXPECT_EQ(World().GetEnemyCount(), 2);
  ASSERT_EQ(World().GetEnemies().size(), 2u);
  EXPECT_EQ(World().GetMovingObjects().size(), 2u);
  // The first enemy's two waypoints are the fixed points (25,25,1) and (35,25,1), whatever its
  // cell.
  const std::vector<Vec3> path = dynamic_cast<Enemy&>(*World().GetEnemies()[0]).GetPath();
  ASSERT_EQ(path.size(), 2u);
  ExpectVec3(path[0], 25.0f, 25.0f, 1.0f);
  ExpectVec3(path[1], 35.0f, 25.0f, 1.0f);
}

TEST_F(MapLoaderTest, TowerJoinsTheTowersAndEachFlagReplacesTheOneInSlot2)
{
  // A flag already in the flag slot checks that loading replaces it rather than keeping it.
  const CMMSmartPtr<VOB> oldFlag = PlaceVob("flag", 1.0f, 1.0f);
  World().SetEntity(oldFlag, CWorld::flagSlot);
  Load(MapText().Set(12, 3, 't').Set(30, 30, 'f').Set(40, 30, 'f').Text());

  ASSERT_EQ(World().GetTowers().size(), 1u);
  EXPECT_EQ(World().GetTowers()[0].Get(), World().GetObjects().at(1).Get());
  const CMMSmartPtr<VOB> flag = World().GetEntity(CWorld::flagSlot);
  // The list is ground, tower, flag at x=30, flag at x=40, so index 3 is the second flag of the
  // file.
  EXPECT_EQ(flag.Get(), World().GetObjects().at(3).Get()) << "the last flag of the file";
  EXPECT_EQ(flag->GetNextPosition().x, 40.0f);
  EXPECT_TRUE(World().GetEnemies().empty());
  EXPECT_TRUE(World().GetMovingObjects().empty()) << "the flag moves only with its carrier";
}

TEST_F(MapLoaderTest, ObjectsEnterTheListsInFileOrderRowByRow)
{
  // The wall at (50,0) comes before the tower at (3,1), so order follows rows first, not columns.
  Load(MapText().Set(50, 0, 'w').Set(3, 1, 't').Set(0, 2, 'e').Set(63, 2, 'w').Text());
  EXPECT_EQ(Cells(), (std::vector<Placed>{{"map.wall", Vec3(50.0f, 0.0f, 0.5f)},
                                          {"tower", Vec3(3.0f, 1.0f, 1.0f)},
                                          {"enemy", Vec3(0.0f, 2.0f, 1.0f)},
                                          {"map.wall", Vec3(63.0f, 2.0f, 0.5f)}}));
}

// One map of every kind of cell, to compare line ends with.
MapText MixedMap()
{
  // One cell of each placing kind, including both column ends and the last row.
  return MapText().Set(0, 0, 'w').Set(63, 0, 'w').Set(5, 7, 'e').Set(12, 3, 't').Set(33, 40, 'f').Set(8, 63, 's');
}

TEST_F(MapLoaderTest, CrLfLineEndsGiveTheSameObjectsAndLinesAsLf)
{
  Load(MixedMap().Text("\n"));
  const std::vector<Placed> withLf = Cells();
  const std::string lfOutput = output;
  // The world is replaced so the second load starts from an empty object list.
  CWorld::DestroyInstance();
  new CWorld;

  Load(MixedMap().Text("\r\n"));
  EXPECT_EQ(Cells(), withLf);
  EXPECT_EQ(output, lfOutput);
  EXPECT_EQ(withLf.size(), 6u);
}

TEST_F(MapLoaderTest, BytesInMemoryLoadAsTheSameFile)
{
  // The extra "ww" after the grid must be ignored by both the file load and the memory load.
  const std::string text = MixedMap().Text("\r\n") + "ww";
  Load(text);
  const std::vector<Placed> fromFile = Cells();
  const std::string fileOutput = output;
  CWorld::DestroyInstance();
  new CWorld;

  testing::internal::CaptureStdout();
  // The same name and bytes given from memory should print the same lines, including "Loading Map
  // test.map".
  loader.LoadMapFromMemory(mapFile, reinterpret_cast<const unsigned char*>(text.data()), text.size());
  output = testing::internal::GetCapturedStdout();
  EXPECT_EQ(Cells(), fromFile);
  EXPECT_EQ(output, fileOutput);
  EXPECT_EQ(fromFile.size(), 6u);
}

TEST_F(MapLoaderTest, CrNotBeforeLfIsAnOrdinaryByte)
{
  // A lone CR takes a cell of its own; CR CR LF leaves one CR as column 64, like a line end.
  MapText map;
  // The row is 64 bytes with a lone CR at column 1, so its second wall lands at column 2.
  map.Row(0) = "w\rw" + std::string(61, '.');
  // Row 1 is 65 bytes; with the CR LF after it, its own CR takes column 64 and the CR LF becomes
  // column 0 of row 2.
  map.Row(1) = std::string(64, '.') + "\r";
  map.Set(0, 2, 'w');
  Load(map.Text("\r\n"));
  EXPECT_EQ(Cells(), (std::vector<Placed>{{"map.wall", Vec3(0.0f, 0.0f, 0.5f)},
                                          {"map.wall", Vec3(2.0f, 0.0f, 0.5f)},
                                          {"map.wall", Vec3(1.0f, 2.0f, 0.5f)}}))
      << "row 1's extra byte shifts every later row by one";
}

// Each row is read as 65 bytes, column 64 being the line end. So a 65-cell row pushes its LF into
// the next row, and every later cell moves one column to the right.
TEST_F(MapLoaderTest, RowOf65CellsPutsTheLastAtColumn64AndShiftsEveryLaterRow)
{
  MapText map;
  map.Row(0) = std::string(64, '.') + "w";
  // Traced: (10,5) becomes 11, (62,63) becomes 63, and (63,63) lands on column 64 of row 63.
  map.Set(0, 1, 'w').Set(10, 5, 't').Set(62, 63, 'e').Set(63, 63, 'w');
  Load(map.Text());
  // The LF after row 0 becomes column 0 of row 1; a cell at column 63 shifts onto the next row's
  // line end, column 64; the file's last byte is never read.
  EXPECT_EQ(Cells(), (std::vector<Placed>{{"map.wall", Vec3(64.0f, 0.0f, 0.5f)},
                                          {"map.wall", Vec3(1.0f, 1.0f, 0.5f)},
                                          {"tower", Vec3(11.0f, 5.0f, 1.0f)},
                                          {"enemy", Vec3(63.0f, 63.0f, 1.0f)},
                                          {"map.wall", Vec3(64.0f, 63.0f, 0.5f)}}));
}

TEST_F(MapLoaderTest, BytesAfterTheGridAreNotRead)
{
  // A second grid after the first 64 rows is never read, so its enemy and wall add nothing.
  Load(MapText().Set(1, 63, 'w').Text() + MapText().Set(0, 0, 'e').Set(9, 9, 'w').Text());
  EXPECT_EQ(Cells(), (std::vector<Placed>{{"map.wall", Vec3(1.0f, 63.0f, 0.5f)}}));
  EXPECT_EQ(World().GetEnemyCount(), 0);
}

TEST_F(MapLoaderTest, SpawningPointsOfOneSelectionLoadMakeOnePlayerThatStandsOnTheLast)
{
  Load(MapText().Set(3, 4, 's').Set(20, 4, 's').Set(9, 50, 's').Text());
  // The player model loads only once, for the first spawning point; later points only print their
  // line.
  EXPECT_EQ(output, loadingLine + "Player spawning Point added\n" + Models(playerModelFrames) +
                        "Player spawning Point added\nPlayer spawning Point added\n");
  EXPECT_EQ(CountPlayers(), 1);
  const CMMSmartPtr<Player> player = Player::FromWorld();
  ASSERT_FALSE(player.IsNull());
  ExpectVec3(player->GetNextPosition(), 9.0f, 50.0f, 1.0f);
}

TEST_F(MapLoaderTest, ReloadingTheSelectionMapReplacesThePlayerAndLetsTheOldOneGo)
{
  Load(MapText().Set(3, 4, 's').Text());
  IMMObject* const oldPlayer = World().GetEntity(CWorld::playerSlot).Get();
  // Clearing the level keeps the player, so the second load finds it in the slot.
  World().ClearLevel();
  ASSERT_EQ(CountPlayers(), 1) << "the level's clearing keeps the player";

  Load(MapText().Set(30, 40, 's').Text());
  // The new player replaces the old one in the player slot, and releasing the old one prints
  // "object died".
  EXPECT_EQ(output, loadingLine + "Player spawning Point added\n" + Models(playerModelFrames) + "object died\n")
      << "the slot held the old player last";
  EXPECT_EQ(CountPlayers(), 1);
  EXPECT_NE(World().GetEntity(CWorld::playerSlot).Get(), oldPlayer);
  ExpectVec3(World().GetEntity(CWorld::playerSlot)->GetNextPosition(), 30.0f, 40.0f, 1.0f);
}

TEST_F(MapLoaderTest, SpawningPointsOnALevelResetAndMoveTheSamePlayer)
{
  Load(MapText().Set(3, 4, 's').Text());
  const CMMSmartPtr<Player> player = Player::FromWorld();
  World().ClearLevel();
  // Health, weapon and game state are spoiled first, so the load can be seen to restore health to
  // 100 and the state to Playing.
  player->SetHealth(-3);
  player->NextWeapon();
  World().SetGameState(GameState::Lost);
  World().SetLevel(2);

  Load(MapText().Set(10, 11, 's').Set(12, 13, 's').Text());
  // No model line here, because the existing player is reused rather than created.
  EXPECT_EQ(output, loadingLine + "Player spawning Point added\nPlayer spawning Point added\n");
  EXPECT_EQ(Player::FromWorld().Get(), player.Get());
  EXPECT_EQ(CountPlayers(), 1);
  EXPECT_EQ(player->GetHealth(), 100);
  EXPECT_EQ(player->GetWeaponIndex(), 2);
  EXPECT_EQ(World().GetGameState(), GameState::Playing);
  ExpectVec3(player->GetNextPosition(), 12.0f, 13.0f, 1.0f);
}

TEST_F(MapLoaderTest, SpawningPointOnALevelWithoutAPlayerMakesOne)
{
  World().SetLevel(4);
  // On a level with no player, the first spawning point creates one, and the last point decides
  // where it stands.
  Load(MapText().Set(6, 7, 's').Set(8, 9, 's').Text());
  EXPECT_EQ(output, loadingLine + "Player spawning Point added\n" + Models(playerModelFrames) +
                        "Player spawning Point added\n");
  EXPECT_EQ(CountPlayers(), 1);
  ASSERT_FALSE(Player::FromWorld().IsNull());
  ExpectVec3(Player::FromWorld()->GetNextPosition(), 8.0f, 9.0f, 1.0f);
}

struct ShortFileCase
{
  const char* name;
  std::string contents;
  std::vector<Placed> placed;
};

TEST_F(MapLoaderTest, CellsPastTheEndOfAShortFileAreEmpty)
{
  // The 65 dots fill row 0 through column 64, so the 'e' is column 0 of row 1. The empty file
  // gives only the ground.
  const ShortFileCase cases[] = {
      {"an empty file", "", {}},
      {"one row ending in a wall, no line end", std::string(10, '.') + "w", {{"map.wall", Vec3(10.0f, 0.0f, 0.5f)}}},
      {"two rows ending in an enemy and its line end",
       std::string(65, '.') + "e\n",
       {{"enemy", Vec3(0.0f, 1.0f, 1.0f)}}},
      {"a lone CR at the end", "w\r", {{"map.wall", Vec3(0.0f, 0.0f, 0.5f)}}},
  };
  for (const ShortFileCase& c : cases)
  {
    SCOPED_TRACE(c.name);
    // Clearing between cases keeps each case's list to its own load.
    World().ClearLevel();
    Load(c.contents);
    EXPECT_EQ(Cells(), c.placed);
  }
}

TEST_F(MapLoaderTest, FileThatCannotBeOpenedEndsTheProgramWithExitCode1AfterItsLine)
{
  // The threadsafe style runs the death test in a freshly started copy of the test binary.
  testing::FLAGS_gtest_death_test_style = "threadsafe";
  // The line goes to standard output; the death test reads standard error.
  EXPECT_EXIT(
      {
        std::fflush(stdout);
        dup2(STDERR_FILENO, STDOUT_FILENO);
        loader.LoadMap("Resources/Maps/none.map");
      },
      ::testing::ExitedWithCode(1), "^Loading Map Resources/Maps/none\\.map failed\n$");
  // A directory also fails to open as a map and ends the process with code 1.
  EXPECT_EXIT(
      {
        std::fflush(stdout);
        dup2(STDERR_FILENO, STDOUT_FILENO);
        loader.LoadMap(".");
      },
      ::testing::ExitedWithCode(1), "^Loading Map \\. failed\n$")
      << "a folder is no map";
}
} // namespace
