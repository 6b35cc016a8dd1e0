#include <cstdint>
#include <cstdlib>
#include <utility>
#include <ostream>
#include <string>
#include <vector>

#include <GL/glew.h>
#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "support/ScreenImage.h"
#include "Enemy.h"
#include "Flag.h"
#include "support/GLWindow.h"
#include "ModelManager.h"
#include "Player.h"
#include "Projectile.h"
#include "RenderTask.h"
#include "RenderTaskStart.h"
#include "RenderTestSupport.h"
#include "SceneGraph.h"
#include "TestSupport.h"
#include "Tower.h"
#include "TimerTask.h"
#include "World.h"
#include "engine/TGABuilder.h"
#include "game/TestModels.h"
#include "game/WorldFixture.h"

// A small level drawn by the real render task in a real GL window under Xvfb, with Resources the
// test makes: flat-colour textures, a heightmap of flat ground at height 1 with a pool sunk to 0, and
// the objects a map would place. The camera looks down from 30 above the player: about 32 pixels per
// world unit across and 24 down around the centre (400, 300), a little more for what stands higher.
namespace
{
struct Rgb
{
  unsigned char r;
  unsigned char g;
  unsigned char b;
};

const Rgb floorColour = {0, 200, 0};
const Rgb wallColour = {255, 0, 0};
const Rgb playerColour = {255, 255, 0};
const Rgb enemyColour = {255, 0, 255};
const Rgb towerColour = {0, 255, 255};
const Rgb waterColour = {0, 0, 255};
const Rgb plainColour = {128, 128, 128};

struct TextureFile
{
  const char* name;
  Rgb colour;
};

const TextureFile textureFiles[] = {
    {"floor1.tga", floorColour},       {"wall1.tga", wallColour},        {"flak.tga", playerColour},
    {"water.tga", waterColour},        {"hobgoblin.tga", enemyColour},   {"particle.tga", {255, 255, 255}},
    {"turret.tga", towerColour},       {"font.tga", plainColour},        {"skybox_west.tga", plainColour},
    {"skybox_south.tga", plainColour}, {"skybox_east.tga", plainColour}, {"skybox_north.tga", plainColour},
    {"skybox_up.tga", plainColour},    {"skybox_down.tga", plainColour}, {"water0.tga", waterColour},
    {"water1.tga", waterColour},       {"water2.tga", waterColour},      {"water3.tga", waterColour}};

// The level's map, as a map file would place it but with its rows from the top of the screen (the
// highest y) down, from x 8 across: s the player, w walls, e an enemy standing in the pool, t a
// tower and f the flag.
const int mapLeft = 8;
const int mapTop = 37;
const char* const mapRows[] = {"....e................", ".....................", ".....................",
                               ".....................", "................www..", "............s...www..",
                               "................www..", ".....................", ".....................",
                               ".....................", "........f.......t...."};
const int level = 1;

// The pool: the heightmap is 0 from world x 10 to 15 and y 35 to 40, and 1 everywhere else.
const int poolLeft = 10;
const int poolRight = 15;
const int poolBottom = 35;
const int poolTop = 40;

// Screenshot rows from this one down belong to the head-up display; the toggles' notices stand in
// the top-left corner.
const int firstDisplayRow = 560;
const int noticeRight = 260;
const int noticeBottom = 40;

void WriteFlatTexture(const std::string& name, Rgb colour)
{
  std::vector<unsigned char> stored;
  for (int i = 0; i < 4; ++i)
    stored.insert(stored.end(), {colour.b, colour.g, colour.r});
  WriteWholeFile("Resources/Textures/" + name, Tga::AsString(Tga::File(Tga::uncompressed, 2, 2, 24, stored)));
}

void WriteHeightmap()
{
  const int side = 1024;
  std::string samples(side * side, '\x10');
  for (int y = poolBottom * 16; y <= poolTop * 16; ++y)
    for (int x = poolLeft * 16; x <= poolRight * 16; ++x)
      samples[y * side + x] = '\0';
  WriteWholeFile("Resources/Maps/level1.map.raw", samples);
}

void WriteResources()
{
  mkdir("Resources", 0755);
  mkdir("Resources/Textures", 0755);
  mkdir("Resources/Maps", 0755);
  for (const TextureFile& texture : textureFiles)
    WriteFlatTexture(texture.name, texture.colour);
  WriteHeightmap();
}

struct Scene
{
  CMMSmartPtr<VOB> player;
  CMMSmartPtr<VOB> enemy;
  CMMSmartPtr<VOB> tower;
  CMMSmartPtr<VOB> flag;
};

// The objects of one map cell at (x, y), placed the way the map loader and the game task place them.
void PlaceCell(char cell, float x, float y, FrameStore& store, Scene& scene)
{
  CWorld& world = CWorld::Instance();
  if (cell == 'w')
  {
    CMMSmartPtr<VOB> wall = Place<VOB>(x, y, 0.5f, "map.wall");
    wall->AcquireModel("wall.hardcode");
    wall->SetRadius(1.0f);
    world.AddObject(wall);
  }
  else if (cell == 's')
  {
    scene.player = Place<Player>(x, y, 1.0f).Get();
    *scene.player->GetModel() = MakeBoxModel(store, 0.4f, 0.4f, 0.5f);
    world.AddObject(scene.player);
    world.SetEntity(scene.player, CWorld::playerSlot);
  }
  else if (cell == 'e')
  {
    CMMSmartPtr<VMOB> enemy = Place<Enemy>(x, y, 1.0f).Get();
    *enemy->GetModel() = MakeBoxModel(store, 0.5f, 0.5f, 0.75f);
    enemy->AddWaypoint(25.0f, 25.0f, 1.0f);
    enemy->AddWaypoint(35.0f, 25.0f, 1.0f);
    world.AddEnemy(enemy);
    scene.enemy = enemy.Get();
  }
  else if (cell == 't')
  {
    scene.tower = Place<Tower>(x, y, 0.0f, 0.0f, 0.0f, 0.0f).Get();
    *scene.tower->GetModel() = MakeBoxModel(store, 0.3f, 0.3f, 1.0f);
    world.AddTower(scene.tower);
  }
  else if (cell == 'f')
  {
    scene.flag = Place<Flag>(x, y, 1.0f).Get();
    *scene.flag->GetModel() = MakeBoxModel(store, 0.2f, 0.2f, 0.6f);
    world.AddObject(scene.flag);
    world.SetEntity(scene.flag, CWorld::flagSlot);
  }
}

// The ground first, then the cells in the order of a map file: y upwards, x across.
Scene PlaceScene(FrameStore& store)
{
  CWorld& world = CWorld::Instance();
  world.SetLevel(level);
  world.AddObject(CMMSmartPtr<VOB>(new VOB("map.ground")));
  Scene scene;
  const int rowCount = static_cast<int>(sizeof(mapRows) / sizeof(mapRows[0]));
  for (int r = rowCount - 1; r >= 0; --r)
    for (int k = 0; mapRows[r][k] != '\0'; ++k)
      PlaceCell(mapRows[r][k], static_cast<float>(mapLeft + k), static_cast<float>(mapTop - r), store, scene);
  for (const CMMSmartPtr<VOB>& object : world.GetObjects())
    CSceneGraph::Instance().GetRoot()->Insert(object);
  return scene;
}

bool IsNear(const unsigned char* p, Rgb colour, int tolerance)
{
  return std::abs(p[0] - colour.r) <= tolerance && std::abs(p[1] - colour.g) <= tolerance &&
         std::abs(p[2] - colour.b) <= tolerance;
}

bool IsWall(const unsigned char* p)
{
  return p[0] > 150 && p[1] < 40 && p[2] < 40;
}

// Water over the pool's floor: blue, with little of anything else.
bool IsPoolBlue(const unsigned char* p)
{
  return p[2] > 60 && p[0] < 20 && p[1] < 20;
}

// Outside the head-up display and the notices.
bool InScene(int x, int row)
{
  return row < firstDisplayRow && !(x < noticeRight && row < noticeBottom);
}

int CountSceneBlack(const ScreenImage& image)
{
  int black = 0;
  for (int row = 0; row < firstDisplayRow; ++row)
    for (int x = 0; x < image.width; ++x)
      black += InScene(x, row) && IsExactlyBlack(image.At(x, row)) ? 1 : 0;
  return black;
}

class SceneDrawTest : public GLWindowSuite<::testing::TestWithParam<RenderVariant>>
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(window->IsOpen()) << "no GL window: " << window->Error();
    WriteResources();
    std::string output;
    ASSERT_NO_FATAL_FAILURE(StartRenderTaskInWorld(task, GetParam(), &bStarted, &output));
    ASSERT_EQ(output.find("error loading texture"), std::string::npos) << output;
    testing::internal::CaptureStdout();
    scene = PlaceScene(store);
    testing::internal::GetCapturedStdout();
  }

  // One frame, read before its swap; then shown, so that a person can keep the screenshot.
  ScreenImage DrawFrame()
  {
    testing::internal::CaptureStdout();
    task->Tick();
    frameOutput = testing::internal::GetCapturedStdout();
    ScreenImage image = ReadBackBufferImage();
    ShowAndKeep();
    return image;
  }

  bool HasShadowMap() const { return GetParam() != RenderVariant::Shadowless; }

  ScopedWorkDir dir;
  ScopedFixedClock clock{10000};
  FrameStore store;
  ScopedRenderWorld world;
  CMMSmartPtr<CRenderTask> task;
  Scene scene;
  bool bStarted = false;
  std::string frameOutput;
};

TEST_P(SceneDrawTest, WallsStandInTheirColumnsThePoolIsBlueAndThePlayerIsInTheMiddle)
{
  ASSERT_TRUE(bStarted);
  const ScreenImage image = DrawFrame();
  EXPECT_EQ(frameOutput.rfind("LVL CHANGE TO LVL 1\n", 0), 0u) << frameOutput.substr(0, 200);

  // The wall block's tops, 1 above the ground, span x 23.5 to 26.5 and y 30.5 to 33.5: columns 517
  // to 616, rows 263 to 337.
  for (int x = 522; x <= 611; x += 3)
    EXPECT_TRUE(IsWall(image.At(x, 300))) << "wall at column " << x;
  for (int row : {268, 332})
    EXPECT_TRUE(IsWall(image.At(566, row))) << "wall at row " << row;
  for (int x : {495, 625})
    EXPECT_FALSE(IsWall(image.At(x, 300))) << "no wall at column " << x;

  // The pool, away from the enemy in it: water at height 0.5 over x 10 to 15 and y 35 to 40 is
  // columns 83 to 242 and rows 110 to 229.
  for (const auto& spot : {std::make_pair(100, 125), std::make_pair(225, 125), std::make_pair(225, 215)})
  {
    const unsigned char* p = image.At(spot.first, spot.second);
    EXPECT_TRUE(IsPoolBlue(p)) << spot.first << "," << spot.second << ": " << int(p[0]) << " " << int(p[1]) << " "
                               << int(p[2]);
  }
  // Beside the pool the ground is lit floor.
  const unsigned char* ground = image.At(300, 200);
  EXPECT_TRUE(ground[1] > 100 && ground[0] == 0 && ground[2] == 0)
      << int(ground[0]) << " " << int(ground[1]) << " " << int(ground[2]);

  EXPECT_TRUE(IsNear(image.At(400, 300), playerColour, 10)) << "the player";
}

TEST_P(SceneDrawTest, PoolShowsTheEnemysReflectionUnderTheWater)
{
  ASSERT_TRUE(bStarted);
  const ScreenImage image = DrawFrame();
  // Mirrored below the water, the part of the enemy above it shows beyond its sides, nearer the
  // middle of the picture; the translucent water tints it blue.
  const unsigned char* reflection = image.At(168, 186);
  EXPECT_TRUE(reflection[0] > 30 && reflection[1] == 0 && reflection[2] > reflection[0] + 30)
      << int(reflection[0]) << " " << int(reflection[1]) << " " << int(reflection[2]);
  EXPECT_TRUE(IsPoolBlue(image.At(185, 186)));
}

// Without the water's stencil the dim pass draws the pool's floor under the water, and the mirrored
// enemy lies below that floor.
TEST_P(SceneDrawTest, WithoutReflectionsThePoolShowsItsFloorAndNoReflection)
{
  ASSERT_TRUE(bStarted);
  CWorld::Instance().FlipToggle(DisplayToggle::Reflections);
  const ScreenImage image = DrawFrame();
  for (const auto& spot : {std::make_pair(168, 186), std::make_pair(225, 215)})
  {
    const unsigned char* p = image.At(spot.first, spot.second);
    EXPECT_TRUE(p[0] == 0 && p[1] > 20 && p[2] > 60)
        << spot.first << "," << spot.second << ": " << int(p[0]) << " " << int(p[1]) << " " << int(p[2]);
  }
}

// A square plate facing up, 2 x half across, height over the ground under its object: a small
// triangle at the ground gives the model the height that lifts the plate there. Both face the light,
// so neither casts a shadow.
void AddPlate(FrameStore& store, float x, float y, float half, float height)
{
  const float z = height / 2.0f * 20.0f;
  const float h = half * 20.0f;
  const Vec3 up(0.0f, 0.0f, 1.0f);
  ModelFrame frame = MakeFrame({Vec3(-h, -h, z), Vec3(h, -h, z), Vec3(h, h, z), Vec3(-h, h, z), Vec3(0.0f, 0.0f, -z),
                                Vec3(1.0f, 0.0f, -z), Vec3(0.0f, 1.0f, -z)},
                               std::vector<Vec3>(7, up));
  SetTriangles(frame, {{{0, 1, 2}, {0, 1, 2}}, {{2, 3, 0}, {2, 3, 0}}, {{4, 5, 6}, {0, 1, 3}}},
               {{0.0, 0.0}, {1.0, 0.0}, {1.0, 1.0}, {0.0, 1.0}});
  std::vector<ModelFrame> frames;
  frames.push_back(std::move(frame));
  CMMSmartPtr<VOB> plate = Place<VOB>(x, y, 0.5f, "map.wall");
  *plate->GetModel() = MakeModel(store, std::move(frames), {});
  CWorld::Instance().AddObject(plate);
}

// Pixels of the region that show something red under the water.
int CountRedUnderWater(const ScreenImage& image, int left, int right, int top, int bottom)
{
  int red = 0;
  for (int row = top; row <= bottom; ++row)
    for (int x = left; x <= right; ++x)
      red += image.At(x, row)[0] > 40 ? 1 : 0;
  return red;
}

// Mirrored in the water's plane, a point at height z is drawn at 0.5 - z under the pool, and only
// what stands at 0.5 or higher is kept. Two plates over the pool's floor, away from the enemy: the
// image of the one over the water lies beyond it, towards the middle of the picture, in strips
// along its east and south edges.
TEST_P(SceneDrawTest, OnlyWhatRisesAboveTheWaterIsMirroredUnderIt)
{
  ASSERT_TRUE(bStarted);
  // x 13.3 to 14.7, y 38.3 to 39.7: at the water's height columns 188 to 232, rows 117 to 150.
  AddPlate(store, 14.0f, 39.0f, 0.7f, 0.45f);
  // x 10.1 to 11.1, y 38.8 to 39.8: its east edge at column 117, its image's at 123.
  AddPlate(store, 10.6f, 39.3f, 0.5f, 0.55f);
  const ScreenImage image = DrawFrame();
  EXPECT_EQ(CountRedUnderWater(image, 180, 240, 110, 158), 0) << "an image of the plate under the water";
  EXPECT_EQ(CountRedUnderWater(image, 119, 121, 120, 136), 3 * 17) << "the image of the plate over it";
  EXPECT_EQ(CountRedUnderWater(image, 125, 130, 115, 145), 0) << "beyond that image";
}

// Over the empty pool, with reflections on, nothing is drawn under the water: three tenths of its
// blue over black.
TEST_P(SceneDrawTest, TranslucentWaterShowsThreeTenthsOfItsColourOverThePool)
{
  ASSERT_TRUE(bStarted);
  const ScreenImage image = DrawFrame();
  for (const auto& spot : {std::make_pair(100, 125), std::make_pair(225, 125), std::make_pair(225, 215)})
  {
    const unsigned char* p = image.At(spot.first, spot.second);
    EXPECT_TRUE(p[0] == 0 && p[1] == 0 && std::abs(p[2] - 76) <= 2)
        << spot.first << "," << spot.second << ": " << int(p[0]) << " " << int(p[1]) << " " << int(p[2]);
  }
}

// Without reflections the dim pass draws the pool's floor, and the water lets seven tenths of it
// through. The dim light gives the green floor (200) its ambient 0.2 and the light model's 0.2, and
// at most its diffuse 0.2 more: 80 to 120. The second frame is measured: its ground wears the white
// material that the first frame's head-up display left, whatever earlier tests left before it.
TEST_P(SceneDrawTest, WithoutReflectionsThePoolFloorUnderTheWaterIsDimlyLit)
{
  ASSERT_TRUE(bStarted);
  CWorld::Instance().FlipToggle(DisplayToggle::Reflections);
  DrawFrame();
  const ScreenImage image = DrawFrame();
  for (const auto& spot : {std::make_pair(100, 125), std::make_pair(225, 125), std::make_pair(225, 215)})
  {
    const unsigned char* p = image.At(spot.first, spot.second);
    EXPECT_TRUE(p[0] == 0 && p[1] >= 56 && p[1] <= 84 && std::abs(p[2] - 76) <= 2)
        << spot.first << "," << spot.second << ": " << int(p[0]) << " " << int(p[1]) << " " << int(p[2]);
  }
  // Beside the pool the lit pass draws the ground in the full light.
  EXPECT_GT(image.At(300, 200)[1], 190);
}

// The wall block stands between the player and the light: its shadow falls on the ground west of
// it, x 23.2 to 23.5, columns 503 to 512.
TEST_P(SceneDrawTest, ShadowsOnTheGroundAreExactlyBlackOnlyWithAShadowMap)
{
  ASSERT_TRUE(bStarted);
  const ScreenImage image = DrawFrame();
  int shadow = 0;
  int strip = 0;
  for (int row = 270; row <= 330; ++row)
  {
    for (int x = 504; x <= 510; ++x)
    {
      ++strip;
      shadow += IsExactlyBlack(image.At(x, row)) ? 1 : 0;
    }
  }
  if (HasShadowMap())
  {
    EXPECT_GE(shadow, strip * 9 / 10);
  }
  else
  {
    EXPECT_EQ(CountSceneBlack(image), 0) << "no shadow map, no black";
    EXPECT_TRUE(IsNear(image.At(507, 300), floorColour, 10));
  }
  // Nearer the player the ground is lit.
  for (int x = 470; x <= 495; x += 5)
    EXPECT_FALSE(IsExactlyBlack(image.At(x, 300))) << x;
}

// The tower and the water are drawn through their display lists, then directly, with the same
// result. Nothing moves between the two frames: the clock and the frame time stand still.
TEST_P(SceneDrawTest, DisplayListsToggleLeavesThePictureUnchanged)
{
  ASSERT_TRUE(bStarted);
  const ScreenImage withLists = DrawFrame();
  EXPECT_NE(CRenderTask::towerDisplayList, 0u);
  EXPECT_NE(CRenderTask::waterDisplayList, 0u);
  CWorld::Instance().FlipToggle(DisplayToggle::DisplayLists);
  const ScreenImage direct = DrawFrame();
  int differing = 0;
  for (int row = 0; row < firstDisplayRow; ++row)
  {
    for (int x = 0; x < withLists.width; ++x)
    {
      if (!InScene(x, row))
        continue;
      const unsigned char* a = withLists.At(x, row);
      const unsigned char* b = direct.At(x, row);
      for (int c = 0; c < 3; ++c)
        differing += std::abs(a[c] - b[c]) > 2 ? 1 : 0;
    }
  }
  EXPECT_EQ(differing, 0);
  EXPECT_TRUE(IsNear(direct.At(535, 423), towerColour, 10)) << "the tower, drawn directly";
}

TEST_P(SceneDrawTest, WireframeRaisesTheShareOfBackground)
{
  ASSERT_TRUE(bStarted);
  const int filled = CountSceneBlack(DrawFrame());
  CWorld::Instance().FlipToggle(DisplayToggle::Wireframe);
  const int lines = CountSceneBlack(DrawFrame());
  const int scene = 800 * firstDisplayRow - noticeRight * noticeBottom;
  EXPECT_LT(filled, scene / 20);
  EXPECT_GT(lines, scene / 2);
}

// Each drawing of an animated model advances it by the frame time: four passes a frame with a
// shadow map, three without.
TEST_P(SceneDrawTest, AnimationsAdvanceOncePerDrawingPass)
{
  ASSERT_TRUE(bStarted);
  std::vector<ModelFrame> frames;
  frames.push_back(MakeSquareFrame(-8.0f, -8.0f, 8.0f, 8.0f, Vec3(0.0f, 0.0f, 1.0f)));
  frames.push_back(MakeSquareFrame(-8.0f, -8.0f, 8.0f, 8.0f, Vec3(0.0f, 0.0f, 1.0f)));
  for (ModelFrame& frame : frames)
    SetTriangles(frame, SquareTriangles(), {{0.0, 0.0}, {1.0, 0.0}, {1.0, 1.0}, {0.0, 1.0}});
  CModel* model = scene.player->GetModel();
  *model = MakeModel(store, std::move(frames), {MakeAnimation(0, 2)});
  model->frameDuration = 10.0f;
  CGlobalTimerTask::frameSeconds = 0.125f;
  DrawFrame();
  EXPECT_EQ(model->elapsed, HasShadowMap() ? 0.5f : 0.375f);
}

// Shots in flight over the ground west of the player, and the toggles that draw the scene graph's
// leaves, the bounding boxes and the enemy's path over the level.
TEST_P(SceneDrawTest, ShotsAndTheDebugTogglesShowOverTheLevel)
{
  ASSERT_TRUE(bStarted);
  CWorld& world = CWorld::Instance();
  CMMSmartPtr<VMOB> laser =
      Place<CLaserMGProjectile>(17.0f, 30.0f, 1.0f, "projectile.lasermg", "player", 1.0f, 0.0f, 0.0f).Get();
  CMMSmartPtr<VMOB> pellet =
      Place<CLaserShotgunProjectile>(17.0f, 33.0f, 1.0f, "projectile.shotgun", "player", 1.0f, 0.0f, 0.0f).Get();
  CMMSmartPtr<VMOB> rocket =
      Place<CRocketProjectile>(17.0f, 35.0f, 1.0f, "projectile.rocket", "player", 1.0f, 0.0f, 0.0f).Get();
  for (const CMMSmartPtr<VMOB>& shot : {laser, pellet, rocket})
    world.AddMovingObject(shot);
  const ScreenImage plain = DrawFrame();
  // The rocket's sphere, 0.2 across at 1 over the ground, white under the light.
  const unsigned char* sphere = plain.At(300, 225);
  EXPECT_TRUE(sphere[0] > 100 && sphere[0] == sphere[1]) << int(sphere[0]) << " " << int(sphere[1]);

  for (int toggle : {DisplayToggle::SceneGraph, DisplayToggle::BoundingBoxes, DisplayToggle::EnemyPaths})
    world.FlipToggle(toggle);
  const ScreenImage debug = DrawFrame();
  // The leaves' outlines stand 3 over the field's plane: the line at y 32 crosses the middle row
  // between the player and the walls.
  int outline = 0;
  for (int x = 420; x < 500; ++x)
    outline += plain.At(x, 300)[0] != debug.At(x, 300)[0] ? 1 : 0;
  EXPECT_GT(outline, 60);
}
} // namespace

namespace
{
INSTANTIATE_TEST_SUITE_P(EveryVariant, SceneDrawTest,
                         ::testing::Values(RenderVariant::Strict, RenderVariant::Tolerant, RenderVariant::Shadowless),
                         [](const ::testing::TestParamInfo<RenderVariant>& info) { return VariantName(info.param); });
} // namespace
