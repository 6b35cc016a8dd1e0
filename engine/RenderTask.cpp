#include "RenderTask.h"

#include <cstdio>

#include <GL/glu.h>
#include <SDL.h>

#include "Clock.h"
#include "Color.h"
#include "Console.h"
#include "Flag.h"
#include "Player.h"
#include "World.h"
#include "profiler.h"

CMatrix4 CRenderTask::cameraProjection;
CMatrix4 CRenderTask::lightProjection;
CMatrix4 CRenderTask::lightView;
float CRenderTask::lightPosition[4] = {32.0f, 32.0f, 30.0f, 1.0f};
GLuint CRenderTask::shadowTexture = 0;

namespace
{
// The renderer's picture is this size whatever the window is.
const GLsizei viewWidth = 800;
const GLsizei viewHeight = 600;
const int countdownSeconds = 60;

// Texture coordinates from the light's clip space: scale by 0.5, then offset by 0.5.
const CMatrix4& BiasMatrix()
{
  static const CMatrix4 bias(0.5f, 0.0f, 0.0f, 0.0f, 0.0f, 0.5f, 0.0f, 0.0f, 0.0f, 0.0f, 0.5f, 0.0f, 0.5f, 0.5f, 0.5f,
                             1.0f);
  return bias;
}

void SetColorWrites(GLboolean bOn)
{
  glColorMask(bOn, bOn, bOn, bOn);
}

// The window of the video task, if it opened one with OpenGL; GLEW can only load with it current.
bool OpenGLContextReady()
{
  const SDL_Surface* screen = SDL_GetVideoSurface();
  if (!screen || !(screen->flags & SDL_OPENGL))
    return false;
  return glewInit() == GLEW_OK;
}

// Both loaded through GLEW; a driver that reports an old GL version may give only the ARB entry.
bool SetWindowPosition(GLfloat x, GLfloat y)
{
  if (glWindowPos2f)
    glWindowPos2f(x, y);
  else if (glWindowPos2fARB)
    glWindowPos2fARB(x, y);
  else
    return false;
  return true;
}

template <std::size_t N>
void FormatNumber(char (&text)[N], int value)
{
  std::snprintf(text, N, "%d", value);
}
} // namespace

CRenderTask::CRenderTask() : CRenderTask(buildRenderVariant)
{
}

CRenderTask::CRenderTask(RenderVariant variantIn)
    : depthReadback(static_cast<std::size_t>(shadowMapSize) * shadowMapSize, 0.0f), variant(variantIn)
{
}

void CRenderTask::ResetStatics()
{
  cameraProjection = CMatrix4();
  lightProjection = CMatrix4();
  lightView = CMatrix4();
  shadowTexture = 0;
  towerDisplayList = 0;
  waterDisplayList = 0;
  glyphListBase = 0;
  ResetTerrain();
}

bool CRenderTask::Init()
{
  lastFpsTicks = 0;
  const double lightNear = lightPosition[2] - 5.0;
  const double lightFar = lightPosition[2] + 0.5;
  bHasGLContext = OpenGLContextReady();
  if (!HasShadowExtensions() && variant == RenderVariant::Strict)
    return false;
  if (!bHasGLContext)
    return true;

  SetFixedState();
  LoadTextures();
  BuildGlyphLists(&fontTexture);
  glActiveTexture(GL_TEXTURE1);
  CreateShadowTexture();
  glColorMaterial(GL_FRONT, GL_AMBIENT_AND_DIFFUSE);
  glMaterialfv(GL_FRONT, GL_SPECULAR, colorWhite.GetArray());
  glMaterialf(GL_FRONT, GL_SHININESS, 16.0f);
  ComputeMatrices(lightNear, lightFar);
  return true;
}

bool CRenderTask::HasShadowExtensions()
{
  const bool bPresent = bHasGLContext && GLEW_ARB_depth_texture && GLEW_ARB_shadow;
  if (!bPresent)
    PrintLine("I require ARB_depth_texture and ARB_shadow extensionsn");
  return bPresent;
}

void CRenderTask::SetFixedState()
{
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glShadeModel(GL_SMOOTH);
  glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
  glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
  glClearDepth(1.0);
  glClearStencil(0);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_CULL_FACE);
  glEnable(GL_NORMALIZE);
}

// The parameters go to whatever unit 1 has bound, so the shadowless variant sets its default texture.
void CRenderTask::CreateShadowTexture()
{
  if (variant != RenderVariant::Shadowless)
  {
    glGenTextures(1, &shadowTexture);
    glBindTexture(GL_TEXTURE_2D, shadowTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT, shadowMapSize, shadowMapSize, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_BYTE, nullptr);
  }
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
}

// GL builds the three on the model-view stack. The camera's aspect ratio is 1, not the view's.
void CRenderTask::ComputeMatrices(double lightNear, double lightFar)
{
  glPushMatrix();
  glLoadIdentity();
  gluPerspective(45.0, 1.0, 1.0, 100.0);
  glGetFloatv(GL_MODELVIEW_MATRIX, cameraProjection.GetArray());
  glLoadIdentity();
  gluPerspective(90.0, 1.0, lightNear, lightFar);
  glGetFloatv(GL_MODELVIEW_MATRIX, lightProjection.GetArray());
  glLoadIdentity();
  gluLookAt(lightPosition[0], lightPosition[1], lightPosition[2], lightPosition[0], lightPosition[1], 0.0, 0.0, 1.0,
            0.0);
  glGetFloatv(GL_MODELVIEW_MATRIX, lightView.GetArray());
  glPopMatrix();
}

void CRenderTask::Tick()
{
  CProfileScope scope("Render Task");
  CWorld& world = CWorld::Instance();
  const CMMSmartPtr<VOB> player = world.GetEntity(CWorld::playerSlot);
  if (bHasGLContext)
    DrawFrame(player);
  CountFrame();
  UpdateCountdown(IsFlagTaken(world.GetEntity(CWorld::flagSlot)));
  FormatTexts();
  if (bHasGLContext)
    DrawHeadUpDisplay();
}

void CRenderTask::DrawFrame(const CMMSmartPtr<VOB>& player)
{
  const GLenum polygonMode = CWorld::Instance().IsToggleOn(DisplayToggle::Wireframe) ? GL_LINE : GL_FILL;
  glPolygonMode(GL_BACK, polygonMode);
  glPolygonMode(GL_FRONT, polygonMode);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (variant == RenderVariant::Shadowless)
  {
    // Only the projection's mode and load are left of the shadow pass; the camera replaces it.
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixf(lightProjection.GetArray());
  }
  else
  {
    DrawShadowMap();
  }
  glClear(GL_DEPTH_BUFFER_BIT);
  SetupCamera(player);
  MaskWater();
  DrawDimmed();
  ProjectShadow();
  DrawReflection();
  DrawTranslucentWater();
  DrawObjects(true);
  EndLitPass();
  DrawShadowMapView();
}

// Draws the scene from the light into the lower-left corner of the depth buffer, which becomes the
// shadow texture and the read-back.
void CRenderTask::DrawShadowMap()
{
  glMatrixMode(GL_PROJECTION);
  glLoadMatrixf(lightProjection.GetArray());
  glMatrixMode(GL_MODELVIEW);
  glLoadMatrixf(lightView.GetArray());
  glViewport(0, 0, shadowMapSize, shadowMapSize);
  glCullFace(GL_FRONT);
  glShadeModel(GL_FLAT);
  SetColorWrites(GL_FALSE);
  DrawObjects(true);
  glBindTexture(GL_TEXTURE_2D, shadowTexture);
  glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, shadowMapSize, shadowMapSize);
  glCullFace(GL_BACK);
  glShadeModel(GL_SMOOTH);
  SetColorWrites(GL_TRUE);
  glReadPixels(0, 0, shadowMapSize, shadowMapSize, GL_DEPTH_COMPONENT, GL_FLOAT, depthReadback.data());
}

// Looks down on the player from its eye point. Without a player the view stays the identity.
void CRenderTask::SetupCamera(const CMMSmartPtr<VOB>& player)
{
  glMatrixMode(GL_PROJECTION);
  glLoadMatrixf(cameraProjection.GetArray());
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  if (!player.IsNull())
  {
    const Vec3 eye = GetPlayerEye(player);
    gluLookAt(eye.x, eye.y, eye.z, player->GetX(), player->GetY(), player->GetZ(), 0.0, 1.0, 0.0);
  }
  glViewport(0, 0, viewWidth, viewHeight);
}

// With reflections on, the stencil marks the water and the next pass draws only outside it.
void CRenderTask::MaskWater()
{
  if (!CWorld::Instance().IsToggleOn(DisplayToggle::Reflections))
  {
    glDisable(GL_DEPTH_TEST);
    DrawWater(64, 64);
    glEnable(GL_DEPTH_TEST);
    return;
  }
  glClear(GL_STENCIL_BUFFER_BIT);
  glEnable(GL_STENCIL_TEST);
  SetColorWrites(GL_FALSE);
  glStencilFunc(GL_ALWAYS, 1, 1);
  glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
  glDisable(GL_DEPTH_TEST);
  DrawWater(64, 64);
  glEnable(GL_DEPTH_TEST);
  SetColorWrites(GL_TRUE);
  glStencilFunc(GL_NOTEQUAL, 1, 1);
  glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
}

void CRenderTask::DrawDimmed()
{
  SetupLight(true);
  glEnable(GL_LIGHT1);
  glEnable(GL_LIGHTING);
  DrawObjects(true);
}

// Eye-linear planes given under the camera's view act in world coordinates and map each point into
// the light's depth texture on unit 1.
void CRenderTask::ProjectShadow()
{
  const CMatrix4 textureMatrix = BiasMatrix() * lightProjection * lightView;
  const GLenum coordinates[4] = {GL_S, GL_T, GL_R, GL_Q};
  const GLenum generation[4] = {GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_TEXTURE_GEN_R, GL_TEXTURE_GEN_Q};
  glActiveTexture(GL_TEXTURE1);
  for (int i = 0; i < 4; ++i)
  {
    const CVector4 plane = textureMatrix.Row(i);
    glTexGeni(coordinates[i], GL_TEXTURE_GEN_MODE, GL_EYE_LINEAR);
    glTexGenfv(coordinates[i], GL_EYE_PLANE, plane.GetArray());
    glEnable(generation[i]);
  }
  glBindTexture(GL_TEXTURE_2D, shadowTexture);
  glEnable(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE_ARB, GL_COMPARE_R_TO_TEXTURE_ARB);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC_ARB, GL_LEQUAL);
  glTexParameteri(GL_TEXTURE_2D, GL_DEPTH_TEXTURE_MODE_ARB, GL_INTENSITY);
}

// Mirrors the scene in the water's plane: a point at height z is drawn at 0.5 - z, and the clip
// plane keeps only what stood at 0.5 or above. It runs whether reflections are on or not.
void CRenderTask::DrawReflection()
{
  const GLdouble belowWater[4] = {0.0, 0.0, -1.0, 0.0};
  glClipPlane(GL_CLIP_PLANE0, belowWater);
  glEnable(GL_CLIP_PLANE0);
  glDisable(GL_ALPHA_TEST);
  glStencilFunc(GL_EQUAL, 1, 1);
  glPushMatrix();
  glScalef(1.0f, 1.0f, -1.0f);
  glTranslatef(0.0f, 0.0f, -0.5f);
  SetupLight(true);
  glEnable(GL_LIGHT1);
  glEnable(GL_LIGHTING);
  DrawObjects(false);
  glPopMatrix();
  glDisable(GL_CLIP_PLANE0);
  glDisable(GL_STENCIL_TEST);
}

void CRenderTask::DrawTranslucentWater()
{
  SetupLight(false);
  glEnable(GL_BLEND);
  glDisable(GL_LIGHTING);
  glColor4f(1.0f, 1.0f, 1.0f, 0.3f);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  DrawWater(64, 64);
  glEnable(GL_LIGHTING);
  glDisable(GL_BLEND);
}

// These apply to the active unit, which the drawing leaves at unit 0: unit 1 keeps its shadow
// texture and coordinate generation into the next frame.
void CRenderTask::EndLitPass()
{
  glDisable(GL_TEXTURE_2D);
  glDisable(GL_TEXTURE_GEN_S);
  glDisable(GL_TEXTURE_GEN_T);
  glDisable(GL_TEXTURE_GEN_R);
  glDisable(GL_TEXTURE_GEN_Q);
  glDisable(GL_LIGHTING);
  glDisable(GL_ALPHA_TEST);
}

// The light's depth image in grey at the lower-left corner.
void CRenderTask::DrawShadowMapView()
{
  if (!CWorld::Instance().IsToggleOn(DisplayToggle::ShadowMap))
    return;
  if (SetWindowPosition(0.0f, 0.0f))
    glDrawPixels(shadowMapSize, shadowMapSize, GL_LUMINANCE, GL_FLOAT, depthReadback.data());
}

void CRenderTask::CountFrame()
{
  ++frames;
  currentTicks = CClock::GetTicks();
  const std::uint32_t sinceUpdate = currentTicks - lastFpsTicks;
  if (sinceUpdate > 1000)
  {
    fps = static_cast<std::int32_t>(frames * 1000.0 / sinceUpdate);
    lastFpsTicks = currentTicks;
    frames = 0;
  }
}

void CRenderTask::UpdateCountdown(bool bFlagTaken)
{
  CWorld& world = CWorld::Instance();
  const std::int32_t elapsed = static_cast<std::int32_t>(currentTicks - world.GetLevelStartTicks());
  secondsLeft = countdownSeconds - elapsed / (bFlagTaken ? 500 : 1000);
  if (world.GetGameState() == GameState::Playing && secondsLeft <= 0)
    world.SetGameState(GameState::Lost);
}

void CRenderTask::FormatTexts()
{
  FormatNumber(fpsText, fps);
  FormatNumber(timeText, secondsLeft);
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
