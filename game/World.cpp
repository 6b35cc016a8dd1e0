/*
 * Keeps the level's objects as counted references. An enemy is entered in enemies, movingObjects
 * and objects, and a tower in towers and objects. Removal erases every entry of an object by
 * pointer identity, after taking a local reference because the argument may itself be one of the
 * erased entries. Each display toggle pairs an on/off flag with a notice deadline in ticks, which
 * IsNoticeActive clears after reporting it once more past its end. The player and the flag live in
 * entity slots apart from the lists, and ClearLevel keeps only the player in the objects.
 */
#include "World.h"

#include <algorithm>
#include <string>

#include "Assert.h"
#include "Clock.h"
#include "Console.h"

namespace
{
// Indexed by the DisplayToggle values, so the order and count must match that enum and
// toggleCount.
const char* const noticeNames[CWorld::toggleCount] = {"Hilfe",     "Scenegraph",  "FPS",   "Reflexionen",
                                                      "Skybox",    "Boundingbox", "Pfade", "Shadowmap",
                                                      "Wireframe", "Displaylists"};

void AssertToggle(int toggle)
{
  // Every toggle method passes through here before indexing its arrays.
  VORN_ASSERT(toggle >= 0 && toggle < CWorld::toggleCount, "toggle is not a DisplayToggle");
}

// Drops every entry that refers to object, keeping the order of the rest.
template <typename List, typename T>
void RemoveAll(List& list, const T* object)
{
  // Compares raw pointers and removes duplicates too; the entries that remain keep their order.
  list.erase(std::remove_if(list.begin(), list.end(), [object](const auto& entry) { return entry.Get() == object; }),
             list.end());
}
} // namespace

CWorld::CWorld()
    : currentLevel(0), spawnNewPlayer(true), gameState(GameState::Playing), levelStartTicks(CClock::GetTicks()),
      enemyCount(0)
{
  for (int i = 0; i < toggleCount; ++i)
  {
    displayToggles[i] = false;
    toggleNoticeUntil[i] = 0;
  }
  // The three toggles that start switched on; the rest start off with no notice.
  displayToggles[DisplayToggle::Fps] = true;
  displayToggles[DisplayToggle::Reflections] = true;
  displayToggles[DisplayToggle::DisplayLists] = true;
}

CWorld::~CWorld()
{
  // The entity slots are released first, then the lists are cleared.
  for (CMMSmartPtr<VOB>& entity : entities)
    entity = nullptr;
  towers.clear();
  enemies.clear();
  movingObjects.clear();
  objects.clear();
}

void CWorld::AddObject(const CMMSmartPtr<VOB>& object)
{
  objects.push_back(object);
}

void CWorld::AddMovingObject(const CMMSmartPtr<VMOB>& object)
{
  VMOB& moving = *object;
  movingObjects.push_back(object);
  // objects takes its own counted reference to the same object, typed as a VOB.
  objects.emplace_back(&moving);
}

void CWorld::RemoveMovingObject(const CMMSmartPtr<VMOB>& object)
{
  // The caller's pointer may be an entry of these very lists.
  const CMMSmartPtr<VMOB> keep = object;
  VMOB& moving = *keep;
  RemoveAll(movingObjects, &moving);
  RemoveAll(objects, &moving);
}

void CWorld::AddEnemy(const CMMSmartPtr<VMOB>& enemy)
{
  VMOB& added = *enemy;
  enemies.push_back(enemy);
  movingObjects.push_back(enemy);
  objects.emplace_back(&added);
  ++enemyCount;
}

void CWorld::RemoveEnemy(const CMMSmartPtr<VMOB>& enemy)
{
  const CMMSmartPtr<VMOB> keep = enemy;
  VMOB& removed = *keep;
  // The count drops on every call, whether or not the enemy was found in the lists.
  --enemyCount;
  RemoveAll(enemies, &removed);
  RemoveAll(movingObjects, &removed);
  RemoveAll(objects, &removed);
}

void CWorld::AddTower(const CMMSmartPtr<VOB>& tower)
{
  towers.push_back(tower);
  objects.push_back(tower);
}

void CWorld::RemoveTower(const CMMSmartPtr<VOB>& tower)
{
  const CMMSmartPtr<VOB> keep = tower;
  RemoveAll(towers, keep.Get());
  RemoveAll(objects, keep.Get());
}

void CWorld::ClearLevel()
{
  // Walks a copy, because RemoveEnemy erases from the live enemies list during the loop.
  for (const CMMSmartPtr<VMOB>& enemy : GetEnemies())
  {
    PrintLine((" DELETING " + enemy->GetName()).c_str());
    RemoveEnemy(enemy);
  }
  // Nothing of the old level may go on acting unseen in the new one.
  towers.clear();
  movingObjects.clear();
  // The player is read from its slot before objects is emptied, so it can be put back. The flag is
  // not put back.
  const CMMSmartPtr<VOB> player = GetEntity(playerSlot);
  objects.clear();
  if (!player.IsNull())
    objects.push_back(player);
}

CMMSmartPtr<VOB> CWorld::GetEntity(int slot) const
{
  // Valid slots are 0 to 2.
  VORN_ASSERT(slot >= 0 && slot < entityCount, "entity slot is 0 to 2");
  return entities[slot];
}

void CWorld::SetEntity(const CMMSmartPtr<VOB>& object, int slot)
{
  VORN_ASSERT(slot >= 0 && slot < entityCount, "entity slot is 0 to 2");
  entities[slot] = object;
}

void CWorld::StampLevelStart()
{
  levelStartTicks = CClock::GetTicks();
}

const char* CWorld::GetToggleNoticeName(int toggle)
{
  AssertToggle(toggle);
  return noticeNames[toggle];
}

bool CWorld::IsToggleOn(int toggle) const
{
  AssertToggle(toggle);
  return displayToggles[toggle];
}

void CWorld::FlipToggle(int toggle)
{
  AssertToggle(toggle);
  displayToggles[toggle] = !displayToggles[toggle];
  // Flipped at tick 10000, the notice runs until tick 12500.
  toggleNoticeUntil[toggle] = CClock::GetTicks() + noticeMs;
}

bool CWorld::IsNoticeActive(int toggle)
{
  AssertToggle(toggle);
  // 0 marks a toggle whose notice was never started or has already been reported as run out.
  if (toggleNoticeUntil[toggle] == 0)
    return false;
  // The test is strict, so at tick 12500 exactly the notice counts as run out and takes the path
  // below.
  if (toggleNoticeUntil[toggle] > CClock::GetTicks())
    return true;
  // Run out: report it this once more, then never again.
  toggleNoticeUntil[toggle] = 0;
  return true;
}
