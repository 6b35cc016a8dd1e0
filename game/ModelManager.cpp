/*
 * Keeps one model per file name, made on its first request and then only copied out. A name equal
 * to "wall.hardcode" gets a cube built in code; any other name goes to the MD2 reader. Each cached
 * model gets its bounding box and hull once, before it is stored. Copies share the frame records
 * by pointer, and the destructor frees them.
 */
#include "ModelManager.h"

#include <cstring>

#include "Assert.h"

namespace
{
const char* const wallModelName = "wall.hardcode";
// Scales the unit corners: ±1 times 10 gives a cube edge of 20 model units.
const float wallHalfEdge = 10.0f;

// The cube's corners in model units; BoxFaceTable names them.
const float wallCorners[8][3] = {{-1, -1, -1}, {-1, -1, 1}, {-1, 1, 1}, {-1, 1, -1},
                                 {1, -1, -1},  {1, -1, 1},  {1, 1, 1},  {1, 1, -1}};

// One normal per BoxFaceTable face, in that order. For example, face 0 uses corners 0 to 3, which
// all have x = -1, so its normal is (-1, 0, 0).
const Vec3 wallFaceNormals[6] = {Vec3(-1, 0, 0), Vec3(0, 1, 0), Vec3(1, 0, 0),
                                 Vec3(0, -1, 0), Vec3(0, 0, 1), Vec3(0, 0, -1)};

const ModelTexCoord wallTexCoords[4] = {{0.0, 0.0}, {1.0, 0.0}, {1.0, 1.0}, {0.0, 1.0}};
} // namespace

CModelManager::CModelManager()
{
}

CModelManager::~CModelManager()
{
  for (auto& entry : cache)
  {
    for (ModelFrame* frame : entry.second.frames)
      delete frame;
  }
}

bool CModelManager::ProvideModel(CModel* target, const char* fileName)
{
  VORN_ASSERT(target != nullptr, "ProvideModel given no target model");
  VORN_ASSERT(fileName != nullptr, "ProvideModel given no file name");
  auto entry = cache.find(fileName);
  if (entry == cache.end())
  {
    CModel model;
    if (std::strcmp(fileName, wallModelName) == 0)
      BuildWallModel(&model);
    else
      reader.Read(&model, fileName);
    // Once per file: every copy has the same frame 0 and divisor, so the same box and hull.
    model.ComputeBoundingBox();
    // The cache now holds the frame pointers made above; the local model goes out of scope without
    // freeing them.
    entry = cache.emplace(fileName, model).first;
  }
  *target = entry->second;
  return true;
}

bool CModelManager::BuildWallModel(CModel* model)
{
  VORN_ASSERT(model != nullptr && model->frames.empty(), "BuildWallModel needs an empty model");
  model->bLoaded = true;
  model->frameCount = 1;

  ModelFrame* frame = new ModelFrame;
  frame->vertexCount = 24;
  frame->triangleCount = 12;
  frame->texCoordCount = 4;
  // Each face gets its own four vertices, so each can carry its face's flat normal: 6 × 4 = 24.
  for (int face = 0; face < 6; ++face)
  {
    for (int corner = 0; corner < 4; ++corner)
    {
      const float* c = wallCorners[BoxFaceTable[face][corner]];
      frame->vertices.push_back(Vec3(c[0], c[1], c[2]) * wallHalfEdge);
      frame->normals.push_back(wallFaceNormals[face]);
    }
  }
  frame->texCoords.assign(wallTexCoords, wallTexCoords + 4);
  for (int face = 0; face < 6; ++face)
  {
    // Splits each face into the triangles q, q+1, q+2 and q+2, q+3, q. Their texture indices map
    // the four corners onto the unit square.
    const int q = 4 * face;
    frame->triangles.push_back(ModelTriangle{{q, q + 1, q + 2}, {0, 1, 2}});
    frame->triangles.push_back(ModelTriangle{{q + 2, q + 3, q}, {2, 3, 0}});
  }
  model->frames.push_back(frame);
  return true;
}
