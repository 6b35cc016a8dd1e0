#include <cmath>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "support/ScreenImage.h"
#include "DrawingFixture.h"
#include "RenderSpareDrawing.h"

// The drawing helpers that the frame does not use, in a real GL window: what they send to GL, the
// pixels they leave and the raster position they set.
namespace
{
using CaseNames::operator<<;

class SpareDrawingViewTest : public DrawingFixture
{
protected:
  void TearDown() override
  {
    for (GLuint& name : textures)
      glDeleteTextures(1, &name);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    ResetState();
  }

  // A 2 x 2 texture without filtering: red at (0, 0), green at (1, 0), blue at (0, 1), white at (1, 1).
  GLuint CornerTexture()
  {
    const unsigned char texels[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    GLuint name = 0;
    glGenTextures(1, &name);
    textures.push_back(name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    return name;
  }

  static void Clear()
  {
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }

  // Red, green and blue of the pixel, in window coordinates from the lower left.
  static std::vector<int> ColourAt(const ScreenImage& image, int x, int y)
  {
    const unsigned char* p = image.At(x, image.height - 1 - y);
    return {p[0], p[1], p[2]};
  }

  // Outward when the vertices turn counter-clockwise around it seen from outside.
  static FeedbackVertex TurnNormal(const FeedbackPrimitive& p)
  {
    const FeedbackVertex& a = p.vertices[0];
    const FeedbackVertex& b = p.vertices[1];
    const FeedbackVertex& c = p.vertices[2];
    const float u[3] = {b.x - a.x, b.y - a.y, b.z - a.z};
    const float v[3] = {c.x - a.x, c.y - a.y, c.z - a.z};
    return {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
  }

  static FeedbackVertex Centre(const FeedbackPrimitive& p)
  {
    FeedbackVertex sum = {0.0f, 0.0f, 0.0f};
    for (const FeedbackVertex& v : p.vertices)
      sum = {sum.x + v.x, sum.y + v.y, sum.z + v.z};
    const float n = static_cast<float>(p.vertices.size());
    return {sum.x / n, sum.y / n, sum.z / n};
  }

  std::vector<GLuint> textures;
};

TEST_F(SpareDrawingViewTest, FrameHooksDrawNothingAndChangeNoState)
{
  glMatrixMode(GL_MODELVIEW);
  glTranslatef(1.0f, 2.0f, 3.0f);
  GLfloat before[16] = {};
  glGetFloatv(GL_MODELVIEW_MATRIX, before);
  const std::vector<FeedbackPrimitive> drawn = Capture(
      [this]
      {
        task->PrepareFrame();
        task->FinishFrame();
        task->ResetFrame();
      });
  EXPECT_TRUE(drawn.empty());
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  GLfloat after[16] = {};
  glGetFloatv(GL_MODELVIEW_MATRIX, after);
  for (int i = 0; i < 16; ++i)
    EXPECT_EQ(after[i], before[i]) << i;
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
  EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
}

// Four corners flat at 0.5 around (27, 15), the given normal, the wall texture from corner to corner.
TEST_F(SpareDrawingViewTest, WallQuadLiesAroundItsCentreWithTheWallTexture)
{
  task->wallTexture.glTexture = CornerTexture();
  glBindTexture(GL_TEXTURE_2D, 0);
  const std::vector<FeedbackPrimitive> drawn = Capture([this] { task->DrawWallQuad(); });
  ASSERT_EQ(drawn.size(), 2u) << "a quad comes back as two triangles or as one polygon each";
  ExpectBounds(BoundsOf(drawn), {25.0f, 13.0f, 0.5f}, {29.0f, 17.0f, 0.5f});
  GLfloat normal[3] = {};
  glGetFloatv(GL_CURRENT_NORMAL, normal);
  EXPECT_EQ(normal[0], 0.0f);
  EXPECT_EQ(normal[1], 1.0f);
  EXPECT_EQ(normal[2], 0.0f);
  EXPECT_EQ(static_cast<GLuint>(GetInteger(GL_TEXTURE_BINDING_2D)), task->wallTexture.glTexture);
  EXPECT_FALSE(IsTexturingOn(GL_TEXTURE0));
  EXPECT_EQ(GetInteger(GL_ACTIVE_TEXTURE), GL_TEXTURE0);

  // Seen from above so that the quad fills the window, each corner shows its own texel.
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(25.0, 29.0, 13.0, 17.0, -10.0, 10.0);
  glMatrixMode(GL_MODELVIEW);
  Clear();
  task->DrawWallQuad();
  const ScreenImage image = ReadBackBufferImage();
  EXPECT_EQ(ColourAt(image, 100, 100), (std::vector<int>{255, 0, 0}));
  EXPECT_EQ(ColourAt(image, 700, 100), (std::vector<int>{0, 255, 0}));
  EXPECT_EQ(ColourAt(image, 100, 500), (std::vector<int>{0, 0, 255}));
  EXPECT_EQ(ColourAt(image, 700, 500), (std::vector<int>{255, 255, 255}));
}

struct CubeCase
{
  const char* name;
  GLenum type;
  GLenum token;
  std::size_t primitives;
};

// Each of the six faces is one primitive of the type: polygons as two triangles each, a loop as four
// lines, points as four points.
const CubeCase cubeCases[] = {
    {"Quads", GL_QUADS, GL_POLYGON_TOKEN, 12},
    {"LineLoops", GL_LINE_LOOP, GL_LINE_TOKEN, 24},
    {"Points", GL_POINTS, GL_POINT_TOKEN, 24},
};

class SpareCubeTest : public SpareDrawingViewTest, public testing::WithParamInterface<CubeCase>
{
};

TEST_P(SpareCubeTest, CubeOfTheSizeDrawnFaceByFaceInTheType)
{
  const CubeCase& c = GetParam();
  const std::vector<FeedbackPrimitive> drawn = Capture([&c] { DrawTexturedCube(6.0, c.type); });
  EXPECT_EQ(drawn.size(), c.primitives);
  EXPECT_EQ(Only(drawn, c.token).size(), drawn.size());
  ExpectBounds(BoundsOf(drawn), {-3.0f, -3.0f, -3.0f}, {3.0f, 3.0f, 3.0f});
}

INSTANTIATE_TEST_SUITE_P(SpareDrawingViewTest, SpareCubeTest, testing::ValuesIn(cubeCases),
                         [](const testing::TestParamInfo<CubeCase>& info) { return info.param.name; });

// Every face turns counter-clockwise seen from outside, so back-face culling keeps the faces that
// look at the eye.
TEST_F(SpareDrawingViewTest, CubeFacesTurnOutwards)
{
  const std::vector<FeedbackPrimitive> drawn = Capture([] { DrawTexturedCube(2.0, GL_QUADS); });
  ASSERT_EQ(drawn.size(), 12u);
  for (const FeedbackPrimitive& p : drawn)
  {
    const FeedbackVertex n = TurnNormal(p);
    const FeedbackVertex m = Centre(p);
    EXPECT_GT(n.x * m.x + n.y * m.y + n.z * m.z, 0.0f) << m.x << ", " << m.y << ", " << m.z;
  }
}

// From above with back faces culled only the top face shows, its texture corner to corner, and the
// top's normal is the last one given.
TEST_F(SpareDrawingViewTest, CubeTopShowsTheWholeTexture)
{
  CornerTexture();
  glEnable(GL_TEXTURE_2D);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  Clear();
  DrawTexturedCube(160.0, GL_QUADS);
  glDisable(GL_CULL_FACE);
  glDisable(GL_TEXTURE_2D);
  const ScreenImage image = ReadBackBufferImage();
  EXPECT_EQ(ColourAt(image, 50, 50), (std::vector<int>{255, 0, 0}));
  EXPECT_EQ(ColourAt(image, 150, 50), (std::vector<int>{0, 255, 0}));
  EXPECT_EQ(ColourAt(image, 50, 150), (std::vector<int>{0, 0, 255}));
  EXPECT_EQ(ColourAt(image, 150, 150), (std::vector<int>{255, 255, 255}));
  EXPECT_EQ(ColourAt(image, 250, 150), (std::vector<int>{0, 0, 0}));
  GLfloat normal[3] = {};
  glGetFloatv(GL_CURRENT_NORMAL, normal);
  EXPECT_EQ(normal[2], 1.0f);
}

struct RasterCase
{
  const char* name;
  std::function<void()> set;
  GLfloat expected[4];
};

// Window coordinates whatever the matrices say; fewer components give depth 0 and w 1.
const RasterCase rasterCases[] = {
    {"TwoShorts", [] { WindowPos2s(123, 45); }, {123.0f, 45.0f, 0.0f, 1.0f}},
    {"TwoInts", [] { WindowPos2i(799, 599); }, {799.0f, 599.0f, 0.0f, 1.0f}},
    {"TwoFloats", [] { WindowPos2f(10.25f, 20.75f); }, {10.25f, 20.75f, 0.0f, 1.0f}},
    {"TwoDoubles", [] { WindowPos2d(400.5, 0.0); }, {400.5f, 0.0f, 0.0f, 1.0f}},
    {"NegativeFractions", [] { WindowPos2d(-3.5, 7.0); }, {-3.5f, 7.0f, 0.0f, 1.0f}},
    {"ThreeShorts", [] { WindowPos3s(5, 6, 1); }, {5.0f, 6.0f, 1.0f, 1.0f}},
    {"ThreeInts", [] { WindowPos3i(300, 200, 0); }, {300.0f, 200.0f, 0.0f, 1.0f}},
    {"ThreeFloats", [] { WindowPos3f(1.5f, 2.5f, 0.25f); }, {1.5f, 2.5f, 0.25f, 1.0f}},
    {"ThreeDoubles", [] { WindowPos3d(640.0, 480.0, 0.75); }, {640.0f, 480.0f, 0.75f, 1.0f}},
    {"FourShorts", [] { WindowPos4s(12, 34, 0, 3); }, {12.0f, 34.0f, 0.0f, 3.0f}},
    {"FourInts", [] { WindowPos4i(56, 78, 1, 1); }, {56.0f, 78.0f, 1.0f, 1.0f}},
    {"FourFloats", [] { WindowPos4f(100.25f, 50.5f, 0.5f, 2.0f); }, {100.25f, 50.5f, 0.5f, 2.0f}},
    {"FourDoubles", [] { WindowPos4d(250.0, 125.0, 0.125, 0.5); }, {250.0f, 125.0f, 0.125f, 0.5f}},
};

class SpareRasterTest : public SpareDrawingViewTest, public testing::WithParamInterface<RasterCase>
{
};

TEST_P(SpareRasterTest, RasterPositionInWindowCoordinatesAndTheStateKept)
{
  const RasterCase& c = GetParam();
  glViewport(10, 20, 300, 200);
  glDepthRange(0.2, 0.8);
  glTranslatef(7.0f, -3.0f, 2.0f);
  glMatrixMode(GL_PROJECTION);
  c.set();
  EXPECT_TRUE(GetInteger(GL_CURRENT_RASTER_POSITION_VALID));
  GLfloat position[4] = {};
  glGetFloatv(GL_CURRENT_RASTER_POSITION, position);
  for (int k = 0; k < 4; ++k)
    EXPECT_NEAR(position[k], c.expected[k], 1e-3f) << k;

  EXPECT_EQ(GetInteger(GL_MATRIX_MODE), GL_PROJECTION);
  GLint viewport[4] = {};
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(viewport[0], 10);
  EXPECT_EQ(viewport[3], 200);
  GLfloat depthRange[2] = {};
  glGetFloatv(GL_DEPTH_RANGE, depthRange);
  EXPECT_FLOAT_EQ(depthRange[0], 0.2f);
  EXPECT_FLOAT_EQ(depthRange[1], 0.8f);
  GLfloat view[16] = {};
  glGetFloatv(GL_MODELVIEW_MATRIX, view);
  EXPECT_EQ(view[12], 7.0f);
  GLfloat projection[16] = {};
  glGetFloatv(GL_PROJECTION_MATRIX, projection);
  EXPECT_FLOAT_EQ(projection[0], 2.0f / 800.0f);
  glMatrixMode(GL_MODELVIEW);
  glDepthRange(0.0, 1.0);
}

INSTANTIATE_TEST_SUITE_P(SpareDrawingViewTest, SpareRasterTest, testing::ValuesIn(rasterCases),
                         [](const testing::TestParamInfo<RasterCase>& info) { return info.param.name; });

// A w of 0 names no point: the position becomes invalid rather than a division by zero.
TEST_F(SpareDrawingViewTest, RasterPositionWithWZeroIsInvalid)
{
  WindowPos4f(100.0f, 100.0f, 0.0f, 0.0f);
  EXPECT_FALSE(GetInteger(GL_CURRENT_RASTER_POSITION_VALID));
  WindowPos2i(100, 100);
  EXPECT_TRUE(GetInteger(GL_CURRENT_RASTER_POSITION_VALID));
}

// Pixels drawn after it start exactly at the window position.
TEST_F(SpareDrawingViewTest, PixelsLandAtTheWindowPosition)
{
  glTranslatef(-50.0f, 30.0f, 0.0f);
  Clear();
  const unsigned char red[2 * 2 * 3] = {255, 0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0};
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  WindowPos2i(400, 300);
  glDrawPixels(2, 2, GL_RGB, GL_UNSIGNED_BYTE, red);
  const ScreenImage image = ReadBackBufferImage();
  EXPECT_EQ(ColourAt(image, 400, 300), (std::vector<int>{255, 0, 0}));
  EXPECT_EQ(ColourAt(image, 401, 301), (std::vector<int>{255, 0, 0}));
  EXPECT_EQ(ColourAt(image, 399, 300), (std::vector<int>{0, 0, 0}));
  EXPECT_EQ(ColourAt(image, 400, 302), (std::vector<int>{0, 0, 0}));
}
} // namespace
