// Plain stand-ins for the head-up display, still to come, beside the frame's questions to the player
// and the flag.
#include "RenderTask.h"

#include "Flag.h"
#include "Player.h"
#include "World.h"

void CRenderTask::BuildGlyphLists(TextureData*)
{
}

void CRenderTask::DrawHeadUpDisplay()
{
}

Vec3 CRenderTask::GetPlayerEye(const CMMSmartPtr<VOB>& player)
{
  const CMMSmartPtr<Player> eyeOwner = ObjectAs<Player>(player);
  return Vec3(eyeOwner->GetEyeX(), eyeOwner->GetEyeY(), eyeOwner->GetEyeZ());
}

bool CRenderTask::IsFlagTaken(const CMMSmartPtr<VOB>& flag)
{
  return !flag.IsNull() && ObjectAs<Flag>(flag)->IsTaken();
}
