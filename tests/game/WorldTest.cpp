/*
 * Checks CWorld, the singleton that holds the level's object lists, the player and flag slots, the
 * display toggles and their timed notices. Each test gets a fresh world on the fixture's fixed
 * clock, which starts at 10000 ticks. The lists hold CMMSmartPtr references, so tests use
 * GetReferenceCount to see who still holds an object. They also capture stdout to count the
 * "object died" lines printed when an object's last holder lets go. CClock::StepTicks advances the
 * fixed clock so that notice timing can be traced tick by tick.
 */
#include "World.h"

#include <string>

#include <gtest/gtest.h>

#include "Clock.h"
#include "game/WorldFixture.h"

namespace
{
class WorldTest : public WorldFixture
{
};

// Counts the entries that point at object, so an object added twice counts 2.
template <typename List>
int CountEntries(const List& list, const IMMObject* object)
{
  int count = 0;
  for (const auto& entry : list)
    count += entry.Get() == object ? 1 : 0;
  return count;
}

// In a fresh world all lists and slots are empty, the level is 0 and the state is Playing. There
// are no enemies, a new player is wanted, and the level start is stamped from the fixed clock's
// 10000.
TEST_F(WorldTest, FreshWorldIsEmptyOnTheSelectionMapAndPlaying)
{
  EXPECT_TRUE(World().GetObjects().empty());
  EXPECT_TRUE(World().GetMovingObjects().empty());
  EXPECT_TRUE(World().GetEnemies().empty());
  EXPECT_TRUE(World().GetTowers().empty());
  for (int slot = 0; slot < CWorld::entityCount; ++slot)
    EXPECT_TRUE(World().GetEntity(slot).IsNull());
  EXPECT_EQ(World().GetLevel(), 0);
  EXPECT_EQ(World().GetGameState(), GameState::Playing);
  EXPECT_EQ(World().GetEnemyCount(), 0);
  EXPECT_TRUE(World().GetSpawnNewPlayer());
  EXPECT_EQ(World().GetLevelStartTicks(), 10000u);
}

TEST_F(WorldTest, TogglesStartWithFpsReflectionsAndDisplayListsOnAndNoNotice)
{
  struct Case
  {
    int toggle;
    bool bOn;
    const char* noticeName;
  };
  // One case per toggle, in index order. The size is checked against toggleCount, so a toggle
  // missing from this table fails the test. Only Fps, Reflections and DisplayLists start on.
  const Case cases[] = {
      {DisplayToggle::Help, false, "Hilfe"},
      {DisplayToggle::SceneGraph, false, "Scenegraph"},
      {DisplayToggle::Fps, true, "FPS"},
      {DisplayToggle::Reflections, true, "Reflexionen"},
      {DisplayToggle::Skybox, false, "Skybox"},
      {DisplayToggle::BoundingBoxes, false, "Boundingbox"},
      {DisplayToggle::EnemyPaths, false, "Pfade"},
      {DisplayToggle::ShadowMap, false, "Shadowmap"},
      {DisplayToggle::Wireframe, false, "Wireframe"},
      {DisplayToggle::DisplayLists, true, "Displaylists"},
  };
  ASSERT_EQ(sizeof(cases) / sizeof(cases[0]), static_cast<size_t>(CWorld::toggleCount));
  for (int i = 0; i < CWorld::toggleCount; ++i)
  {
    const Case& c = cases[i];
    SCOPED_TRACE(c.noticeName);
    EXPECT_EQ(c.toggle, i);
    EXPECT_EQ(World().IsToggleOn(c.toggle), c.bOn);
    EXPECT_FALSE(World().IsNoticeActive(c.toggle));
    EXPECT_EQ(std::string(CWorld::GetToggleNoticeName(c.toggle)), c.noticeName);
  }
}

// A notice lasts 2500 ms from its flip. At 2499 ticks it is active for any number of calls. At
// 2500 it has run out, yet the first call still answers true and only the next one answers false.
// A second flip starts a fresh notice.
TEST_F(WorldTest, FlippedToggleShowsItsNoticeFor2500MsAndOneCallMore)
{
  World().FlipToggle(DisplayToggle::Help);
  EXPECT_TRUE(World().IsToggleOn(DisplayToggle::Help));
  EXPECT_FALSE(World().IsNoticeActive(DisplayToggle::SceneGraph));

  CClock::StepTicks(2499);
  EXPECT_TRUE(World().IsNoticeActive(DisplayToggle::Help));
  EXPECT_TRUE(World().IsNoticeActive(DisplayToggle::Help));
  CClock::StepTicks(1);
  EXPECT_TRUE(World().IsNoticeActive(DisplayToggle::Help)) << "one call more once it has run out";
  EXPECT_FALSE(World().IsNoticeActive(DisplayToggle::Help));

  World().FlipToggle(DisplayToggle::Help);
  EXPECT_FALSE(World().IsToggleOn(DisplayToggle::Help));
  CClock::StepTicks(2499);
  EXPECT_TRUE(World().IsNoticeActive(DisplayToggle::Help)) << "a new notice from the second flip";
  CClock::StepTicks(1);
  EXPECT_TRUE(World().IsNoticeActive(DisplayToggle::Help));
  EXPECT_FALSE(World().IsNoticeActive(DisplayToggle::Help));
}

TEST_F(WorldTest, FlippingAToggleChangesThatToggleAndItsNoticeAlone)
{
  // Each flip inverts only its own toggle and activates only its own notice. The previous round's
  // notice must be fully spent, meaning run out and its extra call answered, or it would still
  // show as active here.
  for (int flipped = 0; flipped < CWorld::toggleCount; ++flipped)
  {
    SCOPED_TRACE(CWorld::GetToggleNoticeName(flipped));
    bool before[CWorld::toggleCount];
    for (int toggle = 0; toggle < CWorld::toggleCount; ++toggle)
      before[toggle] = World().IsToggleOn(toggle);
    World().FlipToggle(flipped);
    for (int toggle = 0; toggle < CWorld::toggleCount; ++toggle)
    {
      EXPECT_EQ(World().IsToggleOn(toggle), before[toggle] != (toggle == flipped)) << toggle;
      EXPECT_EQ(World().IsNoticeActive(toggle), toggle == flipped) << toggle;
    }
    // Lets the notice run out, and answers its one call more, before the next toggle.
    CClock::StepTicks(CWorld::noticeMs);
    EXPECT_TRUE(World().IsNoticeActive(flipped));
  }
}

TEST_F(WorldTest, LevelStartIsStampedFromTheTickSource)
{
  CClock::StepTicks(4321);
  World().StampLevelStart();
  // Stepping 4321 ticks from the 10000 start gives 14321.
  EXPECT_EQ(World().GetLevelStartTicks(), 14321u);
}

// AddEnemy puts the enemy in the enemies, moving objects and objects lists and raises the enemy
// count. RemoveEnemy undoes all four, leaving only the test's own reference, so the count is 1.
TEST_F(WorldTest, EnemyJoinsThreeListsAndCountsUntilRemoved)
{
  const CMMSmartPtr<VMOB> enemy = PlaceVmob("enemy", 3, 3);
  World().AddEnemy(enemy);
  EXPECT_EQ(CountEntries(World().GetEnemies(), enemy.Get()), 1);
  EXPECT_EQ(CountEntries(World().GetMovingObjects(), enemy.Get()), 1);
  EXPECT_EQ(CountEntries(World().GetObjects(), enemy.Get()), 1);
  EXPECT_EQ(World().GetEnemyCount(), 1);

  World().RemoveEnemy(enemy);
  EXPECT_TRUE(World().GetEnemies().empty());
  EXPECT_TRUE(World().GetMovingObjects().empty());
  EXPECT_TRUE(World().GetObjects().empty());
  EXPECT_EQ(World().GetEnemyCount(), 0);
  EXPECT_EQ(enemy->GetReferenceCount(), 1);
}

TEST_F(WorldTest, MovingObjectJoinsMovingObjectsAndObjectsButNotEnemies)
{
  const CMMSmartPtr<VMOB> shot = PlaceVmob("projectile.lasermg", 3, 3);
  World().AddMovingObject(shot);
  EXPECT_TRUE(World().GetEnemies().empty());
  EXPECT_EQ(CountEntries(World().GetMovingObjects(), shot.Get()), 1);
  EXPECT_EQ(CountEntries(World().GetObjects(), shot.Get()), 1);
  World().RemoveMovingObject(shot);
  EXPECT_TRUE(World().GetMovingObjects().empty());
  EXPECT_TRUE(World().GetObjects().empty());
}

// Adding a tower twice lists it twice in both towers and objects. One RemoveTower takes out every
// entry for that tower and leaves other objects, such as the wall, in place.
TEST_F(WorldTest, ObjectAddedTwiceIsListedTwiceAndRemovalTakesEveryEntry)
{
  const CMMSmartPtr<VOB> tower = PlaceVob("tower", 3, 3);
  const CMMSmartPtr<VOB> wall = PlaceVob("map.wall", 4, 4);
  World().AddTower(tower);
  World().AddObject(wall);
  World().AddTower(tower);
  EXPECT_EQ(CountEntries(World().GetTowers(), tower.Get()), 2);
  EXPECT_EQ(CountEntries(World().GetObjects(), tower.Get()), 2);

  World().RemoveTower(tower);
  EXPECT_TRUE(World().GetTowers().empty());
  ASSERT_EQ(World().GetObjects().size(), 1u);
  EXPECT_EQ(World().GetObjects()[0].Get(), wall.Get());
}

// A copy of the objects list holds its own references. After ClearLevel the copy is the last
// holder, with count 1, and the object can still be used.
TEST_F(WorldTest, CopiesHoldTheirOwnReferences)
{
  World().AddObject(new VOB("map.wall"));
  VOBList copy = World().GetObjects();
  World().ClearLevel();
  ASSERT_EQ(copy.size(), 1u);
  EXPECT_EQ(copy[0]->GetReferenceCount(), 1);
  EXPECT_EQ(copy[0]->GetName(), "map.wall");
}

// CListSnapshot fills the given storage from the enemies view. While the snapshot lives it still
// holds the enemy removed from the world, giving count 2 with the test's reference. When it goes,
// the storage is emptied but keeps its reserved block, so the data pointer is unchanged.
TEST_F(WorldTest, SnapshotHoldsItsReferencesUntilItGoesAndKeepsItsStorage)
{
  const CMMSmartPtr<VMOB> enemy = PlaceVmob("enemy", 3, 3);
  World().AddEnemy(enemy);
  VMOBList storage;
  storage.reserve(8);
  const VMOBList::value_type* block = storage.data();
  {
    const CListSnapshot<VMOBList> snapshot(storage, World().ViewEnemies());
    World().RemoveEnemy(enemy);
    ASSERT_EQ(snapshot.Get().size(), 1u);
    EXPECT_EQ(snapshot.Get()[0].Get(), enemy.Get());
    EXPECT_EQ(enemy->GetReferenceCount(), 2);
  }
  EXPECT_TRUE(storage.empty());
  EXPECT_EQ(storage.data(), block);
  EXPECT_EQ(enemy->GetReferenceCount(), 1);
}

TEST_F(WorldTest, EntitySlotHoldsOneReferenceAndReplacingItReleasesTheOldObject)
{
  const CMMSmartPtr<VOB> first = PlaceVob("flag", 1, 1);
  const CMMSmartPtr<VOB> second = PlaceVob("flag", 2, 2);
  World().SetEntity(first, CWorld::flagSlot);
  EXPECT_EQ(World().GetEntity(CWorld::flagSlot).Get(), first.Get());
  EXPECT_EQ(first->GetReferenceCount(), 2);
  World().SetEntity(second, CWorld::flagSlot);
  EXPECT_EQ(first->GetReferenceCount(), 1);
  EXPECT_EQ(World().GetEntity(CWorld::flagSlot).Get(), second.Get());
  EXPECT_TRUE(World().GetEntity(CWorld::playerSlot).IsNull());
}

// ClearLevel keeps only the player in objects and leaves the flag in its slot while dropping it
// from objects. It empties enemies, towers and moving objects, and prints one " DELETING enemy"
// line per enemy first.
TEST_F(WorldTest, ClearLevelDropsEnemiesTowersAndShotsAndKeepsThePlayerAndTheFlagSlot)
{
  const CMMSmartPtr<VOB> player = PlaceVob("player", 10, 10);
  const CMMSmartPtr<VOB> flag = PlaceVob("flag", 20, 20);
  World().SetEntity(player, CWorld::playerSlot);
  World().AddObject(player);
  World().SetEntity(flag, CWorld::flagSlot);
  World().AddObject(flag);
  for (int i = 0; i < 3; ++i)
    World().AddEnemy(PlaceVmob("enemy", 30.0f + i, 30));
  World().AddTower(PlaceVob("tower", 40, 40));
  World().AddTower(PlaceVob("tower", 41, 40));
  World().AddMovingObject(PlaceVmob("projectile.rocket", 50, 50));
  World().AddObject(PlaceVob("map.wall", 5, 5));
  // The three AddEnemy calls plus 4 make 7. Each enemy removed by ClearLevel takes one off,
  // leaving 4.
  World().SetEnemyCount(World().GetEnemyCount() + 4);

  testing::internal::CaptureStdout();
  World().ClearLevel();
  const std::string output = testing::internal::GetCapturedStdout();

  EXPECT_EQ(output.substr(0, 3 * std::string(" DELETING enemy\n").size()),
            " DELETING enemy\n DELETING enemy\n DELETING enemy\n");
  EXPECT_TRUE(World().GetEnemies().empty());
  EXPECT_TRUE(World().GetTowers().empty());
  EXPECT_TRUE(World().GetMovingObjects().empty());
  ASSERT_EQ(World().GetObjects().size(), 1u);
  EXPECT_EQ(World().GetObjects()[0].Get(), player.Get());
  EXPECT_EQ(World().GetEntity(CWorld::flagSlot).Get(), flag.Get());
  EXPECT_EQ(World().GetEnemyCount(), 4);
  // Three enemies, two towers, a shot and a wall lost their last holder.
  int deaths = 0;
  for (std::size_t at = output.find("object died"); at != std::string::npos; at = output.find("object died", at + 1))
    ++deaths;
  EXPECT_EQ(deaths, 7);
}

// With no player in the slot, ClearLevel keeps no object at all.
TEST_F(WorldTest, ClearLevelWithoutAPlayerLeavesNoObjects)
{
  World().AddObject(PlaceVob("map.ground", 5, 5));
  testing::internal::CaptureStdout();
  World().ClearLevel();
  testing::internal::GetCapturedStdout();
  EXPECT_TRUE(World().GetObjects().empty());
}

// Destroying the world drops the enemy, tower, shot and flag, which only the world held, giving
// four deaths. The player, also held by the test, survives with count 1. A new world is then made
// so the fixture's TearDown has one to destroy.
TEST_F(WorldTest, DestroyingTheWorldReleasesEverythingItHeld)
{
  const CMMSmartPtr<VOB> kept = PlaceVob("player", 1, 1);
  World().SetEntity(kept, CWorld::playerSlot);
  World().AddObject(kept);
  World().AddEnemy(PlaceVmob("enemy", 2, 2));
  World().AddTower(PlaceVob("tower", 3, 3));
  World().AddMovingObject(PlaceVmob("projectile.shotgun", 4, 4));
  World().SetEntity(PlaceVob("flag", 5, 5), CWorld::flagSlot);
  const int liveBefore = IMMObject::CountLiveObjects();

  testing::internal::CaptureStdout();
  CWorld::DestroyInstance();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "object died\nobject died\nobject died\nobject died\n");
  EXPECT_EQ(IMMObject::CountLiveObjects(), liveBefore - 4);
  EXPECT_EQ(kept->GetReferenceCount(), 1);
  new CWorld;
}
} // namespace
