/*
 * Builds closed primitives into a CMesh by appending vertices, skin points and triangles.
 * AddVertex and AddSkinPoint return the new element's position in its vector, and callers keep
 * those indices to form triangles. Every primitive first rejects a placement that mirrors or
 * flattens. It works out points in local coordinates, moves them through place.Apply and maps its
 * surface parameters into pixel positions in the given Regions. Flat faces go through AddFlatQuad
 * and get vertices of their own, while tube sides and ellipsoid rings share vertices between
 * neighbouring triangles.
 */
#include "Mesh.h"

namespace
{
struct Corner
{
  Vec3d position;
  SkinPoint skin;
};

// Two triangles over four corners given counter-clockwise seen from outside; the corners get
// vertices of their own.
void AddFlatQuad(CMesh& mesh, const Corner (&corners)[4])
{
  int v[4];
  int s[4];
  for (int i = 0; i < 4; ++i)
  {
    v[i] = mesh.AddVertex(corners[i].position);
    s[i] = mesh.AddSkinPoint(corners[i].skin.s, corners[i].skin.t);
  }
  // Splitting along the 0–2 diagonal keeps the corner order in both triangles, so both keep the
  // quad's winding.
  mesh.AddTriangle(v[0], v[1], v[2], s[0], s[1], s[2]);
  mesh.AddTriangle(v[0], v[2], v[3], s[0], s[2], s[3]);
}

SkinPoint InRegion(const Region& region, double u, double v)
{
  // Turns fractions into pixels: with x 16 and width 32, u 0.5 gives s 32.
  return {region.x + u * region.width, region.y + v * region.height};
}

double Determinant(const Affine& place)
{
  // The scalar triple product of the columns is the matrix determinant: it is negative for a
  // mirror and zero for a flattening.
  return Dot(place.column[0], CrossD(place.column[1], place.column[2]));
}

void CheckPlacement(const Affine& place)
{
  // A mirroring placement would turn every face inside out.
  GEN_REQUIRE(Determinant(place) > 0.0, "a mesh placement that mirrors or flattens");
}

// One face of a box: normal n, with right r and up u such that r x u = n.
void AddBoxFace(CMesh& mesh, const Affine& place, Vec3d n, Vec3d r, Vec3d u, const Region& region)
{
  // The corners run bottom-left, bottom-right, top-right, top-left in (r, u). Skin v is 1 at the
  // bottom because picture row 0 is at the top, which keeps the face upright.
  const double su[4] = {0.0, 1.0, 1.0, 0.0};
  const double sv[4] = {1.0, 1.0, 0.0, 0.0};
  const double dr[4] = {-1.0, 1.0, 1.0, -1.0};
  const double du[4] = {-1.0, -1.0, 1.0, 1.0};
  Corner corners[4];
  for (int i = 0; i < 4; ++i)
  {
    // The face centre sits at n, and each corner is offset by ±r and ±u.
    corners[i].position = place.Apply(n + r * dr[i] + u * du[i]);
    corners[i].skin = InRegion(region, su[i], sv[i]);
  }
  AddFlatQuad(mesh, corners);
}

void AddTubeCap(CMesh& mesh, const Affine& place, double z, double rx, double ry, int sides, bool bTop,
                const Region& cap)
{
  // Each cap is a fan of triangles round one centre vertex, whose skin point is the middle of the
  // cap region.
  const int centre = mesh.AddVertex(place.Apply({0.0, 0.0, z}));
  const int centreSkin = mesh.AddSkinPoint(cap.x + 0.5 * cap.width, cap.y + 0.5 * cap.height);
  std::vector<int> ring(sides);
  std::vector<int> ringSkin(sides);
  for (int i = 0; i < sides; ++i)
  {
    const double a = 2.0 * pi * i / sides;
    ring[i] = mesh.AddVertex(place.Apply({rx * std::cos(a), ry * std::sin(a), z}));
    // t uses minus sin because skin rows grow downwards.
    ringSkin[i] = mesh.AddSkinPoint(cap.x + (0.5 + 0.5 * std::cos(a)) * cap.width,
                                    cap.y + (0.5 - 0.5 * std::sin(a)) * cap.height);
  }
  for (int i = 0; i < sides; ++i)
  {
    const int next = (i + 1) % sides;
    // The top fan runs i to next, counter-clockwise seen from +z. The bottom fan is reversed so
    // that it faces -z.
    if (bTop)
      mesh.AddTriangle(centre, ring[i], ring[next], centreSkin, ringSkin[i], ringSkin[next]);
    else
      mesh.AddTriangle(centre, ring[next], ring[i], centreSkin, ringSkin[next], ringSkin[i]);
  }
}
} // namespace

int CMesh::AddVertex(Vec3d position)
{
  positions.push_back(position);
  return static_cast<int>(positions.size()) - 1;
}

int CMesh::AddSkinPoint(double s, double t)
{
  skinPoints.push_back({s, t});
  return static_cast<int>(skinPoints.size()) - 1;
}

void CMesh::AddTriangle(int a, int b, int c, int sa, int sb, int sc)
{
  triangles.push_back({{a, b, c}, {sa, sb, sc}});
}

BoxSkin SameOnEveryFace(const Region& region)
{
  BoxSkin skin;
  for (Region& face : skin.faces)
    face = region;
  return skin;
}

void AddBox(CMesh& mesh, const Affine& place, Vec3d halfSize, const BoxSkin& skin)
{
  CheckPlacement(place);
  // In each call below, r × u points along n; for example y × z points along +x, and -x × y along
  // -z.
  const Vec3d x(halfSize.x, 0.0, 0.0);
  const Vec3d y(0.0, halfSize.y, 0.0);
  const Vec3d z(0.0, 0.0, halfSize.z);
  AddBoxFace(mesh, place, x, y, z, skin.faces[0]);
  AddBoxFace(mesh, place, x * -1.0, y * -1.0, z, skin.faces[1]);
  AddBoxFace(mesh, place, y, x * -1.0, z, skin.faces[2]);
  AddBoxFace(mesh, place, y * -1.0, x, z, skin.faces[3]);
  AddBoxFace(mesh, place, z, x, y, skin.faces[4]);
  AddBoxFace(mesh, place, z * -1.0, x * -1.0, y, skin.faces[5]);
}

void AddTube(CMesh& mesh, const Affine& place, const TubeShape& shape, const Region& side, const Region& cap)
{
  CheckPlacement(place);
  GEN_REQUIRE(shape.sides >= 3, "a tube needs three sides");
  const int n = shape.sides;
  // One zero radius is enough to make that end a point, and the ring's first vertex then lies on
  // the axis, since sin 0 is 0.
  const bool bPointBelow = shape.rx0 == 0.0 || shape.ry0 == 0.0;
  const bool bPointAbove = shape.rx1 == 0.0 || shape.ry1 == 0.0;
  GEN_REQUIRE(!(bPointBelow && bPointAbove), "a tube closed at both ends");
  std::vector<int> bottom(n);
  std::vector<int> top(n);
  for (int i = 0; i < n; ++i)
  {
    const double a = 2.0 * pi * i / n;
    // A pointed end is one vertex that every side shares.
    bottom[i] = bPointBelow && i > 0
                    ? bottom[0]
                    : mesh.AddVertex(place.Apply({shape.rx0 * std::cos(a), shape.ry0 * std::sin(a), shape.z0}));
    top[i] = bPointAbove && i > 0
                 ? top[0]
                 : mesh.AddVertex(place.Apply({shape.rx1 * std::cos(a), shape.ry1 * std::sin(a), shape.z1}));
  }
  // There are n + 1 skin points so the seam gets u 0 on one side and u 1 on the other. next wraps
  // to vertex 0, but the skin index uses i + 1.
  std::vector<int> bottomSkin(n + 1);
  std::vector<int> topSkin(n + 1);
  for (int i = 0; i <= n; ++i)
  {
    const double u = static_cast<double>(i) / n;
    bottomSkin[i] = mesh.AddSkinPoint(side.x + u * side.width, side.y + side.height);
    topSkin[i] = mesh.AddSkinPoint(side.x + u * side.width, side.y);
  }
  for (int i = 0; i < n; ++i)
  {
    const int next = (i + 1) % n;
    const int b0 = bottom[i];
    const int b1 = bottom[next];
    const int t0 = top[i];
    const int t1 = top[next];
    // Next to a pointed end, one triangle of each quad would have two equal vertices, so only the
    // other is added.
    if (!bPointBelow)
      mesh.AddTriangle(b0, b1, t1, bottomSkin[i], bottomSkin[i + 1], topSkin[i + 1]);
    if (!bPointAbove)
      mesh.AddTriangle(b0, t1, t0, bottomSkin[i], topSkin[i + 1], topSkin[i]);
  }
  if (!bPointBelow)
    AddTubeCap(mesh, place, shape.z0, shape.rx0, shape.ry0, n, false, cap);
  if (!bPointAbove)
    AddTubeCap(mesh, place, shape.z1, shape.rx1, shape.ry1, n, true, cap);
}

void AddEllipsoid(CMesh& mesh, const Affine& place, Vec3d radii, int slices, int stacks, const Region& region)
{
  CheckPlacement(place);
  GEN_REQUIRE(slices >= 3 && stacks >= 2, "an ellipsoid needs three slices and two stacks");
  // rings[j] for j = 1 .. stacks - 1; the poles are made per slice.
  std::vector<std::vector<int>> rings(stacks + 1);
  for (int j = 1; j < stacks; ++j)
  {
    // polar is 0 at +z: with 4 stacks the rings sit at 45°, 90° and 135°.
    const double polar = pi * j / stacks;
    for (int i = 0; i < slices; ++i)
    {
      const double a = 2.0 * pi * i / slices;
      rings[j].push_back(
          mesh.AddVertex(place.Apply({radii.x * std::sin(polar) * std::cos(a), radii.y * std::sin(polar) * std::sin(a),
                                      radii.z * std::cos(polar)})));
    }
  }
  // Each call appends a new skin point, so triangles never share skin points.
  auto skinAt = [&](int i, int j)
  {
    return mesh.AddSkinPoint(region.x + region.width * static_cast<double>(i) / slices,
                             region.y + region.height * static_cast<double>(j) / stacks);
  };
  for (int i = 0; i < slices; ++i)
  {
    const int next = (i + 1) % slices;
    // Each slice gets pole vertices of its own, all at the same position, so each can carry a skin
    // point at the middle of its slice.
    const int northPole = mesh.AddVertex(place.Apply({0.0, 0.0, radii.z}));
    const int southPole = mesh.AddVertex(place.Apply({0.0, 0.0, -radii.z}));
    const int poleSkinTop = mesh.AddSkinPoint(region.x + region.width * (i + 0.5) / slices, region.y);
    const int poleSkinBottom =
        mesh.AddSkinPoint(region.x + region.width * (i + 0.5) / slices, region.y + region.height);
    mesh.AddTriangle(northPole, rings[1][i], rings[1][next], poleSkinTop, skinAt(i, 1), skinAt(i + 1, 1));
    mesh.AddTriangle(southPole, rings[stacks - 1][next], rings[stacks - 1][i], poleSkinBottom,
                     skinAt(i + 1, stacks - 1), skinAt(i, stacks - 1));
    // Bands join ring j to ring j + 1; with 2 stacks there are none, only the pole triangles.
    for (int j = 1; j + 1 < stacks; ++j)
    {
      const int upper0 = rings[j][i];
      const int upper1 = rings[j][next];
      const int lower0 = rings[j + 1][i];
      const int lower1 = rings[j + 1][next];
      const int su0 = skinAt(i, j);
      const int su1 = skinAt(i + 1, j);
      const int sl0 = skinAt(i, j + 1);
      const int sl1 = skinAt(i + 1, j + 1);
      mesh.AddTriangle(lower0, lower1, upper1, sl0, sl1, su1);
      mesh.AddTriangle(lower0, upper1, upper0, sl0, su1, su0);
    }
  }
}

void AddSheet(CMesh& mesh, const Affine& place, const SheetShape& shape,
              const std::function<double(double, double)>& offset, const Region& region)
{
  CheckPlacement(place);
  const int nx = shape.columns;
  const int nz = shape.rows;
  const double half = 0.5 * shape.thickness;
  // y is the bend from offset plus or minus half the thickness, so the two faces lie thickness
  // apart.
  auto pointAt = [&](int i, int k, double side)
  {
    const double x = shape.length * i / nx;
    const double z = shape.height * k / nz;
    return place.Apply({x, offset(x, z) + side * half, z});
  };
  auto skinAt = [&](int i, int k)
  { return InRegion(region, static_cast<double>(i) / nx, 1.0 - static_cast<double>(k) / nz); };
  // The two faces: +y seen from +y runs counter-clockwise towards -x, so its quads are listed from
  // the far column back; the -y face the other way round.
  for (double side : {1.0, -1.0})
  {
    // The grid is stored row by row: the point (i, k) is at k * (nx + 1) + i.
    std::vector<int> vertex((nx + 1) * (nz + 1));
    std::vector<int> skin((nx + 1) * (nz + 1));
    for (int k = 0; k <= nz; ++k)
      for (int i = 0; i <= nx; ++i)
      {
        vertex[k * (nx + 1) + i] = mesh.AddVertex(pointAt(i, k, side));
        const SkinPoint s = skinAt(i, k);
        skin[k * (nx + 1) + i] = mesh.AddSkinPoint(s.s, s.t);
      }
    for (int k = 0; k < nz; ++k)
      for (int i = 0; i < nx; ++i)
      {
        // For the +y face the quad runs (i + 1, k), (i, k), (i, k + 1), (i + 1, k + 1); the -y
        // face below takes the reverse direction.
        int q[4] = {k * (nx + 1) + i + 1, k * (nx + 1) + i, (k + 1) * (nx + 1) + i, (k + 1) * (nx + 1) + i + 1};
        if (side < 0.0)
          q[0] = k * (nx + 1) + i, q[1] = k * (nx + 1) + i + 1, q[2] = (k + 1) * (nx + 1) + i + 1,
          q[3] = (k + 1) * (nx + 1) + i;
        mesh.AddTriangle(vertex[q[0]], vertex[q[1]], vertex[q[2]], skin[q[0]], skin[q[1]], skin[q[2]]);
        mesh.AddTriangle(vertex[q[0]], vertex[q[2]], vertex[q[3]], skin[q[0]], skin[q[2]], skin[q[3]]);
      }
  }
  // The edge region is one pixel wide and covers the whole height of the region's first column.
  const Region edge{region.x, region.y, 1, region.height};
  auto edgeCorner = [&](int i, int k, double side, double u, double v) {
    return Corner{pointAt(i, k, side), InRegion(edge, u, v)};
  };
  for (int i = 0; i < nx; ++i)
  {
    // Bottom edge, facing -z, and top edge, facing +z.
    const Corner bottom[4] = {edgeCorner(i, 0, 1.0, 0, 1), edgeCorner(i + 1, 0, 1.0, 1, 1),
                              edgeCorner(i + 1, 0, -1.0, 1, 0), edgeCorner(i, 0, -1.0, 0, 0)};
    AddFlatQuad(mesh, bottom);
    const Corner top[4] = {edgeCorner(i, nz, -1.0, 0, 1), edgeCorner(i + 1, nz, -1.0, 1, 1),
                           edgeCorner(i + 1, nz, 1.0, 1, 0), edgeCorner(i, nz, 1.0, 0, 0)};
    AddFlatQuad(mesh, top);
  }
  for (int k = 0; k < nz; ++k)
  {
    // The end at x 0, facing -x, and the end at length, facing +x.
    const Corner nearEnd[4] = {edgeCorner(0, k, 1.0, 0, 1), edgeCorner(0, k, -1.0, 1, 1),
                               edgeCorner(0, k + 1, -1.0, 1, 0), edgeCorner(0, k + 1, 1.0, 0, 0)};
    AddFlatQuad(mesh, nearEnd);
    const Corner farEnd[4] = {edgeCorner(nx, k, -1.0, 0, 1), edgeCorner(nx, k, 1.0, 1, 1),
                              edgeCorner(nx, k + 1, 1.0, 1, 0), edgeCorner(nx, k + 1, -1.0, 0, 0)};
    AddFlatQuad(mesh, farEnd);
  }
}
