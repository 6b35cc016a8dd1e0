/*
 * Helpers for putting posed figures together. Bone and BendJoint work out placements and joint
 * positions, AddLimb lays a tube along a bone, and CyclePhases and Ramp make the step lists that
 * Sweep turns into poses. SplitSharpCorners rewrites frame 0's triangles and appends matching
 * vertex copies to every frame. It therefore needs all frames built first, each with the same
 * vertex order. FinishModel runs it before filling the MD2Content.
 */
#include "ModelKit.h"

#include <algorithm>
#include <utility>

Affine Bone(Vec3d a, Vec3d b, Vec3d side)
{
  const Vec3d z = Unit(b - a);
  // Removes side's component along z, leaving the part at right angles to the bone.
  Vec3d x = side - z * Dot(side, z);
  if (Length(x) < 1e-6)
    x = std::abs(z.z) < 0.9 ? CrossD({0.0, 0.0, 1.0}, z) : CrossD({0.0, 1.0, 0.0}, z);
  x = Unit(x);
  Affine place;
  place.column[0] = x;
  // y = z × x gives a right-handed frame with determinant +1, so AddTube's placement check passes.
  place.column[1] = CrossD(z, x);
  place.column[2] = z;
  place.offset = a;
  return place;
}

Vec3d BendJoint(Vec3d root, Vec3d reach, double upperLength, double lowerLength, Vec3d pole)
{
  const Vec3d toReach = reach - root;
  const double distance = Length(toReach);
  const Vec3d along = Unit(toReach);
  // A target at or beyond full reach straightens the limb along the line towards it.
  if (distance >= upperLength + lowerLength - 1e-9 || distance < 1e-9)
    return root + along * upperLength;
  // a is how far along root-to-reach the joint's foot lies, by the law of cosines. With lengths 3
  // and 4 and a distance of 5, a = (25 + 9 - 16) / 10 = 1.8 and h = 2.4.
  const double a = (distance * distance + upperLength * upperLength - lowerLength * lowerLength) / (2.0 * distance);
  const double h = std::sqrt(std::max(0.0, upperLength * upperLength - a * a));
  // The pole is projected at right angles to the reach line, so the joint moves only sideways from
  // it.
  const Vec3d bend = Unit(pole - along * Dot(pole, along));
  return root + along * a + bend * h;
}

void AddLimb(CMesh& mesh, Vec3d a, Vec3d b, double r0, double r1, int sides, const Region& side, const Region& cap)
{
  TubeShape shape;
  shape.z0 = 0.0;
  shape.z1 = Length(b - a);
  shape.rx0 = shape.ry0 = r0;
  shape.rx1 = shape.ry1 = r1;
  shape.sides = sides;
  AddTube(mesh, Bone(a, b), shape, side, cap);
}

std::vector<double> CyclePhases(int count)
{
  std::vector<double> phases;
  for (int k = 0; k < count; ++k)
    phases.push_back(2.0 * pi * k / count);
  return phases;
}

std::vector<double> Ramp(int count)
{
  std::vector<double> steps;
  // Dividing by count - 1 reaches 1 at the last step: a count of 3 gives 0, 0.5 and 1.
  for (int k = 0; k < count; ++k)
    steps.push_back(static_cast<double>(k) / (count - 1));
  return steps;
}

void TransformMesh(CMesh& mesh, const Affine& place)
{
  for (Vec3d& p : mesh.positions)
    p = place.Apply(p);
}

double LowestZ(const CMesh& mesh)
{
  double low = 1e30;
  for (const Vec3d& p : mesh.positions)
    low = std::min(low, p.z);
  return low;
}

double HighestZ(const CMesh& mesh)
{
  double high = -1e30;
  for (const Vec3d& p : mesh.positions)
    high = std::max(high, p.z);
  return high;
}

void SplitSharpCorners(std::vector<KeyFrame>& frames, double maxDegrees)
{
  GEN_REQUIRE(!frames.empty(), "no frames to split");
  CMesh& base = frames[0].mesh;
  // Compares cosines: at 60° the limit is 0.5, and a dot product below it means the faces turn
  // further apart.
  const double closest = std::cos(Radians(maxDegrees));
  std::vector<Vec3d> normals;
  for (const MeshTriangle& t : base.triangles)
  {
    const Vec3d a = base.positions[t.vertex[0]];
    normals.push_back(Unit(CrossD(base.positions[t.vertex[1]] - a, base.positions[t.vertex[2]] - a)));
  }
  struct Use
  {
    int triangle;
    int corner;
  };
  // Lists, for every vertex, each triangle corner that uses it.
  std::vector<std::vector<Use>> uses(base.positions.size());
  for (int t = 0; t < static_cast<int>(base.triangles.size()); ++t)
    for (int corner = 0; corner < 3; ++corner)
      uses[base.triangles[t].vertex[corner]].push_back({t, corner});
  std::vector<int> copiedFrom;
  for (std::size_t v = 0; v < uses.size(); ++v)
  {
    std::vector<std::vector<Use>> groups;
    for (const Use& use : uses[v])
    {
      auto fits = [&](const std::vector<Use>& group)
      {
        for (const Use& member : group)
          if (Dot(normals[member.triangle], normals[use.triangle]) < closest)
            return false;
        return true;
      };
      // Each use joins the first group whose members all lie within the limit. The grouping
      // follows the triangle order.
      auto group = std::find_if(groups.begin(), groups.end(), fits);
      if (group == groups.end())
        groups.push_back({use});
      else
        group->push_back(use);
    }
    // Group 0 keeps the original vertex and each further group gets a fresh index.
    for (std::size_t g = 1; g < groups.size(); ++g)
    {
      // Copies are numbered after the originals in the order they are made.
      const int copy = static_cast<int>(base.positions.size() + copiedFrom.size());
      copiedFrom.push_back(static_cast<int>(v));
      for (const Use& use : groups[g])
        base.triangles[use.triangle].vertex[use.corner] = copy;
    }
  }
  for (KeyFrame& frame : frames)
  {
    const std::size_t originals = frame.mesh.positions.size();
    // Every frame appends its copies in the same order, taken from its own positions, so the
    // indices written into frame 0's triangles fit every frame.
    for (int source : copiedFrom)
      frame.mesh.positions.push_back(frame.mesh.positions[source]);
    GEN_REQUIRE(frame.mesh.positions.size() == originals + copiedFrom.size(), "frames of different sizes");
  }
}

MD2Content FinishModel(const std::string& skinName, int skinSize, std::vector<KeyFrame> frames)
{
  SplitSharpCorners(frames, sharpCorner);
  MD2Content content;
  content.skinName = skinName;
  content.skinWidth = skinSize;
  content.skinHeight = skinSize;
  content.frames = std::move(frames);
  return content;
}

void CentreOnFirstFrame(std::vector<KeyFrame>& frames)
{
  GEN_REQUIRE(!frames.empty(), "no frames to centre");
  const CMesh& first = frames[0].mesh;
  // The midpoint comes from frame 0 alone, and the same shift moves every frame so their relative
  // heights are kept.
  const double middle = 0.5 * (LowestZ(first) + HighestZ(first));
  for (KeyFrame& frame : frames)
    TransformMesh(frame.mesh, Translate(0.0, 0.0, -middle));
}
