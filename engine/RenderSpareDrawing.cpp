#include "RenderSpareDrawing.h"

#include <cmath>
#include <utility>

#include "RenderTask.h"

namespace
{
const int waveTableSize = 45;
// Nothing reads it.
Vec3 wavePoints[waveTableSize][waveTableSize];

// Corner k of the cube has the sign of bit 0 on x, bit 1 on y and bit 2 on z.
float CornerSign(int corner, int bit)
{
  return (corner >> bit) & 1 ? 1.0f : -1.0f;
}

struct CubeFace
{
  GLfloat normal[3];
  int corners[4];
};

// Each face counter-clockwise seen from outside.
const CubeFace cubeFaces[6] = {{{-1.0f, 0.0f, 0.0f}, {0, 4, 6, 2}}, {{1.0f, 0.0f, 0.0f}, {1, 3, 7, 5}},
                               {{0.0f, -1.0f, 0.0f}, {0, 1, 5, 4}}, {{0.0f, 1.0f, 0.0f}, {2, 6, 7, 3}},
                               {{0.0f, 0.0f, -1.0f}, {0, 2, 3, 1}}, {{0.0f, 0.0f, 1.0f}, {4, 5, 7, 6}}};
const GLfloat cornerTexCoords[4][2] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};

const double pi = 3.14159265358979323846;
const float wallQuadHalfSide = 2.0f;
const Vec3 wallQuadCentre(27.0f, 15.0f, 0.5f);
} // namespace

void DrawTexturedCube(GLdouble size, GLenum type)
{
  const GLdouble half = size / 2.0;
  for (const CubeFace& face : cubeFaces)
  {
    glBegin(type);
    glNormal3fv(face.normal);
    for (int c = 0; c < 4; ++c)
    {
      const int corner = face.corners[c];
      glTexCoord2fv(cornerTexCoords[c]);
      glVertex3d(CornerSign(corner, 0) * half, CornerSign(corner, 1) * half, CornerSign(corner, 2) * half);
    }
    glEnd();
  }
}

// A 2 x 2 viewport whose centre is the pixel corner below (x, y) puts the point (fraction of x,
// fraction of y) of identity matrices exactly on (x, y), and a depth range of [z, z] gives it depth
// z. The point is scaled by w so that w reaches the raster position without moving it.
void WindowPos4d(GLdouble x, GLdouble y, GLdouble z, GLdouble w)
{
  glPushAttrib(GL_TRANSFORM_BIT | GL_VIEWPORT_BIT);
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  glDepthRange(z, z);
  const int whole[2] = {static_cast<int>(x), static_cast<int>(y)};
  glViewport(whole[0] - 1, whole[1] - 1, 2, 2);
  if (w == 0.0)
    // No point has w 0: outside the clip volume, the raster position becomes invalid.
    glRasterPos4d(2.0, 0.0, 0.0, 1.0);
  else
    glRasterPos4d((x - whole[0]) * w, (y - whole[1]) * w, 0.0, w);
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glPopAttrib();
}

void WindowPos2s(GLshort x, GLshort y)
{
  WindowPos4d(x, y, 0.0, 1.0);
}

void WindowPos2i(GLint x, GLint y)
{
  WindowPos4d(x, y, 0.0, 1.0);
}

void WindowPos2f(GLfloat x, GLfloat y)
{
  WindowPos4d(x, y, 0.0, 1.0);
}

void WindowPos2d(GLdouble x, GLdouble y)
{
  WindowPos4d(x, y, 0.0, 1.0);
}

void WindowPos3s(GLshort x, GLshort y, GLshort z)
{
  WindowPos4d(x, y, z, 1.0);
}

void WindowPos3i(GLint x, GLint y, GLint z)
{
  WindowPos4d(x, y, z, 1.0);
}

void WindowPos3f(GLfloat x, GLfloat y, GLfloat z)
{
  WindowPos4d(x, y, z, 1.0);
}

void WindowPos3d(GLdouble x, GLdouble y, GLdouble z)
{
  WindowPos4d(x, y, z, 1.0);
}

void WindowPos4s(GLshort x, GLshort y, GLshort z, GLshort w)
{
  WindowPos4d(x, y, z, w);
}

void WindowPos4i(GLint x, GLint y, GLint z, GLint w)
{
  WindowPos4d(x, y, z, w);
}

void WindowPos4f(GLfloat x, GLfloat y, GLfloat z, GLfloat w)
{
  WindowPos4d(x, y, z, w);
}

void CRenderTask::PrepareFrame()
{
}

void CRenderTask::FinishFrame()
{
}

void CRenderTask::ResetFrame()
{
}

void CRenderTask::TransposeMatrix(float matrix[16])
{
  for (int row = 0; row < 4; ++row)
    for (int column = row + 1; column < 4; ++column)
      std::swap(matrix[column * 4 + row], matrix[row * 4 + column]);
}

// The height follows only the column: a sine wave along x, 40 degrees of phase per unit.
void CRenderTask::FillWavePoints()
{
  for (int i = 0; i < waveTableSize; ++i)
  {
    const float along = static_cast<float>(i) / 5.0f;
    const float z = static_cast<float>(std::sin(2.0 * pi * along * 40.0 / 360.0));
    for (int j = 0; j < waveTableSize; ++j)
      wavePoints[i][j] = Vec3(along - 4.5f, static_cast<float>(j) / 5.0f - 4.5f, z);
  }
}

// Flat at the water's height; the normal is the one given, not the quad's own.
void CRenderTask::DrawWallQuad()
{
  glActiveTexture(GL_TEXTURE0);
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, wallTexture.glTexture);
  glBegin(GL_QUADS);
  glNormal3f(0.0f, 1.0f, 0.0f);
  for (const GLfloat* st : cornerTexCoords)
  {
    glTexCoord2fv(st);
    glVertex3f(wallQuadCentre.x + (2.0f * st[0] - 1.0f) * wallQuadHalfSide,
               wallQuadCentre.y + (2.0f * st[1] - 1.0f) * wallQuadHalfSide, wallQuadCentre.z);
  }
  glEnd();
  glDisable(GL_TEXTURE_2D);
}
