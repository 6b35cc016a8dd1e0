#include "WorldObject.h"

bool VMOB::Move()
{
  CommitMove();
  UpdateSceneGraph();
  return true;
}

bool VMOB::Collide(CMMSmartPtr<VOB>)
{
  return false;
}
