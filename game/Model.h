#ifndef VORN_MODEL_H
#define VORN_MODEL_H

#include <cstdint>
#include <vector>

#include "Vector.h"

// One texture coordinate of a model: s and t in texture units.
struct ModelTexCoord
{
  double s;
  double t;
};

// One triangle of a model: three vertex indices, then three texture-coordinate indices.
struct ModelTriangle
{
  std::int32_t vertexIndices[3];
  std::int32_t texCoordIndices[3];
};

// One keyframe. Positions are in model units (world units times 20). Only frame 0 carries texture
// coordinates and triangles; every frame is drawn with frame 0's. Every frame has the model's
// counts, though frames after 0 hold no texture coordinates or triangles.
struct ModelFrame
{
  std::int32_t vertexCount = 0;
  std::int32_t triangleCount = 0;
  std::int32_t texCoordCount = 0;
  std::vector<Vec3> vertices;
  std::vector<Vec3> normals;
  // Empty in every frame but frame 0.
  std::vector<ModelTexCoord> texCoords;
  // Empty in every frame but frame 0.
  std::vector<ModelTriangle> triangles;
};

// A named run of frames: it starts at firstFrame and wraps when it reaches endFrame.
struct ModelAnimation
{
  char name[256];
  std::int32_t firstFrame;
  std::int32_t endFrame;
};

// A convex point set for the distance test; a model's box uses the first eight vertices.
struct ConvexHull
{
  static const int maxVertices = 1026;

  std::int32_t vertexCount;
  double vertices[maxVertices][3];
  double translation[3];
  double negTranslation[3];
};

// The six faces of a box hull, four corner indices each.
inline constexpr int BoxFaceTable[6][4] = {{0, 1, 2, 3}, {3, 2, 6, 7}, {7, 6, 5, 4},
                                           {4, 5, 1, 0}, {5, 6, 2, 1}, {7, 4, 0, 3}};

// The keyframe model of one game object, with its animation state, bounding box and hull. It owns
// its two lists but not the frame records, which the model manager makes once per file and every
// copy of the model shares; copies copy the frame list as pointers.
class CModel
{
public:
  CModel();
  CModel(const CModel& other) = default;
  CModel& operator=(const CModel& other) = default;
  ~CModel() = default;

  // Draws the current animation, blending the current frame into the next, and advances the clock.
  // A model without animation records draws frame 0 and leaves the clock alone.
  void Render();
  // Draws frame 0 unblended; the animation state is left alone.
  void RenderStatic();
  // Adds the frame time to the clock and returns the blend factor (unclamped); at the end of a
  // frame's time nextFrame becomes current.
  float AdvanceInterpolation(int nextFrame);
  // Switches at once to animation (a negative one swaps back to the previous) for loops passes,
  // 0 for ever. An animation beyond the record list is ignored.
  void SetAnimation(int animation, int loops);
  // Records a request for ApplyAnimation.
  void RequestAnimation(int animation, int loops);
  // Switches to the pending request; a request beyond the record list is dropped.
  void ApplyAnimation();
  void SetHullTranslation(float x, float y, float z);
  // Rebuilds box, hull, radius and height from frame 0's triangles; the box always holds the origin.
  void ComputeBoundingBox();
  // Draws the hull's outline in the current colour, unlit.
  void DrawBoundingBox();
  double GetRadius() const { return radius; }
  double GetHeight() const { return height; }
  ConvexHull* GetHull() { return &hull; }

  Vec3 boxMin;
  Vec3 boxMax;
  double radius;
  double height;
  bool bLoaded;
  std::int32_t primitive;
  std::int32_t frameCount;
  std::int32_t currentAnimation;
  std::int32_t previousAnimation;
  std::int32_t requestedAnimation;
  std::int32_t loopsLeft;
  std::int32_t loopsRequested;
  std::int32_t currentFrame;
  float elapsed;
  float scaleDivisor;
  float frameDuration;
  std::vector<ModelFrame*> frames;
  std::vector<ModelAnimation> animations;
  // Last: it is large, and the fields above are read for every object drawn.
  ConvexHull hull;

private:
  int UsableFrameCount() const;
  // A record's frame index brought into the frames the model holds: a stem numbered from 0 names
  // the frame before its first.
  int ClampFrame(int index) const;
  const ModelFrame& FrameAt(int index) const;
  void BlendCorners(const ModelFrame& cur, const ModelFrame& nxt, float blend);
  // Draws cur's triangle count of frame 0's triangles from the blended vertices.
  void DrawCorners(const ModelFrame& cur, int glPrimitive, float w) const;

  // The blended vertices of the drawing under way, shared by every model so that the vertex data
  // stays once per file and no frame allocates. A vertex is blended once, however many corners
  // share it.
  static std::vector<Vec3> blendedNormals;
  static std::vector<Vec3> blendedPositions;
  static std::size_t blendedCount;
};

#endif
