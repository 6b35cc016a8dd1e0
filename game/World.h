#ifndef VORN_WORLD_H
#define VORN_WORLD_H

#include <cstdint>

#include "Singleton.h"
#include "WorldObject.h"

// A copy of one of the world's lists, like the Get copies, made in storage that a task keeps from
// pass to pass so that taking it allocates nothing. It holds its own references until it goes at the
// end of the tick.
template <typename List>
class CListSnapshot
{
public:
  CListSnapshot(List& storageIn, const List& source) : storage(storageIn) { storage = source; }
  ~CListSnapshot() { storage.clear(); }

  CListSnapshot(const CListSnapshot&) = delete;
  CListSnapshot& operator=(const CListSnapshot&) = delete;

  const List& Get() const { return storage; }

private:
  List& storage;
};

// Whether the game is being played, won or lost. GetGameState and SetGameState carry it as an int.
namespace GameState
{
enum Value : std::int32_t
{
  Playing = 0,
  Won = 1,
  Lost = 2,
};
} // namespace GameState

// The display switches that the player flips; the world's toggle methods take them as an int.
namespace DisplayToggle
{
enum Value : std::int32_t
{
  Help = 0,
  SceneGraph = 1,
  Fps = 2,
  Reflections = 3,
  Skybox = 4,
  BoundingBoxes = 5,
  EnemyPaths = 6,
  ShadowMap = 7,
  Wireframe = 8,
  DisplayLists = 9,
};
} // namespace DisplayToggle

// The single store of the game's state: the objects of the level and which of them move, fight or
// shoot, the player and the flag, the level asked for, the display toggles and the game state. It
// holds counted references only and makes no object itself.
class CWorld : public CSingleton<CWorld>
{
public:
  static const int toggleCount = 10;
  // How long a flipped toggle's ON/OFF notice is shown.
  static const std::uint32_t noticeMs = 2500;
  static const int playerSlot = 1;
  static const int flagSlot = 2;
  static const int entityCount = 3;

  CWorld();
  // Releases the entity slots, then the towers, enemies, moving objects and objects.
  ~CWorld();

  void AddObject(const CMMSmartPtr<VOB>& object);
  // Joins the moving objects and the objects; fatal for a null pointer.
  void AddMovingObject(const CMMSmartPtr<VMOB>& object);
  // Takes every entry of the object out of the moving objects, then the objects.
  void RemoveMovingObject(const CMMSmartPtr<VMOB>& object);
  // Joins the enemies, the moving objects and the objects, and counts one more enemy.
  void AddEnemy(const CMMSmartPtr<VMOB>& enemy);
  // Counts one enemy less, then takes it out of the enemies, moving objects and objects.
  void RemoveEnemy(const CMMSmartPtr<VMOB>& enemy);
  // Joins the towers and the objects.
  void AddTower(const CMMSmartPtr<VOB>& tower);
  void RemoveTower(const CMMSmartPtr<VOB>& tower);
  // Copies that hold their own references, so the lists may change while a copy is walked.
  VOBList GetObjects() const { return objects; }
  VMOBList GetMovingObjects() const { return movingObjects; }
  VMOBList GetEnemies() const { return enemies; }
  VOBList GetTowers() const { return towers; }
  // The lists themselves, for a task that copies them into a CListSnapshot.
  const VOBList& ViewObjects() const { return objects; }
  const VMOBList& ViewMovingObjects() const { return movingObjects; }
  const VMOBList& ViewEnemies() const { return enemies; }
  const VOBList& ViewTowers() const { return towers; }
  // Empties the level before the next map: every enemy goes with a " DELETING " line, the towers
  // and the projectiles in flight go too, and only the player stays in the objects.
  void ClearLevel();

  // Slot 1 the player, 2 the flag; null while empty.
  CMMSmartPtr<VOB> GetEntity(int slot) const;
  void SetEntity(const CMMSmartPtr<VOB>& object, int slot);

  int GetLevel() const { return currentLevel; }
  // Asks for a level; the game task loads it on its next tick.
  void SetLevel(int level) { currentLevel = level; }
  int GetGameState() const { return gameState; }
  void SetGameState(int state) { gameState = state; }
  int GetEnemyCount() const { return enemyCount; }
  void SetEnemyCount(int n) { enemyCount = n; }
  // Marks now as the moment the current map was loaded.
  void StampLevelStart();
  std::uint32_t GetLevelStartTicks() const { return levelStartTicks; }
  bool GetSpawnNewPlayer() const { return spawnNewPlayer; }

  // The text the head-up display shows with ": ON" or ": OFF" for the toggle.
  static const char* GetToggleNoticeName(int toggle);

  bool IsToggleOn(int toggle) const;
  // Flips the toggle and starts its notice.
  void FlipToggle(int toggle);
  // True while the toggle's notice runs, and for one call after it has run out.
  bool IsNoticeActive(int toggle);

private:
  VOBList objects;
  VMOBList movingObjects;
  VMOBList enemies;
  VOBList towers;
  CMMSmartPtr<VOB> entities[entityCount];
  std::int32_t currentLevel;
  bool spawnNewPlayer;
  bool displayToggles[toggleCount];
  // Tick count until which the toggle's notice is shown; 0 for none.
  std::uint32_t toggleNoticeUntil[toggleCount];
  std::int32_t gameState;
  std::uint32_t levelStartTicks;
  std::int32_t enemyCount;
};

#endif
