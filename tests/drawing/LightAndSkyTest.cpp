#include <vector>

#include <gtest/gtest.h>

#include "DrawingFixture.h"
#include "Player.h"
#include "game/WorldFixture.h"

// The light's set-up and marker, and the sky box that no pass draws, in a real GL window.
namespace
{
class LightAndSkyTest : public DrawingFixture
{
protected:
  static void ExpectLight(GLenum name, float r, float g, float b, float a)
  {
    GLfloat value[4] = {};
    glGetLightfv(GL_LIGHT1, name, value);
    EXPECT_FLOAT_EQ(value[0], r) << name;
    EXPECT_FLOAT_EQ(value[1], g) << name;
    EXPECT_FLOAT_EQ(value[2], b) << name;
    EXPECT_FLOAT_EQ(value[3], a) << name;
  }
};

// Dimmed: no highlight, a fifth of white diffuse; full: white. The ambient is a fifth either way,
// alpha included.
TEST_F(LightAndSkyTest, DimmedAndFullLightColours)
{
  task->SetupLight(true);
  ExpectLight(GL_SPECULAR, 0.0f, 0.0f, 0.0f, 0.0f);
  ExpectLight(GL_DIFFUSE, 0.2f, 0.2f, 0.2f, 0.2f);
  ExpectLight(GL_AMBIENT, 0.2f, 0.2f, 0.2f, 0.2f);
  task->SetupLight(false);
  ExpectLight(GL_SPECULAR, 1.0f, 1.0f, 1.0f, 1.0f);
  ExpectLight(GL_DIFFUSE, 1.0f, 1.0f, 1.0f, 1.0f);
  ExpectLight(GL_AMBIENT, 0.2f, 0.2f, 0.2f, 0.2f);
  EXPECT_FALSE(glIsEnabled(GL_LIGHT1)) << "enabling it is the caller's job";
}

// The position goes through the model-view matrix of the moment, which stays as it was.
TEST_F(LightAndSkyTest, PositionIsTakenUnderTheCurrentViewAndTheMarkerCubeStandsAtTheLight)
{
  for (bool bDimmed : {true, false})
  {
    glLoadIdentity();
    glTranslatef(-32.0f, -32.0f, -30.0f);
    const std::vector<FeedbackPrimitive> drawn = Capture([this, bDimmed] { task->SetupLight(bDimmed); });
    GLfloat position[4] = {};
    glGetLightfv(GL_LIGHT1, GL_POSITION, position);
    EXPECT_FLOAT_EQ(position[0], 0.0f);
    EXPECT_FLOAT_EQ(position[2], 0.0f);
    EXPECT_FLOAT_EQ(position[3], 1.0f);
    GLfloat view[16] = {};
    glGetFloatv(GL_MODELVIEW_MATRIX, view);
    EXPECT_FLOAT_EQ(view[12], -32.0f);

    // The wire cube of side 1 around the light, seen under the translated view.
    const std::vector<FeedbackPrimitive> lines = Only(drawn, GL_LINE_TOKEN);
    EXPECT_GE(lines.size(), 12u) << bDimmed;
    EXPECT_EQ(lines.size(), drawn.size());
    const Bounds b = BoundsOf(lines);
    EXPECT_NEAR(b.min.x, -0.5f, 1e-3f);
    EXPECT_NEAR(b.max.x, 0.5f, 1e-3f);
    EXPECT_NEAR(b.min.y, -0.5f, 1e-3f);
    EXPECT_NEAR(b.max.z, 0.5f, 1e-3f);
  }
}

// Six faces of side 20 around the origin, turned towards the player's eye; the enable state comes
// back as it was.
TEST_F(LightAndSkyTest, SkyBoxDrawsSixFacesAroundTheOriginAndRestoresTheEnableState)
{
  testing::internal::CaptureStdout();
  const CMMSmartPtr<VOB> player = Place<Player>(0.0f, 0.0f, 1.0f).Get();
  testing::internal::GetCapturedStdout();
  CWorld::Instance().SetEntity(player, CWorld::playerSlot);
  for (TextureData& face : task->skyboxTextures)
    glGenTextures(1, &face.glTexture);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_BLEND);
  glDisable(GL_LIGHTING);
  // The eye stands straight above the origin.
  glLoadIdentity();
  const std::vector<FeedbackPrimitive> drawn = Capture([this] { task->DrawSkybox(); });
  const std::vector<FeedbackPrimitive> faces = Only(drawn, GL_POLYGON_TOKEN);
  ASSERT_GE(faces.size(), 6u);
  const Bounds b = BoundsOf(faces);
  EXPECT_NEAR(b.min.x, -10.0f, 1e-3f);
  EXPECT_NEAR(b.max.x, 10.0f, 1e-3f);
  EXPECT_NEAR(b.min.y, -10.0f, 1e-3f);
  EXPECT_NEAR(b.max.z, 10.0f, 1e-3f);
  EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
  EXPECT_TRUE(glIsEnabled(GL_BLEND));
  EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
  EXPECT_EQ(static_cast<GLuint>(GetInteger(GL_TEXTURE_BINDING_2D)), task->skyboxTextures[5].glTexture);

  CWorld::Instance().SetEntity(nullptr, CWorld::playerSlot);
  EXPECT_TRUE(Capture([this] { task->DrawSkybox(); }).empty()) << "no eye without a player";
}
} // namespace
