#include "Models.h"

#include <algorithm>
#include <cmath>

#include "ModelKit.h"

namespace
{
const int skinSize = 64;
const double poleTop = 2.8;
const double clothLength = 1.1;
const double clothHeight = 0.75;
const int waveFrames = 4;

namespace Skin
{
const Region pole{0, 0, 16, 64};
const Region cloth{20, 0, 44, 40};
const Region knob{20, 44, 16, 16};
} // namespace Skin

// The flag upright, standing on z = 0, its cloth blowing towards +x.
CMesh BuildUpright(double phase)
{
  CMesh mesh;
  TubeShape pole;
  pole.z0 = -0.05;
  pole.z1 = poleTop;
  pole.rx0 = pole.ry0 = pole.rx1 = pole.ry1 = 0.04;
  pole.sides = 8;
  AddTube(mesh, Affine(), pole, Skin::pole, Skin::knob);
  AddEllipsoid(mesh, Translate(0.0, 0.0, poleTop + 0.02), {0.07, 0.07, 0.07}, 8, 4, Skin::knob);
  SheetShape cloth;
  cloth.length = clothLength;
  cloth.height = clothHeight;
  cloth.thickness = 0.03;
  cloth.columns = 10;
  cloth.rows = 2;
  auto wave = [phase](double x, double z)
  {
    const double reach = x / clothLength;
    return 0.18 * reach * std::sin(2.0 * pi * (1.3 * reach) - phase) + 0.04 * reach * std::sin(pi * z / clothHeight);
  };
  AddSheet(mesh, Translate(0.02, 0.0, poleTop - 0.05 - clothHeight), cloth, wave, Skin::cloth);
  return mesh;
}

double BoxHeight(const CMesh& mesh)
{
  // The game's box always holds the model's origin.
  return std::max(0.0, HighestZ(mesh)) - std::min(0.0, LowestZ(mesh));
}
} // namespace

MD2Content BuildFlagModel()
{
  // The game draws the flag half its box height plus 0.5 above the ground and then turns it -90
  // degrees about (90, 90, 1); so the upright flag is lowered by that much and turned back. The
  // box height itself depends on where the flag then lies, which a few rounds settle.
  const Affine unturn = Rotate({90.0, 90.0, 1.0}, Radians(90.0));
  double height = 0.0;
  auto build = [&unturn, &height](const double& phase)
  {
    CMesh mesh = BuildUpright(phase);
    TransformMesh(mesh, unturn * Translate(0.0, 0.0, -(0.5 * height + 0.5)));
    return mesh;
  };
  for (int round = 0; round < 8; ++round)
    height = BoxHeight(build(0.0));
  Animation<double> wave{"wave", {}};
  for (int k = 0; k < waveFrames; ++k)
    wave.poses.push_back(2.0 * pi * k / waveFrames);
  return FinishModel("", skinSize, BuildKeyFrames<double>({wave}, build));
}
