#include "Model.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <GL/gl.h>

#include "Assert.h"
#include "TimerTask.h"
#include "World.h"

namespace
{
// Static models carry the model-to-world divisor as a constant, not the model's scaleDivisor.
const float staticDivisor = 20.0f;

// Rows of the hull's corner table: for each corner, whether x, y and z take the box's maximum.
const bool hullCornerTakesMax[8][3] = {{false, true, true},  {false, true, false}, {true, true, false},
                                       {true, true, true},   {false, false, true}, {false, false, false},
                                       {true, false, false}, {true, false, true}};

void ResetHull(ConvexHull& hull)
{
  hull.vertexCount = 8;
  for (auto& vertex : hull.vertices)
    vertex[0] = vertex[1] = vertex[2] = 0.0;
  for (int axis = 0; axis < 3; ++axis)
  {
    hull.translation[axis] = 0.0;
    hull.negTranslation[axis] = 0.0;
  }
}

bool BoundingBoxesShown()
{
  return CSingleton<CWorld>::Instance().IsToggleOn(DisplayToggle::BoundingBoxes);
}

Vec3 Lerp(Vec3 from, Vec3 to, float blend)
{
  return Vec3(from.x + blend * (to.x - from.x), from.y + blend * (to.y - from.y), from.z + blend * (to.z - from.z));
}

bool IndexBelow(std::int32_t index, std::size_t size)
{
  return index >= 0 && static_cast<std::size_t>(index) < size;
}

// A negative count counts as none.
bool CountWithin(std::int32_t count, std::size_t size)
{
  return count <= 0 || static_cast<std::size_t>(count) <= size;
}

// The frame after current within an animation that wraps at endFrame. An animation with no end
// (endFrame 0) wraps at every step instead of dividing by zero.
int NextFrameIndex(int currentFrame, int endFrame)
{
  if (endFrame == 0)
    return 0;
  // 64 bits: a current frame of INT_MAX must not overflow.
  return static_cast<int>((static_cast<std::int64_t>(currentFrame) + 1) % endFrame);
}

// Visits the corners of base's first triangleCount triangles in drawing order with the vertex index
// and the texture coordinate (null for an untextured model). Everything is held in locals: every GL
// call a visit makes could change any global as far as the compiler knows.
template <typename Visit>
void ForEachCorner(const ModelFrame& base, int triangleCount, std::size_t vertexBound, Visit visit)
{
  const ModelTriangle* const triangles = base.triangles.data();
  const ModelTexCoord* const texCoords = base.texCoords.data();
  const std::size_t texCoordCount = base.texCoords.size();
  for (int i = 0; i < triangleCount; ++i)
  {
    const ModelTriangle& triangle = triangles[i];
    for (int j = 0; j < 3; ++j)
    {
      const std::int32_t v = triangle.vertexIndices[j];
      VORN_ASSERT(IndexBelow(v, vertexBound), "triangle names a vertex a frame does not hold");
      const ModelTexCoord* texCoord = nullptr;
      if (texCoordCount > 0)
      {
        const std::int32_t c = triangle.texCoordIndices[j];
        VORN_ASSERT(IndexBelow(c, texCoordCount), "triangle names a texture coordinate frame 0 lacks");
        texCoord = &texCoords[c];
      }
      visit(v, texCoord);
    }
  }
}

// Whether every corner that ForEachCorner would visit passes its checks, so the drawing may skip them.
// The largest index of each kind, taken unsigned so that a negative one counts as too large, keeps
// the walk free of branches.
bool CornersInRange(const ModelFrame& base, int triangleCount, std::size_t vertexBound)
{
  const ModelTriangle* const triangles = base.triangles.data();
  std::uint32_t largestVertex = 0;
  std::uint32_t largestTexCoord = 0;
  for (int i = 0; i < triangleCount; ++i)
  {
    const ModelTriangle& triangle = triangles[i];
    for (int j = 0; j < 3; ++j)
    {
      largestVertex = std::max(largestVertex, static_cast<std::uint32_t>(triangle.vertexIndices[j]));
      largestTexCoord = std::max(largestTexCoord, static_cast<std::uint32_t>(triangle.texCoordIndices[j]));
    }
  }
  const std::size_t texCoordCount = base.texCoords.size();
  return triangleCount <= 0 || (largestVertex < vertexBound && (texCoordCount == 0 || largestTexCoord < texCoordCount));
}

// One corner's three GL calls; an untextured model passes no texture coordinate.
inline void EmitCorner(const Vec3* normals, const Vec3* positions, std::int32_t v, const ModelTexCoord* texCoord,
                       float w)
{
  glNormal3fv(&normals[v].x);
  if (texCoord)
    glTexCoord2f(static_cast<float>(texCoord->s), static_cast<float>(texCoord->t));
  glVertex4f(positions[v].x, positions[v].y, positions[v].z, w);
}

// The corners' GL calls with the indices known good. So little is live across the
// calls that it all stays in registers the calls keep; a textured and an untextured model each get
// a loop without the other's test.
template <bool bTextured>
void DrawCornersInRange(const ModelTriangle* triangle, const ModelTriangle* const end, const Vec3* const normals,
                        const Vec3* const positions, const ModelTexCoord* const texCoords, const float w)
{
  for (; triangle != end; ++triangle)
  {
    for (int j = 0; j < 3; ++j)
      EmitCorner(normals, positions, triangle->vertexIndices[j],
                 bTextured ? &texCoords[triangle->texCoordIndices[j]] : nullptr, w);
  }
}
} // namespace

std::vector<Vec3> CModel::blendedNormals;
std::vector<Vec3> CModel::blendedPositions;
std::size_t CModel::blendedCount = 0;

CModel::CModel()
    : radius(0.0), height(0.0), bLoaded(false), primitive(GL_TRIANGLES), frameCount(0), currentAnimation(0),
      previousAnimation(0), requestedAnimation(-1), loopsLeft(0), loopsRequested(0), currentFrame(0), elapsed(0.0f),
      scaleDivisor(20.0f), frameDuration(0.5f)
{
  ResetHull(hull);
}

void CModel::Render()
{
  if (BoundingBoxesShown())
    DrawBoundingBox();
  if (UsableFrameCount() <= 0)
    return;
  if (animations.empty())
  {
    BlendCorners(FrameAt(0), FrameAt(0), 0.0f);
    DrawCorners(FrameAt(0), primitive, scaleDivisor);
    return;
  }

  VORN_ASSERT(IndexBelow(currentAnimation, animations.size()), "currentAnimation outside the animation list");
  const ModelAnimation& animation = animations[currentAnimation];
  int next = NextFrameIndex(currentFrame, animation.endFrame);
  if (next == 0)
  {
    if (loopsLeft != 0)
    {
      --loopsLeft;
      if (loopsLeft <= 0)
        currentAnimation = previousAnimation;
    }
    // The animation that just wrapped gives the frame, even when it has handed over.
    next = ClampFrame(animation.firstFrame);
  }

  const ModelFrame& cur = FrameAt(currentFrame);
  const ModelFrame& nxt = FrameAt(next);
  const float blend = AdvanceInterpolation(next);
  BlendCorners(cur, nxt, blend);
  DrawCorners(cur, primitive, scaleDivisor);
}

void CModel::RenderStatic()
{
  if (UsableFrameCount() <= 0)
    return;
  if (BoundingBoxesShown())
    DrawBoundingBox();
  BlendCorners(FrameAt(0), FrameAt(0), 0.0f);
  DrawCorners(FrameAt(0), GL_TRIANGLES, staticDivisor);
}

float CModel::AdvanceInterpolation(int nextFrame)
{
  // A frame time that is not a number would stop the clock for good.
  if (std::isfinite(CGlobalTimerTask::frameSeconds))
    elapsed += CGlobalTimerTask::frameSeconds;
  // Without a positive frame duration every frame is over at once.
  const float blend = frameDuration > 0.0f ? elapsed / frameDuration : 1.0f;
  if (frameDuration <= elapsed)
  {
    currentFrame = nextFrame;
    elapsed = 0.0f;
  }
  return blend;
}

void CModel::SetAnimation(int animation, int loops)
{
  RequestAnimation(animation, loops);
  ApplyAnimation();
}

void CModel::RequestAnimation(int animation, int loops)
{
  requestedAnimation = animation;
  loopsRequested = loops;
}

void CModel::ApplyAnimation()
{
  const int target = requestedAnimation >= 0 ? requestedAnimation : previousAnimation;
  if (!IndexBelow(target, animations.size()))
  {
    requestedAnimation = -1;
    return;
  }
  previousAnimation = currentAnimation;
  currentAnimation = target;
  loopsLeft = loopsRequested;
  currentFrame = ClampFrame(animations[currentAnimation].firstFrame);
  requestedAnimation = -1;
}

void CModel::SetHullTranslation(float x, float y, float z)
{
  hull.translation[0] = x;
  hull.translation[1] = y;
  hull.translation[2] = z;
  hull.negTranslation[0] = -x;
  hull.negTranslation[1] = -y;
  hull.negTranslation[2] = -z;
}

void CModel::ComputeBoundingBox()
{
  ResetHull(hull);
  boxMin = Vec3();
  boxMax = Vec3();
  if (UsableFrameCount() <= 0)
    return;
  VORN_ASSERT(scaleDivisor > 0.0f, "scaleDivisor must be positive");

  const ModelFrame& base = FrameAt(0);
  VORN_ASSERT(CountWithin(base.triangleCount, base.triangles.size()), "triangleCount beyond the triangles");
  for (int i = 0; i < base.triangleCount; ++i)
  {
    for (std::int32_t v : base.triangles[i].vertexIndices)
    {
      VORN_ASSERT(IndexBelow(v, base.vertices.size()), "triangle names a vertex the frame does not hold");
      const Vec3 p = base.vertices[v];
      boxMin = Vec3(std::min(boxMin.x, p.x), std::min(boxMin.y, p.y), std::min(boxMin.z, p.z));
      boxMax = Vec3(std::max(boxMax.x, p.x), std::max(boxMax.y, p.y), std::max(boxMax.z, p.z));
    }
  }
  boxMin = boxMin / scaleDivisor;
  boxMax = boxMax / scaleDivisor;

  const float minimum[3] = {boxMin.x, boxMin.y, boxMin.z};
  const float maximum[3] = {boxMax.x, boxMax.y, boxMax.z};
  for (int k = 0; k < 8; ++k)
    for (int axis = 0; axis < 3; ++axis)
      hull.vertices[k][axis] = hullCornerTakesMax[k][axis] ? maximum[axis] : minimum[axis];

  const double dx = static_cast<double>(boxMax.x) - boxMin.x;
  const double dy = static_cast<double>(boxMax.y) - boxMin.y;
  radius = std::sqrt(dx * dx + dy * dy) / 2.0;
  height = static_cast<double>(boxMax.z) - boxMin.z;
}

void CModel::DrawBoundingBox()
{
  const bool bLit = glIsEnabled(GL_LIGHTING) == GL_TRUE;
  if (bLit)
    glDisable(GL_LIGHTING);
  for (int face = 5; face >= 0; --face)
  {
    glBegin(GL_LINE_LOOP);
    for (int corner : BoxFaceTable[face])
    {
      const double* vertex = hull.vertices[corner];
      glVertex3f(static_cast<float>(vertex[0]), static_cast<float>(vertex[1]), static_cast<float>(vertex[2]));
    }
    glEnd();
  }
  if (bLit)
    glEnable(GL_LIGHTING);
}

int CModel::UsableFrameCount() const
{
  return std::min(frameCount, static_cast<std::int32_t>(frames.size()));
}

int CModel::ClampFrame(int index) const
{
  return std::clamp(index, 0, std::max(UsableFrameCount() - 1, 0));
}

const ModelFrame& CModel::FrameAt(int index) const
{
  const int clamped = ClampFrame(index);
  VORN_ASSERT(frames[clamped], "null frame in the frame list");
  return *frames[clamped];
}

void CModel::BlendCorners(const ModelFrame& cur, const ModelFrame& nxt, float blend)
{
  const ModelFrame& base = FrameAt(0);
  VORN_ASSERT(CountWithin(cur.triangleCount, base.triangles.size()), "triangleCount beyond frame 0's triangles");
  // Every pass of every frame blends every model: one bound per call, and the vertices written in place.
  const std::size_t vertexBound =
      std::min({cur.vertices.size(), nxt.vertices.size(), cur.normals.size(), nxt.normals.size()});
  // The buffers only grow: a wall after a player must not fill them anew.
  if (blendedPositions.size() < vertexBound)
  {
    blendedNormals.resize(vertexBound);
    blendedPositions.resize(vertexBound);
  }
  blendedCount = vertexBound;
  for (std::size_t v = 0; v < vertexBound; ++v)
  {
    blendedNormals[v] = Lerp(cur.normals[v], nxt.normals[v], blend);
    blendedPositions[v] = Lerp(cur.vertices[v], nxt.vertices[v], blend);
  }
}

void CModel::DrawCorners(const ModelFrame& cur, int glPrimitive, float w) const
{
  const ModelFrame& base = FrameAt(0);
  const int triangleCount = std::max(cur.triangleCount, 0);
  const Vec3* const normals = blendedNormals.data();
  const Vec3* const positions = blendedPositions.data();
  glBegin(static_cast<GLenum>(glPrimitive));
  if (CornersInRange(base, triangleCount, blendedCount))
  {
    const ModelTriangle* const triangles = base.triangles.data();
    const ModelTexCoord* const texCoords = base.texCoords.data();
    if (base.texCoords.empty())
      DrawCornersInRange<false>(triangles, triangles + triangleCount, normals, positions, texCoords, w);
    else
      DrawCornersInRange<true>(triangles, triangles + triangleCount, normals, positions, texCoords, w);
  }
  else
  {
    // Draws up to the first bad corner and stops there with the check's message.
    ForEachCorner(base, triangleCount, blendedCount,
                  [normals, positions, w](std::int32_t v, const ModelTexCoord* texCoord)
                  { EmitCorner(normals, positions, v, texCoord, w); });
  }
  glEnd();
}
