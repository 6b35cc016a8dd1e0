/*
 * Runs the game task on its own against a test folder of maps, models and sounds, checking what
 * Init and Tick print, which level they load, how the world's objects end up in the scene graph,
 * and when a level counts as won. Before each test the fixture copies an effect to serve as the
 * music file and creates the maps folder; maps are written through MapText, and every Init and
 * Tick runs inside a stdout capture stored in output. A level change is requested through
 * World().SetLevel and carried out by the next Tick. Helpers at the top build the expected dump
 * lines, read resident memory and leave the heap fragmented for the memory test.
 */
#include "GameTask.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include "Player.h"
#include "SceneGraph.h"
#include "SoundManager.h"
#include "World.h"
#include "game/ActorFixture.h"
#include "support/ExpectVec3.h"
#include "game/MapText.h"
#include "game/SoundFixture.h"
#include "profiler.h"

namespace
{
using CaseNames::operator<<;

std::string Models(int frames)
{
  return "MD2 Loaded " + std::to_string(frames) + "\n";
}

// A tree that never split: the root's lines and the total.
std::string UnsplitDump(int objects)
{
  const std::string count = std::to_string(objects);
  // A root that never split prints depth 1, type 0 and side 64 before its count; for 6 objects the
  // text ends with "objects: 6" and then the total line with 6.
  return "depth: 1\ntype: 0\nlength: 64\nobjects: " + count + "\nTotal Objects in SceneGraph: " + count + "\n";
}

// Ends with the dump of a tree holding objects, and says nothing after it.
::testing::AssertionResult EndsWithTotal(const std::string& output, int objects)
{
  const std::string total = "Total Objects in SceneGraph: " + std::to_string(objects) + "\n";
  // The size check comes first so compare never starts before the string's beginning; output
  // shorter than the total line fails.
  if (output.size() >= total.size() && output.compare(output.size() - total.size(), total.size(), total) == 0)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "no \"" << total << "\" at the end of:\n" << output;
}

long ResidentKb()
{
  std::ifstream statm("/proc/self/statm");
  long sizePages = 0;
  long residentPages = 0;
  statm >> sizePages >> residentPages;
  // statm gives the total size first and then resident pages; resident pages times the page size
  // in KB gives KB, e.g. 1000 pages of 4096 bytes make 4000 KB. If the file can't be read, both
  // counts stay 0.
  return residentPages * (sysconf(_SC_PAGESIZE) / 1024);
}

// What a busy level leaves behind: 64 MB of small blocks written, and all freed but every 64th,
// which holds the free space between them away from the top of the heap, so glibc keeps it resident.
std::vector<std::unique_ptr<char[]>> FreeABusyLevelBetweenPins()
{
  // 16384 blocks of 4096 bytes make 64 MB, and filling each block touches its pages so they all
  // become resident.
  std::vector<std::unique_ptr<char[]>> blocks(16384);
  for (std::unique_ptr<char[]>& block : blocks)
  {
    block.reset(new char[4096]);
    std::fill_n(block.get(), 4096, '\x5a');
  }
  std::vector<std::unique_ptr<char[]>> pins;
  // Every 64th block is kept, 256 pins each 256 KB apart; the other blocks are freed when blocks
  // goes out of scope at the return.
  for (std::size_t i = 0; i < blocks.size(); i += 64)
    pins.push_back(std::move(blocks[i]));
  return pins;
}

// The game task on its own, on the real sound manager with the dummy audio device, in a folder
// that holds the test's maps, models and sounds.
class GameTaskTest : public ActorFixture
{
protected:
  void SetUp() override
  {
    ActorFixture::SetUp();
    // The music file is a copy of an effect, so the music load has a real file to open.
    std::filesystem::copy_file("Resources/SFX/dsplasma.ogg", "Resources/SFX/music.ogg");
    std::filesystem::create_directories("Resources/Maps");
  }

  void TearDown() override
  {
    // Music that Init started is halted before the fixture's own teardown runs.
    Mix_HaltMusic();
    ActorFixture::TearDown();
  }

  static void WriteMap(int level, const MapText& map) { WriteWholeFile(TestTask::MapFileOfLevel(level), map.Text()); }

  // Asks for the level with this map and ticks once, which loads it.
  void ChangeTo(int level, const MapText& map)
  {
    WriteMap(level, map);
    World().SetLevel(level);
    Tick();
  }

  bool Init()
  {
    testing::internal::CaptureStdout();
    const bool bStarted = task.Init();
    output = testing::internal::GetCapturedStdout();
    return bStarted;
  }

  void Tick()
  {
    testing::internal::CaptureStdout();
    task.Tick();
    output = testing::internal::GetCapturedStdout();
  }

  // Starts on a selection map holding only the player's spawning point.
  void StartOnEmptySelectionMap()
  {
    // 's' marks the spawning point; nothing else is on the map, so the world holds only the player
    // and what the task adds.
    WriteMap(0, MapText().Set(8, 8, 's'));
    ASSERT_TRUE(Init());
  }

  // Every object of the world stands where the map put it and is in the current tree.
  static void ExpectCommittedAndInserted()
  {
    VOBList inTree;
    CSceneGraph::Instance().GetRoot()->CollectObjects(inTree);
    // The counts must match and each world object must have a node, so no object was left out of
    // the current tree.
    EXPECT_EQ(inTree.size(), World().GetObjects().size());
    for (const CMMSmartPtr<VOB>& object : World().GetObjects())
    {
      SCOPED_TRACE(object->GetName());
      // Position equal to next position means each object's move has been committed.
      ExpectVec3(object->GetPosition(), object->GetNextPosition().x, object->GetNextPosition().y,
                 object->GetNextPosition().z);
      EXPECT_NE(object->GetNode(), nullptr);
    }
  }

  ScopedSounds sounds;
  TestTask task;
};

TEST_F(GameTaskTest, MapFilesAreTheSelectionMapAndFourLevels)
{
  EXPECT_STREQ(TestTask::MapFileOfLevel(0), "Resources/Maps/select.map");
  EXPECT_STREQ(TestTask::MapFileOfLevel(1), "Resources/Maps/level1.map");
  EXPECT_STREQ(TestTask::MapFileOfLevel(4), "Resources/Maps/level4.map");
  // Levels outside 0 to 4 have no map file and give null.
  EXPECT_EQ(TestTask::MapFileOfLevel(-1), nullptr);
  EXPECT_EQ(TestTask::MapFileOfLevel(5), nullptr);
}

TEST_F(GameTaskTest, InitLoadsTheSelectionMapTheSoundsAndTheMusicAndFillsTheSceneGraph)
{
  WriteMap(0, MapText().Set(2, 2, 'w').Set(15, 3, 'f').Set(8, 8, 's').Set(10, 12, 'e').Set(4, 15, 't'));
  ASSERT_TRUE(Init());

  // Objects are announced in map order, each followed by its model load; the tree ends up with six
  // objects.
  EXPECT_EQ(output, "Loading Map Resources/Maps/select.map\n" + Models(1) + "Wall added\n" + "Flag added\n" +
                        Models(flagModelFrames) + "Player spawning Point added\n" + Models(playerModelFrames) +
                        "Enemy added\n" + Models(enemyModelFrames) + "Tower added 4 15\n" + Models(towerModelFrames) +
                        "Loading Sound Files\n" + UnsplitDump(6));
  EXPECT_EQ(task.GetCurrentLevel(), 0);
  EXPECT_EQ(Mix_PlayingMusic(), 1);
  EXPECT_NE(CSoundManager::Instance().GetMusic(0), nullptr);
  EXPECT_NE(CSoundManager::Instance().GetEffect(EffectExplosion), nullptr);
  ExpectCommittedAndInserted();
  ExpectVec3(World().GetEntity(CWorld::playerSlot)->GetPosition(), 8.0f, 8.0f, 1.0f);
}

TEST_F(GameTaskTest, SelectionMapIsNeverWonAndATickWithoutARequestChangesNothing)
{
  StartOnEmptySelectionMap();
  ASSERT_EQ(World().GetEnemyCount(), 0);
  // A copy of the list, so the final compare sees the very same objects and not just the same
  // count.
  const VOBList before = World().GetObjects();
  for (int frame = 0; frame < 3; ++frame)
  {
    Tick();
    EXPECT_EQ(output, "");
    EXPECT_EQ(World().GetGameState(), GameState::Playing);
  }
  EXPECT_EQ(World().GetObjects(), before);
  EXPECT_EQ(task.GetCurrentLevel(), 0);
}

// How often the "Game Task" sample has been opened in this process.
int GameTaskSamples()
{
  // Looks through the profiler's slots for the one in use named "Game Task" and returns how often
  // it was opened, or 0 if there is none.
  for (const ProfileSlot& slot : CProfileScope::samples)
    if (slot.bInUse && slot.name == "Game Task")
      return slot.openCount;
  return 0;
}

TEST_F(GameTaskTest, EachTickRunsInsideTheGameTaskProfileSample)
{
  StartOnEmptySelectionMap();
  const int before = GameTaskSamples();
  Tick();
  Tick();
  // Each tick opens the sample exactly once.
  EXPECT_EQ(GameTaskSamples(), before + 2);
}

TEST_F(GameTaskTest, LevelWithoutEnemiesIsWonAtTheFirstTickAfterItsLoadAndEveryTickAfter)
{
  StartOnEmptySelectionMap();
  ChangeTo(1, MapText().Set(20, 20, 's'));
  // The loading tick still tests the selection map, which is never won; only the next tick tests
  // level 1, which has no enemies.
  EXPECT_EQ(World().GetGameState(), GameState::Playing) << "the loading tick tests the level loaded before";
  Tick();
  EXPECT_EQ(World().GetGameState(), GameState::Won);
  // Forcing Lost doesn't stick: the next tick runs the win test again and sets Won.
  World().SetGameState(GameState::Lost);
  Tick();
  EXPECT_EQ(World().GetGameState(), GameState::Won);
}

TEST_F(GameTaskTest, WinTestReadsTheLevelLoadedLastNotTheOneAskedFor)
{
  StartOnEmptySelectionMap();
  // No spawning point: nothing on the new level puts the game back into play.
  ChangeTo(1, MapText().Set(30, 30, 'e'));
  EXPECT_EQ(World().GetGameState(), GameState::Playing) << "the selection map was still the level loaded last";
  EXPECT_EQ(World().GetEnemyCount(), 1);
}

TEST_F(GameTaskTest, LevelIsWonAtTheTickAfterItsLastEnemyIsGone)
{
  StartOnEmptySelectionMap();
  ChangeTo(2, MapText().Set(20, 20, 's').Set(30, 30, 'e'));
  Tick();
  EXPECT_EQ(World().GetGameState(), GameState::Playing);
  // Removing the level's only enemy leaves none, so the next tick wins.
  World().RemoveEnemy(World().GetEnemies().at(0));
  Tick();
  EXPECT_EQ(World().GetGameState(), GameState::Won);
}

TEST_F(GameTaskTest, LevelChangeReleasesTheOldLevelAndPutsThePlayerOnTheNewSpawningPoint)
{
  WriteMap(0,
           MapText().Set(2, 2, 'w').Set(15, 3, 'f').Set(8, 8, 's').Set(12, 10, 'e').Set(10, 12, 'e').Set(4, 15, 't'));
  ASSERT_TRUE(Init());
  WriteMap(3, MapText().Set(40, 40, 's').Set(45, 41, 'e').Set(41, 45, 'w'));
  const CMMSmartPtr<VOB> player = World().GetEntity(CWorld::playerSlot);
  const CMMSmartPtr<VOB> oldFlag = World().GetEntity(CWorld::flagSlot);
  // Lost is set so that the check for Playing after the change shows the new level put the game
  // back into play.
  World().SetGameState(GameState::Lost);
  World().SetLevel(3);

  Tick();

  // The enemies die as the clearing lets go of them, then the ground, the wall and the tower.
  std::string expected = "LEVEL CHANGE\n DELETING enemy\n DELETING enemy\n";
  for (int i = 0; i < 5; ++i)
    expected += "object died\n";
  expected += "Loading Map Resources/Maps/level3.map\nPlayer spawning Point added\nEnemy added\n" +
              Models(enemyModelFrames) + Models(1) + "Wall added\ndepth: 1\n";
  // Only the start is compared exactly, up to the new tree's first line; the end is checked by
  // EndsWithTotal with four objects.
  EXPECT_EQ(output.substr(0, expected.size()), expected);
  EXPECT_TRUE(EndsWithTotal(output, 4));
  EXPECT_EQ(task.GetCurrentLevel(), 3);
  // The player object survives the change and is moved to the new spawning point at (40, 40).
  EXPECT_EQ(World().GetEntity(CWorld::playerSlot).Get(), player.Get());
  ExpectVec3(player->GetPosition(), 40.0f, 40.0f, 1.0f);
  EXPECT_EQ(World().GetGameState(), GameState::Playing);
  EXPECT_EQ(World().GetEnemyCount(), 1);
  ExpectCommittedAndInserted();
  EXPECT_EQ(World().GetEntity(CWorld::flagSlot).Get(), oldFlag.Get()) << "a map without a flag keeps the old one";
  EXPECT_EQ(oldFlag->GetNode(), nullptr) << "the old tree was released";

  Tick();
  // The level asked for is now loaded, so the next tick prints nothing.
  EXPECT_EQ(output, "") << "the request has been met";
}

TEST_F(GameTaskTest, BackOnTheSelectionMapANewPlayerTakesTheOldOnesPlace)
{
  StartOnEmptySelectionMap();
  ChangeTo(1, MapText().Set(20, 20, 's'));
  IMMObject* const levelPlayer = World().GetEntity(CWorld::playerSlot).Get();
  World().SetLevel(0);
  Tick();

  int players = 0;
  for (const CMMSmartPtr<VOB>& object : World().GetObjects())
    players += object->IsKind("player") ? 1 : 0;
  // After the return exactly one player object exists, and it is a new one standing on the
  // selection map's spawning point at (8, 8).
  EXPECT_EQ(players, 1);
  EXPECT_NE(World().GetEntity(CWorld::playerSlot).Get(), levelPlayer);
  ExpectVec3(World().GetEntity(CWorld::playerSlot)->GetPosition(), 8.0f, 8.0f, 1.0f);
  EXPECT_TRUE(EndsWithTotal(output, 2));
}

TEST_F(GameTaskTest, LevelBeyondTheFourLoadsNoMapAndKeepsOnlyThePlayer)
{
  StartOnEmptySelectionMap();
  World().SetLevel(7);
  Tick();
  // Level 7 has no map file, so nothing is loaded and only the player remains in the tree.
  EXPECT_EQ(output.find("Loading Map"), std::string::npos);
  EXPECT_EQ(output.substr(0, 13), "LEVEL CHANGE\n");
  EXPECT_TRUE(EndsWithTotal(output, 1));
  EXPECT_EQ(task.GetCurrentLevel(), 7);
}

struct OffFieldCase
{
  const char* name;
  int level;
};

// One level whose map has no spawning point and one level with no map file: neither places the
// player again.
const OffFieldCase offFieldCases[] = {
    {"MapWithoutSpawningPoint", 1},
    {"LevelWithoutMap", 7},
};

class GameTaskOffFieldTest : public GameTaskTest, public ::testing::WithParamInterface<OffFieldCase>
{
};

// The player walks off the field from a leaf of a split tree, so no node holds it any more, and the
// next level does not place it again: it must not go on naming a node of the freed tree.
TEST_P(GameTaskOffFieldTest, PlayerWhoLeftTheFieldWalksOnAfterALevelThatDoesNotPlaceIt)
{
  const OffFieldCase& c = GetParam();
  WriteMap(0, MapText().Set(8, 8, 's').Set(50, 50, 'w'));
  ASSERT_TRUE(Init());
  const CMMSmartPtr<VOB> player = World().GetEntity(CWorld::playerSlot);
  // A wall far away makes the player's node root child 0 rather than the root itself.
  ASSERT_EQ(player->GetNode(), CSceneGraph::Instance().GetRoot()->GetChild(0));
  VMOB& walker = static_cast<VMOB&>(*player);
  walker.SetNextX(-1.0f);
  testing::internal::CaptureStdout();
  walker.Move();
  // At x = -1 the player is off the field; Move warns that it is out of the root.
  ASSERT_EQ(testing::internal::GetCapturedStdout(), "WARNING: VOB Out of SceneGraphRoot\n");

  // Only level 1 has a map file; it gets a wall and no spawning point.
  if (TestTask::MapFileOfLevel(c.level))
    WriteMap(c.level, MapText().Set(20, 20, 'w'));
  World().SetLevel(c.level);
  Tick();
  ASSERT_EQ(task.GetCurrentLevel(), c.level);
  // Filling the new tree tries to insert the player, still off the field, and is refused with the
  // same warning, leaving it without a node.
  EXPECT_NE(output.find("WARNING: VOB Out of SceneGraphRoot\n"), std::string::npos) << "the fill refuses it";
  EXPECT_EQ(player->GetNode(), nullptr);

  walker.SetNextX(-2.0f);
  // A player with no node must still be able to move, ending at (-2, 8, 1).
  EXPECT_TRUE(walker.Move());
  ExpectVec3(player->GetPosition(), -2.0f, 8.0f, 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Levels, GameTaskOffFieldTest, ::testing::ValuesIn(offFieldCases),
                         [](const ::testing::TestParamInfo<OffFieldCase>& info) { return info.param.name; });

TEST_F(GameTaskTest, TheTickAfterALevelChangeHandsTheFreedPagesBackAndOtherTicksDoNot)
{
#ifdef __SANITIZE_ADDRESS__
  // Under the address sanitizer, freed memory is handled by the sanitizer's allocator, so resident
  // memory can't be measured this way.
  GTEST_SKIP() << "the sanitizer's allocator keeps its own pages";
#endif
  StartOnEmptySelectionMap();
  // The pins must stay alive through both checks so the freed space stays split between them.
  const std::vector<std::unique_ptr<char[]>> pins = FreeABusyLevelBetweenPins();
  const long freed = ResidentKb();
  Tick();
  // About 63 MB was freed; an ordinary tick may lower resident memory by at most 16 MB.
  EXPECT_GT(ResidentKb(), freed - 16 * 1024) << "a tick without a level change leaves the allocator alone";

  ChangeTo(1, MapText().Set(20, 20, 's'));
  Tick();
  // After the loading tick and one more, resident memory must have fallen by more than 48 MB from
  // the baseline.
  EXPECT_LT(ResidentKb(), freed - 48 * 1024);
}
} // namespace
