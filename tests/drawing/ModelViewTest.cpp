#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <GL/glew.h>
#include <GL/glu.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "support/GLWindow.h"
#include "support/ScreenImage.h"
#include "Model.h"
#include "ModelManager.h"
#include "TimerTask.h"
#include "World.h"

// The generated models and font drawn the way the game draws them, lit and textured, in a real
// OpenGL window: twelve views of each model on one screen, kept as screenshots with
// VORN_E2E_SHOTS for a person to look at.
namespace
{
const int screenWidth = 800;
const int screenHeight = 600;
const int panelSize = 200;
const int panelColumns = screenWidth / panelSize;

// How the game stands a model on the ground: what it adds to the drawing height (terrain plus half
// the model's height) and whether it turns the model like the flag.
enum class Stance
{
  Figure,
  Tower,
  Flag,
};

struct Panel
{
  // Negative for frame 0 through RenderStatic.
  int animation;
  // Keyframes into the animation.
  int step;
  // Camera round the model: 0 looks at its front, 90 from its right; pitch 90 looks straight down.
  double yaw;
  double pitch;
};

struct ModelCase
{
  const char* file;
  const char* texture;
  Stance stance;
  double viewDistance;
  std::vector<Panel> panels;
};

struct PanelPixels
{
  int count = 0;
  int left = panelSize;
  int right = -1;
  int bottom = panelSize;
  int top = -1;
  double meanBrightness = 0.0;
};

const float background[3] = {0.16f, 0.18f, 0.22f};

void PrintTo(const ModelCase& c, std::ostream* out)
{
  *out << c.file;
}

class ModelViewTest : public GLWindowSuite<::testing::TestWithParam<ModelCase>>
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(window->IsOpen()) << "no GL window: " << window->Error();
    char* old = getcwd(nullptr, 0);
    previousDir = old;
    std::free(old);
    // The model manager reads from Resources/Models under the working directory.
    ASSERT_EQ(chdir(VORN_RUN_DIR), 0);
    new CWorld;
    new CModelManager;
    savedFrameSeconds = CGlobalTimerTask::frameSeconds;
    glClearColor(background[0], background[1], background[2], 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }

  void TearDown() override
  {
    if (!window->IsOpen())
      return;
    ShowAndKeep();
    CGlobalTimerTask::frameSeconds = savedFrameSeconds;
    CModelManager::DestroyInstance();
    CWorld::DestroyInstance();
    EXPECT_EQ(chdir(previousDir.c_str()), 0);
  }

  static void SetUpPanel(int index, double targetZ, const Panel& panel, double distance)
  {
    const int x = (index % panelColumns) * panelSize;
    const int y = screenHeight - (index / panelColumns + 1) * panelSize;
    glViewport(x, y, panelSize, panelSize);
    glScissor(x, y, panelSize, panelSize);
    glEnable(GL_SCISSOR_TEST);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(35.0, 1.0, 0.1, 100.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    const double yaw = panel.yaw * M_PI / 180.0;
    const double pitch = std::min(panel.pitch, 89.9) * M_PI / 180.0;
    // Yaw 0 stands in front of a model that faces +y.
    const double ex = distance * std::cos(pitch) * std::sin(yaw);
    const double ey = distance * std::cos(pitch) * std::cos(yaw);
    const double ez = targetZ + distance * std::sin(pitch);
    gluLookAt(ex, ey, ez, 0.0, 0.0, targetZ, 0.0, 0.0, 1.0);
    if (panel.pitch >= 89.9)
    {
      // Straight down with north up, as the game's camera looks.
      glLoadIdentity();
      gluLookAt(0.0, 0.0, targetZ + distance, 0.0, 0.0, targetZ, 0.0, 1.0, 0.0);
    }
    // A light over the viewer's shoulder, so outward normals face it.
    const GLfloat light[4] = {static_cast<GLfloat>(ex + 0.5), static_cast<GLfloat>(ey - 0.5),
                              static_cast<GLfloat>(ez + 2.0), 0.0f};
    const GLfloat white[4] = {0.9f, 0.9f, 0.9f, 1.0f};
    const GLfloat dim[4] = {0.25f, 0.25f, 0.25f, 1.0f};
    glLightfv(GL_LIGHT0, GL_POSITION, light);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
    glLightfv(GL_LIGHT0, GL_AMBIENT, dim);
    glEnable(GL_LIGHT0);
    glEnable(GL_LIGHTING);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glEnable(GL_NORMALIZE);
  }

  // The game's transform for the model, with the ground at z = 0.
  static void PlaceModel(const ModelCase& c, const CModel& model)
  {
    const double half = model.GetHeight() / 2.0;
    switch (c.stance)
    {
    case Stance::Figure:
      glTranslated(0.0, 0.0, half);
      break;
    case Stance::Tower:
      glTranslated(0.0, 0.0, half - 1.3);
      break;
    case Stance::Flag:
      glTranslated(0.0, 0.0, half + 0.5);
      glRotated(-90.0, 90.0, 90.0, 1.0);
      break;
    }
  }

  // Draws the model where the game stands it, lit and textured as the game draws it.
  template <typename Draw>
  static void DrawModel(const ModelCase& c, const CModel& model, GLuint texture, Draw draw)
  {
    const GLfloat white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    glMaterialfv(GL_FRONT, GL_AMBIENT_AND_DIFFUSE, white);
    if (texture != 0)
    {
      glEnable(GL_TEXTURE_2D);
      glBindTexture(GL_TEXTURE_2D, texture);
      glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    }
    glPushMatrix();
    PlaceModel(c, model);
    draw();
    glPopMatrix();
    glDisable(GL_TEXTURE_2D);
  }

  // Sets the model to show keyframe step of the animation at its next Render: each Render with
  // a whole keyframe's time moves on one keyframe, one with no time blends nothing in.
  static void ShowKeyframe(CModel& model, int animation, int step)
  {
    model.SetAnimation(animation, 0);
    model.elapsed = 0.0f;
    CGlobalTimerTask::frameSeconds = model.frameDuration;
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    for (int i = 0; i < step; ++i)
      model.Render();
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    CGlobalTimerTask::frameSeconds = 0.0f;
  }

  // Of the pixels the model covers, the share where culling back faces leaves a surface farther
  // away than the nearest one: none when every face is wound counter-clockwise seen from outside.
  template <typename Draw>
  static double HiddenSideShare(int index, Draw draw)
  {
    auto depths = [index, &draw](bool bCull)
    {
      const int x0 = (index % panelColumns) * panelSize;
      const int y0 = screenHeight - (index / panelColumns + 1) * panelSize;
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      if (bCull)
        glEnable(GL_CULL_FACE);
      else
        glDisable(GL_CULL_FACE);
      draw();
      glEnable(GL_CULL_FACE);
      glFinish();
      std::vector<float> depth(panelSize * panelSize);
      glReadPixels(x0, y0, panelSize, panelSize, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
      return depth;
    };
    const std::vector<float> culled = depths(true);
    const std::vector<float> nearest = depths(false);
    int covered = 0;
    int behind = 0;
    for (std::size_t i = 0; i < nearest.size(); ++i)
      if (nearest[i] < 1.0f)
      {
        ++covered;
        behind += culled[i] > nearest[i] + 1e-4f ? 1 : 0;
      }
    return covered > 0 ? static_cast<double>(behind) / covered : 1.0;
  }

  static void DrawGround()
  {
    glDisable(GL_TEXTURE_2D);
    const GLfloat ground[4] = {0.32f, 0.42f, 0.3f, 1.0f};
    glMaterialfv(GL_FRONT, GL_AMBIENT_AND_DIFFUSE, ground);
    glNormal3f(0.0f, 0.0f, 1.0f);
    glBegin(GL_QUADS);
    glVertex3f(-1.5f, -1.5f, 0.0f);
    glVertex3f(1.5f, -1.5f, 0.0f);
    glVertex3f(1.5f, 1.5f, 0.0f);
    glVertex3f(-1.5f, 1.5f, 0.0f);
    glEnd();
  }

  // The model's pixels in the panel: all that differs from the background.
  static PanelPixels MeasurePanel(int index)
  {
    const int x0 = (index % panelColumns) * panelSize;
    const int y0 = screenHeight - (index / panelColumns + 1) * panelSize;
    const ScreenImage image = ReadBackBufferImage(x0, y0, panelSize, panelSize);
    PanelPixels result;
    double brightness = 0.0;
    for (int y = 0; y < panelSize; ++y)
      for (int x = 0; x < panelSize; ++x)
      {
        const unsigned char* p = image.At(x, panelSize - 1 - y);
        bool bBackground = true;
        for (int i = 0; i < 3; ++i)
          bBackground = bBackground && std::abs(p[i] - static_cast<int>(background[i] * 255.0f + 0.5f)) <= 2;
        if (bBackground)
          continue;
        ++result.count;
        brightness += (p[0] + p[1] + p[2]) / 3.0;
        result.left = std::min(result.left, x);
        result.right = std::max(result.right, x);
        result.bottom = std::min(result.bottom, y);
        result.top = std::max(result.top, y);
      }
    if (result.count > 0)
      result.meanBrightness = brightness / result.count;
    return result;
  }

  std::string previousDir;
  float savedFrameSeconds = 0.0f;
};

// The model's whole outline inside the panel, facing the light.
void ExpectWholeAndLit(const PanelPixels& pixels, bool bTextured)
{
  EXPECT_GT(pixels.count, 150) << "too little of the model drawn";
  EXPECT_GT(pixels.left, 0) << "cut off at the left";
  EXPECT_LT(pixels.right, panelSize - 1) << "cut off at the right";
  EXPECT_GT(pixels.bottom, 0) << "cut off at the bottom";
  EXPECT_LT(pixels.top, panelSize - 1) << "cut off at the top";
  // Faces wound inside out would turn their lit sides away from the light behind the viewer.
  EXPECT_GT(pixels.meanBrightness, bTextured ? 45.0 : 80.0) << "the model is lit from behind";
}

TEST_P(ModelViewTest, EveryViewShowsTheWholeModelLitFromOutside)
{
  const ModelCase& c = GetParam();
  CModel model;
  CModelManager::Instance().ProvideModel(&model, c.file);
  ASSERT_TRUE(model.bLoaded) << c.file;
  GLuint texture = 0;
  if (c.texture)
  {
    texture = UploadTexture(std::string("Resources/Textures/") + c.texture);
    ASSERT_NE(texture, 0u) << c.texture;
  }
  const double targetZ = c.stance == Stance::Figure ? model.GetHeight() / 2.0 : 1.3;
  for (std::size_t i = 0; i < c.panels.size(); ++i)
  {
    const Panel& panel = c.panels[i];
    const int index = static_cast<int>(i);
    SCOPED_TRACE(testing::Message() << c.file << " panel " << i);
    SetUpPanel(index, targetZ, panel, c.viewDistance);
    if (panel.animation < 0)
    {
      EXPECT_LT(HiddenSideShare(index, [&] { DrawModel(c, model, texture, [&model] { model.RenderStatic(); }); }), 0.02)
          << "culling the back faces shows surfaces that lie behind others";
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      DrawModel(c, model, texture, [&model] { model.RenderStatic(); });
      ExpectWholeAndLit(MeasurePanel(index), texture != 0);
    }
    else
    {
      // Every keyframe of the animation in turn, and the one the panel shows last.
      const ModelAnimation& animation = model.animations.at(panel.animation);
      const int count = animation.endFrame - animation.firstFrame;
      for (int step = 0; step <= count; ++step)
      {
        SCOPED_TRACE(testing::Message() << "keyframe " << step);
        ShowKeyframe(model, panel.animation, step < count ? step : panel.step);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        DrawModel(c, model, texture, [&model] { model.Render(); });
        ExpectWholeAndLit(MeasurePanel(index), texture != 0);
      }
    }
    DrawGround();
  }
  glDisable(GL_SCISSOR_TEST);
  if (texture != 0)
    glDeleteTextures(1, &texture);
}

// Frame 0 from the front, from straight above as the game's camera sees it, from behind and from
// the side.
std::vector<Panel> StaticViews(int count)
{
  const std::vector<Panel> views = {{-1, 0, 30.0, 20.0}, {-1, 0, 0.0, 90.0}, {-1, 0, 150.0, 25.0}, {-1, 0, 90.0, 5.0}};
  return std::vector<Panel>(views.begin(), views.begin() + count);
}

std::vector<Panel> WithAnimations(std::vector<Panel> panels, const std::vector<std::pair<int, int>>& frames)
{
  for (const auto& frame : frames)
    panels.push_back({frame.first, frame.second, 35.0, 15.0});
  return panels;
}

const ModelCase modelCases[] = {
    {"male.md2", "flak.tga", Stance::Figure, 5.8,
     WithAnimations(StaticViews(3), {{0, 2}, {1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 2}, {6, 2}, {7, 5}, {8, 2}})},
    {"hobgoblin.md2", "hobgoblin.tga", Stance::Figure, 7.4,
     WithAnimations(StaticViews(4), {{0, 1}, {1, 0}, {1, 2}, {1, 4}, {2, 1}, {2, 2}, {3, 1}, {4, 4}})},
    {"turret.md2", "turret.tga", Stance::Tower, 6.5, StaticViews(4)},
    {"flag.md2", nullptr, Stance::Flag, 6.5, WithAnimations(StaticViews(4), {{0, 0}, {0, 1}, {0, 2}, {0, 3}})},
};

INSTANTIATE_TEST_SUITE_P(Resources, ModelViewTest, ::testing::ValuesIn(modelCases),
                         [](const ::testing::TestParamInfo<ModelCase>& info)
                         {
                           std::string name = info.param.file;
                           return name.substr(0, name.find('.'));
                         });
} // namespace
