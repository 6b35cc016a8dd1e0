
#include <GL/glew.h>
#include <gtest/gtest.h>

#include "PixelDrawingFixture.h"
#include "ParticleSystem.h"

// Particles drawn into a real OpenGL window under Xvfb and read back from the back buffer.
namespace
{
class ParticleDrawTest : public PixelDrawingFixture
{
protected:
  // A system at the origin with only the first `alive` particles left, each at full energy.
  static void KeepFirst(CParticleSystem& system, int alive)
  {
    for (int i = 0; i < CParticleSystem::particleCount; ++i)
    {
      Particle& p = system.GetParticle(i);
      p.alive = i < alive;
      p.velocity = Vec3(0.0f, 0.0f, 0.0f);
    }
  }
};

TEST_F(ParticleDrawTest, ParticleIsAUnitSquareOfRedAddedByItsEnergyAndBlendingEndsOff)
{
  CParticleSystem system(0.0f, 0.0f, 0.0f, false);
  KeepFirst(system, 1);
  system.GetParticle(0).energy = 0.5f;
  // A grey ground shows that the square adds to what is there instead of replacing it.
  glClearColor(0.25f, 0.25f, 0.25f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);

  system.DrawAndAdvance(false);
  EXPECT_FALSE(glIsEnabled(GL_BLEND));
  const ScreenImage image = ReadBackBufferImage();
  // The square spans -0.5 to 0.5: pixels 300 to 500 across, 200 to 400 up.
  for (int x : {305, 400, 495})
    for (int y : {205, 300, 395})
    {
      const Pixel p = At(image, x, y);
      EXPECT_NEAR(p.r, 64 + 128, 3) << x << "," << y;
      EXPECT_NEAR(p.g, 64, 3) << x << "," << y;
      EXPECT_NEAR(p.b, 64, 3) << x << "," << y;
    }
  for (int x : {295, 505})
    EXPECT_NEAR(At(image, x, 300).r, 64, 3) << x;
  EXPECT_NEAR(At(image, 400, 195).r, 64, 3);
  EXPECT_NEAR(At(image, 400, 405).r, 64, 3);
}

TEST_F(ParticleDrawTest, OverlappingParticlesAddUpAndSpentOnesAreNotDrawn)
{
  CParticleSystem system(0.0f, 0.0f, 0.0f, false);
  KeepFirst(system, 3);
  for (int i = 0; i < 3; ++i)
    system.GetParticle(i).energy = 0.25f;
  system.GetParticle(2).position = Vec3(1.0f, 0.0f, 0.0f);
  system.GetParticle(2).alive = false;

  system.DrawAndAdvance(false);
  const ScreenImage image = ReadBackBufferImage();
  EXPECT_NEAR(At(image, 400, 300).r, 128, 3);
  EXPECT_EQ(At(image, 400, 300).g, 0);
  EXPECT_TRUE(IsBlack(At(image, 600, 300)));
}
} // namespace
