// Plain stand-ins for what the frame calls before the drawing of each kind, the water, the light's
// marker and the head-up display exist: enough to see the passes work.
#include "RenderTask.h"

#include "Color.h"
#include "Flag.h"
#include "Player.h"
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

Vec3 CRenderTask::GetPlayerEye(const CMMSmartPtr<VOB>& player)
{
  const CMMSmartPtr<Player> eyeOwner = ObjectAs<Player>(player);
  return Vec3(eyeOwner->GetEyeX(), eyeOwner->GetEyeY(), eyeOwner->GetEyeZ());
}

bool CRenderTask::IsFlagTaken(const CMMSmartPtr<VOB>& flag)
{
  return !flag.IsNull() && ObjectAs<Flag>(flag)->IsTaken();
}
