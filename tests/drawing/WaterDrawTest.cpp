#include <cmath>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "DrawingFixture.h"

// The water's tiles and frames in a real GL window, read back through feedback.
namespace
{
using CaseNames::operator<<;

class WaterDrawTest : public DrawingFixture
{
protected:
  void SetUp() override
  {
    DrawingFixture::SetUp();
    for (TextureData& frame : task->waterTextures)
      glGenTextures(1, &frame.glTexture);
  }

  // Twice the signed area in the x-y plane: positive for counter-clockwise seen from above.
  static float TwiceArea(const FeedbackPrimitive& t)
  {
    const FeedbackVertex& a = t.vertices[0];
    const FeedbackVertex& b = t.vertices[1];
    const FeedbackVertex& c = t.vertices[2];
    return (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
  }

  // The triangles drawn. A display list may join the strips into one through triangles without area,
  // which draw nothing and are left out.
  std::vector<FeedbackPrimitive> CaptureWater(int width, int height)
  {
    std::vector<FeedbackPrimitive> triangles;
    for (const FeedbackPrimitive& p : Capture([this, width, height] { task->DrawWater(width, height); }))
      if (std::abs(TwiceArea(p)) > 1e-3f)
        triangles.push_back(p);
    return triangles;
  }

  // One opaque texel of the grey, on the active unit.
  static void FillTexture(GLuint name, unsigned char grey)
  {
    const unsigned char texel[4] = {grey, grey, grey, 255};
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
  }

  static float Area(const std::vector<FeedbackPrimitive>& triangles)
  {
    float area = 0.0f;
    for (const FeedbackPrimitive& t : triangles)
      area += std::abs(TwiceArea(t)) / 2.0f;
    return area;
  }
};

// Sixteen strips of sixteen tiles, two triangles each, at height 0.5 over the whole field.
TEST_F(WaterDrawTest, WaterCoversTheFieldAtHalfAUnitFacingUp)
{
  const std::vector<FeedbackPrimitive> drawn = CaptureWater(64, 64);
  ASSERT_EQ(drawn.size(), 16u * 32u);
  ExpectBounds(BoundsOf(drawn), {0.0f, 0.0f, 0.5f}, {64.0f, 64.0f, 0.5f});
  EXPECT_NEAR(Area(drawn), 64.0f * 64.0f, 0.5f);
  for (const FeedbackPrimitive& t : drawn)
    ASSERT_GT(TwiceArea(t), 0.0f);
}

// Six units give one strip of two columns: one tile from 0 to 4.
TEST_F(WaterDrawTest, SizeIsCutToWholeTilesWhenDrawnDirectly)
{
  CWorld::Instance().FlipToggle(DisplayToggle::DisplayLists);
  const std::vector<FeedbackPrimitive> drawn = CaptureWater(6, 6);
  ASSERT_EQ(drawn.size(), 2u);
  const Bounds b = BoundsOf(drawn);
  EXPECT_NEAR(b.max.x, 4.0f, 1e-3f);
  EXPECT_NEAR(b.max.y, 4.0f, 1e-3f);
  EXPECT_EQ(CRenderTask::waterDisplayList, 0u);
}

// The list keeps the size of the call that compiled it; switching lists off and on again reuses it.
TEST_F(WaterDrawTest, DisplayListIsCompiledOnceAndKeepsItsSize)
{
  CaptureWater(64, 64);
  const GLuint list = CRenderTask::waterDisplayList;
  ASSERT_NE(list, 0u);
  EXPECT_EQ(CaptureWater(6, 6).size(), 16u * 32u);
  CWorld::Instance().FlipToggle(DisplayToggle::DisplayLists);
  EXPECT_EQ(CaptureWater(6, 6).size(), 2u);
  CWorld::Instance().FlipToggle(DisplayToggle::DisplayLists);
  EXPECT_EQ(CaptureWater(6, 6).size(), 16u * 32u);
  EXPECT_EQ(CRenderTask::waterDisplayList, list);
}

struct FrameCase
{
  const char* name;
  std::uint32_t ticks;
  int frame;
};

TEST_F(WaterDrawTest, FrameChangesEvery256MillisecondsAndCyclesInASecond)
{
  const FrameCase cases[] = {{"tick 0", 0, 0},       {"tick 255", 255, 0},    {"tick 256", 256, 1},
                             {"tick 511", 511, 1},   {"tick 768", 768, 3},    {"tick 1023", 1023, 3},
                             {"tick 1024", 1024, 0}, {"tick 10000", 10000, 3}};
  for (const FrameCase& c : cases)
  {
    CClock::FixTicks(c.ticks);
    task->DrawWater(64, 64);
    EXPECT_EQ(static_cast<GLuint>(GetInteger(GL_TEXTURE_BINDING_2D)), task->waterTextures[c.frame].glTexture) << c;
  }
}

// The shadow map's unit stops texturing before the water is drawn: a black texture there leaves the
// white water white. Whatever earlier tests left that could colour the water is switched off first.
TEST_F(WaterDrawTest, WaterIsDrawnWithTheShadowUnitOff)
{
  for (const TextureData& frame : task->waterTextures)
    FillTexture(frame.glTexture, 255);
  GLuint shadow = 0;
  glGenTextures(1, &shadow);
  FillTexture(shadow, 0);
  for (GLenum unit : {GL_TEXTURE0, GL_TEXTURE1})
  {
    glActiveTexture(unit);
    for (GLenum generation : {GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_TEXTURE_GEN_R, GL_TEXTURE_GEN_Q})
      glDisable(generation);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  }
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, shadow);
  glEnable(GL_TEXTURE_2D);
  glActiveTexture(GL_TEXTURE0);
  for (GLenum capability : {GL_DEPTH_TEST, GL_BLEND, GL_STENCIL_TEST, GL_ALPHA_TEST, GL_CLIP_PLANE0})
    glDisable(capability);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  glColor3f(1.0f, 1.0f, 1.0f);
  task->DrawWater(64, 64);
  // World (32, 32) is window (132, 132).
  unsigned char pixel[4] = {};
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(132, 132, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
  EXPECT_EQ(pixel[0], 255);
  EXPECT_EQ(pixel[1], 255);
  EXPECT_EQ(pixel[2], 255);
  glDeleteTextures(1, &shadow);
}

// Unit 1 textures again, whatever it did before; unit 0 does not and is active.
TEST_F(WaterDrawTest, AfterTheWaterUnitOneTexturesAndUnitZeroIsActiveWithoutTexturing)
{
  for (bool bListsOn : {true, false})
  {
    if (!bListsOn)
      CWorld::Instance().FlipToggle(DisplayToggle::DisplayLists);
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_TEXTURE_2D);
    glActiveTexture(GL_TEXTURE1);
    glDisable(GL_TEXTURE_2D);
    task->DrawWater(64, 64);
    EXPECT_EQ(GetInteger(GL_ACTIVE_TEXTURE), GL_TEXTURE0) << bListsOn;
    EXPECT_FALSE(IsTexturingOn(GL_TEXTURE0)) << bListsOn;
    EXPECT_TRUE(IsTexturingOn(GL_TEXTURE1)) << bListsOn;
  }
}
} // namespace
