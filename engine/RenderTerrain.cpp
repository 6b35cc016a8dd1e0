/*
 * Builds the current level's terrain from a raw heightmap file and draws it through a cached
 * OpenGL display list. BuildTerrain reads the level's bytes into a zero-filled buffer and copies
 * them into the shared height table. It then samples that table every heightmapStep samples to
 * fill a grid of quads, each with four corners and a face normal. DrawTerrain calls BuildTerrain
 * first and compiles a list only while terrainDisplayList is 0, so a rebuild for a new level must
 * clear that id before the draw. GetTerrainHeight and PrefetchTerrainHeight read the same table
 * once BuildTerrain has set heightmapSize and heightScale.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <iterator>
#include <vector>

#include "Assert.h"
#include "Console.h"
#include "RenderTask.h"
#include "World.h"

// The compiled terrain list, shared by every CRenderTask; 0 means none is compiled, and
// DrawTerrain compiles one on demand.
GLuint CRenderTask::terrainDisplayList = 0;

namespace
{
// Side of the height table in samples; BuildTerrain always reads a map of exactly this side.
const int heightmapSide = 1024;
// Samples between neighbouring quad corners: (1024 - 1) / 16 = 63 quads a side, and the corners
// reach at most sample 62 * 16 + 16 = 1008.
const int samplesPerQuad = 16;

// The samples of the built level, index x + y * side.
float terrainHeights[heightmapSide * heightmapSide];
// Which level the heights and mesh belong to, once one is built.
bool terrainBuilt = false;
std::int32_t terrainBuiltLevel = 0;

// The floor texture repeats every 32 world units.
const GLfloat floorPlaneS[4] = {1.0f / 32.0f, 0.0f, 0.0f, 1.0f};
const GLfloat floorPlaneT[4] = {0.0f, 1.0f / 32.0f, 0.0f, 1.0f};

// Level 0 gives "select.map.raw"; level 3 gives "level3.map.raw".
std::string HeightmapName(int level)
{
  if (level == 0)
    return "select.map.raw";
  return "level" + std::to_string(level) + ".map.raw";
}

// The sample index on one axis; out of range or not a number reads sample 0.
int SampleIndex(float coordinate, float scale, int size)
{
  // Computed in double so the product is not rounded before the range test. The negated test also
  // rejects NaN, since every comparison with NaN is false, and it rejects anything a cast to int
  // would overflow.
  const double scaled = static_cast<double>(coordinate) * scale;
  if (!(scaled >= 0.0 && scaled < 2147483648.0))
    return 0;
  // Wraps on the table's side: a scaled value of 1030 with size 1024 gives index 6.
  return static_cast<int>(scaled) % size;
}

// One GL_QUADS batch in row order; each normal is set before its corners, so all four corners
// share it.
void EmitQuads(const std::vector<std::vector<TerrainQuad>>& terrain)
{
  glBegin(GL_QUADS);
  for (const std::vector<TerrainQuad>& row : terrain)
  {
    for (const TerrainQuad& quad : row)
    {
      glNormal3f(quad.normal.x, quad.normal.y, quad.normal.z);
      for (const Vec3& corner : quad.corners)
        glVertex3f(corner.x, corner.y, corner.z);
    }
  }
  glEnd();
}
} // namespace

// Reads up to length bytes from "Resources/Maps/". A short file leaves the rest of the buffer as
// it was and still counts as success; only an open failure or a read error returns false and logs
// a line.
bool ReadHeightmapFile(unsigned char* buffer, int length, const std::string& name)
{
  const std::string path = "Resources/Maps/" + name;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file)
  {
    PrintLine(("unable to load RAW: " + path).c_str());
    return false;
  }
  // A length of 0 or less reads nothing.
  if (length > 0)
    std::fread(buffer, 1, static_cast<std::size_t>(length), file);
  const bool bFailed = std::ferror(file) != 0;
  std::fclose(file);
  if (bFailed)
    PrintLine(("unable to load RAW: " + path).c_str());
  return !bFailed;
}

// Clears the height table and the built marker, so the next BuildTerrain reads the map again.
void CRenderTask::ResetTerrain()
{
  std::fill(std::begin(terrainHeights), std::end(terrainHeights), 0.0f);
  terrainBuilt = false;
  terrainBuiltLevel = 0;
  terrainDisplayList = 0;
}

// Reads heightmapSize squared bytes, so the buffer must hold that many. BuildTerrain passes a
// divisor of 1, which keeps the heights at 0 to 255.
void CRenderTask::CopyHeights(const unsigned char* bytes, float divisor)
{
  VORN_ASSERT(heightmapSize > 0 && heightmapSize <= heightmapSide, "heightmapSize fits the height table");
  const int count = heightmapSize * heightmapSize;
  for (int i = 0; i < count; ++i)
    terrainHeights[i] = bytes[i] / divisor;
}

// Returns a reference so PrefetchTerrainHeight can take the sample's address. World x and y are
// scaled by heightScale to sample indices, which wrap at the table's side.
const float& CRenderTask::TerrainSample(float x, float y) const
{
  VORN_ASSERT(heightmapSize > 0 && heightmapSize <= heightmapSide, "heightmapSize fits the height table");
  const int column = SampleIndex(x, heightScale, heightmapSize);
  const int row = SampleIndex(y, heightScale, heightmapSize);
  return terrainHeights[column + row * heightmapSize];
}

float CRenderTask::GetTerrainHeight(float x, float y) const
{
  // Dividing by heightScale puts a sample of 255 into the same world units as x and y.
  return TerrainSample(x, y) / heightScale;
}

void CRenderTask::PrefetchTerrainHeight(float x, float y) const
{
  // A compiler builtin cache hint; it changes no result.
  __builtin_prefetch(&TerrainSample(x, y));
}

void CRenderTask::BuildTerrain()
{
  const int level = CWorld::Instance().GetLevel();
  // Nothing is rebuilt until the level changes or ResetTerrain clears the built marker.
  if (terrainBuilt && level == terrainBuiltLevel)
    return;
  terrainBuiltLevel = level;
  heightmapSize = heightmapSide;
  heightmapStep = samplesPerQuad;
  // Samples per world unit; the corner loop below and TerrainSample both use it.
  heightScale = heightmapSize / worldSize;
  // Drops the previous level's list; the cleared id makes DrawTerrain compile a new one from the
  // new quads.
  glDeleteLists(terrainDisplayList, 1);
  terrainDisplayList = 0;

  PrintLine(((level == 0 ? "LVL LOAD LVL " : "LVL CHANGE TO LVL ") + std::to_string(level)).c_str());
  // Zero-filled, so that whatever a short or missing file leaves out is flat ground at height 0.
  std::vector<unsigned char> samples(static_cast<std::size_t>(heightmapSize) * heightmapSize, 0);
  // The result is ignored: on failure the zero-filled buffer gives flat ground at height 0.
  ReadHeightmapFile(samples.data(), static_cast<int>(samples.size()), HeightmapName(level));
  CopyHeights(samples.data(), 1.0f);

  const int quadCount = (heightmapSize - 1) / heightmapStep;
  terrain.assign(quadCount, std::vector<TerrainQuad>(quadCount));
  const float step = static_cast<float>(heightmapStep);
  for (int i = 0; i < quadCount; ++i)
  {
    const float x = static_cast<float>(i * heightmapStep);
    for (int j = 0; j < quadCount; ++j)
    {
      const float y = static_cast<float>(j * heightmapStep);
      TerrainQuad& quad = terrain[i][j];
      const float cornerSamples[4][2] = {{x, y}, {x + step, y}, {x + step, y + step}, {x, y + step}};
      for (int c = 0; c < 4; ++c)
      {
        // Corner sample positions become world coordinates, and GetTerrainHeight scales them back
        // to sample indices.
        const float cx = cornerSamples[c][0] / heightScale;
        const float cy = cornerSamples[c][1] / heightScale;
        quad.corners[c] = Vec3(cx, cy, GetTerrainHeight(cx, cy));
      }
      // For a flat quad with c0 = (0,0,0), c1 = (a,0,0) and c2 = (a,a,0), the cross of (-a,0,0)
      // and (-a,-a,0) is (0,0,a²), which normalizes to (0,0,1), pointing up.
      quad.normal = Normalized(Cross(quad.corners[0] - quad.corners[1], quad.corners[0] - quad.corners[2]));
    }
    // Logs the same text once per row of quads, so each build prints quadCount lines.
    PrintLine(("rowend at " + std::to_string(quadCount - 1) + " i: " + std::to_string(quadCount)).c_str());
  }
  // Set only after the grid is complete, so an interrupted build is not taken as finished.
  terrainBuilt = true;
}

void CRenderTask::DrawTerrain()
{
  BuildTerrain();
  // Compiled once per build; the texture binding and generation state are recorded into the list
  // along with the quads.
  if (terrainDisplayList == 0)
  {
    terrainDisplayList = glGenLists(1);
    glNewList(terrainDisplayList, GL_COMPILE);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, floorTexture.glTexture);
    glEnable(GL_TEXTURE_2D);
    // Object-linear generation derives texture coordinates from world x and y, so the quads need
    // no texture coordinates of their own.
    glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR);
    glTexGenfv(GL_S, GL_OBJECT_PLANE, floorPlaneS);
    glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR);
    glTexGenfv(GL_T, GL_OBJECT_PLANE, floorPlaneT);
    glEnable(GL_TEXTURE_GEN_S);
    glEnable(GL_TEXTURE_GEN_T);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    EmitQuads(terrain);
    // Turned off again inside the list, so drawing after the call is not textured by the floor.
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    glDisable(GL_TEXTURE_2D);
    glEndList();
  }
  glCallList(terrainDisplayList);
}

void CRenderTask::DrawTerrainLit()
{
  // Lighting stays enabled after the call; the push and pop leave the current matrix as it was.
  glEnable(GL_LIGHTING);
  glPushMatrix();
  DrawTerrain();
  glPopMatrix();
}
