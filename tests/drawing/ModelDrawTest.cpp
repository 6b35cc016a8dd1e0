#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include <GL/glew.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include "PixelDrawingFixture.h"
#include "Model.h"
#include "ModelManager.h"
#include "TimerTask.h"
#include "World.h"
#include "game/TestModels.h"

// Models drawn into a real OpenGL window under Xvfb and read back from the back buffer.
namespace
{
class ModelDrawTest : public PixelDrawingFixture
{
protected:
  void SetUp() override
  {
    PixelDrawingFixture::SetUp();
    if (HasFatalFailure())
      return;
    new CWorld;
    savedFrameSeconds = CGlobalTimerTask::frameSeconds;
  }

  void TearDown() override
  {
    PixelDrawingFixture::TearDown();
    if (!window->IsOpen())
      return;
    CGlobalTimerTask::frameSeconds = savedFrameSeconds;
    CWorld::DestroyInstance();
  }

  // True when a pixel within two pixels of (x, y) is green: where a line lands on a pixel boundary
  // is the rasteriser's choice.
  static bool GreenNear(const ScreenImage& image, int x, int y)
  {
    for (int dy = -2; dy <= 2; ++dy)
      for (int dx = -2; dx <= 2; ++dx)
        if (IsGreen(At(image, x + dx, y + dy)))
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
  const ScreenImage image = ReadBackBufferImage();
  // The cube spans -0.5 to 0.5 world units: pixels 300 to 500 across, 200 to 400 up.
  for (int x : {305, 400, 495})
    for (int y : {205, 300, 395})
      EXPECT_TRUE(IsRed(At(image, x, y))) << x << "," << y;
  for (int x : {290, 510})
    EXPECT_TRUE(IsBlack(At(image, x, 300))) << x;
  EXPECT_TRUE(IsBlack(At(image, 400, 190)));
  EXPECT_TRUE(IsBlack(At(image, 400, 410)));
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
  const ScreenImage image = ReadBackBufferImage();
  EXPECT_TRUE(IsRed(At(image, 400, 300)));
  EXPECT_TRUE(IsRed(At(image, 310, 210)));
  EXPECT_TRUE(IsRed(At(image, 490, 390)));
  EXPECT_TRUE(IsBlack(At(image, 200, 300))) << "frame 0 drawn unblended";
  EXPECT_TRUE(IsBlack(At(image, 600, 300))) << "frame 1 drawn unblended";
}

// What GL received from one drawing, through feedback mode: for each triangle, its three corners'
// window positions and texture coordinates.
struct FedCorner
{
  double x;
  double y;
  float s;
  float t;
};

template <typename Draw>
std::vector<FedCorner> FeedBack(Draw draw)
{
  std::vector<GLfloat> buffer(1 << 16);
  glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D_COLOR_TEXTURE, buffer.data());
  glRenderMode(GL_FEEDBACK);
  draw();
  const GLint count = glRenderMode(GL_RENDER);
  // Per corner: x, y, z, four colour values, four texture values.
  const int cornerSize = 11;
  std::vector<FedCorner> corners;
  for (GLint k = 0; k + 1 < count;)
  {
    EXPECT_EQ(buffer[k], static_cast<GLfloat>(GL_POLYGON_TOKEN));
    const int n = static_cast<int>(buffer[k + 1]);
    EXPECT_EQ(n, 3);
    k += 2;
    for (int c = 0; c < n && k + cornerSize <= count; ++c, k += cornerSize)
      corners.push_back({buffer[k], buffer[k + 1], buffer[k + 7], buffer[k + 8]});
  }
  return corners;
}

// Each reported corner must reach GL in the reported order: its position divided by the drawing's
// w, through the fixture's projection, and its texture coordinate bit for bit; a corner without one
// keeps GL's current coordinate (s, t).
void ExpectFedCornersMatchTheReport(const std::vector<FedCorner>& fed, float s, float t)
{
  const std::vector<ModelCorner>& reported = CModel::GetLastCorners();
  ASSERT_EQ(fed.size(), reported.size());
  const double w = CModel::GetLastW();
  for (std::size_t k = 0; k < fed.size(); ++k)
  {
    SCOPED_TRACE(k);
    const ModelCorner& corner = reported[k];
    // The fixture's orthographic view: x -2 to 2 and y -1.5 to 1.5 over 800 x 600 pixels.
    EXPECT_NEAR(fed[k].x, (corner.position.x / w + 2.0) * 200.0, 1e-3);
    EXPECT_NEAR(fed[k].y, (corner.position.y / w + 1.5) * 200.0, 1e-3);
    EXPECT_EQ(fed[k].s, corner.bHasTexCoord ? corner.s : s);
    EXPECT_EQ(fed[k].t, corner.bHasTexCoord ? corner.t : t);
  }
}

TEST_F(ModelDrawTest, GLReceivesTheReportedCornersInOrderWithAndWithoutTextureCoordinates)
{
  CModel box = MakeBoxModel(store, 0.5f, 0.4f, 0.3f);
  std::vector<FedCorner> fed = FeedBack([&box] { box.RenderStatic(); });
  ASSERT_EQ(fed.size(), 36u);
  ExpectFedCornersMatchTheReport(fed, 0.0f, 0.0f);

  std::vector<ModelFrame> frames;
  frames.push_back(MakeSquareFrame(-10.0f, -10.0f, 30.0f, 20.0f, Vec3(0.0f, 0.0f, 1.0f)));
  SetTriangles(frames[0], SquareTriangles(), {});
  CModel square = MakeModel(store, std::move(frames), {});
  glTexCoord2f(0.25f, 0.75f);
  fed = FeedBack([&square] { square.Render(); });
  ASSERT_EQ(fed.size(), 6u);
  ExpectFedCornersMatchTheReport(fed, 0.25f, 0.75f);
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
    ScreenImage image = ReadBackBufferImage();
    EXPECT_FALSE(GreenNear(image, 400, 300)) << "outline drawn with the toggle off";
    EXPECT_FALSE(IsBlack(At(image, 600, 300))) << "face not drawn";

    CSingleton<CWorld>::Instance().FlipToggle(DisplayToggle::BoundingBoxes);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    (model.*c.draw)();
    image = ReadBackBufferImage();
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING)) << "lighting not restored";
    CSingleton<CWorld>::Instance().FlipToggle(DisplayToggle::BoundingBoxes);
    glDisable(GL_LIGHTING);
    EXPECT_TRUE(GreenNear(image, 400, 300));
    EXPECT_TRUE(GreenNear(image, 450, 200));
    EXPECT_TRUE(GreenNear(image, 450, 400));
    EXPECT_FALSE(GreenNear(image, 600, 300)) << "the face inside the outline is lit grey";
    EXPECT_FALSE(GreenNear(image, 300, 300));
  }
}
} // namespace
