#ifndef VORN_TESTS_GAME_TESTMODELS_H
#define VORN_TESTS_GAME_TESTMODELS_H

#include <cmath>
#include <memory>
#include <utility>
#include <vector>

#include "Model.h"

// Owns the frames of the test's models: frame records outlive every CModel that points at them.
class FrameStore
{
public:
  ModelFrame* Add(ModelFrame frame)
  {
    frames.push_back(std::make_unique<ModelFrame>(std::move(frame)));
    return frames.back().get();
  }

private:
  std::vector<std::unique_ptr<ModelFrame>> frames;
};

inline ModelFrame MakeFrame(std::vector<Vec3> vertices, std::vector<Vec3> normals)
{
  ModelFrame frame;
  frame.vertexCount = static_cast<std::int32_t>(vertices.size());
  frame.vertices = std::move(vertices);
  frame.normals = std::move(normals);
  return frame;
}

// Gives a frame the triangle list and texture coordinates that every frame of its model draws with.
inline void SetTriangles(ModelFrame& frame, std::vector<ModelTriangle> triangles, std::vector<ModelTexCoord> texCoords)
{
  frame.triangleCount = static_cast<std::int32_t>(triangles.size());
  frame.texCoordCount = static_cast<std::int32_t>(texCoords.size());
  frame.triangles = std::move(triangles);
  frame.texCoords = std::move(texCoords);
}

inline ModelAnimation MakeAnimation(int firstFrame, int endFrame)
{
  ModelAnimation animation = {};
  animation.firstFrame = firstFrame;
  animation.endFrame = endFrame;
  return animation;
}

// Appends the frames, sets the counts and computes the box, as the model manager does.
inline CModel MakeModel(FrameStore& store, std::vector<ModelFrame> frames, std::vector<ModelAnimation> animations)
{
  CModel model;
  model.bLoaded = true;
  // Every frame draws with frame 0's triangles, so every frame has their count.
  const std::int32_t triangleCount = frames.empty() ? 0 : frames[0].triangleCount;
  for (ModelFrame& frame : frames)
  {
    frame.triangleCount = triangleCount;
    model.frames.push_back(store.Add(std::move(frame)));
  }
  model.frameCount = static_cast<std::int32_t>(model.frames.size());
  model.animations = std::move(animations);
  model.ComputeBoundingBox();
  return model;
}

// A cube of edge 2 x halfEdge model units centred on the origin: 8 corners, 12 triangles, one frame,
// no animation record.
inline CModel MakeCubeModel(FrameStore& store, float halfEdge)
{
  std::vector<Vec3> corners;
  std::vector<Vec3> normals;
  // The corners in the order of the hull's corner table: x, y, z each at the minimum or maximum.
  const int signs[8][3] = {{-1, 1, 1},  {-1, 1, -1},  {1, 1, -1},  {1, 1, 1},
                           {-1, -1, 1}, {-1, -1, -1}, {1, -1, -1}, {1, -1, 1}};
  for (const auto& sign : signs)
  {
    corners.push_back(Vec3(sign[0] * halfEdge, sign[1] * halfEdge, sign[2] * halfEdge));
    const float n = 1.0f / std::sqrt(3.0f);
    normals.push_back(Vec3(sign[0] * n, sign[1] * n, sign[2] * n));
  }
  std::vector<ModelTriangle> triangles;
  for (const auto& face : BoxFaceTable)
  {
    triangles.push_back({{face[0], face[1], face[2]}, {0, 1, 2}});
    triangles.push_back({{face[2], face[3], face[0]}, {2, 3, 0}});
  }
  ModelFrame frame = MakeFrame(corners, normals);
  SetTriangles(frame, triangles, {{0.0, 0.0}, {1.0, 0.0}, {1.0, 1.0}, {0.0, 1.0}});
  std::vector<ModelFrame> frames;
  frames.push_back(std::move(frame));
  return MakeModel(store, std::move(frames), {});
}

// A box of the given half sizes in world units, centred on the origin, each face with its own
// outward normal and wound counter-clockwise seen from outside.
inline CModel MakeBoxModel(FrameStore& store, float halfX, float halfY, float halfZ)
{
  struct Face
  {
    Vec3 normal;
    Vec3 u;
    Vec3 v;
  };
  const Face faces[] = {{Vec3(0, 0, 1), Vec3(1, 0, 0), Vec3(0, 1, 0)}, {Vec3(0, 0, -1), Vec3(0, 1, 0), Vec3(1, 0, 0)},
                        {Vec3(1, 0, 0), Vec3(0, 1, 0), Vec3(0, 0, 1)}, {Vec3(-1, 0, 0), Vec3(0, 0, 1), Vec3(0, 1, 0)},
                        {Vec3(0, 1, 0), Vec3(0, 0, 1), Vec3(1, 0, 0)}, {Vec3(0, -1, 0), Vec3(1, 0, 0), Vec3(0, 0, 1)}};
  const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  // Model units are twenty to the world unit.
  const Vec3 scale(20.0f * halfX, 20.0f * halfY, 20.0f * halfZ);
  std::vector<Vec3> vertices;
  std::vector<Vec3> normals;
  std::vector<ModelTriangle> triangles;
  for (const Face& face : faces)
  {
    const int first = static_cast<int>(vertices.size());
    for (const auto& c : corners)
    {
      const Vec3 p = face.normal + face.u * c[0] + face.v * c[1];
      vertices.push_back(Vec3(p.x * scale.x, p.y * scale.y, p.z * scale.z));
      normals.push_back(face.normal);
    }
    triangles.push_back({{first, first + 1, first + 2}, {0, 1, 2}});
    triangles.push_back({{first + 2, first + 3, first}, {2, 3, 0}});
  }
  ModelFrame frame = MakeFrame(vertices, normals);
  SetTriangles(frame, triangles, {{0.0, 0.0}, {1.0, 0.0}, {1.0, 1.0}, {0.0, 1.0}});
  std::vector<ModelFrame> frames;
  frames.push_back(std::move(frame));
  return MakeModel(store, std::move(frames), {});
}

// A square in the x-y plane at z = 0, from (left, bottom) to (right, top), model units; two triangles.
inline ModelFrame MakeSquareFrame(float left, float bottom, float right, float top, Vec3 normal)
{
  return MakeFrame({Vec3(left, bottom, 0.0f), Vec3(right, bottom, 0.0f), Vec3(right, top, 0.0f), Vec3(left, top, 0.0f)},
                   {normal, normal, normal, normal});
}

inline std::vector<ModelTriangle> SquareTriangles()
{
  return {{{0, 1, 2}, {0, 1, 2}}, {{2, 3, 0}, {2, 3, 0}}};
}

// Frame 0 is a square at x 0 to 20 facing +z; frame 1 the same square 10 units further along x,
// facing +x. One animation runs through both frames.
inline CModel MakeSlidingSquare(FrameStore& store)
{
  std::vector<ModelFrame> frames;
  frames.push_back(MakeSquareFrame(0.0f, 0.0f, 20.0f, 20.0f, Vec3(0.0f, 0.0f, 1.0f)));
  frames.push_back(MakeSquareFrame(10.0f, 0.0f, 30.0f, 20.0f, Vec3(1.0f, 0.0f, 0.0f)));
  SetTriangles(frames[0], SquareTriangles(), {{0.0, 0.0}, {1.0, 0.0}, {1.0, 1.0}, {0.0, 1.0}});
  return MakeModel(store, std::move(frames), {MakeAnimation(0, 2)});
}

#endif
