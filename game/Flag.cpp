/*
 * Builds the flag, fetches it from the world's slot, and moves it after the enemy that carries it.
 */
#include "Flag.h"

#include <cstdio>

#include "Assert.h"
#include "Console.h"
#include "World.h"

Flag::Flag() : VMOB("flag", 0.0f, 0.0f, 0.0f), bTaken(false)
{
  health = 1000;
  speed = 0.0f;
  position.z = 1.0f;
  radius = 0.5f;
  AcquireModel("flag.md2");
}

CMMSmartPtr<Flag> Flag::FromWorld()
{
  return ObjectAs<Flag>(CWorld::Instance().GetEntity(CWorld::flagSlot));
}

void Flag::SetCarrier(VOB* carrierIn)
{
  bTaken = true;
  carrier = carrierIn;
}

void Flag::FollowCarrier()
{
  VORN_ASSERT(bTaken && !carrier.IsNull(), "only a taken flag follows its carrier");
  // The stream's default float format, without a stream: this runs several times a pass.
  char line[64];
  std::snprintf(line, sizeof(line), "FLAGCARRIER %g %g", static_cast<double>(carrier->GetX()),
                static_cast<double>(carrier->GetY()));
  PrintLine(line);
  // Move skips the collision test for a flag, so the flag lands on the carrier's x and y at its
  // own height.
  nextPosition.x = carrier->GetX();
  nextPosition.y = carrier->GetY();
  Move();
}
