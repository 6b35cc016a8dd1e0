#include "Clock.h"
#include "RenderTask.h"
#include "World.h"

GLuint CRenderTask::waterDisplayList = 0;

namespace
{
const int tileSize = 4;
const float waterHeight = 0.5f;
const int waterFrames = 4;

// One strip per row of tiles, counter-clockwise seen from above; along a strip s runs 0, 1, 0, 1,
// so neighbouring tiles mirror each other.
void EmitWaterStrips(int width, int height)
{
  glNormal3f(0.0f, 0.0f, 1.0f);
  for (int j = 0; j < height / tileSize; ++j)
  {
    glBegin(GL_TRIANGLE_STRIP);
    for (int i = 0; i <= width / tileSize; ++i)
    {
      const float s = static_cast<float>(i % 2);
      const float x = static_cast<float>(tileSize * i);
      glTexCoord2f(s, 1.0f);
      glVertex3f(x, static_cast<float>(tileSize * (j + 1)), waterHeight);
      glTexCoord2f(s, 0.0f);
      glVertex3f(x, static_cast<float>(tileSize * j), waterHeight);
    }
    glEnd();
  }
}
} // namespace

// The list keeps the size of the call that compiled it.
void CRenderTask::DrawWater(int width, int height)
{
  glActiveTexture(GL_TEXTURE1);
  glDisable(GL_TEXTURE_2D);
  glActiveTexture(GL_TEXTURE0);
  glEnable(GL_TEXTURE_2D);
  // Outside the list, so that the water moves with display lists on too: a new frame every 256 ms.
  glBindTexture(GL_TEXTURE_2D, waterTextures[(CClock::GetTicks() >> 8) % waterFrames].glTexture);
  if (CWorld::Instance().IsToggleOn(DisplayToggle::DisplayLists))
  {
    if (waterDisplayList == 0)
    {
      waterDisplayList = glGenLists(1);
      glNewList(waterDisplayList, GL_COMPILE);
      EmitWaterStrips(width, height);
      glEndList();
    }
    glCallList(waterDisplayList);
  }
  else
  {
    EmitWaterStrips(width, height);
  }
  glDisable(GL_TEXTURE_2D);
  glActiveTexture(GL_TEXTURE1);
  glEnable(GL_TEXTURE_2D);
  glActiveTexture(GL_TEXTURE0);
}
