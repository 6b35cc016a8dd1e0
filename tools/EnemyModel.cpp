/*
 * Builds the animated enemy creature's mesh and paints the texture it is drawn with. The Sweep
 * animations produce a CreaturePose for each frame. BuildCreature turns each pose into a mesh of
 * cones, limbs, ellipsoids and boxes, and every part samples one Skin Region. BuildEnemyModel
 * turns the animation list into key frames and finishes the model against hobgoblin.tga.
 * PaintEnemySkin fills each of those same Skin regions with its own colour function, so the
 * rectangles tie the mesh and the painting together.
 */
#include "Models.h"

#include <algorithm>
#include <cmath>

#include "ModelKit.h"
#include "Noise.h"
#include "Paint.h"

namespace
{
// Sets both the side of the painted image and the size passed to FinishModel, keeping the two
// equal.
const int skinSize = 256;
const double creatureScale = 1.25;
// Claws, spikes and tusks are small enough to be four-sided.
const int clawSides = 4;

namespace Skin
{
const Region hide{0, 0, 124, 60};
const Region head{128, 0, 60, 60};
const Region snout{192, 0, 60, 44};
const Region limb{0, 64, 92, 40};
const Region hand{96, 64, 40, 40};
const Region foot{140, 64, 40, 40};
const Region bone{184, 64, 60, 24};
const Region eye{184, 92, 24, 16};
const Region ear{212, 92, 40, 28};
const Region leather{0, 108, 92, 40};
const Region capHide{96, 108, 16, 16};
const Region mouth{116, 108, 20, 16};
} // namespace Skin

// Legs and arms: index 0 is the left (-x), 1 the right (+x).
struct CreaturePose
{
  double hip[2] = {0.0, 0.0};  // swings the leg forward
  double knee[2] = {0.0, 0.0}; // bends the shin back further
  double arm[2] = {0.0, 0.0};  // swings the arm forward
  double elbow[2] = {0.0, 0.0};
  double lean = 0.0; // hunches further forward
  double twist = 0.0;
  double roll = 0.0; // rocks the body sideways
  double headYaw = 0.0;
  double headPitch = 0.0; // raises the head
  double jaw = 0.0;       // opens the mouth
  double tailSway = 0.0;
  double tailLift = 0.0;
  double breath = 0.0;
  double fall = 0.0; // tips the whole body forward over the toes
};

// A tube from base to tip that tapers from an elliptical base, radius by radius * flatten, to a
// point, with Skin::capHide passed as the cap region.
void AddCone(CMesh& mesh, Vec3d base, Vec3d tip, double radius, double flatten, const Region& region, int sides = 8)
{
  TubeShape shape;
  shape.z0 = 0.0;
  shape.z1 = Length(tip - base);
  shape.rx0 = radius;
  shape.ry0 = radius * flatten;
  shape.rx1 = shape.ry1 = 0.0;
  shape.sides = sides;
  AddTube(mesh, Bone(base, tip), shape, region, Skin::capHide);
}

// With no pose, the thigh hangs at 0.35 about x and the shin at 0.35 - 0.85 = -0.5, so the knee
// bends by default; a positive knee value bends it further.
void AddLeg(CMesh& mesh, const Affine& pelvis, const CreaturePose& pose, int leg)
{
  const double side = leg == 0 ? -1.0 : 1.0;
  const double hipAngle = 0.35 + pose.hip[leg];
  const Vec3d hip = pelvis.Apply({0.18 * side, 0.0, -0.02});
  // Only the hip's position comes from pelvis, and the rotations are in model axes, so pelvis
  // twist and roll move the hip without tilting the leg.
  const Vec3d knee = (Translate(hip) * RotateY(-0.08 * side) * RotateX(hipAngle)).Apply({0.0, 0.0, -0.36});
  const double shinAngle = hipAngle - 0.85 - pose.knee[leg];
  const Vec3d ankle = (Translate(knee) * RotateX(shinAngle)).Apply({0.0, 0.0, -0.34});
  AddLimb(mesh, hip, knee, 0.13, 0.1, 8, Skin::limb, Skin::capHide);
  AddLimb(mesh, knee, ankle, 0.085, 0.065, 8, Skin::limb, Skin::capHide);
  AddEllipsoid(mesh, Translate(knee), {0.095, 0.095, 0.095}, 8, 4, Skin::limb);
  // Heel and toes are offset from the ankle in fixed model axes, so the foot stays level whatever
  // the leg angles.
  const Vec3d heel = ankle + Vec3d(0.0, 0.06, -0.03);
  AddEllipsoid(mesh, Translate(heel), {0.1, 0.17, 0.06}, 8, 4, Skin::foot);
  for (int toe = -1; toe <= 1; ++toe)
  {
    const Vec3d base = heel + Vec3d(0.055 * toe, 0.13, 0.0);
    AddCone(mesh, base, base + Vec3d(0.03 * toe, 0.11, -0.03), 0.03, 1.0, Skin::bone, clawSides);
  }
}

void AddArm(CMesh& mesh, Vec3d shoulder, const CreaturePose& pose, int arm)
{
  const double side = arm == 0 ? -1.0 : 1.0;
  // swing combines the outward splay with the forward swing, and reach adds the elbow bend on top,
  // so the forearm's direction depends on both; ApplyLinear drops translation, so the offsets are
  // added to shoulder and elbow.
  const Affine swing = RotateY(-0.2 * side) * RotateX(0.2 + pose.arm[arm]);
  const Vec3d elbow = shoulder + swing.ApplyLinear({0.0, 0.0, -0.36});
  const Affine reach = swing * RotateX(0.4 + pose.elbow[arm]);
  const Vec3d wrist = elbow + reach.ApplyLinear({0.0, 0.0, -0.34});
  AddLimb(mesh, shoulder, elbow, 0.1, 0.075, 8, Skin::limb, Skin::capHide);
  AddLimb(mesh, elbow, wrist, 0.08, 0.065, 8, Skin::limb, Skin::capHide);
  AddEllipsoid(mesh, Translate(elbow), {0.08, 0.08, 0.08}, 8, 4, Skin::limb);
  const Vec3d down = Unit(wrist - elbow);
  const Vec3d palm = wrist + down * 0.06;
  // The hand is oriented along the forearm by Bone and placed its length plus 0.06 from the elbow,
  // the same point as palm.
  AddEllipsoid(mesh, Bone(elbow, wrist) * Translate(0.0, 0.0, Length(wrist - elbow) + 0.06), {0.09, 0.07, 0.09}, 8, 4,
               Skin::hand);
  for (int claw = -1; claw <= 1; ++claw)
  {
    // Claws start a further 0.06 down the forearm from palm and spread 0.05 apart across x.
    const Vec3d base = palm + down * 0.06 + Vec3d(0.05 * claw, 0.03, 0.0);
    AddCone(mesh, base, base + down * 0.14 + Vec3d(0.02 * claw, 0.05, 0.0), 0.028, 1.0, Skin::bone, clawSides);
  }
}

void AddHead(CMesh& mesh, const Affine& neck, const CreaturePose& pose)
{
  const Affine head = neck * RotateZ(pose.headYaw) * RotateX(pose.headPitch);
  AddEllipsoid(mesh, head * Translate(0.0, 0.06, 0.08), {0.2, 0.2, 0.17}, 8, 8, Skin::head);
  AddEllipsoid(mesh, head * Translate(0.0, 0.24, 0.06), {0.12, 0.12, 0.08}, 8, 4, Skin::snout);
  // Jaw rotation is negated, so a larger pose.jaw opens the mouth, hinging about a point inside
  // the head.
  const Affine jaw = head * Translate(0.0, 0.1, -0.02) * RotateX(-pose.jaw);
  AddBox(mesh, jaw * Translate(0.0, 0.12, -0.04), {0.11, 0.12, 0.045}, SameOnEveryFace(Skin::snout));
  AddBox(mesh, jaw * Translate(0.0, 0.13, 0.01), {0.08, 0.09, 0.012}, SameOnEveryFace(Skin::mouth));
  for (double side : {-1.0, 1.0})
  {
    // Tusks are placed through the jaw transform and move with it, while eyes, ears and horns use
    // head and stay put as it opens.
    const Vec3d tusk = jaw.Apply({0.075 * side, 0.2, -0.01});
    AddCone(mesh, tusk, jaw.Apply({0.09 * side, 0.22, 0.1}), 0.025, 1.0, Skin::bone, clawSides);
    AddBox(mesh, head * Translate(0.075 * side, 0.22, 0.15), {0.035, 0.02, 0.025}, SameOnEveryFace(Skin::eye));
    const Vec3d ear = head.Apply({0.17 * side, 0.02, 0.12});
    AddCone(mesh, ear, head.Apply({0.46 * side, -0.1, 0.22}), 0.07, 0.4, Skin::ear);
    const Vec3d horn = head.Apply({0.09 * side, 0.02, 0.2});
    AddCone(mesh, horn, head.Apply({0.17 * side, -0.14, 0.5}), 0.055, 1.0, Skin::bone);
  }
}

void AddTail(CMesh& mesh, const Affine& pelvis, const CreaturePose& pose)
{
  Vec3d joint = pelvis.Apply({0.0, -0.2, 0.0});
  // Four segments, each 0.17 long and pitched 0.35 further than the last; segment k turns by (k +
  // 1) / 4 of tailSway. The radius shrinks by 0.75 each step, 0.075, 0.056, 0.042, 0.032, and
  // closes to 0 at the tip.
  double pitch = -0.6 + pose.tailLift;
  double radius = 0.075;
  for (int segment = 0; segment < 4; ++segment)
  {
    const double yaw = pose.tailSway * (segment + 1) / 4.0;
    const Vec3d direction = (RotateZ(yaw) * RotateX(pitch)).ApplyLinear({0.0, -1.0, 0.0});
    const Vec3d next = joint + direction * 0.17;
    const double nextRadius = segment == 3 ? 0.0 : radius * 0.75;
    // Each piece starts a little inside the one before, which hides the bend.
    AddLimb(mesh, joint - direction * 0.04, next, radius, nextRadius, 8, Skin::limb, Skin::capHide);
    joint = next;
    radius = nextRadius;
    pitch += 0.35;
  }
}

CMesh BuildCreature(const CreaturePose& pose)
{
  CMesh mesh;
  // The pelvis starts 0.72 above the origin, but the finished mesh is lowered onto the ground
  // anyway.
  const Affine pelvis = Translate(0.0, 0.0, 0.72) * RotateZ(0.5 * pose.twist) * RotateY(pose.roll);
  AddLeg(mesh, pelvis, pose, 0);
  AddLeg(mesh, pelvis, pose, 1);
  AddBox(mesh, pelvis, {0.24, 0.17, 0.09}, SameOnEveryFace(Skin::leather));
  AddBox(mesh, pelvis * Translate(0.0, 0.17, -0.14) * RotateX(0.15), {0.15, 0.025, 0.13},
         SameOnEveryFace(Skin::leather));
  AddTail(mesh, pelvis, pose);

  // Twist is applied at half strength here and again at the pelvis, so the body turns by the full
  // value. The body tilts by -(0.55 + lean), which the neck below undoes, so the head stays level
  // whatever the lean.
  const Affine body = pelvis * Translate(0.0, 0.0, 0.05) * RotateZ(0.5 * pose.twist) * RotateX(-(0.55 + pose.lean));
  // breath swells only the x and y radii of the torso, leaving its height.
  const double swell = 1.0 + pose.breath;
  AddEllipsoid(mesh, body * Translate(0.0, 0.0, 0.27), {0.3 * swell, 0.24 * swell, 0.33}, 8, 8, Skin::hide);
  AddEllipsoid(mesh, body * Translate(0.0, -0.03, 0.5), {0.37 * swell, 0.26 * swell, 0.2}, 8, 8, Skin::hide);
  for (int spike = 0; spike < 4; ++spike)
  {
    const Vec3d base = body.Apply({0.0, -0.22 - 0.02 * spike, 0.2 + 0.13 * spike});
    AddCone(mesh, base, body.Apply({0.0, -0.36 - 0.02 * spike, 0.28 + 0.13 * spike}), 0.04, 0.6, Skin::bone, clawSides);
  }
  for (int arm = 0; arm < 2; ++arm)
    AddArm(mesh, body.Apply({arm == 0 ? -0.36 : 0.36, 0.03, 0.52}), pose, arm);
  const Affine neck = body * Translate(0.0, 0.12, 0.62) * RotateX(0.55 + pose.lean);
  AddHead(mesh, neck, pose);

  // fall rotates about an x axis through y = 0.25, z = 0, so the body pivots on a line at ground
  // level ahead of the origin.
  TransformMesh(mesh, Translate(0.0, 0.25, 0.0) * RotateX(-pose.fall) * Translate(0.0, -0.25, 0.0));
  // Lowering by LowestZ puts the lowest vertex at z = 0 in every pose, feet or fallen face; the
  // scale that follows is about the origin, so it keeps that point on the ground.
  TransformMesh(mesh, Translate(0.0, 0.0, -LowestZ(mesh)));
  // Drawn a little larger than life, so the creature reads from the camera high above.
  TransformMesh(mesh, Scale(creatureScale, creatureScale, creatureScale));
  return mesh;
}

// Breathing, looking round, the tail swaying.
Animation<CreaturePose> Stand()
{
  return Sweep<CreaturePose>("stand", CyclePhases(4),
                             [](double phase)
                             {
                               CreaturePose pose;
                               // 1 - cos(phase) runs from 0 to 2 and back, so breath swells by up
                               // to 6% and the jaw opens to 0.2, while yaw and sway swing within
                               // ±0.2 and ±0.3.
                               pose.breath = 0.03 * (1.0 - std::cos(phase));
                               pose.headYaw = 0.2 * std::sin(phase);
                               pose.tailSway = 0.3 * std::sin(phase);
                               pose.jaw = 0.1 * (1.0 - std::cos(phase));
                               return pose;
                             });
}

// A lumbering waddle: arms swinging against the legs, the tail lagging behind.
Animation<CreaturePose> Walk()
{
  return Sweep<CreaturePose>("walk", CyclePhases(6),
                             [](double phase)
                             {
                               CreaturePose pose;
                               pose.hip[0] = 0.45 * std::sin(phase);
                               pose.hip[1] = -0.45 * std::sin(phase);
                               // Each knee bends only while its cosine term is positive, so at
                               // most one knee bends at a time, by up to 0.5.
                               pose.knee[0] = 0.5 * std::max(0.0, std::cos(phase));
                               pose.knee[1] = 0.5 * std::max(0.0, -std::cos(phase));
                               pose.arm[0] = -0.5 * std::sin(phase);
                               pose.arm[1] = 0.5 * std::sin(phase);
                               pose.elbow[0] = pose.elbow[1] = 0.2;
                               pose.twist = 0.12 * std::sin(phase);
                               pose.roll = 0.07 * std::sin(phase);
                               // phase - 1.0 makes the tail lag the stride by one radian.
                               pose.tailSway = 0.45 * std::sin(phase - 1.0);
                               // cos(2 * phase) bobs the head twice per stride.
                               pose.headPitch = 0.08 * std::cos(2.0 * phase);
                               return pose;
                             });
}

// The right claw raised high, then brought down with a bite.
Animation<CreaturePose> Attack()
{
  return Sweep<CreaturePose>("attack", {0.0, 1.0, 2.0, 3.0},
                             [](double step)
                             {
                               const double raise[4] = {0.0, -1.9, 0.9, 0.2};
                               const double bite[4] = {0.1, 0.4, 0.6, 0.15};
                               // Steps 0 to 3 index the tables: step 1 (raise -1.9) lifts the
                               // right arm with the elbow bent 0.8 and the head up, and step 2
                               // (0.9) brings it down with a 0.25 lean.
                               const int k = static_cast<int>(step);
                               CreaturePose pose;
                               pose.arm[1] = raise[k];
                               pose.elbow[1] = raise[k] < 0.0 ? 0.8 : 0.1;
                               pose.arm[0] = raise[k] < 0.0 ? 0.4 : -0.2;
                               pose.jaw = bite[k];
                               pose.lean = raise[k] > 0.5 ? 0.25 : -0.1;
                               pose.headPitch = raise[k] < 0.0 ? 0.3 : 0.0;
                               return pose;
                             });
}

Animation<CreaturePose> Pain()
{
  // Three flinch amounts, eased in, peaked and eased out; each field set below is proportional to
  // flinch.
  return Sweep<CreaturePose>("pain", {0.5, 1.0, 0.3},
                             [](double flinch)
                             {
                               CreaturePose pose;
                               pose.lean = -0.35 * flinch;
                               pose.headPitch = 0.5 * flinch;
                               pose.jaw = 0.5 * flinch;
                               pose.arm[0] = pose.arm[1] = -0.6 * flinch;
                               pose.tailLift = 0.5 * flinch;
                               return pose;
                             });
}

// Collapsing forwards onto its face.
Animation<CreaturePose> Death()
{
  return Sweep<CreaturePose>("death", Ramp(5),
                             [](double t)
                             {
                               CreaturePose pose;
                               // t * t starts the fall slowly and speeds it up, reaching 0.95 at t
                               // = 1, while the other fields grow linearly.
                               pose.fall = 0.95 * t * t;
                               pose.knee[0] = pose.knee[1] = 0.5 * t;
                               pose.arm[0] = pose.arm[1] = 0.9 * t;
                               pose.jaw = 0.4 * t;
                               pose.headPitch = -0.3 * t;
                               pose.tailLift = -0.3 * t;
                               return pose;
                             });
}

// In the order the game indexes them: 1 is what an enemy plays.
std::vector<Animation<CreaturePose>> EnemyAnimations()
{
  return {Stand(), Walk(), Attack(), Pain(), Death()};
}

// Orange hide with dark stripes, paler towards the belly at u = 0.25.
Colour PaintHide(double u, double v, double belly)
{
  // Stripes follow sin along u, 14 per wrap, bent by fractal noise; SmoothStep between 0.55 and
  // 0.85 keeps only the crests and darkens them by up to 85%.
  const double n = PeriodicFractal(31, u * 8.0, v * 4.0, 8, 3);
  Colour c = Grain(Rgb(186, 86, 42), PeriodicNoise(32, u * 40.0, v * 20.0, 40), 0.1);
  const double stripes = std::sin(2.0 * pi * (u * 14.0 + 1.6 * n));
  c = MixColour(c, Rgb(76, 30, 18), SmoothStep(0.55, 0.85, stripes) * 0.85);
  // WrapDistance lets u wrap, so the belly patch is full within 0.05 of u = 0.25 and gone by 0.2,
  // then scaled by belly.
  const double front = 1.0 - SmoothStep(0.05, 0.2, WrapDistance(u, 0.25));
  return MixColour(c, Rgb(224, 170, 110), front * belly);
}

Colour PaintHead(double u, double v)
{
  Colour c = PaintHide(u, v, 0.0);
  // Heavy brows over the eyes, which look out at u = 0.25.
  const double brow = Line(v, 0.36, 0.03) * (WrapDistance(u, 0.25) < 0.09 ? 1.0 : 0.0);
  c = MixColour(c, Rgb(60, 22, 14), brow);
  return MixColour(c, Rgb(90, 36, 20), Spot(u, v, 0.25, 0.55, 0.03, 2.0));
}

Colour PaintBone(double u, double v)
{
  Colour c = Grain(Rgb(226, 214, 180), PeriodicNoise(33, u * 12.0, v * 6.0, 12), 0.08);
  // The edges are given high to low, so the dark mix falls off as v rises from 0 to 0.35.
  c = MixColour(c, Rgb(60, 50, 40), SmoothStep(0.35, 0.0, v));
  // fmod(v * 5, 1) repeats five times along v, giving five ring lines at 0.8 brightness.
  return MixColour(c, ScaleColour(c, 0.8), Line(std::fmod(v * 5.0, 1.0), 0.5, 0.08));
}

Colour PaintLeather(double u, double v)
{
  Colour c = Grain(Rgb(82, 54, 34), PeriodicFractal(34, u * 10.0, v * 10.0, 10, 3), 0.2);
  // Stitches are a line at v = 0.12, dashed by keeping the first half of each of 24 steps along u.
  const double stitches = Line(v, 0.12, 0.02) * (std::fmod(u * 24.0, 1.0) < 0.5 ? 1.0 : 0.0);
  c = MixColour(c, Rgb(200, 180, 140), stitches);
  return MixColour(c, Rgb(150, 150, 160), Spot(u, v, 0.5, 0.5, 0.06, 0.5));
}

Colour PaintEar(double u, double v)
{
  Colour c = PaintHide(u, v, 0.0);
  // The inner ear turns pink within 0.1 of u = 0.25, fading out by 0.2, and grows in from v = 0.1
  // to 0.4.
  const double inner = 1.0 - SmoothStep(0.1, 0.2, WrapDistance(u, 0.25));
  return MixColour(c, Rgb(200, 110, 100), inner * SmoothStep(0.1, 0.4, v));
}
} // namespace

MD2Content BuildEnemyModel()
{
  // Every pose of every animation goes through BuildCreature, and all the resulting frames are
  // centred together before FinishModel.
  std::vector<KeyFrame> frames = BuildKeyFrames<CreaturePose>(EnemyAnimations(), BuildCreature);
  CentreOnFirstFrame(frames);
  return FinishModel("hobgoblin.tga", skinSize, std::move(frames));
}

Image PaintEnemySkin()
{
  Image skin(skinSize, skinSize);
  // The base fill shows wherever no region is painted.
  FillImage(skin, Rgb(90, 40, 24));
  PaintRegion(skin, Skin::hide, [](double u, double v) { return PaintHide(u, v, 0.7); });
  PaintRegion(skin, Skin::head, PaintHead);
  // Scaling u and v by 0.3 samples a small patch of hide, so the snout gets enlarged stripes.
  PaintRegion(skin, Skin::snout, [](double u, double v) { return PaintHide(u * 0.3, v * 0.3, 0.0); });
  // v * 2 repeats the hide pattern twice along each limb's region.
  PaintRegion(skin, Skin::limb, [](double u, double v) { return PaintHide(u, v * 2.0, 0.3); });
  PaintRegion(skin, Skin::hand, [](double u, double v) { return ScaleColour(PaintHide(u, v, 0.0), 0.8); });
  PaintRegion(skin, Skin::foot, [](double u, double v) { return ScaleColour(PaintHide(u, v, 0.0), 0.7); });
  PaintRegion(skin, Skin::bone, PaintBone);
  PaintRegion(skin, Skin::eye,
              [](double u, double v)
              { return MixColour(Rgb(255, 236, 60), Rgb(20, 10, 0), Line(u, 0.5, 0.06) * SmoothStep(0.2, 0.4, v)); });
  PaintRegion(skin, Skin::ear, PaintEar);
  PaintRegion(skin, Skin::leather, PaintLeather);
  PaintRegion(skin, Skin::capHide, [](double, double) { return Rgb(120, 50, 28); });
  PaintRegion(skin, Skin::mouth,
              [](double u, double v) {
                // Teeth: pale wherever fmod(u * 6, 1) is below 0.35 and v is below 0.4, giving six
                // across the width.
                return MixColour(Rgb(110, 20, 24), Rgb(240, 236, 220),
                                 std::fmod(u * 6.0, 1.0) < 0.35 && v < 0.4 ? 1.0 : 0.0);
              });
  return skin;
}
