/*
 * Builds the turret mesh from tubes, boxes and ellipsoids and paints the skin those parts map
 * onto. The Skin regions tie the two halves together: BuildTurret assigns a region to each part
 * and PaintTurretSkin paints each region, so moving a region changes both the mapping and the
 * paint. BuildTurretModel wraps the mesh as a one-frame model named after the skin file.
 */
#include "Models.h"

#include <cmath>

#include "ModelKit.h"
#include "Noise.h"
#include "Paint.h"

namespace
{
// All Skin regions must lie within this square.
const int skinSize = 128;
// The game lowers a tower by half this height, so the model stands on the ground from z 0.
const double turretHeight = 2.6;

namespace Skin
{
const Region baseSide{0, 0, 60, 28};
const Region plate{64, 0, 28, 28};
const Region column{0, 32, 60, 28};
const Region metal{64, 32, 28, 28};
const Region head{0, 64, 60, 40};
const Region dome{64, 64, 40, 28};
const Region barrel{96, 0, 28, 28};
const Region lamp{96, 32, 16, 16};
} // namespace Skin

// A tube with a round cross-section whose radius runs from r0 at z0 to r1 at z1.
TubeShape Ring(double z0, double z1, double r0, double r1, int sides)
{
  TubeShape shape;
  shape.z0 = z0;
  shape.z1 = z1;
  shape.rx0 = shape.ry0 = r0;
  shape.rx1 = shape.ry1 = r1;
  shape.sides = sides;
  return shape;
}

CMesh BuildTurret()
{
  CMesh mesh;
  const Affine ground;
  // The stack rises from the ground: foot plate to 0.12, base to 0.42, column to 1.58, then a
  // flared cap to 1.76. The two collars at 0.8 and 1.3 are wider than the column, at 0.25 against
  // about 0.19.
  AddTube(mesh, ground, Ring(0.0, 0.12, 0.6, 0.58, 8), Skin::plate, Skin::plate);
  AddTube(mesh, ground, Ring(0.12, 0.42, 0.52, 0.44, 8), Skin::baseSide, Skin::plate);
  AddTube(mesh, ground, Ring(0.42, 1.58, 0.2, 0.17, 8), Skin::column, Skin::metal);
  AddTube(mesh, ground, Ring(0.8, 0.9, 0.25, 0.25, 8), Skin::metal, Skin::metal);
  AddTube(mesh, ground, Ring(1.3, 1.4, 0.24, 0.24, 8), Skin::metal, Skin::metal);
  AddTube(mesh, ground, Ring(1.58, 1.76, 0.3, 0.36, 8), Skin::metal, Skin::plate);

  // Faces 4 and 5 take the plate region instead of the head region.
  BoxSkin head = SameOnEveryFace(Skin::head);
  head.faces[4] = Skin::plate;
  head.faces[5] = Skin::plate;
  AddBox(mesh, Translate(0.0, 0.0, 2.0), {0.32, 0.36, 0.24}, head);
  for (double side : {-1.0, 1.0})
    AddBox(mesh, Translate(0.36 * side, 0.02, 2.0), {0.05, 0.3, 0.19}, SameOnEveryFace(Skin::plate));
  // The centre sits 0.34 below turretHeight and the z radius is 0.34, so the dome's top is at
  // exactly 2.6.
  AddEllipsoid(mesh, Translate(0.0, -0.06, turretHeight - 0.34), {0.24, 0.24, 0.34}, 8, 8, Skin::dome);
  AddEllipsoid(mesh, Translate(0.0, 0.36, 2.12), {0.07, 0.04, 0.05}, 8, 4, Skin::lamp);

  for (double side : {-1.0, 1.0})
  {
    // RotateX(-pi/2) lays the tube's z axis along y, so each barrel starts at y 0.3 beside the
    // head and runs 0.8 forward.
    const Affine along = Translate(0.15 * side, 0.3, 1.96) * RotateX(-0.5 * pi);
    AddTube(mesh, along, Ring(0.0, 0.8, 0.055, 0.05, 8), Skin::barrel, Skin::metal);
    // This muzzle collar spans 0.68 to 0.84 along the barrel, so it overhangs the barrel's end at
    // 0.8 by 0.04.
    AddTube(mesh, along, Ring(0.68, 0.84, 0.075, 0.075, 8), Skin::metal, Skin::lamp);
  }
  TubeShape aerial = Ring(0.0, 0.3, 0.02, 0.016, 8);
  AddTube(mesh, Translate(0.22, -0.28, 2.2), aerial, Skin::barrel, Skin::barrel);
  return mesh;
}

Colour PaintHazard(double u, double v)
{
  // The stripes repeat every 0.125 in u and slant with v. At u 0 and v 0, fmod gives 0, so band is
  // 1 and the pixel is yellow.
  const double band = std::fmod(u * 16.0 + v * 1.2, 2.0) < 1.0 ? 1.0 : 0.0;
  Colour c = MixColour(Rgb(30, 30, 28), Rgb(226, 184, 30), band);
  c = Grain(c, PeriodicNoise(41, u * 30.0, v * 10.0, 30), 0.12);
  // The strip fades to grey towards its top and bottom edges in v.
  return MixColour(c, Rgb(70, 72, 74), SmoothStep(0.2, 0.1, v) + SmoothStep(0.8, 0.9, v));
}

Colour PaintPlate(double u, double v, const Colour& base)
{
  Colour c = Grain(base, PeriodicFractal(42, u * 8.0, v * 8.0, 8, 3), 0.14);
  // Dark lines at 0.05 and 0.95 on both axes frame the plate, and bright spots at 0.12 and 0.88
  // mark four corner rivets.
  const double edge =
      std::max(Line(u, 0.05, 0.03), std::max(Line(u, 0.95, 0.03), std::max(Line(v, 0.05, 0.03), Line(v, 0.95, 0.03))));
  c = MixColour(c, ScaleColour(base, 0.5), edge);
  for (double cu : {0.12, 0.88})
    for (double cv : {0.12, 0.88})
      c = MixColour(c, ScaleColour(base, 1.6), Spot(u, v, cu, cv, 0.04));
  return c;
}

Colour PaintColumn(double u, double v)
{
  Colour c = Grain(Rgb(96, 104, 100), PeriodicNoise(43, u * 32.0, v * 4.0, 32), 0.1);
  // There are 16 cosine ribs across u, and they scale the brightness between 0.8 and 1.1.
  const double ribs = 0.5 + 0.5 * std::cos(2.0 * pi * u * 16.0);
  return ScaleColour(c, 0.8 + 0.3 * ribs);
}

Colour PaintDome(double u, double v)
{
  Colour c = Grain(Rgb(76, 90, 70), PeriodicFractal(44, u * 8.0, v * 8.0, 8, 2), 0.1);
  // A red sensor slit across the front, which faces u = 0.25.
  const double slit = Line(v, 0.55, 0.06) * (WrapDistance(u, 0.25) < 0.12 ? 1.0 : 0.0);
  return MixColour(c, Rgb(240, 40, 30), slit);
}
} // namespace

MD2Content BuildTurretModel()
{
  return FinishModel("turret.tga", skinSize, {{"idle01", BuildTurret()}});
}

Image PaintTurretSkin()
{
  Image skin(skinSize, skinSize);
  // This base colour shows in the gaps between regions.
  FillImage(skin, Rgb(60, 64, 62));
  PaintRegion(skin, Skin::baseSide, PaintHazard);
  PaintRegion(skin, Skin::plate, [](double u, double v) { return PaintPlate(u, v, Rgb(70, 80, 66)); });
  PaintRegion(skin, Skin::column, PaintColumn);
  PaintRegion(skin, Skin::metal,
              [](double u, double v) { return Grain(Rgb(120, 124, 128), PeriodicNoise(45, u * 16, v * 16, 16), 0.1); });
  PaintRegion(skin, Skin::head, [](double u, double v) { return PaintPlate(u, v, Rgb(88, 102, 80)); });
  PaintRegion(skin, Skin::dome, PaintDome);
  PaintRegion(skin, Skin::barrel,
              [](double u, double v) { return Grain(Rgb(40, 42, 46), PeriodicNoise(46, u * 16, v * 4, 16), 0.15); });
  PaintRegion(skin, Skin::lamp,
              [](double u, double v)
              { return MixColour(Rgb(255, 60, 40), Rgb(255, 220, 200), Spot(u, v, 0.4, 0.4, 0.15)); });
  return skin;
}
