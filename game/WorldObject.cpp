/*
 * Gives world objects their movement, weapon and sensing behaviour. A mover proposes a step into
 * nextPosition through ComputeNextPosition, and CommitMove copies it into position. Distance tests
 * use only x and y. The sensing methods read the player and the flag from the world's entity slots
 * and return false while a slot is empty. Steering and aiming rewrite the facing, and steering
 * also rewrites the direction, toward a target with random jitter, so a weapon fired afterwards
 * follows the new facing.
 */
#include "WorldObject.h"

#include <cmath>
#include <utility>

#include "Console.h"
#include "ModelManager.h"
#include "Random.h"
#include "SceneGraph.h"
#include "TimerTask.h"
#include "Weapon.h"
#include "World.h"

namespace
{
const float fieldSize = 64.0f;
const float playerNearDistance = 6.5f;
const float flagNearDistance = 50.0f;
// Passed as the radius argument of the node's QueryNear in AimAtEnemy.
const float aimQueryRadius = 1.0f;
// Every steering call sets this speed, whatever the object's speed was before.
const float steeringSpeed = 0.3f;

float DistanceXY(const VOB& a, const VOB& b)
{
  // Qualified with :: to reach the four-float overload declared in the header.
  return ::DistanceXY(a.GetX(), a.GetY(), b.GetX(), b.GetY());
}

// Proposed coordinate on one axis, kept at the current one when it would leave (0, fieldSize).
float KeepInsideField(float proposed, float current)
{
  // A proposed 64.2 with a current 63.9 keeps 63.9; 0 and 64 themselves count as outside.
  return (proposed <= 0.0f || proposed >= fieldSize) ? current : proposed;
}
} // namespace

float DistanceXY(float x1, float y1, float x2, float y2)
{
  const float dx = x1 - x2;
  const float dy = y1 - y2;
  return std::sqrt(dx * dx + dy * dy);
}

VOB::VOB(std::string kindName)
    : node(nullptr), name(std::move(kindName)), position(5.0f, 5.0f, 1.0f), nextPosition(position),
      facing(0.0f, 1.0f, 0.0f), radius(0.0f), dead(false), weapon(nullptr)
{
}

VOB::~VOB() = default;

void VOB::AcquireModel(std::string fileName)
{
  CModelManager::Instance().ProvideModel(&model, fileName.c_str());
  PrintLine(("MD2 Loaded " + std::to_string(model.frameCount)).c_str());
}

void VOB::UpdateSceneGraph()
{
  if (node)
    node->UpdateObject(this);
}

bool VOB::CommitMove()
{
  position = nextPosition;
  return true;
}

void VOB::Kill()
{
  // The node pointer stays set, so UpdateSceneGraph after Kill still calls the old node.
  if (node)
    node->RemoveObject(this);
  dead = true;
}

void VOB::FireWeapon()
{
  if (weapon)
    weapon->Fire();
}

bool VOB::IsPlayerNear()
{
  const CMMSmartPtr<VOB> player = CWorld::Instance().GetEntity(CWorld::playerSlot);
  return !player.IsNull() && DistanceXY(*this, *player) <= playerNearDistance;
}

bool VOB::IsPlayerInRange()
{
  const CMMSmartPtr<VOB> player = CWorld::Instance().GetEntity(CWorld::playerSlot);
  return !player.IsNull() && weapon && DistanceXY(*this, *player) <= weapon->GetRange();
}

bool VOB::AimAtEnemy()
{
  if (!node || !weapon)
    return false;
  CNeighbourList candidates;
  // The candidates come in the order the query returns them, and the loop takes the first match,
  // not the nearest.
  node->QueryNear(this, aimQueryRadius, candidates.Get());
  for (const CMMSmartPtr<VOB>& candidate : candidates.Get())
  {
    if (!candidate->IsKind("enemy") || DistanceXY(*this, *candidate) > weapon->GetRange())
      continue;
    const float dx = candidate->GetX() - position.x;
    const float dy = candidate->GetY() - position.y;
    // One jitter shifts both axes by the same amount: an enemy 3 units east with a jitter of 0.5
    // gives facing (3.5, 0.5). Facing z is left unchanged.
    const double jitter = CRandom::DrawUnit() * 2.0 - 1.0;
    facing.x = static_cast<float>(dx + jitter);
    facing.y = static_cast<float>(dy + jitter);
    return true;
  }
  return false;
}

VMOB::VMOB(std::string kindName, float dx, float dy, float dz)
    : VOB(std::move(kindName)), direction(dx, dy, dz), speed(0.0f), health(0)
{
}

void VMOB::ComputeNextPosition()
{
  // With speed 6, direction (0.75, 0.25, 0) and t of 1/60 s, the step is (0.075, 0.025, 0).
  const float t = CGlobalTimerTask::frameSeconds;
  nextPosition.x = speed * direction.x * t + position.x;
  nextPosition.y = speed * direction.y * t + position.y;
  nextPosition.z = speed * direction.z * t + position.z;
  // Each axis is checked on its own, so a mover pressing against the border keeps moving along it.
  nextPosition.x = KeepInsideField(nextPosition.x, position.x);
  nextPosition.y = KeepInsideField(nextPosition.y, position.y);
  nextPosition.z = KeepInsideField(nextPosition.z, position.z);
}

void VMOB::AddWaypoint(float, float, float)
{
}

void VMOB::SteerToPlayer()
{
  const CMMSmartPtr<VOB> player = CWorld::Instance().GetEntity(CWorld::playerSlot);
  // The facing jitter span is 2 toward the player and 4 toward the flag or a point.
  if (!player.IsNull())
    Steer(player->GetX(), player->GetY(), 2.0);
}

void VMOB::SteerToFlag()
{
  const CMMSmartPtr<VOB> flag = CWorld::Instance().GetEntity(CWorld::flagSlot);
  if (!flag.IsNull())
    Steer(flag->GetX(), flag->GetY(), 4.0);
}

void VMOB::SteerToPoint(float x, float y)
{
  Steer(x, y, 4.0);
}

void VMOB::Steer(float targetX, float targetY, double firstJitterSpan)
{
  const float dx = targetX - position.x;
  const float dy = targetY - position.y;
  // Centred on zero and firstJitterSpan wide. The direction draws its own jitter, so the facing
  // and the direction can differ.
  const double facingJitter = CRandom::DrawUnit() * firstJitterSpan - firstJitterSpan / 2.0;
  const double directionJitter = CRandom::DrawUnit() * 4.0 - 2.0;
  facing.x = static_cast<float>(dx + facingJitter);
  facing.y = static_cast<float>(dy + facingJitter);
  // The direction keeps the offset's size, so the step in ComputeNextPosition scales with the
  // distance: 10 units east at speed 0.3 and 1/60 s gives about 0.05 per frame.
  direction = Vec3(static_cast<float>(dx + directionJitter), static_cast<float>(dy + directionJitter), 0.0f);
  speed = steeringSpeed;
}

bool VMOB::IsFlagNear()
{
  const CMMSmartPtr<VOB> flag = CWorld::Instance().GetEntity(CWorld::flagSlot);
  return !flag.IsNull() && DistanceXY(*this, *flag) <= flagNearDistance;
}

bool VMOB::IsInSameCell(CMMSmartPtr<VMOB> other)
{
  // The casts truncate, so (3.9, 2.1) and (3.2, 2.8) share cell (3, 2).
  return static_cast<int>(position.x) == static_cast<int>(other->GetX()) &&
         static_cast<int>(position.y) == static_cast<int>(other->GetY());
}
