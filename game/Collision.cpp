#include "WorldObject.h"

#include <cmath>
#include <string>

#include "Console.h"
#include "Gjk.h"
#include "SceneGraph.h"

namespace
{
const float candidateRadius = 4.0f;
// Bounding circles must come this much closer than touching before the hulls are measured.
const double radiusMargin = 1.1;

// Only walls and enemies block, and never an object of the mover's own kind.
bool CanBlock(const std::string& moverKind, const VOB& other)
{
  return (other.IsKind("map.wall") || other.IsKind("enemy")) && !other.IsKind(moverKind);
}
} // namespace

bool VOB::PlaceHull()
{
  if (!model.bLoaded)
    return false;
  model.SetHullTranslation(nextPosition.x, nextPosition.y, nextPosition.z);
  return true;
}

bool VMOB::Move()
{
  // Without a node nobody can be asked for neighbours, so the move goes through as the flag's does.
  if (!IsKind("flag") && node)
  {
    CNeighbourList candidates;
    node->QueryNear(this, candidateRadius, candidates.Get());
    for (const CMMSmartPtr<VOB>& candidate : candidates.Get())
    {
      if (Collide(candidate))
        return false;
    }
  }
  position = nextPosition;
  UpdateSceneGraph();
  return true;
}

bool VMOB::Collide(CMMSmartPtr<VOB> other)
{
  if (!CanBlock(name, *other) || !CheckRadius(other) || !CheckHulls(other))
    return false;
  // The axis on which the other lies farther off is the one the mover ran into; keep the other.
  const float adx = std::fabs(other->GetX() - nextPosition.x);
  const float ady = std::fabs(other->GetY() - nextPosition.y);
  if (adx == ady)
  {
    nextPosition.x = position.x;
    nextPosition.y = position.y;
  }
  else if (ady > adx)
    nextPosition.y = position.y;
  else
    nextPosition.x = position.x;
  return CheckHulls(other);
}

bool VMOB::CheckRadius(CMMSmartPtr<VOB> other)
{
  const CModel& otherModel = *other->GetModel();
  if (!otherModel.bLoaded || !model.bLoaded)
  {
    PrintLine(("can't check radius between " + name + " and " + other->GetName()).c_str());
    return false;
  }
  const float dx = std::fabs(other->GetX() - nextPosition.x);
  const float dy = std::fabs(other->GetY() - nextPosition.y);
  const float d = std::sqrt(dx * dx + dy * dy);
  const float r = static_cast<float>(static_cast<float>(model.radius + otherModel.radius) * radiusMargin);
  return r > d;
}

bool VMOB::CheckHulls(CMMSmartPtr<VOB> other)
{
  if (!other->GetModel()->bLoaded || !PlaceHull() || !other->PlaceHull())
    return false;
  GjkQuery query = {};
  query.hullA = model.GetHull();
  query.hullB = other->GetModel()->GetHull();
  query.simplexSize = 0;
  query.witnessValid = 0;
  return GjkIntersect(&query) == 1;
}
