/*
 * Tests for the input-handling task. Each test drives it one pass at a time: `Pass` gives
 * `ScopedInputState` the keys and buttons that are down, ticks the task and keeps whatever it
 * printed. The tests then read the effects back from the player in `CWorld::playerSlot`, the
 * world's level, toggles and towers, and the mixer volumes. A key or button named in two passes in
 * a row is "pressed" in the first and "held" in the second, so most actions are checked across two
 * passes. The kernel fixture adds a `CKernel` holding the task, so that quitting can be seen in
 * the printed line and in `bRemoveRequested`.
 */
#include "HandleInputTask.h"

#include <string>
#include <vector>

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include "Kernel.h"
#include "Player.h"
#include "TimerTask.h"
#include "World.h"
#include "game/ActorFixture.h"
#include "game/InputState.h"
#include "game/SoundFixture.h"

namespace
{
using CaseNames::operator<<;

// `dT` is the frame time set in `SetUp`. The camera is expected to move `step` (0.1 * 10 = 1.0)
// per held pass, and the player to walk `walk` (4 * 0.1 = 0.4) per held pass, so every expectation
// scales with `dT`.
const float dT = 0.1f;
const float step = dT * 10.0f;
const float walk = 4.0f * dT;

// The player at (20, 20) in slot 1, no scene graph node, and the input state in the test's hands.
class HandleInputTaskTest : public ActorFixture
{
protected:
  // The base fixture is set up first. The frame time is set before any tick, and the player is
  // placed and put in the slot before the task is made.
  void SetUp() override
  {
    ActorFixture::SetUp();
    CGlobalTimerTask::frameSeconds = dT;
    player = Make<Player>();
    // The position is staged and then committed. Tests that move the player use the same pair of
    // calls.
    player->SetNextPosition(20.0f, 20.0f, 1.0f);
    player->CommitMove();
    // The task acts on whichever entity this slot holds; `KeysDriveWhicheverPlayerSlotOneHolds`
    // shows this.
    World().SetEntity(player.Get(), CWorld::playerSlot);
    task = new CHandleInputTask;
    task->Init();
  }

  void TearDown() override
  {
    // Both smart pointers are released before the base teardown runs. `frameSeconds` goes back to
    // 0 so no other test inherits `dT`.
    task = nullptr;
    player = nullptr;
    CGlobalTimerTask::frameSeconds = 0.0f;
    ActorFixture::TearDown();
  }

  // One pass of the input task, then one of the player input; its console output goes to output.
  void Pass(const std::vector<int>& down, int buttons = 0)
  {
    // `Advance` copies the current keys into the previous ones before setting the new ones. That
    // is what makes a key listed in consecutive passes pressed and then held. Only the tick's
    // output is captured.
    input.Advance(down, buttons);
    testing::internal::CaptureStdout();
    task->Tick();
    output = testing::internal::GetCapturedStdout();
  }

  Vec3 Camera() const
  {
    return Vec3(player->GetCameraOffsetX(), player->GetCameraOffsetY(), player->GetCameraOffsetZ());
  }

  // Built before `SetUp` runs: an 800 x 600 mode and the cursor at (400, 0). With that cursor the
  // player faces (0, 1) unless a test moves it.
  ScopedInputState input;
  CMMSmartPtr<Player> player;
  CMMSmartPtr<CHandleInputTask> task;
};

// The first `Advance` has A and button 1 down, which is pressed but not held. The second, with the
// same input, is held but not pressed. Button 1 is bit 0, so button 2 stays up. An empty advance
// clears both states.
TEST_F(HandleInputTaskTest, PressedMeansDownNowAndNotBeforeHeldMeansDownInBoth)
{
  input.Advance({SDLK_a}, 1);
  EXPECT_TRUE(CInputTask::KeyPressed(SDLK_a));
  EXPECT_FALSE(CInputTask::KeyHeld(SDLK_a));
  EXPECT_TRUE(CInputTask::ButtonPressed(1));
  EXPECT_FALSE(CInputTask::ButtonHeld(1));
  input.Advance({SDLK_a}, 1);
  EXPECT_FALSE(CInputTask::KeyPressed(SDLK_a));
  EXPECT_TRUE(CInputTask::KeyHeld(SDLK_a));
  EXPECT_FALSE(CInputTask::ButtonPressed(1));
  EXPECT_TRUE(CInputTask::ButtonHeld(1));
  EXPECT_FALSE(CInputTask::IsButtonDown(2));
  input.Advance({});
  EXPECT_FALSE(CInputTask::KeyPressed(SDLK_a));
  EXPECT_FALSE(CInputTask::KeyHeld(SDLK_a));
}

// A video mode, a cursor position in pixels, and the expected `MouseX` and `MouseY`.
struct CursorCase
{
  const char* name;
  int width;
  int height;
  int x;
  int y;
  float mouseX;
  float mouseY;
};

TEST_F(HandleInputTaskTest, CursorMapsToMinusOneToOneAndToZeroInAModeWithoutSize)
{
  // Expected mapping: `MouseX` = (x - w / 2) / (w / 2) and `MouseY` = (h / 2 - y) / (h / 2). For
  // example, (600, 150) in 800 x 600 gives 200 / 400 = 0.5 and 150 / 300 = 0.5. A width or height
  // of zero or below gives 0 for both.
  const CursorCase cases[] = {
      {"top left corner", 800, 600, 0, 0, -1.0f, 1.0f}, {"centre", 800, 600, 400, 300, 0.0f, 0.0f},
      {"far edges", 800, 600, 800, 600, 1.0f, -1.0f},   {"right of the centre, high", 800, 600, 600, 150, 0.5f, 0.5f},
      {"mode of no size", 0, 0, 600, 150, 0.0f, 0.0f},  {"mode of negative size", -8, -6, 600, 150, 0.0f, 0.0f},
  };
  for (const CursorCase& c : cases)
  {
    // The mode set here is undone by the `ScopedInputState` destructor, which restores the saved
    // size.
    CVideoTask::modeWidth = c.width;
    CVideoTask::modeHeight = c.height;
    ScopedInputState::PointAt(c.x, c.y);
    EXPECT_FLOAT_EQ(CInputTask::MouseX(), c.mouseX) << c;
    EXPECT_FLOAT_EQ(CInputTask::MouseY(), c.mouseY) << c;
  }
}

TEST_F(HandleInputTaskTest, CursorAimsThePlayer)
{
  // (600, 150) maps to (0.5, 0.5), and the facing is expected to take those two values unchanged.
  ScopedInputState::PointAt(600, 150);
  Pass({});
  EXPECT_FLOAT_EQ(player->GetFacingX(), 0.5f);
  EXPECT_FLOAT_EQ(player->GetFacingY(), 0.5f);
}

struct CameraCase
{
  const char* name;
  int key;
  float dy;
  float dz;
};

TEST_F(HandleInputTaskTest, CameraKeyHeldForNPassesMakesNMinusOneSteps)
{
  // Each key with its expected camera step in y and z per held pass: 1 and page up raise y, 2 and
  // page down lower it, minus and o raise z, plus and i lower it, and 9 moves both.
  const CameraCase cases[] = {
      {"1", SDLK_1, step, 0},         {"page up", SDLK_PAGEUP, step, 0},
      {"2", SDLK_2, -step, 0},        {"page down", SDLK_PAGEDOWN, -step, 0},
      {"minus", SDLK_MINUS, 0, step}, {"o", SDLK_o, 0, step},
      {"plus", SDLK_PLUS, 0, -step},  {"i", SDLK_i, 0, -step},
      {"9", SDLK_9, -step, step},
  };
  // The first of the four passes only presses the key, so three passes move the camera. The empty
  // pass then releases the key before the next case. All cases share one player, so each case
  // measures from its own starting camera.
  const int passes = 4;
  for (const CameraCase& c : cases)
  {
    const Vec3 before = Camera();
    for (int i = 0; i < passes; ++i)
      Pass({c.key});
    Pass({});
    EXPECT_FLOAT_EQ(Camera().y - before.y, (passes - 1) * c.dy) << c;
    EXPECT_FLOAT_EQ(Camera().z - before.z, (passes - 1) * c.dz) << c;
    EXPECT_FLOAT_EQ(Camera().x, before.x) << c;
  }
}

TEST_F(HandleInputTaskTest, KeysOfOneRowStepOncePerPass)
{
  const Vec3 before = Camera();
  // Two keys of the same direction held together must add one step per pass, not two.
  Pass({SDLK_1, SDLK_PAGEUP});
  Pass({SDLK_1, SDLK_PAGEUP});
  EXPECT_FLOAT_EQ(Camera().y - before.y, step);
}

TEST_F(HandleInputTaskTest, EightRequestsLevelFourFirstThenMovesTheCamera)
{
  const Vec3 before = Camera();
  // A press of 8 sets level 4 and leaves the camera still. With the level reset to 0, the held
  // pass moves the camera (+1 in y, -1 in z) and does not set the level again.
  Pass({SDLK_8});
  EXPECT_EQ(World().GetLevel(), 4);
  EXPECT_FLOAT_EQ(Camera().y, before.y);
  EXPECT_FLOAT_EQ(Camera().z, before.z);
  World().SetLevel(0);
  Pass({SDLK_8});
  EXPECT_EQ(World().GetLevel(), 0);
  EXPECT_FLOAT_EQ(Camera().y - before.y, step);
  EXPECT_FLOAT_EQ(Camera().z - before.z, -step);
}

struct WalkCase
{
  const char* name;
  int cursorX;
  int cursorY;
  std::vector<int> keys;
  float dx;
  float dy;
};

TEST_F(HandleInputTaskTest, WalkingKeysMoveByTheFacingScaledToAnXYSumOfOne)
{
  // Cursor (1600, 0) faces (3, 1); (800, 0) faces (1, 1); (400, 0) faces (0, 1); the centre faces
  // (0, 0). Right is a quarter turn clockwise from the facing.
  const WalkCase cases[] = {
      {"forward facing (3, 1)", 1600, 0, {SDLK_UP}, walk * 0.75f, walk * 0.25f},
      {"w facing (3, 1)", 1600, 0, {SDLK_w}, walk * 0.75f, walk * 0.25f},
      {"back facing (3, 1)", 1600, 0, {SDLK_s}, -walk * 0.75f, -walk * 0.25f},
      {"right facing (0, 1)", 400, 0, {SDLK_RIGHT}, walk, 0.0f},
      {"d facing (0, 1)", 400, 0, {SDLK_d}, walk, 0.0f},
      {"left facing (0, 1)", 400, 0, {SDLK_a}, -walk, 0.0f},
      {"right facing (1, 1)", 800, 0, {SDLK_d}, walk * 0.5f, -walk * 0.5f},
      {"left facing (1, 1)", 800, 0, {SDLK_LEFT}, -walk * 0.5f, walk * 0.5f},
      {"right facing (3, 1)", 1600, 0, {SDLK_RIGHT}, walk * 0.25f, -walk * 0.75f},
      {"up and w together walk once", 400, 0, {SDLK_UP, SDLK_w}, 0.0f, walk},
      {"forward and back cancel", 400, 0, {SDLK_UP, SDLK_DOWN}, 0.0f, 0.0f},
      {"forward and right both", 400, 0, {SDLK_UP, SDLK_RIGHT}, walk, walk},
      {"forward facing nowhere stays", 400, 300, {SDLK_UP}, 0.0f, 0.0f},
      {"back facing nowhere stays", 400, 300, {SDLK_DOWN}, 0.0f, 0.0f},
  };
  for (const WalkCase& c : cases)
  {
    ScopedInputState::PointAt(c.cursorX, c.cursorY);
    Pass(c.keys);
    const Vec3 start = player->GetPosition();
    // The first pass only presses the keys, so x must still be 20. The second pass then walks
    // once.
    EXPECT_FLOAT_EQ(start.x, 20.0f) << c << ": no walking in the first pass";
    Pass(c.keys);
    EXPECT_NEAR(player->GetX() - start.x, c.dx, 1e-5f) << c;
    EXPECT_NEAR(player->GetY() - start.y, c.dy, 1e-5f) << c;
    // Releases the keys and puts the player back at (20, 20), so every case starts from the same
    // place with nothing held.
    Pass({});
    player->SetNextPosition(20.0f, 20.0f, 1.0f);
    player->CommitMove();
  }
}

// The cursor at (600, 450) gives MouseX 0.5 and MouseY -0.5.
TEST_F(HandleInputTaskTest, CameraDragClampsBeforeItAddsTheCursor)
{
  player->SetCameraOffsetX(80.0f);
  player->SetCameraOffsetY(-80.0f);
  ScopedInputState::PointAt(600, 450);
  Pass({SDLK_c});
  EXPECT_FLOAT_EQ(player->GetCameraOffsetX(), 80.0f) << "a drag starts in the second pass";
  EXPECT_FLOAT_EQ(player->GetCameraOffsetY(), -80.0f) << "a drag starts in the second pass";
  Pass({SDLK_c});
  EXPECT_FLOAT_EQ(player->GetCameraOffsetX(), 70.5f);
  EXPECT_FLOAT_EQ(player->GetCameraOffsetY(), -70.5f);
  // A value of 2 is button 2 (bit 1). Holding it for two passes with C released must leave the
  // offsets unchanged.
  Pass({}, 2);
  Pass({}, 2);
  EXPECT_FLOAT_EQ(player->GetCameraOffsetX(), 70.5f);
  EXPECT_FLOAT_EQ(player->GetCameraOffsetY(), -70.5f);
}

struct PressCase
{
  const char* name;
  int key;
  int toggle;
};

TEST_F(HandleInputTaskTest, ToggleKeysFlipTheirToggleOnceWhenPressed)
{
  const PressCase cases[] = {
      {"F1", SDLK_F1, DisplayToggle::Help},      {"F2", SDLK_F2, DisplayToggle::SceneGraph},
      {"F3", SDLK_F3, DisplayToggle::Fps},       {"F4", SDLK_F4, DisplayToggle::Reflections},
      {"F5", SDLK_F5, DisplayToggle::Skybox},    {"F6", SDLK_F6, DisplayToggle::BoundingBoxes},
      {"F7", SDLK_F7, DisplayToggle::Wireframe}, {"F8", SDLK_F8, DisplayToggle::DisplayLists},
      {"p", SDLK_p, DisplayToggle::EnemyPaths},  {"y", SDLK_y, DisplayToggle::ShadowMap},
  };
  for (const PressCase& c : cases)
  {
    // Three passes of one key flip the toggle once, on the press. After a release, one more press
    // flips it back to the starting state.
    const bool before = World().IsToggleOn(c.toggle);
    Pass({c.key});
    Pass({c.key});
    Pass({c.key});
    EXPECT_NE(World().IsToggleOn(c.toggle), before) << c;
    Pass({});
    Pass({c.key});
    EXPECT_EQ(World().IsToggleOn(c.toggle), before) << c;
    Pass({});
  }
}

TEST_F(HandleInputTaskTest, LevelKeysRequestTheirLevelAndTabSwitchesOnce)
{
  const int keys[] = {SDLK_5, SDLK_6, SDLK_7, SDLK_8};
  // 5, 6, 7 and 8 request levels 1 to 4 on their press. The empty pass releases each key before
  // the next one.
  for (int i = 0; i < 4; ++i)
  {
    Pass({keys[i]});
    EXPECT_EQ(World().GetLevel(), i + 1);
    Pass({});
  }
  // Tab pressed and then held must switch weapons once. Index 0 is what one press gives a fresh
  // `Player` in `KeysDriveWhicheverPlayerSlotOneHolds`.
  Pass({SDLK_TAB});
  Pass({SDLK_TAB});
  EXPECT_EQ(player->GetWeaponIndex(), 0);
}

TEST_F(HandleInputTaskTest, SpaceOrTheLeftButtonFireFromTheSecondPass)
{
  ScopedSounds sounds;
  // Round 0 fires with space, round 1 with the left button (bit 0). In each round the press pass
  // adds no moving object and the held pass adds at least one.
  for (int buttons : {0, 1})
  {
    const std::vector<int> keys = buttons ? std::vector<int>{} : std::vector<int>{SDLK_SPACE};
    const size_t before = World().GetMovingObjects().size();
    // The clock is stepped before each round, so the two rounds do not run at the same tick.
    CClock::StepTicks(10000);
    Pass(keys, buttons);
    EXPECT_EQ(World().GetMovingObjects().size(), before) << buttons;
    Pass(keys, buttons);
    EXPECT_GT(World().GetMovingObjects().size(), before) << buttons;
    Pass({});
  }
}

TEST_F(HandleInputTaskTest, RightButtonBuildsATowerFourBehindOrUnderThePlayerFacingNowhere)
{
  // A value of 4 is button 3 (bit 2). Only presses build: the held pass builds nothing, so two
  // presses give two towers. Facing (3, 1) puts the first tower at (17, 19, 0). Facing (0, 0) at
  // the centre puts the second under the player at (20, 20).
  ScopedInputState::PointAt(1600, 0);
  Pass({}, 4);
  Pass({}, 4);
  ScopedInputState::PointAt(400, 300);
  Pass({}, 0);
  Pass({}, 4);
  const VOBList towers = World().GetTowers();
  ASSERT_EQ(towers.size(), 2u);
  EXPECT_FLOAT_EQ(towers[0]->GetX(), 20.0f - 3.0f);
  EXPECT_FLOAT_EQ(towers[0]->GetY(), 20.0f - 1.0f);
  EXPECT_FLOAT_EQ(towers[0]->GetZ(), 0.0f);
  EXPECT_FLOAT_EQ(towers[1]->GetX(), 20.0f);
  EXPECT_FLOAT_EQ(towers[1]->GetY(), 20.0f);
  // The tower gets a scene graph node even though the player has none.
  EXPECT_NE(towers[0]->GetNode(), nullptr);
}

struct RingCase
{
  const char* name;
  float playerX;
  float firstX;
  float smallestX;
};

TEST_F(HandleInputTaskTest, RingOfSixteenTowersStaysInsideTheField)
{
  // Player x, then the expected x of tower 0 and of tower 8. For example, a player at 0.5 gives
  // tower 0 at 1.5 and tower 8 at 0.0.
  const RingCase cases[] = {
      {"near the low edge", 0.5f, 1.5f, 0.0f},
      {"past the far edge", 63.5f, 63.0f, 62.5f},
      {"on the far edge", 63.0f, 64.0f, 62.0f},
  };
  for (const RingCase& c : cases)
  {
    // Clears the towers of the previous case, so each case counts exactly one ring of 16 from a
    // press of Z and one held pass.
    World().ClearLevel();
    player->SetNextPosition(c.playerX, 10.0f, 1.0f);
    player->CommitMove();
    Pass({SDLK_z});
    Pass({SDLK_z});
    const VOBList towers = World().GetTowers();
    ASSERT_EQ(towers.size(), 16u) << c;
    EXPECT_FLOAT_EQ(towers[0]->GetX(), c.firstX) << c;
    EXPECT_FLOAT_EQ(towers[0]->GetY(), 10.0f) << c;
    EXPECT_FLOAT_EQ(towers[0]->GetZ(), 0.5f) << c;
    EXPECT_FLOAT_EQ(towers[8]->GetX(), c.smallestX) << c;
    Pass({});
  }
}

TEST_F(HandleInputTaskTest, EscapeOnALevelAsksForTheSelectionMap)
{
  // With a player on level 2, Escape goes back to level 0 and prints nothing, so nothing is quit.
  World().SetLevel(2);
  Pass({SDLK_ESCAPE});
  EXPECT_EQ(World().GetLevel(), 0);
  EXPECT_EQ(output, "");
}

// The kernel around the task, so that quitting has tasks to end.
class HandleInputTaskKernelTest : public HandleInputTaskTest
{
protected:
  // `CKernel` keeps its own instance, which `TearDown` destroys. The task is inserted through an
  // `ITask` smart pointer made from the fixture's pointer.
  void SetUp() override
  {
    HandleInputTaskTest::SetUp();
    new CKernel;
    CMMSmartPtr<ITask> inserted(task.Get());
    CKernel::Instance().InsertTask(inserted);
  }

  void TearDown() override
  {
    // The kernel goes before the base teardown releases the task and the player.
    CKernel::DestroyInstance();
    HandleInputTaskTest::TearDown();
  }
};

TEST_F(HandleInputTaskKernelTest, EscapeOnTheSelectionMapEndsEveryTask)
{
  // On level 0 with a player, Escape must print the kill line and mark the task for removal.
  Pass({SDLK_ESCAPE});
  EXPECT_EQ(output, "VORN KillAllTasks\n");
  EXPECT_TRUE(task->bRemoveRequested);
}

TEST_F(HandleInputTaskKernelTest, EscapeWithFiveOnTheSelectionMapNeitherQuitsNorLeaves)
{
  // With 5 pressed in the same pass as Escape, nothing is printed, the task stays, and the level
  // stays 0, so neither the quit nor the level request happens.
  Pass({SDLK_ESCAPE, SDLK_5});
  EXPECT_EQ(output, "");
  EXPECT_FALSE(task->bRemoveRequested);
  EXPECT_EQ(World().GetLevel(), 0);
}

// `bPlayer` says whether the slot keeps the player, and `level` is set before the pass.
// `bQuitEvent` is stored in `CInputTask::bQuitRequested`. `bQuits` and `levelAfter` are the
// expected results.
struct QuitCase
{
  const char* name;
  bool bPlayer;
  int level;
  std::vector<int> down;
  bool bQuitEvent;
  bool bQuits;
  int levelAfter;
};

// Without a player, Escape on a level only leaves it, and on level 0 it quits. A quit event always
// quits and keeps the level, even when Escape is down in the same pass.
const QuitCase quitCases[] = {
    {"EscapeOnALevelWithoutAPlayerLeavesIt", false, 2, {SDLK_ESCAPE}, false, false, 0},
    {"EscapeOnTheSelectionMapWithoutAPlayerQuits", false, 0, {SDLK_ESCAPE}, false, true, 0},
    {"QuitEventOnALevelQuits", true, 2, {}, true, true, 2},
    {"QuitEventWithoutAPlayerQuits", false, 0, {}, true, true, 0},
    {"QuitEventWinsOverEscapeOnALevel", true, 3, {SDLK_ESCAPE}, true, true, 3},
};

class HandleInputTaskQuitTest : public HandleInputTaskKernelTest, public ::testing::WithParamInterface<QuitCase>
{
};

TEST_P(HandleInputTaskQuitTest, EscapeAndTheQuitEvent)
{
  const QuitCase& c = GetParam();
  if (!c.bPlayer)
    World().SetEntity(CMMSmartPtr<VOB>(), CWorld::playerSlot);
  World().SetLevel(c.level);
  CInputTask::bQuitRequested = c.bQuitEvent;
  Pass(c.down);
  EXPECT_EQ(output, c.bQuits ? "VORN KillAllTasks\n" : "");
  EXPECT_EQ(task->bRemoveRequested, c.bQuits);
  EXPECT_EQ(World().GetLevel(), c.levelAfter);
}

// Each case is named by its `name` field, so those names must be unique and usable as test names.
INSTANTIATE_TEST_SUITE_P(Cases, HandleInputTaskQuitTest, ::testing::ValuesIn(quitCases),
                         [](const ::testing::TestParamInfo<QuitCase>& info) { return info.param.name; });

TEST_F(HandleInputTaskTest, KeysDriveWhicheverPlayerSlotOneHolds)
{
  // Swapping a new `Player` into the slot makes the keys drive it: its weapon index changes while
  // the original keeps 2.
  const CMMSmartPtr<Player> next = Make<Player>();
  World().SetEntity(next.Get(), CWorld::playerSlot);
  Pass({SDLK_TAB});
  EXPECT_EQ(next->GetWeaponIndex(), 0);
  EXPECT_EQ(player->GetWeaponIndex(), 2);
  World().SetEntity(CMMSmartPtr<VOB>(), CWorld::playerSlot);
  // The empty pass releases Tab, so the next Tab is a fresh press. With an empty slot that press
  // must change no player.
  Pass({});
  Pass({SDLK_TAB});
  EXPECT_EQ(next->GetWeaponIndex(), 0) << "with no player nothing is driven";
}

TEST_F(HandleInputTaskTest, MutePressedTwiceSilencesThenRestoresEffectsAndMusic)
{
  ScopedSounds sounds;
  // Both queries pass -1, which reads the volume without setting it. Both volumes start at the
  // full 128, drop to 0 on one press of M, and return to 128 on the next press after a release.
  ASSERT_EQ(Mix_Volume(-1, -1), 128);
  Pass({SDLK_m});
  EXPECT_EQ(Mix_Volume(-1, -1), 0);
  EXPECT_EQ(Mix_VolumeMusic(-1), 0);
  Pass({});
  Pass({SDLK_m});
  EXPECT_EQ(Mix_Volume(-1, -1), 128);
  EXPECT_EQ(Mix_VolumeMusic(-1), 128);
}
} // namespace
