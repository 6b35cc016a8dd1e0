// Plain stand-ins for what the frame calls before the head-up display and the player and flag
// classes exist: enough to see the passes work.
#include "RenderTask.h"

#include "World.h"

void CRenderTask::BuildGlyphLists(TextureData*)
{
}

void CRenderTask::DrawHeadUpDisplay()
{
}

// The player's default camera offset.
Vec3 CRenderTask::GetPlayerEye(const CMMSmartPtr<VOB>& player)
{
  return player->GetPosition() + Vec3(0.0f, 0.0f, 30.0f);
}

bool CRenderTask::IsFlagTaken(const CMMSmartPtr<VOB>&)
{
  return false;
}
