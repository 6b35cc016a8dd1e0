#ifndef VORN_TOOLS_MESH_H
#define VORN_TOOLS_MESH_H

#include <functional>
#include <vector>

#include "GenMath.h"
#include "Image.h"

// Skin coordinates in pixels, row 0 at the top of the picture.
struct SkinPoint
{
  double s = 0.0;
  double t = 0.0;
};

struct MeshTriangle
{
  int vertex[3];
  int skin[3];
};

// A triangle mesh in world units on the game's axes (z up, a figure faces +y), wound
// counter-clockwise seen from outside. Every primitive below is closed. The faces of a box and the
// caps of a tube have vertices of their own; round surfaces share theirs, and SplitSharpCorners
// (ModelKit) parts those that turn too far apart once a model is put together.
class CMesh
{
public:
  int AddVertex(Vec3d position);
  int AddSkinPoint(double s, double t);
  void AddTriangle(int a, int b, int c, int sa, int sb, int sc);

  std::vector<Vec3d> positions;
  std::vector<SkinPoint> skinPoints;
  std::vector<MeshTriangle> triangles;
};

// The six faces of a box: +x, -x, +y, -y, +z, -z. Each face shows its whole region, upright on the
// side faces.
struct BoxSkin
{
  Region faces[6];
};

BoxSkin SameOnEveryFace(const Region& region);

// A box of the given half extents centred on the origin of place.
void AddBox(CMesh& mesh, const Affine& place, Vec3d halfSize, const BoxSkin& skin);

// A tube along z from z0 to z1 with elliptic ends of radii (rx0, ry0) and (rx1, ry1): sides sharing
// their vertices round the tube, flat end caps. An end of radius 0 closes in a point instead of a
// cap, its sides meeting in one vertex. The side region wraps round once, starting at +x and
// running towards +y.
struct TubeShape
{
  double z0 = 0.0;
  double z1 = 1.0;
  double rx0 = 0.5;
  double ry0 = 0.5;
  double rx1 = 0.5;
  double ry1 = 0.5;
  int sides = 8;
};
void AddTube(CMesh& mesh, const Affine& place, const TubeShape& shape, const Region& side, const Region& cap);

// An ellipsoid centred on the origin of place; the region is wrapped like a globe, its top row at +z.
void AddEllipsoid(CMesh& mesh, const Affine& place, Vec3d radii, int slices, int stacks, const Region& region);

// A thin sheet lying in the x-z plane from x 0 to length and z 0 to height, thickness along y, bent
// along y by offset(x, z). Its two faces show the region, the narrow edges the region's first column.
struct SheetShape
{
  double length = 1.0;
  double height = 1.0;
  double thickness = 0.05;
  int columns = 8;
  int rows = 2;
};
void AddSheet(CMesh& mesh, const Affine& place, const SheetShape& shape,
              const std::function<double(double, double)>& offset, const Region& region);

#endif
