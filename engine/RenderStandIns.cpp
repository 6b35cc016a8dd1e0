// Plain stand-ins for what the frame calls before the drawing of each kind, the water, the light's
// marker, the head-up display and the player and flag classes exist: enough to see the passes work.
#include "RenderTask.h"

#include "Color.h"
#include "World.h"

// Every object's first frame, untextured, standing on height 0.
void CRenderTask::DrawObjects(bool)
{
  for (const CMMSmartPtr<VOB>& object : CWorld::Instance().GetObjects())
  {
    CModel* model = object->GetModel();
    glPushMatrix();
    glTranslated(object->GetX(), object->GetY(), model->GetHeight() / 2.0);
    model->RenderStatic();
    glPopMatrix();
  }
}

void CRenderTask::DrawWater(int, int)
{
}

void CRenderTask::SetupLight(bool bDimmed)
{
  glLightfv(GL_LIGHT1, GL_POSITION, lightPosition);
  const float factor = bDimmed ? 0.2f : 1.0f;
  glLightfv(GL_LIGHT1, GL_SPECULAR, (bDimmed ? colorBlack : colorWhite).GetArray());
  glLightfv(GL_LIGHT1, GL_DIFFUSE, (colorWhite * factor).GetArray());
  glLightfv(GL_LIGHT1, GL_AMBIENT, (colorWhite * 0.2f).GetArray());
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
