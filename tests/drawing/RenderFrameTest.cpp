#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <GL/glew.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include "support/ScreenImage.h"
#include "support/GLWindow.h"
#include "ModelManager.h"
#include "Player.h"
#include "RenderTask.h"
#include "RenderTestSupport.h"
#include "RenderTaskStart.h"
#include "TestSupport.h"
#include "World.h"
#include "game/TestModels.h"
#include "game/WorldFixture.h"

// The render task's set-up and frame in a real GL window under Xvfb, in each variant, with a scene
// the test builds: a flat slab standing out of the water, a tall box beside the player casting a
// shadow onto the slab, and the player's own small box. No texture files exist, so every texture
// stays unloaded and the water is plain grey.
namespace
{
const int screenWidth = 800;
const int screenHeight = 600;
// Screenshot rows below this one hold the head-up display.
const int lastSceneRow = 583;
const char* const missingTexturesOutput = "aaaaaaaaaaaaaaa\nerror loading texture\n";
const char* const extensionLine = "I require ARB_depth_texture and ARB_shadow extensionsn\n";

// The shadow of the tall box on the slab beyond the box's top, in screenshot pixels (about 32 across
// and 24 down per world unit around the player at the centre, more for the box's top, nearer the
// camera): world x 41.7 to 42.1, y 31.3 to 32.7.
const int shadowLeft = 590;
const int shadowRight = 601;
const int shadowTop = 280;
const int shadowBottom = 320;

// A T made of args, standing at (x, y, 0) with a box for its model.
template <typename T = VOB, typename... Args>
CMMSmartPtr<VOB> AddBox(FrameStore& store, float x, float y, Vec3 half, Args... args)
{
  CMMSmartPtr<VOB> box = Place<T>(x, y, 0.0f, args...).Get();
  *box->GetModel() = MakeBoxModel(store, half.x, half.y, half.z);
  CWorld::Instance().AddObject(box);
  return box;
}

// Needs a model manager for the player, whose own model file is missing here.
void BuildScene(FrameStore& store)
{
  // On a level: the selection map's title and backdrop would cover the scene.
  CWorld::Instance().SetLevel(1);
  AddBox(store, 36.0f, 32.0f, Vec3(8.0f, 8.0f, 0.35f), "map.wall");
  AddBox(store, 40.0f, 32.0f, Vec3(1.0f, 1.0f, 2.0f), "map.wall");
  // Seen by the light, out of the camera's sight.
  AddBox(store, 10.0f, 10.0f, Vec3(1.0f, 1.0f, 1.0f), "map.wall");
  CWorld::Instance().SetEntity(AddBox<Player>(store, 36.0f, 32.0f, Vec3(0.4f, 0.4f, 0.5f)), CWorld::playerSlot);
}

// Pixels of the region whose red, green and blue equal colour's.
int CountColour(const ScreenImage& image, const unsigned char* colour, int left, int right, int top, int bottom)
{
  int count = 0;
  for (int row = top; row <= bottom; ++row)
    for (int x = left; x <= right; ++x)
      count += std::equal(colour, colour + 3, image.At(x, row)) ? 1 : 0;
  return count;
}

int CountBlack(const ScreenImage& image, int left, int right, int top, int bottom)
{
  const unsigned char black[3] = {0, 0, 0};
  return CountColour(image, black, left, right, top, bottom);
}

// What the shadow-map view region of a screenshot holds: x 0 to 511, rows 88 to 583.
struct ViewRegion
{
  int white = 0;
  int black = 0;
  // Equal red, green and blue strictly between black and white.
  int grey = 0;
  int coloured = 0;
};

template <typename Image>
ViewRegion ReadViewRegion(const Image& shot)
{
  ViewRegion region;
  for (int row = 88; row <= lastSceneRow; ++row)
  {
    for (int x = 0; x < 512; ++x)
    {
      const unsigned char* p = shot.At(x, row);
      if (p[0] != p[1] || p[1] != p[2])
        ++region.coloured;
      else if (p[0] == 255)
        ++region.white;
      else if (p[0] == 0)
        ++region.black;
      else
        ++region.grey;
    }
  }
  return region;
}

} // namespace

namespace
{
class RenderFrameTest : public GLWindowSuite<::testing::TestWithParam<RenderVariant>>
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(window->IsOpen()) << "no GL window: " << window->Error();
    ASSERT_NO_FATAL_FAILURE(StartRenderTask(task, GetParam(), &bStarted, &initOutput));
    new CModelManager;
    BuildScene(store);
  }

  void TearDown() override
  {
    StopRenderTask(task);
    CModelManager::DestroyInstance();
  }

  // Draws one frame and shows it.
  void ShowFrame()
  {
    task->Tick();
    ShowAndKeep();
  }

  bool HasShadowMap() const { return GetParam() != RenderVariant::Shadowless; }

  ScopedWorkDir dir;
  ScopedFixedClock clock{10000};
  FrameStore store;
  CMMSmartPtr<CRenderTask> task;
  bool bStarted = false;
  std::string initOutput;
};

GLint GetInteger(GLenum name)
{
  GLint value = 0;
  glGetIntegerv(name, &value);
  return value;
}

GLint GetTextureParameter(GLenum name)
{
  GLint value = 0;
  glGetTexParameteriv(GL_TEXTURE_2D, name, &value);
  return value;
}

void ExpectMatrixNear(const CMatrix4& actual, const std::vector<float>& expected)
{
  for (int i = 0; i < 16; ++i)
    EXPECT_NEAR(actual.values[i], expected[i], 1e-4f) << "element " << i;
}

TEST_P(RenderFrameTest, InitSetsUpGLTheShadowTextureOfItsVariantAndTheThreeMatrices)
{
  ASSERT_TRUE(bStarted);
  EXPECT_TRUE(task->bHasGLContext);
  EXPECT_EQ(initOutput, missingTexturesOutput) << "llvmpipe has both extensions";
  EXPECT_EQ(task->fontTexture.glTexture, 0u);
  EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
  EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
  EXPECT_TRUE(glIsEnabled(GL_NORMALIZE));
  EXPECT_EQ(GetInteger(GL_DEPTH_FUNC), GL_LEQUAL);
  EXPECT_EQ(GetInteger(GL_SHADE_MODEL), GL_SMOOTH);
  EXPECT_EQ(GetInteger(GL_COLOR_MATERIAL_PARAMETER), GL_AMBIENT_AND_DIFFUSE);
  GLfloat shininess = 0.0f;
  glGetMaterialfv(GL_FRONT, GL_SHININESS, &shininess);
  EXPECT_EQ(shininess, 16.0f);

  EXPECT_EQ(GetInteger(GL_ACTIVE_TEXTURE), GL_TEXTURE1);
  EXPECT_EQ(static_cast<GLuint>(GetInteger(GL_TEXTURE_BINDING_2D)), CRenderTask::shadowTexture);
  if (HasShadowMap())
  {
    ASSERT_NE(CRenderTask::shadowTexture, 0u);
    GLint width = 0;
    GLint format = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
    EXPECT_EQ(width, 512);
    EXPECT_EQ(format, GL_DEPTH_COMPONENT);
  }
  else
  {
    EXPECT_EQ(CRenderTask::shadowTexture, 0u);
  }
  EXPECT_EQ(GetTextureParameter(GL_TEXTURE_MIN_FILTER), GL_NEAREST);
  EXPECT_EQ(GetTextureParameter(GL_TEXTURE_MAG_FILTER), GL_NEAREST);
  EXPECT_EQ(GetTextureParameter(GL_TEXTURE_WRAP_S), GL_CLAMP);
  EXPECT_EQ(GetTextureParameter(GL_TEXTURE_WRAP_T), GL_CLAMP);

  // gluPerspective(45, 1, 1, 100), gluPerspective(90, 1, 25, 30.5), and the light looking straight
  // down from (32, 32, 30).
  const float f = 1.0f / std::tan(22.5f * 3.14159265f / 180.0f);
  ExpectMatrixNear(CRenderTask::cameraProjection,
                   {f, 0, 0, 0, 0, f, 0, 0, 0, 0, -101.0f / 99.0f, -1, 0, 0, -200.0f / 99.0f, 0});
  ExpectMatrixNear(CRenderTask::lightProjection,
                   {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -55.5f / 5.5f, -1, 0, 0, -1525.0f / 5.5f, 0});
  ExpectMatrixNear(CRenderTask::lightView, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -32, -32, -30, 1});
}

TEST_P(RenderFrameTest, FrameDrawsTheSceneAndOnlyTheShadowVariantsDarkenWhatTheLightCannotSee)
{
  ASSERT_TRUE(bStarted);
  task->Tick();
  const ScreenImage image = ReadBackBufferImage();
  std::set<unsigned> colours;
  int drawn = 0;
  for (int row = 0; row <= lastSceneRow; ++row)
  {
    for (int x = 0; x < screenWidth; ++x)
    {
      const unsigned char* p = image.At(x, row);
      colours.insert(p[0] << 16 | p[1] << 8 | p[2]);
      drawn += IsExactlyBlack(p) ? 0 : 1;
    }
  }
  EXPECT_GE(colours.size(), 5u);
  // The slab alone covers about 16 by 16 world units of the 25 by 25 in view.
  EXPECT_GT(drawn, screenWidth * lastSceneRow / 3);

  const int shadowArea = (shadowRight - shadowLeft + 1) * (shadowBottom - shadowTop + 1);
  const int black = CountBlack(image, shadowLeft, shadowRight, shadowTop, shadowBottom);
  if (HasShadowMap())
    EXPECT_EQ(black, shadowArea) << "the shadow is exactly black";
  else
    EXPECT_EQ(black, 0) << "no shadow map, no shadow";
  // The lit slab beside the shadow, nearer the light.
  EXPECT_EQ(CountBlack(image, shadowLeft - 120, shadowRight - 120, shadowTop, shadowBottom), 0);
  EXPECT_FALSE(IsExactlyBlack(image.At(400, 300))) << "the player's box";
  // The shadow pass draws the far box into the lower-left corner, where the camera sees only the
  // water.
  const int farBoxArea = 28 * 28;
  const unsigned char* water = image.At(20, 20);
  EXPECT_FALSE(IsExactlyBlack(water));
  EXPECT_EQ(CountColour(image, water, 55, 82, 517, 544), farBoxArea) << "the shadow pass wrote colours";
  ShowFrame();
}

TEST_P(RenderFrameTest, FrameLeavesTheStateThatTheNextFrameAndTheDisplayStartFrom)
{
  ASSERT_TRUE(bStarted);
  task->Tick();
  GLint viewport[4] = {};
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(viewport[2], 800);
  EXPECT_EQ(viewport[3], 600);
  CMatrix4 projection;
  glGetFloatv(GL_PROJECTION_MATRIX, projection.GetArray());
  ExpectMatrixNear(projection,
                   std::vector<float>(CRenderTask::cameraProjection.values, CRenderTask::cameraProjection.values + 16));
  CMatrix4 view;
  glGetFloatv(GL_MODELVIEW_MATRIX, view.GetArray());
  ExpectMatrixNear(view, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -36, -32, -30, 1});
  EXPECT_FALSE(glIsEnabled(GL_STENCIL_TEST));
  EXPECT_FALSE(glIsEnabled(GL_CLIP_PLANE0));
  EXPECT_FALSE(glIsEnabled(GL_BLEND));
  EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
  EXPECT_TRUE(glIsEnabled(GL_LIGHT1));
  EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
  GLint polygonModes[2] = {};
  glGetIntegerv(GL_POLYGON_MODE, polygonModes);
  EXPECT_EQ(polygonModes[0], GL_FILL);
  EXPECT_EQ(polygonModes[1], GL_FILL);
  GLboolean colourWrites[4] = {};
  glGetBooleanv(GL_COLOR_WRITEMASK, colourWrites);
  EXPECT_TRUE(colourWrites[0] && colourWrites[1] && colourWrites[2] && colourWrites[3]);
  // Row 3 of bias x light projection x light view is (0, 0, -1, 30): w = 30 - z, the distance
  // below the light. Given under the camera's view, 30 above the player, it becomes (0, 0, -1, 0).
  glActiveTexture(GL_TEXTURE1);
  GLfloat plane[4] = {};
  glGetTexGenfv(GL_Q, GL_EYE_PLANE, plane);
  EXPECT_NEAR(plane[0], 0.0f, 1e-4f);
  EXPECT_NEAR(plane[1], 0.0f, 1e-4f);
  EXPECT_NEAR(plane[2], -1.0f, 1e-4f);
  EXPECT_NEAR(plane[3], 0.0f, 1e-4f);
}

TEST_P(RenderFrameTest, CameraLooksDownFromThePlayersEye)
{
  ASSERT_TRUE(bStarted);
  Player::FromWorld()->SetCameraOffsetZ(12.0f);
  task->Tick();
  CMatrix4 view;
  glGetFloatv(GL_MODELVIEW_MATRIX, view.GetArray());
  ExpectMatrixNear(view, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -36, -32, -12, 1});
}

TEST_P(RenderFrameTest, WithoutAPlayerTheCameraStaysAtTheOriginAndTheFrameGoesOn)
{
  ASSERT_TRUE(bStarted);
  CWorld::Instance().SetEntity(nullptr, CWorld::playerSlot);
  task->Tick();
  CMatrix4 view;
  glGetFloatv(GL_MODELVIEW_MATRIX, view.GetArray());
  const CMatrix4 identity;
  ExpectMatrixNear(view, std::vector<float>(identity.values, identity.values + 16));
  GLint viewport[4] = {};
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(viewport[2], 800);
  EXPECT_EQ(task->secondsLeft, 60);
}

TEST_P(RenderFrameTest, WireframeToggleDrawsTheFrameInLines)
{
  ASSERT_TRUE(bStarted);
  CWorld::Instance().FlipToggle(DisplayToggle::Wireframe);
  task->Tick();
  GLint polygonModes[2] = {};
  glGetIntegerv(GL_POLYGON_MODE, polygonModes);
  EXPECT_EQ(polygonModes[0], GL_LINE);
  EXPECT_EQ(polygonModes[1], GL_LINE);
  const ScreenImage image = ReadBackBufferImage();
  EXPECT_TRUE(IsExactlyBlack(image.At(250, 200))) << "inside the slab's outline";
  ShowFrame();
}

TEST_P(RenderFrameTest, ShadowMapViewShowsTheLightsDepthInGreyOrTheEmptyBufferInBlack)
{
  ASSERT_TRUE(bStarted);
  CWorld::Instance().FlipToggle(DisplayToggle::ShadowMap);
  ShowFrame();
  const ScreenImage shot = CaptureScreen(window->Display(), screenWidth, screenHeight);
  ASSERT_EQ(shot.width, screenWidth) << "no screenshot";
  const ViewRegion region = ReadViewRegion(shot);
  EXPECT_EQ(region.coloured, 0);
  if (HasShadowMap())
  {
    // The light sees the field from 2 to 62; the slab and the tall box stand in the middle.
    EXPECT_GT(region.white, 100000);
    EXPECT_GT(region.grey, 15000);
  }
  else
  {
    EXPECT_EQ(region.black, 512 * (lastSceneRow - 88 + 1)) << "the read-back is zero-filled";
  }
  // Beside the view the scene shows as always.
  EXPECT_FALSE(IsExactlyBlack(shot.At(600, 200)));
}

// The light's depth image is read back in every frame that has a shadow pass, whether the view shows
// it or not: cleared depth where the light sees nothing, nearer where it sees the scene.
TEST_P(RenderFrameTest, DepthImageIsReadBackInEveryFrameWhetherItsViewIsShownOrNot)
{
  ASSERT_TRUE(bStarted);
  std::vector<float>& depth = task->depthReadback;
  for (bool bViewShown : {false, true})
  {
    if (bViewShown)
      CWorld::Instance().FlipToggle(DisplayToggle::ShadowMap);
    std::fill(depth.begin(), depth.end(), -1.0f);
    task->Tick();
    const auto cleared = std::count(depth.begin(), depth.end(), 1.0f);
    const auto seen = std::count_if(depth.begin(), depth.end(), [](float d) { return d > 0.0f && d < 1.0f; });
    if (HasShadowMap())
    {
      // As in the view: the light sees the field from 2 to 62, the slab and the tall box in the middle.
      EXPECT_GT(cleared, 200000) << bViewShown;
      EXPECT_GT(seen, 15000) << bViewShown;
      EXPECT_EQ(cleared + seen, 512 * 512) << bViewShown;
    }
    else
    {
      EXPECT_EQ(std::count(depth.begin(), depth.end(), -1.0f), 512 * 512) << bViewShown << ": no shadow pass";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EveryVariant, RenderFrameTest,
                         ::testing::Values(RenderVariant::Strict, RenderVariant::Tolerant, RenderVariant::Shadowless),
                         [](const ::testing::TestParamInfo<RenderVariant>& info) { return VariantName(info.param); });

// Runs in a process of its own, which ends with the number of failed checks: Mesa reads its
// extension override once per process, when the first context is made.
[[noreturn]] void RunEveryVariantWithoutArbShadow()
{
  setenv("MESA_EXTENSION_OVERRIDE", "-GL_ARB_shadow", 1);
  int failures = 0;
  const auto check = [&failures](bool bHolds, const std::string& what)
  {
    if (!bHolds)
    {
      std::fprintf(stderr, "%s\n", what.c_str());
      ++failures;
    }
  };
  GLWindow window(screenWidth, screenHeight);
  if (!window.IsOpen())
  {
    std::fprintf(stderr, "no GL window: %s\n", window.Error().c_str());
    std::_Exit(100);
  }
  ScopedWorkDir dir;
  new CWorld;
  new CModelManager;
  FrameStore store;
  BuildScene(store);
  CWorld::Instance().FlipToggle(DisplayToggle::ShadowMap);
  for (RenderVariant variant : {RenderVariant::Strict, RenderVariant::Tolerant, RenderVariant::Shadowless})
  {
    const std::string name = VariantName(variant) + ": ";
    CRenderTask::ResetStatics();
    CRenderTask task(variant);
    testing::internal::CaptureStdout();
    const bool bStarted = task.Init();
    const std::string output = testing::internal::GetCapturedStdout();
    if (variant == RenderVariant::Strict)
    {
      check(!bStarted, name + "started without GL_ARB_shadow");
      check(output == extensionLine, name + "printed " + output);
      continue;
    }
    check(bStarted, name + "refused to start");
    check(output == std::string(extensionLine) + missingTexturesOutput, name + "printed " + output);
    check(!glWindowPos2f && glWindowPos2fARB, name + "the override left the core glWindowPos2f in place");
    task.Tick();
    const ViewRegion region = ReadViewRegion(ReadBackBufferImage());
    if (variant == RenderVariant::Tolerant)
      check(region.white > 100000 && region.grey > 15000, name + "no depth image in the view");
    else
      check(region.black == 512 * (lastSceneRow - 88 + 1), name + "the view is not black");
  }
  std::fflush(stdout);
  std::_Exit(failures);
}

TEST(RenderWithoutShadowExtensionTest, StrictRefusesTheOthersDrawAndShowTheViewThroughTheArbEntryPoint)
{
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(RunEveryVariantWithoutArbShadow(), ::testing::ExitedWithCode(0), "");
}
} // namespace
