/*
 * Builds the player soldier as a mesh for each pose and paints its skin. BuildFigure assembles
 * legs, body, head, rifle and arms from one FigurePose, then tips, grounds and scales the mesh.
 * Each animation function maps its listed values to poses through a lambda. BuildPlayerModel turns
 * these poses into key frames, and PaintPlayerSkin fills each named region with a function of (u,
 * v). Every pose adds the same parts in the same order with the same side counts, because MD2
 * frames share one triangle list and differ only in vertex positions.
 */
#include "Models.h"

#include <algorithm>
#include <cmath>

#include "ModelKit.h"
#include "Noise.h"
#include "Paint.h"

namespace
{
// Passed both to FinishModel and to the skin image, so the two sizes stay equal.
const int skinSize = 256;
const double figureScale = 1.25;

namespace Skin
{
// Rectangles of the 256-pixel skin that the mesh parts map onto; each is painted by its own
// function below.
const Region torso{0, 0, 124, 60};
const Region helmet{128, 0, 60, 60};
const Region face{192, 0, 60, 60};
const Region sleeve{0, 64, 60, 28};
const Region glove{64, 64, 28, 28};
const Region trousers{96, 64, 60, 56};
const Region boot{160, 64, 36, 36};
const Region pad{200, 64, 52, 36};
const Region gunMetal{0, 96, 92, 24};
const Region grip{0, 124, 28, 28};
const Region belt{32, 124, 60, 28};
const Region visor{96, 124, 28, 16};
const Region pack{128, 104, 60, 48};
const Region capDark{192, 104, 16, 16};
const Region capCloth{212, 104, 16, 16};
const Region neck{232, 104, 16, 16};
} // namespace Skin

// Legs: index 0 is the left (-x), 1 the right (+x).
struct FigurePose
{
  double hip[2] = {0.0, 0.0};  // swings the leg forward
  double knee[2] = {0.0, 0.0}; // bends the shin back
  double lean = 0.0;           // tips the upper body forward
  double twist = 0.0;          // turns the upper body to the left
  double headYaw = 0.0;
  double headPitch = 0.0; // tips the head back
  double gunPitch = 0.0;  // raises the muzzle
  double gunRoll = 0.0;
  Vec3d gunShift;
  double breath = 0.0; // swells the chest
  double fall = 0.0;   // tips the whole body backwards over the heels
  double lift = 0.0;   // height of the feet above the ground
};

void AddLeg(CMesh& mesh, const Affine& pelvis, const FigurePose& pose, int leg)
{
  const double side = leg == 0 ? -1.0 : 1.0;
  // The hips sit 0.12 either side of the pelvis centre and a little below it.
  const Vec3d hip = pelvis.Apply({0.12 * side, 0.0, -0.02});
  // The thigh hangs 0.45 down from the hip, turned about x by the hip swing.
  const Vec3d knee = (Translate(hip) * RotateX(pose.hip[leg])).Apply({0.0, 0.0, -0.45});
  // The shin angle is hip minus knee, so the knee bend is measured from the thigh: hip 0.42 with
  // knee 0.1 leaves the shin at 0.32.
  const Vec3d ankle = (Translate(knee) * RotateX(pose.hip[leg] - pose.knee[leg])).Apply({0.0, 0.0, -0.42});
  AddLimb(mesh, hip, knee, 0.11, 0.09, 8, Skin::trousers, Skin::capCloth);
  AddLimb(mesh, knee, ankle, 0.085, 0.07, 8, Skin::trousers, Skin::capCloth);
  // The knee pad sits slightly forward of the joint.
  AddEllipsoid(mesh, Translate(knee + Vec3d(0.0, 0.02, 0.0)), {0.09, 0.09, 0.09}, 8, 4, Skin::pad);
  BoxSkin boot = SameOnEveryFace(Skin::boot);
  AddBox(mesh, Translate(ankle + Vec3d(0.0, 0.05, -0.04)), {0.085, 0.15, 0.07}, boot);
}

void AddArm(CMesh& mesh, Vec3d shoulder, Vec3d hand, double side)
{
  const double upper = 0.3;
  const double lower = 0.3;
  // Both arm segments are 0.3 long, and BendJoint places the elbow between shoulder and hand; only
  // the x of the hint changes with side.
  const Vec3d elbow = BendJoint(shoulder, hand, upper, lower, {side, -0.4, -1.0});
  AddLimb(mesh, shoulder, elbow, 0.065, 0.055, 8, Skin::sleeve, Skin::capCloth);
  AddLimb(mesh, elbow, hand, 0.055, 0.045, 8, Skin::sleeve, Skin::capCloth);
  AddEllipsoid(mesh, Translate(elbow), {0.06, 0.06, 0.06}, 8, 4, Skin::sleeve);
  // The glove box sits 0.02 past the hand along the forearm, so it stays on the forearm's line
  // whatever the pose.
  const Affine palm = Bone(elbow, hand) * Translate(0.0, 0.0, Length(hand - elbow) + 0.02);
  AddBox(mesh, palm, {0.04, 0.045, 0.05}, SameOnEveryFace(Skin::glove));
}

void AddRifle(CMesh& mesh, const Affine& gun)
{
  const BoxSkin metal = SameOnEveryFace(Skin::gunMetal);
  const BoxSkin grip = SameOnEveryFace(Skin::grip);
  // All rifle parts are placed in the gun frame, where +y is forward, so the rifle moves as one
  // piece with the gun pitch, roll and shift.
  AddBox(mesh, gun * Translate(0.0, 0.12, 0.03), {0.035, 0.2, 0.05}, metal);
  AddBox(mesh, gun * Translate(0.0, -0.16, 0.0), {0.03, 0.1, 0.05}, grip);
  AddBox(mesh, gun * Translate(0.0, 0.17, -0.08), {0.022, 0.035, 0.07}, metal);
  AddBox(mesh, gun * Translate(0.0, 0.0, -0.06), {0.02, 0.03, 0.06}, grip);
  TubeShape barrel;
  barrel.z0 = 0.0;
  barrel.z1 = 0.46;
  barrel.rx0 = barrel.ry0 = barrel.rx1 = barrel.ry1 = 0.024;
  barrel.sides = 8;
  // The quarter turn about x lays the tube along the gun's forward axis, and the barrel starts
  // 0.32 ahead of the gun origin.
  AddTube(mesh, gun * Translate(0.0, 0.32, 0.05) * RotateX(-0.5 * pi), barrel, Skin::gunMetal, Skin::capDark);
  TubeShape scope = barrel;
  scope.z1 = 0.18;
  scope.rx0 = scope.ry0 = scope.rx1 = scope.ry1 = 0.026;
  AddTube(mesh, gun * Translate(0.0, 0.04, 0.11) * RotateX(-0.5 * pi), scope, Skin::grip, Skin::visor);
}

void AddHead(CMesh& mesh, const Affine& upper, const FigurePose& pose)
{
  TubeShape neck;
  neck.z0 = 0.48;
  neck.z1 = 0.6;
  neck.rx0 = neck.ry0 = neck.rx1 = neck.ry1 = 0.06;
  neck.sides = 8;
  AddTube(mesh, upper, neck, Skin::neck, Skin::neck);
  // The head frame starts at the top of the neck (z 0.6) and applies yaw before pitch, so a nod
  // follows the turned head.
  const Affine head = upper * Translate(0.0, 0.01, 0.6) * RotateZ(pose.headYaw) * RotateX(-pose.headPitch);
  AddEllipsoid(mesh, head * Translate(0.0, 0.0, 0.12), {0.11, 0.12, 0.13}, 8, 8, Skin::face);
  // The helmet ellipsoid is wider and set higher than the face, so the face shows only below its
  // rim.
  AddEllipsoid(mesh, head * Translate(0.0, -0.01, 0.18), {0.135, 0.15, 0.11}, 8, 8, Skin::helmet);
  AddBox(mesh, head * Translate(0.0, 0.12, 0.14), {0.085, 0.025, 0.03}, SameOnEveryFace(Skin::visor));
}

CMesh BuildFigure(const FigurePose& pose)
{
  CMesh mesh;
  // The pelvis starts 0.98 up, but the grounding step below decides the final height.
  const Affine pelvis = Translate(0.0, 0.0, 0.98);
  AddLeg(mesh, pelvis, pose, 0);
  AddLeg(mesh, pelvis, pose, 1);
  AddBox(mesh, pelvis, {0.19, 0.12, 0.09}, SameOnEveryFace(Skin::belt));

  // Twist and lean apply to everything above the pelvis: torso, pack, head, gun and arms.
  const Affine upper = pelvis * Translate(0.0, 0.0, 0.05) * RotateZ(pose.twist) * RotateX(-pose.lean);
  // Breath widens only the top of the torso tube: breath 0.04 makes the top 0.26 × 1.04 ≈ 0.27
  // wide in x.
  const double swell = 1.0 + pose.breath;
  TubeShape torso;
  torso.z0 = -0.03;
  torso.z1 = 0.5;
  torso.rx0 = 0.2;
  torso.ry0 = 0.13;
  torso.rx1 = 0.26 * swell;
  torso.ry1 = 0.16 * swell;
  torso.sides = 8;
  AddTube(mesh, upper, torso, Skin::torso, Skin::capDark);
  for (double side : {-1.0, 1.0})
    AddEllipsoid(mesh, upper * Translate(0.29 * side, 0.0, 0.46), {0.11, 0.12, 0.07}, 8, 4, Skin::pad);
  AddBox(mesh, upper * Translate(0.0, -0.21, 0.27), {0.15, 0.07, 0.16}, SameOnEveryFace(Skin::pack));
  AddHead(mesh, upper, pose);

  // The gun frame hangs off the upper body, so the lean and twist carry the rifle with them.
  const Affine gun =
      upper * Translate(0.1, 0.22, 0.15) * Translate(pose.gunShift) * RotateX(pose.gunPitch) * RotateY(pose.gunRoll);
  AddRifle(mesh, gun);
  // The hands are placed from the gun frame, one at its rear and one 0.36 forward, so the arms
  // follow every rifle move.
  AddArm(mesh, upper.Apply({0.27, 0.0, 0.42}), gun.Apply({0.0, 0.0, -0.03}), 1.0);
  AddArm(mesh, upper.Apply({-0.27, 0.0, 0.42}), gun.Apply({0.0, 0.36, 0.0}), -1.0);

  // Rotates about a line at y = -0.1, z = 0: the mesh is shifted +0.1 in y, turned, and shifted
  // back.
  TransformMesh(mesh, Translate(0.0, -0.1, 0.0) * RotateX(pose.fall) * Translate(0.0, 0.1, 0.0));
  // Grounding comes after the fall, so the lowest point lands exactly at lift even when the body
  // lies flat.
  TransformMesh(mesh, Translate(0.0, 0.0, pose.lift - LowestZ(mesh)));
  // Drawn a little larger than life, so the figure reads from the camera high above.
  TransformMesh(mesh, Scale(figureScale, figureScale, figureScale));
  return mesh;
}

FigurePose Stride(double phase, double swing, double bend)
{
  FigurePose pose;
  // The legs swing in opposite directions.
  pose.hip[0] = swing * std::sin(phase);
  pose.hip[1] = -swing * std::sin(phase);
  // Each knee bends only while its own cosine is positive, above a resting 0.1: at phase 0 the
  // left knee is 0.1 + bend and the right 0.1.
  pose.knee[0] = 0.1 + bend * std::max(0.0, std::cos(phase));
  pose.knee[1] = 0.1 + bend * std::max(0.0, -std::cos(phase));
  return pose;
}

Animation<FigurePose> Walk()
{
  return Sweep<FigurePose>("walk", CyclePhases(8),
                           [](double phase)
                           {
                             FigurePose pose = Stride(phase, 0.42, 0.6);
                             pose.lean = 0.08;
                             // The upper body twists with the stride, and its sign follows the
                             // left hip.
                             pose.twist = 0.08 * std::sin(phase);
                             return pose;
                           });
}

// Breathing and looking left and right.
Animation<FigurePose> Stand()
{
  return Sweep<FigurePose>("stand", CyclePhases(4),
                           [](double phase)
                           {
                             FigurePose pose;
                             pose.knee[0] = pose.knee[1] = 0.05;
                             // Zero at phase 0, rising to 0.04 at phase π.
                             pose.breath = 0.02 * (1.0 - std::cos(phase));
                             pose.headYaw = 0.25 * std::sin(phase);
                             return pose;
                           });
}

Animation<FigurePose> Run()
{
  return Sweep<FigurePose>("run", CyclePhases(6),
                           [](double phase)
                           {
                             FigurePose pose = Stride(phase, 0.7, 1.1);
                             pose.lean = 0.28;
                             pose.twist = 0.12 * std::sin(phase);
                             // The absolute cosine peaks twice per cycle, so the body lifts at
                             // each footfall.
                             pose.lift = 0.04 * std::abs(std::cos(phase));
                             return pose;
                           });
}

// The rifle's kick and the settling after it.
Animation<FigurePose> Attack()
{
  return Sweep<FigurePose>("attack", {0.0, 1.0, 0.45, 0.1},
                           [](double kick)
                           {
                             FigurePose pose;
                             // The kick pushes the gun back and slightly up, and at kick 1 the
                             // lean of 0.08 − 0.1 = −0.02 tips the body back.
                             pose.gunShift = {0.0, -0.08 * kick, 0.01 * kick};
                             pose.gunPitch = 0.15 * kick;
                             pose.lean = 0.08 - 0.1 * kick;
                             return pose;
                           });
}

Animation<FigurePose> Pain()
{
  return Sweep<FigurePose>("pain", {0.5, 1.0, 0.4},
                           [](double flinch)
                           {
                             FigurePose pose;
                             // A negative lean throws the upper body back, and the head and gun
                             // tip up with it.
                             pose.lean = -0.3 * flinch;
                             pose.headPitch = 0.4 * flinch;
                             pose.gunPitch = 0.35 * flinch;
                             pose.knee[0] = pose.knee[1] = 0.2 * flinch;
                             return pose;
                           });
}

// Crouch, take off, tuck up in the air, land.
Animation<FigurePose> Jump()
{
  return Sweep<FigurePose>("jump", {0.0, 1.0, 2.0, 3.0},
                           [](double step)
                           {
                             const double hip[4] = {0.5, 0.15, 0.65, 0.4};
                             const double knee[4] = {1.0, 0.25, 1.2, 0.8};
                             const double lift[4] = {0.0, 0.25, 0.45, 0.0};
                             // Truncation picks the table entry, so step must be a whole number
                             // from 0 to 3 to stay inside the four-entry tables.
                             const int k = static_cast<int>(step);
                             FigurePose pose;
                             pose.hip[0] = pose.hip[1] = hip[k];
                             pose.knee[0] = pose.knee[1] = knee[k];
                             // The lean follows the hip bend: at step 2 it is 0.5 × 0.65 = 0.325.
                             pose.lean = 0.5 * hip[k];
                             pose.lift = lift[k];
                             return pose;
                           });
}

// Going down on one knee, then keeping watch.
Animation<FigurePose> Crouch()
{
  return Sweep<FigurePose>("crouch", CyclePhases(4),
                           [](double phase)
                           {
                             // Phase 0 is half deep, as the figure goes down; every other phase is
                             // fully crouched.
                             const double depth = phase == 0.0 ? 0.5 : 1.0;
                             FigurePose pose;
                             pose.hip[0] = 0.75 * depth;
                             pose.hip[1] = 0.55 * depth;
                             pose.knee[0] = 1.5 * depth;
                             pose.knee[1] = 1.2 * depth;
                             pose.lean = 0.3 * depth;
                             pose.headYaw = 0.15 * std::sin(phase);
                             return pose;
                           });
}

// Falling backwards onto the ground.
Animation<FigurePose> Death()
{
  return Sweep<FigurePose>("death", Ramp(6),
                           [](double t)
                           {
                             FigurePose pose;
                             // The square makes the fall speed up; t = 0.5 gives 0.38, and t = 1
                             // gives 1.52, nearly flat.
                             pose.fall = 1.52 * t * t;
                             // The knees buckle most halfway through the fall and are straight
                             // again at either end.
                             pose.knee[0] = pose.knee[1] = 0.6 * std::sin(pi * t);
                             pose.headPitch = 0.5 * t;
                             pose.gunPitch = -0.6 * t;
                             pose.gunRoll = 0.9 * t;
                             return pose;
                           });
}

// The rifle lowered and turned over, and brought up again.
Animation<FigurePose> WeaponChange()
{
  return Sweep<FigurePose>("switch", {0.0, 0.5, 1.0, 0.55, 0.1},
                           [](double lower)
                           {
                             FigurePose pose;
                             // Pitch, roll and shift all scale with the same lower value, so the
                             // rifle dips, turns over and comes back along one path.
                             pose.gunPitch = -0.9 * lower;
                             pose.gunRoll = 1.0 * lower;
                             pose.gunShift = {-0.03 * lower, -0.06 * lower, -0.1 * lower};
                             pose.headPitch = -0.25 * lower;
                             return pose;
                           });
}

// In the order the game indexes them: 0 walks, 8 changes the weapon.
std::vector<Animation<FigurePose>> PlayerAnimations()
{
  // The game picks these by index, so adding or reordering entries changes what each index plays.
  return {Walk(), Stand(), Run(), Attack(), Pain(), Jump(), Crouch(), Death(), WeaponChange()};
}

Colour PaintTorso(double u, double v)
{
  const Colour plate = Rgb(58, 84, 128);
  // The torso region wraps round the body in u, so the noise period of 16 matches the u scale of
  // 16, and the seam at u = 0 meets u = 1 without a break.
  Colour c = Grain(plate, PeriodicFractal(11, u * 16.0, v * 8.0, 16, 3), 0.12);
  // Plate seams round the body, and down the sides.
  const double seams = std::max({Line(v, 0.36, 0.025), Line(v, 0.7, 0.025), Line(WrapDistance(u, 0.0), 0.0, 0.01),
                                 Line(WrapDistance(u, 0.5), 0.0, 0.01)});
  c = MixColour(c, Rgb(22, 30, 46), seams * 0.8);
  // Rivets just above each seam.
  for (double row : {0.32, 0.66})
    for (int i = 0; i < 16; ++i)
      c = MixColour(c, Rgb(170, 180, 190), Spot(u, v, (i + 0.5) / 16.0, row, 0.02, 2.0));
  // A yellow chevron on the chest, which faces u = 0.25.
  const double du = u - 0.25;
  // The line v = 0.45 − 2.2|du| forms a V, cut off beyond |du| 0.09; at du = 0.05 the line sits at
  // v 0.34.
  const double chevron = Line(v - 0.45 + 2.2 * std::abs(du), 0.0, 0.05) * (std::abs(du) < 0.09 ? 1.0 : 0.0);
  c = MixColour(c, Rgb(236, 196, 40), chevron);
  // Collar at the top and a darker back plate.
  c = MixColour(c, Rgb(30, 36, 48), SmoothStep(0.1, 0.03, v));
  // Full weight within 0.12 of u = 0.75, the back, and none beyond 0.2, so the back plate is 25%
  // darker.
  c = MixColour(c, ScaleColour(c, 0.75), 1.0 - SmoothStep(0.12, 0.2, WrapDistance(u, 0.75)));
  return c;
}

Colour PaintHelmet(double u, double v)
{
  Colour c = Grain(Rgb(110, 116, 120), PeriodicFractal(12, u * 12.0, v * 12.0, 12, 3), 0.1);
  // A red stripe over the crown from the brow to the neck.
  const double stripe = std::max(Line(WrapDistance(u, 0.25), 0.0, 0.035), Line(WrapDistance(u, 0.75), 0.0, 0.035));
  // The stripe runs front and back at u 0.25 and 0.75, and only where v is below 0.55.
  c = MixColour(c, Rgb(200, 40, 32), stripe * (v < 0.55 ? 1.0 : 0.0));
  // The rim.
  c = MixColour(c, Rgb(52, 56, 60), Line(v, 0.62, 0.05));
  return c;
}

Colour PaintFace(double u, double v)
{
  Colour c = Grain(Rgb(214, 164, 126), PeriodicFractal(13, u * 20.0, v * 20.0, 20, 2), 0.06);
  // The eyes sit either side of u 0.25, the face's front.
  for (double eye : {0.205, 0.295})
    c = MixColour(c, Rgb(30, 24, 20), Spot(u, v, eye, 0.44, 0.035, 2.0));
  // The mouth is a line at v 0.62, kept within 0.05 of the face centre.
  c = MixColour(c, Rgb(150, 80, 70), Line(v, 0.62, 0.02) * (std::abs(u - 0.25) < 0.05 ? 1.0 : 0.0));
  // Brows and stubble.
  for (double eye : {0.205, 0.295})
    c = MixColour(c, Rgb(70, 50, 36), Line(v, 0.38, 0.015) * (std::abs(u - eye) < 0.035 ? 1.0 : 0.0));
  c = MixColour(c, Rgb(150, 120, 100), SmoothStep(0.6, 0.8, v) * 0.5);
  return c;
}

Colour PaintCamouflage(double u, double v, std::uint32_t seed)
{
  const double n = PeriodicFractal(seed, u * 6.0, v * 6.0, 6, 3);
  const Colour dark = Rgb(38, 46, 60);
  const Colour mid = Rgb(62, 72, 88);
  const Colour light = Rgb(92, 100, 110);
  // Hard thresholds split the noise into three flat bands of camouflage, and fine noise then
  // grains them.
  Colour c = n < 0.42 ? dark : (n < 0.58 ? mid : light);
  return Grain(c, PeriodicNoise(seed + 7, u * 40.0, v * 40.0, 40), 0.08);
}

Colour PaintMetal(double u, double v, const Colour& base)
{
  Colour c = Grain(base, PeriodicFractal(14, u * 30.0, v * 6.0, 30, 2), 0.15);
  // A lighter band near v 0.15 and a darker one near v 0.9 shade the metal.
  c = MixColour(c, ScaleColour(base, 1.8), Line(v, 0.15, 0.06) * 0.5);
  return MixColour(c, ScaleColour(base, 0.5), Line(v, 0.9, 0.08) * 0.6);
}

Colour PaintPack(double u, double v)
{
  Colour c = Grain(Rgb(78, 86, 52), PeriodicFractal(15, u * 10.0, v * 10.0, 10, 3), 0.12);
  const double strap = std::max(Line(u, 0.25, 0.06), Line(u, 0.75, 0.06));
  c = MixColour(c, Rgb(40, 38, 30), strap);
  c = MixColour(c, Rgb(40, 38, 30), Line(v, 0.3, 0.03));
  return MixColour(c, Rgb(180, 170, 120), Spot(u, v, 0.5, 0.18, 0.05));
}

Colour PaintPad(double u, double v)
{
  Colour c = Grain(Rgb(70, 98, 146), PeriodicFractal(16, u * 8.0, v * 8.0, 8, 2), 0.1);
  return MixColour(c, Rgb(236, 196, 40), Line(v, 0.5, 0.06));
}
} // namespace

MD2Content BuildPlayerModel()
{
  std::vector<KeyFrame> frames = BuildKeyFrames<FigurePose>(PlayerAnimations(), BuildFigure);
  CentreOnFirstFrame(frames);
  return FinishModel("flak.tga", skinSize, std::move(frames));
}

Image PaintPlayerSkin()
{
  Image skin(skinSize, skinSize);
  // The fill goes first so texels outside every region still get a colour; the regions are then
  // painted over it.
  FillImage(skin, Rgb(40, 44, 52));
  PaintRegion(skin, Skin::torso, PaintTorso);
  PaintRegion(skin, Skin::helmet, PaintHelmet);
  PaintRegion(skin, Skin::face, PaintFace);
  PaintRegion(skin, Skin::sleeve, [](double u, double v) { return PaintCamouflage(u, v, 21); });
  PaintRegion(skin, Skin::trousers, [](double u, double v) { return PaintCamouflage(u, v, 22); });
  PaintRegion(skin, Skin::glove,
              [](double u, double v) { return Grain(Rgb(44, 36, 30), PeriodicNoise(23, u * 8, v * 8, 8), 0.2); });
  PaintRegion(skin, Skin::boot,
              [](double u, double v)
              {
                return MixColour(Grain(Rgb(34, 30, 28), PeriodicNoise(24, u * 6, v * 6, 6), 0.2), Rgb(70, 66, 60),
                                 SmoothStep(0.75, 0.9, v));
              });
  PaintRegion(skin, Skin::pad, PaintPad);
  PaintRegion(skin, Skin::gunMetal, [](double u, double v) { return PaintMetal(u, v, Rgb(52, 56, 62)); });
  PaintRegion(skin, Skin::grip, [](double u, double v) { return PaintMetal(u, v, Rgb(28, 28, 30)); });
  PaintRegion(skin, Skin::belt,
              [](double u, double v)
              {
                return MixColour(Grain(Rgb(60, 50, 38), PeriodicNoise(25, u * 12, v * 4, 12), 0.15), Rgb(190, 170, 90),
                                 Spot(u, v, 0.5, 0.5, 0.12, 0.5));
              });
  PaintRegion(skin, Skin::visor,
              [](double u, double v)
              { return MixColour(Rgb(30, 110, 150), Rgb(200, 240, 255), Line(u - v * 0.3, 0.3, 0.08)); });
  PaintRegion(skin, Skin::pack, PaintPack);
  PaintRegion(skin, Skin::capDark, [](double, double) { return Rgb(24, 26, 30); });
  PaintRegion(skin, Skin::capCloth, [](double, double) { return Rgb(48, 56, 70); });
  PaintRegion(skin, Skin::neck,
              [](double u, double v) { return Grain(Rgb(200, 150, 116), PeriodicNoise(26, u * 6, v * 6, 6), 0.05); });
  return skin;
}
