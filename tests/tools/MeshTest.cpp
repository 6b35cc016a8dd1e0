/*
 * Builds each mesh primitive into a CMesh, encodes it as a one-frame MD2 and reads it back with
 * the game's reader so CheckFrame can count open edges, degenerate triangles, pieces and
 * inside-out pieces. The primitives table pairs a name with a builder lambda and an expected
 * volume, which only the box test uses. The other tests drive the helpers that work on whole frame
 * lists. SplitSharpCorners must split the same vertices in every frame, CentreOnFirstFrame must
 * move every frame by the offset that centres frame zero, and BendJoint must place an elbow that
 * keeps both bone lengths.
 */
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "MD2Writer.h"
#include "Mesh.h"
#include "ModelKit.h"
#include "tools/MeshChecks.h"

namespace
{
// Skin area every primitive maps into: s runs from 8 to 40 and t from 8 to 24, inside the 64 by 32
// skin that ReadBack declares.
const Region region{8, 8, 32, 16};

// A placement that turns, stretches and moves, as a limb's does.
Affine Placement()
{
  // The linear part has determinant 1.2 × 0.8 × 1.0 = 0.96, since the rotations keep volume and
  // the translation adds none, so every enclosed volume comes out scaled by 0.96.
  return Translate(0.3, -0.2, 0.5) * RotateZ(0.7) * RotateX(-0.4) * Scale(1.2, 0.8, 1.0);
}

struct PrimitiveCase
{
  const char* name;
  std::function<void(CMesh&)> add;
  // The enclosed volume in world units (the placement scales by 0.96), or 0 when not worked out.
  double volume;
};

TubeShape Cylinder()
{
  TubeShape shape;
  shape.z0 = -0.3;
  shape.z1 = 0.4;
  shape.rx0 = 0.2;
  shape.ry0 = 0.1;
  shape.rx1 = 0.3;
  shape.ry1 = 0.15;
  return shape;
}

TubeShape Cone()
{
  TubeShape shape = Cylinder();
  // Collapsing the top radii to zero closes the tube to an apex, which must still give no
  // degenerate triangles.
  shape.rx1 = shape.ry1 = 0.0;
  return shape;
}

const PrimitiveCase primitives[] = {
    {"box",
     [](CMesh& m) {
       AddBox(m, Placement(), {0.2, 0.3, 0.4}, SameOnEveryFace(region));
     },
     0.96 * 0.192},
    {"tube", [](CMesh& m) { AddTube(m, Placement(), Cylinder(), region, region); }, 0.0},
    {"cone", [](CMesh& m) { AddTube(m, Placement(), Cone(), region, region); }, 0.0},
    {"ellipsoid",
     [](CMesh& m) {
       AddEllipsoid(m, Placement(), {0.3, 0.2, 0.4}, 8, 6, region);
     },
     0.0},
    {"sheet",
     [](CMesh& m)
     {
       SheetShape shape;
       // Default sheet shape, raised by a height field that depends only on x.
       AddSheet(
           m, Placement(), shape, [](double x, double) { return 0.1 * std::sin(6.0 * x); }, region);
     },
     0.0},
};

// The returned reader is allocated with new; the caller owns it and wraps it in a unique_ptr.
ReadModel* ReadBack(const CMesh& mesh)
{
  MD2Content content;
  content.skinWidth = 64;
  content.skinHeight = 32;
  content.frames.push_back({"shape01", mesh});
  const std::vector<std::uint8_t> bytes = EncodeMD2(content);
  return new ReadModel(std::vector<unsigned char>(bytes.begin(), bytes.end()));
}

TEST(MeshTest, EveryPrimitiveIsOneClosedPieceWoundOutwards)
{
  for (const PrimitiveCase& c : primitives)
  {
    SCOPED_TRACE(c.name);
    CMesh mesh;
    c.add(mesh);
    const std::unique_ptr<ReadModel> read(ReadBack(mesh));
    ASSERT_TRUE(read->bRead);
    const MeshReport report = CheckFrame(*read->model.frames[0], read->Triangles());
    EXPECT_EQ(report.unmatchedEdges, 0);
    EXPECT_EQ(report.degenerateTriangles, 0);
    EXPECT_EQ(report.components, 1);
    EXPECT_EQ(report.insideOutComponents, 0);
    for (const SkinPoint& p : mesh.skinPoints)
    {
      EXPECT_GE(p.s, region.x);
      EXPECT_LE(p.s, region.x + region.width);
      EXPECT_GE(p.t, region.y);
      EXPECT_LE(p.t, region.y + region.height);
    }
  }
}

TEST(MeshTest, BoxEnclosesItsVolume)
{
  CMesh mesh;
  primitives[0].add(mesh);
  double volume = 0.0;
  for (const MeshTriangle& t : mesh.triangles)
    volume += Dot(mesh.positions[t.vertex[0]], CrossD(mesh.positions[t.vertex[1]], mesh.positions[t.vertex[2]])) / 6.0;
  EXPECT_NEAR(volume, primitives[0].volume, 1e-9);
}

TEST(MeshTest, SplitSharpCornersKeepsOnlyGentleFacesTogether)
{
  // A cube whose eight corners are shared by the three faces that meet there.
  CMesh cube;
  // Bit 0 of i picks x, bit 1 picks y and bit 2 picks z, so vertex 3 is (1, 1, -1).
  for (int i = 0; i < 8; ++i)
    cube.AddVertex({(i & 1) ? 1.0 : -1.0, (i & 2) ? 1.0 : -1.0, (i & 4) ? 1.0 : -1.0});
  cube.AddSkinPoint(0.0, 0.0);
  const int faces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
  for (const auto& f : faces)
  {
    cube.AddTriangle(f[0], f[1], f[2], 0, 0, 0);
    cube.AddTriangle(f[0], f[2], f[3], 0, 0, 0);
  }
  std::vector<KeyFrame> frames = {{"cube01", cube}, {"cube02", cube}};
  TransformMesh(frames[1].mesh, Translate(5.0, 0.0, 0.0));
  // At each corner three faces meet at 90 degrees, above the 60-degree limit, so each of the 8
  // corners becomes 3 vertices, 24 in all. They must come out in the same order in both frames,
  // which the x offset of 5 then checks pair by pair.
  SplitSharpCorners(frames, 60.0);
  EXPECT_EQ(frames[0].mesh.positions.size(), 24u);
  EXPECT_EQ(frames[1].mesh.positions.size(), 24u);
  for (std::size_t i = 0; i < 24; ++i)
    EXPECT_NEAR(frames[1].mesh.positions[i].x - frames[0].mesh.positions[i].x, 5.0, 1e-12) << i;
  MD2Content content;
  content.skinWidth = content.skinHeight = 1;
  content.frames = frames;
  const std::vector<std::uint8_t> bytes = EncodeMD2(content);
  ReadModel read(std::vector<unsigned char>(bytes.begin(), bytes.end()));
  ASSERT_TRUE(read.bRead);
  const MeshReport report = CheckFrame(*read.model.frames[0], read.Triangles());
  // After splitting, the only faces still sharing a vertex are the two coplanar triangles of one
  // square, so the widest angle is about 0.
  EXPECT_LT(report.widestSharedAngle, 1.0);
  EXPECT_EQ(report.unmatchedEdges, 0);
}

TEST(MeshTest, BendJointKeepsBothBonesTheirLength)
{
  const Vec3d shoulder(0.0, 0.0, 1.0);
  const Vec3d hand(0.3, 0.3, 0.8);
  // The shoulder-to-hand distance is √0.22 ≈ 0.47, shorter than the 0.6 of both bones together, so
  // the joint must bend. The pole picks the side, and the midpoint's x is 0.15.
  const Vec3d elbow = BendJoint(shoulder, hand, 0.3, 0.3, {1.0, 0.0, -1.0});
  EXPECT_NEAR(Length(elbow - shoulder), 0.3, 1e-9);
  EXPECT_NEAR(Length(hand - elbow), 0.3, 1e-9);
  EXPECT_GT(elbow.x, 0.15) << "bent away from the pole";
  const Vec3d straight = BendJoint(shoulder, Vec3d(2.0, 0.0, 1.0), 0.3, 0.3, {0.0, 0.0, -1.0});
  EXPECT_NEAR(straight.x, 0.3, 1e-9);
  EXPECT_NEAR(straight.z, 1.0, 1e-9);
}

TEST(MeshTest, CentreOnFirstFrameMakesFrameZeroSymmetricInZ)
{
  CMesh mesh;
  // With half-extents 0.5, 0.5 and 1.0, lifted by 1, frame zero spans z from 0 to 2.
  AddBox(mesh, Translate(0.0, 0.0, 1.0), {0.5, 0.5, 1.0}, SameOnEveryFace(region));
  std::vector<KeyFrame> frames = {{"a01", mesh}, {"a02", mesh}};
  TransformMesh(frames[1].mesh, Translate(0.0, 0.0, 0.5));
  // Frame zero moves down by 1 to span -1 to 1. Frame one, raised by 0.5 to span 0.5 to 2.5, gets
  // the same shift and ends at -0.5, not at its own centre.
  CentreOnFirstFrame(frames);
  EXPECT_NEAR(LowestZ(frames[0].mesh), -1.0, 1e-12);
  EXPECT_NEAR(HighestZ(frames[0].mesh), 1.0, 1e-12);
  EXPECT_NEAR(LowestZ(frames[1].mesh), -0.5, 1e-12);
}
} // namespace
