#ifndef VORN_TOOLS_MODELKIT_H
#define VORN_TOOLS_MODELKIT_H

#include <functional>
#include <string>
#include <vector>

#include "GenMath.h"
#include "MD2Writer.h"
#include "Mesh.h"

// Helpers that the four model builders share: limbs between joints, poses over keyframes, and
// standing the finished frames where the game draws them.

// A placement whose z axis runs from a to b, with the x axis as near to side as it can be; a
// tube from z 0 to |b - a| so placed spans the two points.
Affine Bone(Vec3d a, Vec3d b, Vec3d side = {1.0, 0.0, 0.0});

// Where the middle joint of a two-bone limb from root to reach goes, bent towards pole. A reach
// beyond the two lengths straightens the limb towards it.
Vec3d BendJoint(Vec3d root, Vec3d reach, double upperLength, double lowerLength, Vec3d pole);

// A tube between two points with radii r0 at a and r1 at b.
void AddLimb(CMesh& mesh, Vec3d a, Vec3d b, double r0, double r1, int sides, const Region& side, const Region& cap);

// Applies the placement to every vertex of the mesh.
void TransformMesh(CMesh& mesh, const Affine& place);

double LowestZ(const CMesh& mesh);
double HighestZ(const CMesh& mesh);

// One named animation: a stem and its frames' poses, built by one function.
template <typename Pose>
struct Animation
{
  std::string stem;
  std::vector<Pose> poses;
};

// An animation of one keyframe for each step, its pose worked out from the step.
template <typename Pose>
Animation<Pose> Sweep(const std::string& stem, const std::vector<double>& steps,
                      const std::function<Pose(double)>& poseAt)
{
  Animation<Pose> animation{stem, {}};
  for (double step : steps)
    animation.poses.push_back(poseAt(step));
  return animation;
}

// count phases round a cycle, 0 to just short of 2 pi, for an animation that loops.
std::vector<double> CyclePhases(int count);

// count steps from 0 to 1, both ends included, for an animation that runs once.
std::vector<double> Ramp(int count);

// Keyframes named stem01, stem02, ... for every animation in turn.
template <typename Pose>
std::vector<KeyFrame> BuildKeyFrames(const std::vector<Animation<Pose>>& animations,
                                     const std::function<CMesh(const Pose&)>& build)
{
  std::vector<KeyFrame> frames;
  for (const Animation<Pose>& animation : animations)
    for (std::size_t i = 0; i < animation.poses.size(); ++i)
    {
      char number[8];
      std::snprintf(number, sizeof(number), "%02d", static_cast<int>(i + 1));
      frames.push_back({animation.stem + number, build(animation.poses[i])});
    }
  return frames;
}

// Gives a vertex a copy of its own for every group of its triangles that turn further than
// maxDegrees from the others, judged on frame 0 and done alike in every frame: the game averages
// the normals of the triangles at a vertex, which must not blend faces that point apart.
void SplitSharpCorners(std::vector<KeyFrame>& frames, double maxDegrees);
const double sharpCorner = 60.0;

// The file's content: the frames with their sharp corners split, and the skin (an empty name for
// a model drawn untextured).
MD2Content FinishModel(const std::string& skinName, int skinSize, std::vector<KeyFrame> frames);

// Lowers every frame by half of frame 0's height, so frame 0 spans z from -h/2 to h/2: the game
// stands a model on the ground by lifting it half its height. Frames are built standing on z = 0.
void CentreOnFirstFrame(std::vector<KeyFrame>& frames);

#endif
