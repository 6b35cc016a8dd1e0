#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include <GL/gl.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include "GLWindowFixture.h"
#include "Model.h"
#include "ModelManager.h"
#include "TimerTask.h"
#include "World.h"
#include "game/TestModels.h"

// Models drawn into a real OpenGL window under Xvfb and read back from the back buffer.
namespace
{
class ModelDrawTest : public GLWindowFixture
{
protected:
  void SetUp() override
  {
    GLWindowFixture::SetUp();
    if (HasFatalFailure())
      return;
    new CWorld;
    savedFrameSeconds = CGlobalTimerTask::frameSeconds;
  }

  void TearDown() override
  {
    GLWindowFixture::TearDown();
    if (!window->IsOpen())
      return;
    CGlobalTimerTask::frameSeconds = savedFrameSeconds;
    CWorld::DestroyInstance();
  }

  // True when a pixel within two pixels of (x, y) is green: where a line lands on a pixel boundary
  // is the rasteriser's choice.
  static bool GreenNear(const std::vector<std::uint8_t>& rgba, int x, int y)
  {
    for (int dy = -2; dy <= 2; ++dy)
      for (int dx = -2; dx <= 2; ++dx)
        if (IsGreen(At(rgba, x + dx, y + dy)))
          return true;
    return false;
  }

  FrameStore store;
  float savedFrameSeconds = 0.0f;
};

TEST_F(ModelDrawTest, RenderStaticFillsTheWallCubesSquareAndNothingElse)
{
  new CModelManager;
  CModel cube;
  CModelManager::Instance().ProvideModel(&cube, "wall.hardcode");
  glColor3f(1.0f, 0.0f, 0.0f);
  cube.RenderStatic();
  CModelManager::DestroyInstance();
  const std::vector<std::uint8_t> rgba = ReadBackBuffer();
  // The cube spans -0.5 to 0.5 world units: pixels 300 to 500 across, 200 to 400 up.
  for (int x : {305, 400, 495})
    for (int y : {205, 300, 395})
      EXPECT_TRUE(IsRed(At(rgba, x, y))) << x << "," << y;
  for (int x : {290, 510})
    EXPECT_TRUE(IsBlack(At(rgba, x, 300))) << x;
  EXPECT_TRUE(IsBlack(At(rgba, 400, 190)));
  EXPECT_TRUE(IsBlack(At(rgba, 400, 410)));
}

TEST_F(ModelDrawTest, RenderDrawsTheSquareHalfwayBetweenItsTwoFrames)
{
  // Frame 0 stands at x -1.5 to -0.5 world units, frame 1 at 0.5 to 1.5; half a frame's time
  // later the square stands at -0.5 to 0.5, where neither frame is.
  std::vector<ModelFrame> frames;
  frames.push_back(MakeSquareFrame(-30.0f, -10.0f, -10.0f, 10.0f, Vec3(0.0f, 0.0f, 1.0f)));
  frames.push_back(MakeSquareFrame(10.0f, -10.0f, 30.0f, 10.0f, Vec3(0.0f, 0.0f, 1.0f)));
  SetTriangles(frames[0], SquareTriangles(), {});
  CModel model = MakeModel(store, std::move(frames), {MakeAnimation(0, 2)});
  CGlobalTimerTask::frameSeconds = 0.25f;
  glColor3f(1.0f, 0.0f, 0.0f);
  model.Render();
  const std::vector<std::uint8_t> rgba = ReadBackBuffer();
  EXPECT_TRUE(IsRed(At(rgba, 400, 300)));
  EXPECT_TRUE(IsRed(At(rgba, 310, 210)));
  EXPECT_TRUE(IsRed(At(rgba, 490, 390)));
  EXPECT_TRUE(IsBlack(At(rgba, 200, 300))) << "frame 0 drawn unblended";
  EXPECT_TRUE(IsBlack(At(rgba, 600, 300))) << "frame 1 drawn unblended";
}

TEST_F(ModelDrawTest, BoundingBoxToggleOutlinesTheBoxUnlitInTheCurrentColour)
{
  // A square at x 0.5 to 1.5 world units: its box reaches back to the origin, so the outline's left
  // edge (pixel 400) and the left part of its top and bottom edges lie where no face is drawn.
  std::vector<ModelFrame> frames;
  frames.push_back(MakeSquareFrame(10.0f, -10.0f, 30.0f, 10.0f, Vec3(0.0f, 0.0f, 1.0f)));
  SetTriangles(frames[0], SquareTriangles(), {});
  CModel model = MakeModel(store, std::move(frames), {});
  struct Case
  {
    const char* name;
    void (CModel::*draw)();
  };
  const Case cases[] = {{"RenderStatic", &CModel::RenderStatic}, {"Render", &CModel::Render}};
  // Lit by a white ambient light alone, the face comes out grey whatever the current colour.
  const GLfloat white[] = {1.0f, 1.0f, 1.0f, 1.0f};
  glLightModelfv(GL_LIGHT_MODEL_AMBIENT, white);
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    glEnable(GL_LIGHTING);
    glColor3f(0.0f, 1.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    (model.*c.draw)();
    std::vector<std::uint8_t> rgba = ReadBackBuffer();
    EXPECT_FALSE(GreenNear(rgba, 400, 300)) << "outline drawn with the toggle off";
    EXPECT_FALSE(IsBlack(At(rgba, 600, 300))) << "face not drawn";

    CSingleton<CWorld>::Instance().FlipToggle(DisplayToggle::BoundingBoxes);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    (model.*c.draw)();
    rgba = ReadBackBuffer();
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING)) << "lighting not restored";
    CSingleton<CWorld>::Instance().FlipToggle(DisplayToggle::BoundingBoxes);
    glDisable(GL_LIGHTING);
    EXPECT_TRUE(GreenNear(rgba, 400, 300));
    EXPECT_TRUE(GreenNear(rgba, 450, 200));
    EXPECT_TRUE(GreenNear(rgba, 450, 400));
    EXPECT_FALSE(GreenNear(rgba, 600, 300)) << "the face inside the outline is lit grey";
    EXPECT_FALSE(GreenNear(rgba, 300, 300));
  }
}
} // namespace
