#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <utility>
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
#include "tools/MeshChecks.h"
#include "tools/ResourceFiles.h"

// Models drawn into a real OpenGL window under Xvfb and read back from the back buffer, or taken
// as GL receives them through feedback mode.
namespace
{
const float tolerance = 1e-5f;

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

// What a drawing hands to GL, read back through feedback mode, which returns each corner's texture
// coordinate as GL received it. Texture generation puts the corner's position (x, y, z, w) or its
// normal there instead, so each capture reads one of the three.
enum class Carried
{
  Position,
  Normal,
  TexCoord,
};

using FedCorner = std::array<GLfloat, 4>;

struct FedPrimitive
{
  GLenum token;
  std::vector<FedCorner> corners;
};

void GenerateTexCoords(Carried what)
{
  const GLenum coords[] = {GL_S, GL_T, GL_R, GL_Q};
  const GLenum switches[] = {GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_TEXTURE_GEN_R, GL_TEXTURE_GEN_Q};
  for (int i = 0; i < 4; ++i)
  {
    glDisable(switches[i]);
    if (what == Carried::Position)
    {
      GLfloat plane[4] = {0.0f, 0.0f, 0.0f, 0.0f};
      plane[i] = 1.0f;
      glTexGeni(coords[i], GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR);
      glTexGenfv(coords[i], GL_OBJECT_PLANE, plane);
      glEnable(switches[i]);
    }
    else if (what == Carried::Normal && i < 3)
    {
      glTexGeni(coords[i], GL_TEXTURE_GEN_MODE, GL_NORMAL_MAP);
      glEnable(switches[i]);
    }
  }
}

// For one capture: a view wide enough that no corner of the test models is clipped, the carried
// values generated, and a texture bound, without which GL generates no coordinates.
class CaptureState
{
public:
  explicit CaptureState(Carried what)
  {
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(-100.0, 100.0, -100.0, 100.0, -100.0, 100.0);
    glMatrixMode(GL_MODELVIEW);
    GenerateTexCoords(what);
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    const GLubyte white[4] = {255, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glEnable(GL_TEXTURE_2D);
  }
  ~CaptureState()
  {
    glDisable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDeleteTextures(1, &texture);
    GenerateTexCoords(Carried::TexCoord);
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
  }

  CaptureState(const CaptureState&) = delete;
  CaptureState& operator=(const CaptureState&) = delete;

private:
  GLuint texture = 0;
};

std::vector<FedPrimitive> FeedBack(const std::function<void()>& draw, Carried what)
{
  std::vector<GLfloat> buffer(1 << 17);
  GLint count = 0;
  {
    const CaptureState state(what);
    glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D_COLOR_TEXTURE, buffer.data());
    glRenderMode(GL_FEEDBACK);
    draw();
    count = glRenderMode(GL_RENDER);
  }
  EXPECT_GE(count, 0) << "the feedback buffer overflowed";
  // Per corner: x, y, z, four colour values, four texture values.
  const int cornerSize = 11;
  std::vector<FedPrimitive> primitives;
  for (GLint k = 0; k < count;)
  {
    FedPrimitive primitive{static_cast<GLenum>(buffer[k++]), {}};
    int n = 1;
    if (primitive.token == GL_POLYGON_TOKEN)
      n = static_cast<int>(buffer[k++]);
    else if (primitive.token == GL_LINE_TOKEN || primitive.token == GL_LINE_RESET_TOKEN)
    {
      primitive.token = GL_LINE_TOKEN;
      n = 2;
    }
    for (int c = 0; c < n && k + cornerSize <= count; ++c, k += cornerSize)
      primitive.corners.push_back({buffer[k + 7], buffer[k + 8], buffer[k + 9], buffer[k + 10]});
    primitives.push_back(primitive);
  }
  return primitives;
}

std::vector<FedCorner> Corners(const std::vector<FedPrimitive>& primitives)
{
  std::vector<FedCorner> corners;
  for (const FedPrimitive& primitive : primitives)
    corners.insert(corners.end(), primitive.corners.begin(), primitive.corners.end());
  return corners;
}

std::vector<FedCorner> FedCorners(const std::function<void()>& draw, Carried what)
{
  return Corners(FeedBack(draw, what));
}

TEST_F(ModelDrawTest, RenderBlendsTowardsTheNextFrameByTheFrameTime)
{
  struct Step
  {
    float blend;
    int frameAfter;
    float elapsedAfter;
  };
  // 0.2 s per call against 0.5 s per frame; the third call reaches the next frame at 1.2, unclamped,
  // and the fourth blends from frame 1 back to the animation's first frame.
  const Step steps[] = {{0.4f, 0, 0.2f}, {0.8f, 0, 0.4f}, {1.2f, 1, 0.0f}, {0.4f, 1, 0.2f}};
  CModel model = MakeSlidingSquare(store);
  CGlobalTimerTask::frameSeconds = 0.2f;
  float fromX = 0.0f;
  float toX = 10.0f;
  for (const Step& step : steps)
  {
    SCOPED_TRACE(step.blend);
    if (&step == &steps[3])
      std::swap(fromX, toX);
    const std::vector<FedCorner> corners = FedCorners([&model] { model.Render(); }, Carried::Position);
    ASSERT_EQ(corners.size(), 6u);
    EXPECT_NEAR(corners[0][0], fromX + step.blend * (toX - fromX), tolerance);
    EXPECT_NEAR(corners[1][0], 20.0f + fromX + step.blend * (toX - fromX), tolerance);
    EXPECT_EQ(model.currentFrame, step.frameAfter);
    EXPECT_NEAR(model.elapsed, step.elapsedAfter, tolerance);
  }
}

TEST_F(ModelDrawTest, RenderBlendsNormalsWithoutRenormalisingAndTakesFrameZerosTexCoords)
{
  CGlobalTimerTask::frameSeconds = 0.2f;
  CModel model = MakeSlidingSquare(store);
  const FedCorner normal = FedCorners([&model] { model.Render(); }, Carried::Normal).at(2);
  EXPECT_NEAR(normal[0], 0.4f, tolerance);
  EXPECT_NEAR(normal[2], 0.6f, tolerance);
  model = MakeSlidingSquare(store);
  const FedCorner texCoord = FedCorners([&model] { model.Render(); }, Carried::TexCoord).at(2);
  EXPECT_EQ(texCoord[0], 1.0f);
  EXPECT_EQ(texCoord[1], 1.0f);
}

TEST_F(ModelDrawTest, ModelWithoutAnimationRecordsRendersFrameZeroAndKeepsTheClock)
{
  CModel model = MakeSlidingSquare(store);
  model.animations.clear();
  model.SetAnimation(0, 1);
  CGlobalTimerTask::frameSeconds = 0.2f;
  const std::vector<FedCorner> positions = FedCorners([&model] { model.Render(); }, Carried::Position);
  const std::vector<FedCorner> normals = FedCorners([&model] { model.Render(); }, Carried::Normal);
  EXPECT_EQ(model.elapsed, 0.0f);
  EXPECT_EQ(model.currentFrame, 0);
  ASSERT_EQ(positions.size(), 6u);
  EXPECT_EQ(positions[0][0], 0.0f);
  ASSERT_EQ(normals.size(), 6u);
  EXPECT_EQ(normals[2][2], 1.0f);
}

TEST_F(ModelDrawTest, BrokenAnimationRecordsDrawOnlyFramesTheModelHolds)
{
  struct Case
  {
    const char* name;
    ModelAnimation animation;
  };
  // A stem numbered from 0 starts one below its first frame; the others name no frame at all.
  const Case cases[] = {
      {"first frame below 0", MakeAnimation(-1, 2)},
      {"end frame 0", MakeAnimation(0, 0)},
      {"negative end frame", MakeAnimation(0, -3)},
      {"frames beyond the model", MakeAnimation(5, 9)},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.name);
    CModel model = MakeSlidingSquare(store);
    model.animations = {c.animation};
    model.SetAnimation(0, 0);
    CGlobalTimerTask::frameSeconds = 0.3f;
    for (int i = 0; i < 8; ++i)
    {
      const std::vector<FedCorner> corners = FedCorners([&model] { model.Render(); }, Carried::Position);
      ASSERT_EQ(corners.size(), 6u);
      // Frames 0 and 1 put corner 0 at x 0 and 10; a blend of at most 1.2 stays within -2 to 12.
      const float x = corners[0][0];
      EXPECT_TRUE(x >= -2.0f && x <= 12.0f) << x;
    }
  }
}

TEST_F(ModelDrawTest, RenderStaticDrawsFrameZeroAndLeavesTheAnimationAlone)
{
  CModel model = MakeSlidingSquare(store);
  model.currentFrame = 1;
  model.elapsed = 0.3f;
  CGlobalTimerTask::frameSeconds = 0.2f;
  const std::vector<FedCorner> corners = FedCorners([&model] { model.RenderStatic(); }, Carried::Position);
  EXPECT_EQ(model.currentFrame, 1);
  EXPECT_EQ(model.elapsed, 0.3f);
  ASSERT_EQ(corners.size(), 6u);
  EXPECT_EQ(corners[1][0], 20.0f);
}

// Render draws with the model's own primitive and divisor; RenderStatic always with triangles and
// the fixed divisor of 20. A model without frames draws nothing.
TEST_F(ModelDrawTest, RenderTakesTheModelsPrimitiveAndDivisorAndRenderStaticTheFixedOnes)
{
  struct Case
  {
    const char* what;
    bool bAnimated;
    void (CModel::*draw)();
    GLenum token;
    std::size_t primitives;
    float w;
  };
  const Case cases[] = {
      {"Render, animated", true, &CModel::Render, GL_LINE_TOKEN, 3, 10.0f},
      {"Render, without animation records", false, &CModel::Render, GL_LINE_TOKEN, 3, 10.0f},
      {"RenderStatic", true, &CModel::RenderStatic, GL_POLYGON_TOKEN, 2, 20.0f},
  };
  for (const Case& c : cases)
  {
    SCOPED_TRACE(c.what);
    CModel model = MakeSlidingSquare(store);
    if (!c.bAnimated)
      model.animations.clear();
    model.primitive = GL_LINES;
    model.scaleDivisor = 10.0f;
    const std::vector<FedPrimitive> fed = FeedBack([&model, &c] { (model.*c.draw)(); }, Carried::Position);
    ASSERT_EQ(fed.size(), c.primitives);
    for (const FedPrimitive& primitive : fed)
    {
      EXPECT_EQ(primitive.token, c.token);
      for (const FedCorner& corner : primitive.corners)
        EXPECT_EQ(corner[3], c.w);
    }
  }
  CModel empty;
  EXPECT_TRUE(FeedBack([&empty] { empty.Render(); }, Carried::Position).empty());
  EXPECT_TRUE(FeedBack([&empty] { empty.RenderStatic(); }, Carried::Position).empty());
}

// A corner of an untextured model carries no texture coordinate: GL keeps its current one.
TEST_F(ModelDrawTest, AnUntexturedModelLeavesGLsTextureCoordinateAlone)
{
  std::vector<ModelFrame> frames;
  frames.push_back(MakeSquareFrame(-10.0f, -10.0f, 30.0f, 20.0f, Vec3(0.0f, 0.0f, 1.0f)));
  SetTriangles(frames[0], SquareTriangles(), {});
  CModel square = MakeModel(store, std::move(frames), {});
  glTexCoord2f(0.25f, 0.75f);
  const std::vector<FedCorner> corners = FedCorners([&square] { square.Render(); }, Carried::TexCoord);
  ASSERT_EQ(corners.size(), 6u);
  for (const FedCorner& corner : corners)
  {
    EXPECT_EQ(corner[0], 0.25f);
    EXPECT_EQ(corner[1], 0.75f);
  }
}

// The drawn corners against a plain blend of every corner on its own, handed to GL by the test in
// the same way and compared bit for bit: a faster blend must not move a single vertex.
Vec3 PlainLerp(Vec3 from, Vec3 to, float blend)
{
  return Vec3(from.x + blend * (to.x - from.x), from.y + blend * (to.y - from.y), from.z + blend * (to.z - from.z));
}

void DrawPlainBlend(const CModel& model, int current, int next, float blend, GLenum primitive, float w)
{
  const ModelFrame& base = *model.frames[0];
  const ModelFrame& cur = *model.frames[current];
  const ModelFrame& nxt = *model.frames[next];
  glBegin(primitive);
  for (int i = 0; i < cur.triangleCount; ++i)
  {
    for (int j = 0; j < 3; ++j)
    {
      const int v = base.triangles[i].vertexIndices[j];
      const Vec3 normal = PlainLerp(cur.normals[v], nxt.normals[v], blend);
      glNormal3f(normal.x, normal.y, normal.z);
      if (!base.texCoords.empty())
      {
        const ModelTexCoord& texCoord = base.texCoords[base.triangles[i].texCoordIndices[j]];
        glTexCoord2f(static_cast<float>(texCoord.s), static_cast<float>(texCoord.t));
      }
      const Vec3 position = PlainLerp(cur.vertices[v], nxt.vertices[v], blend);
      glVertex4f(position.x, position.y, position.z, w);
    }
  }
  glEnd();
}

// The first corner whose numbers differ in any bit, or -1.
int FirstDifference(const std::vector<FedCorner>& drawn, const std::vector<FedCorner>& plain)
{
  for (std::size_t k = 0; k < std::min(drawn.size(), plain.size()); ++k)
    if (std::memcmp(drawn[k].data(), plain[k].data(), sizeof(FedCorner)) != 0)
      return static_cast<int>(k);
  return drawn.size() == plain.size() ? -1 : static_cast<int>(std::min(drawn.size(), plain.size()));
}

// Renders the blend of frame current into frame next at the fraction, through the animation
// clock: an animation that wraps right after current and restarts at next.
void RenderPair(CModel& model, int current, int next, float fraction)
{
  model.animations = {MakeAnimation(next, current + 1)};
  model.currentAnimation = 0;
  model.loopsLeft = 0;
  model.currentFrame = current;
  model.elapsed = 0.0f;
  model.frameDuration = 1.0f;
  CGlobalTimerTask::frameSeconds = fraction;
  model.Render();
}

void ExpectSameFeed(const std::function<void()>& drawn, const std::function<void()>& plain)
{
  for (Carried what : {Carried::Position, Carried::Normal, Carried::TexCoord})
  {
    SCOPED_TRACE(static_cast<int>(what));
    const std::vector<FedCorner> fed = FedCorners(drawn, what);
    ASSERT_FALSE(fed.empty());
    EXPECT_EQ(FirstDifference(fed, FedCorners(plain, what)), -1);
  }
}

// A few frame pairs at a few fractions, the pair that wraps included, then frame 0 as a static
// model draws it. The sanitizers' build takes one fraction: every capture is a full GL drawing.
void ExpectPlainBlend(CModel& model)
{
#if defined(__SANITIZE_ADDRESS__)
  const float fractions[] = {0.6180339f};
#else
  const float fractions[] = {0.0f, 0.25f, 0.6180339f, 0.999f};
#endif
  const int last = static_cast<int>(model.frames.size()) - 1;
  const int pairs[][2] = {{0, 0}, {0, std::min(1, last)}, {last / 2, std::min(last / 2 + 1, last)}, {last, 0}};
  for (const auto& pair : pairs)
    for (float fraction : fractions)
    {
      SCOPED_TRACE(testing::Message() << "frames " << pair[0] << " to " << pair[1] << " at " << fraction);
      ExpectSameFeed([&] { RenderPair(model, pair[0], pair[1], fraction); },
                     [&] { DrawPlainBlend(model, pair[0], pair[1], fraction, GL_TRIANGLES, model.scaleDivisor); });
    }
  ExpectSameFeed([&] { model.RenderStatic(); }, [&] { DrawPlainBlend(model, 0, 0, 0.0f, GL_TRIANGLES, 20.0f); });
}

TEST_F(ModelDrawTest, GeneratedModelsDrawThePlainBlendBitForBit)
{
  for (const char* file : {"male.md2", "hobgoblin.md2", "turret.md2", "flag.md2"})
  {
    SCOPED_TRACE(file);
    ReadModel read(ReadResourceBytes(std::string("Models/") + file));
    ASSERT_TRUE(read.bRead);
    ExpectPlainBlend(read.model);
  }
}

// Frames of different lengths, more vertices than normals, signed zeros and a denormal, no texture
// coordinates: the blend still matches the plain one, and only the vertices every frame holds are
// drawn.
TEST_F(ModelDrawTest, UnevenFramesDrawThePlainBlendBitForBit)
{
  std::vector<ModelFrame> frames;
  frames.push_back(MakeFrame({Vec3(-0.0f, 0.0f, 100.0f), Vec3(40.0f, -40.0f, 3.0f), Vec3(1.0f, 2.0f, 3.0f), Vec3()},
                             {Vec3(0.0f, -0.0f, 1.0f), Vec3(0.5f, 0.0f, 0.0f), Vec3(0.0f, 1.0f, 0.0f)}));
  frames.push_back(MakeFrame({Vec3(-0.0f, -0.0f, -100.0f), Vec3(40.0f, 40.0f, 1e-45f), Vec3(-1.0f, 2.5f, 3.0f)},
                             {Vec3(-0.0f, 0.0f, 1.0f), Vec3(1.0f, 0.0f, 0.0f), Vec3(0.0f, 0.0f, -1.0f)}));
  frames.push_back(
      MakeFrame({Vec3(5.0f, 6.0f, 7.0f), Vec3(-0.0f, 0.0f, 0.0f), Vec3(1e-45f, 0.0f, -0.0f), Vec3(9.0f, 9.0f, 9.0f),
                 Vec3(8.0f, 8.0f, 8.0f)},
                {Vec3(0.0f, 0.0f, 1.0f), Vec3(0.0f, 1.0f, 0.0f), Vec3(1.0f, 0.0f, 0.0f), Vec3(1.0f, 1.0f, 1.0f)}));
  SetTriangles(frames[0], {{{0, 1, 2}, {0, 0, 0}}, {{2, 1, 0}, {0, 0, 0}}, {{1, 1, 1}, {0, 0, 0}}}, {});
  CModel model = MakeModel(store, std::move(frames), {});
  ExpectPlainBlend(model);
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
