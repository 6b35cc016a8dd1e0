#include "RenderTask.h"

#include <GL/glu.h>
#include <GL/glut.h>

#include "Color.h"
#include "World.h"

namespace
{
const double skyboxHalfSide = 10.0;

// One face of the sky box: the corners as signs of the half side, in drawing order.
struct SkyFace
{
  int corners[4][3];
};

// West, south, east, north, up and down, in the order of the sky textures, each wound
// counter-clockwise seen from inside the box.
const SkyFace skyFaces[6] = {
    {{{-1, -1, -1}, {-1, 1, -1}, {-1, 1, 1}, {-1, -1, 1}}}, {{{1, -1, -1}, {-1, -1, -1}, {-1, -1, 1}, {1, -1, 1}}},
    {{{1, 1, -1}, {1, -1, -1}, {1, -1, 1}, {1, 1, 1}}},     {{{-1, 1, -1}, {1, 1, -1}, {1, 1, 1}, {-1, 1, 1}}},
    {{{1, -1, 1}, {-1, -1, 1}, {-1, 1, 1}, {1, 1, 1}}},     {{{1, 1, -1}, {-1, 1, -1}, {-1, -1, -1}, {1, -1, -1}}}};
const float faceTexCoords[4][2] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
} // namespace

// The position goes through the current model-view matrix, so the frame calls this under its camera
// and the light stays put in the world.
void CRenderTask::SetupLight(bool bDimmed)
{
  glPushMatrix();
  glLightfv(GL_LIGHT1, GL_POSITION, lightPosition);
  glTranslatef(lightPosition[0], lightPosition[1], lightPosition[2]);
  glutWireCube(1.0);
  glPopMatrix();
  const float factor = bDimmed ? 0.2f : 1.0f;
  glLightfv(GL_LIGHT1, GL_SPECULAR, (bDimmed ? colorBlack : colorWhite).GetArray());
  glLightfv(GL_LIGHT1, GL_DIFFUSE, (colorWhite * factor).GetArray());
  glLightfv(GL_LIGHT1, GL_AMBIENT, (colorWhite * 0.2f).GetArray());
}

// Without a player there is no eye to turn towards, and nothing is drawn.
void CRenderTask::DrawSkybox()
{
  const CMMSmartPtr<VOB> player = CWorld::Instance().GetEntity(CWorld::playerSlot);
  if (player.IsNull())
    return;
  const Vec3 eye = GetPlayerEye(player);
  glPushMatrix();
  gluLookAt(0.0, 0.0, 0.0, eye.x, eye.y, eye.z, 0.0, 1.0, 0.0);
  glPushAttrib(GL_ENABLE_BIT);
  glEnable(GL_TEXTURE_2D);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  for (int face = 0; face < 6; ++face)
  {
    glBindTexture(GL_TEXTURE_2D, skyboxTextures[face].glTexture);
    glBegin(GL_QUADS);
    for (int c = 0; c < 4; ++c)
    {
      const int* corner = skyFaces[face].corners[c];
      glTexCoord2f(faceTexCoords[c][0], faceTexCoords[c][1]);
      glVertex3d(corner[0] * skyboxHalfSide, corner[1] * skyboxHalfSide, corner[2] * skyboxHalfSide);
    }
    glEnd();
  }
  glDisable(GL_TEXTURE_2D);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_LIGHTING);
  glEnable(GL_BLEND);
  glPopAttrib();
  glPopMatrix();
}
