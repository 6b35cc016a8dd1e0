#include "RenderTask.h"

#include <cmath>
#include <string_view>
#include <vector>

#include <GL/glut.h>

#include "Enemy.h"
#include "SceneGraph.h"
#include "World.h"

GLuint CRenderTask::towerDisplayList = 0;

namespace
{
struct Material
{
  GLfloat specular[4];
  GLfloat shininess;
};

const Material groundMaterial = {{0.9f, 0.9f, 0.9f, 1.0f}, 50.0f};
const Material wallMaterial = {{0.5f, 0.5f, 1.0f, 1.0f}, 20.0f};
const Material playerMaterial = {{1.0f, 1.0f, 1.0f, 1.0f}, 20.0f};
const Material enemyMaterial = {{1.0f, 0.8f, 0.8f, 1.0f}, 15.0f};
const Material towerMaterial = {{0.0f, 1.0f, 0.0f, 1.0f}, 15.0f};
const GLfloat playerDiffuseAndAmbient[4] = {1.0f, 1.0f, 1.0f, 1.0f};

// Enough for the shots' small spheres.
const GLint sphereDetail = 5;

// What one object's drawing needs: the task, the object, and the player taken for the whole call.
struct ObjectDrawing
{
  CRenderTask& task;
  VOB& object;
  const CMMSmartPtr<VOB>& player;
  bool bDrawGround;

  // The terrain under the object plus half its model's height and the kind's offset, summed in
  // double; the object's own z plays no part.
  float Height(double offset = 0.0) const
  {
    return static_cast<float>(task.GetTerrainHeight(object.GetX(), object.GetY()) +
                              object.GetModel()->GetHeight() / 2.0 + offset);
  }

  void TranslateTo(double offset = 0.0) const { glTranslatef(object.GetX(), object.GetY(), Height(offset)); }
};

void SetMaterial(const Material& material)
{
  glMaterialfv(GL_FRONT, GL_SPECULAR, material.specular);
  glMaterialf(GL_FRONT, GL_SHININESS, material.shininess);
}

// The angle is negated below pi, so a facing of (0, -1), whose float angle is just above pi, turns
// by +180 degrees.
void RotateByFacing(const VOB& object)
{
  float angle = std::atan2(object.GetFacingX(), object.GetFacingY());
  if (angle < 3.14159265)
    angle = -angle;
  glRotated(angle * 57.29577957855229, 0.0, 0.0, 1.0);
}

void BindOnUnit0(GLuint texture)
{
  glActiveTexture(GL_TEXTURE0);
  glEnable(GL_TEXTURE_2D);
  glBindTexture(GL_TEXTURE_2D, texture);
}

void BindModulatedOnUnit0(GLuint texture)
{
  glActiveTexture(GL_TEXTURE0);
  glEnable(GL_TEXTURE_2D);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  glBindTexture(GL_TEXTURE_2D, texture);
}

// The player and the towers take no shadow: unit 1 stops texturing while they draw.
void BindWithoutShadow(GLuint texture)
{
  glActiveTexture(GL_TEXTURE1);
  glDisable(GL_TEXTURE_2D);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture);
  glEnable(GL_TEXTURE_2D);
}

// Unit 1 textures again afterwards, whatever it did before.
void EndWithoutShadow()
{
  glDisable(GL_TEXTURE_2D);
  glActiveTexture(GL_TEXTURE1);
  glEnable(GL_TEXTURE_2D);
  glActiveTexture(GL_TEXTURE0);
}

void DrawSphere(double radius)
{
  glutSolidSphere(radius, sphereDetail, sphereDetail);
}

void DrawGround(const ObjectDrawing& d)
{
  if (!d.bDrawGround)
    return;
  glPushMatrix();
  SetMaterial(groundMaterial);
  d.task.DrawTerrainLit();
  glPopMatrix();
  if (!CWorld::Instance().IsToggleOn(DisplayToggle::SceneGraph) || !CSceneGraph::ms_singleton)
    return;
  glPushMatrix();
  glDisable(GL_LIGHTING);
  glColor3f(1.0f, 1.0f, 1.0f);
  glTranslatef(0.0f, 0.0f, 3.0f);
  d.task.DrawNodeOutlines(CSceneGraph::Instance().GetRoot());
  glEnable(GL_LIGHTING);
  glPopMatrix();
}

void DrawWall(const ObjectDrawing& d)
{
  SetMaterial(wallMaterial);
  BindModulatedOnUnit0(d.task.wallTexture.glTexture);
  glPushMatrix();
  d.TranslateTo();
  d.object.GetModel()->RenderStatic();
  glPopMatrix();
  glDisable(GL_TEXTURE_2D);
}

// Every object of the player's kind shows the model of the player in the entity slot.
void DrawPlayer(const ObjectDrawing& d)
{
  SetMaterial(playerMaterial);
  glMaterialfv(GL_FRONT, GL_DIFFUSE, playerDiffuseAndAmbient);
  glMaterialfv(GL_FRONT, GL_AMBIENT, playerDiffuseAndAmbient);
  glPushMatrix();
  d.TranslateTo();
  BindWithoutShadow(d.task.flakTexture.glTexture);
  RotateByFacing(d.object);
  if (!d.player.IsNull())
    d.player->GetModel()->Render();
  EndWithoutShadow();
  glPopMatrix();
}

// The line is lifted a tenth above a point one unit over the enemy's drawing height; the waypoints'
// own heights play no part. An object of the enemy's kind that is no Enemy has no waypoints.
void DrawEnemyPath(const ObjectDrawing& d)
{
  const Enemy* enemy = dynamic_cast<const Enemy*>(&d.object);
  static const std::vector<Vec3> noWaypoints;
  const std::vector<Vec3>& path = enemy ? enemy->GetPath() : noWaypoints;
  const float lineHeight = d.Height(1.0);
  glPushMatrix();
  glDisable(GL_LIGHTING);
  glTranslatef(0.0f, 0.0f, 0.1f);
  glBegin(GL_LINE_STRIP);
  glVertex3f(d.object.GetX(), d.object.GetY(), lineHeight);
  for (const Vec3& waypoint : path)
    glVertex3f(waypoint.x, waypoint.y, lineHeight);
  glEnd();
  glEnable(GL_LIGHTING);
  glPopMatrix();
}

void DrawEnemy(const ObjectDrawing& d)
{
  if (CWorld::Instance().IsToggleOn(DisplayToggle::EnemyPaths))
    DrawEnemyPath(d);
  SetMaterial(enemyMaterial);
  glPushMatrix();
  d.TranslateTo();
  RotateByFacing(d.object);
  BindModulatedOnUnit0(d.task.enemyTexture.glTexture);
  d.object.GetModel()->Render();
  glDisable(GL_TEXTURE_2D);
  glPopMatrix();
}

// The display list is compiled from the first tower drawn with lists on, toggle 5's bounding box
// included or not, and then serves every tower of every level.
void DrawTower(const ObjectDrawing& d)
{
  SetMaterial(towerMaterial);
  glPushMatrix();
  d.TranslateTo(-1.3);
  BindWithoutShadow(d.task.turretTexture.glTexture);
  if (CWorld::Instance().IsToggleOn(DisplayToggle::DisplayLists))
  {
    if (CRenderTask::towerDisplayList == 0)
    {
      CRenderTask::towerDisplayList = glGenLists(1);
      glNewList(CRenderTask::towerDisplayList, GL_COMPILE);
      d.object.GetModel()->RenderStatic();
      glEndList();
    }
    glCallList(CRenderTask::towerDisplayList);
  }
  else
  {
    d.object.GetModel()->RenderStatic();
  }
  EndWithoutShadow();
  glPopMatrix();
}

// The trail's particles are in world coordinates: only lifted, not moved to the shot.
void DrawLaserShot(const ObjectDrawing& d)
{
  const float h = d.Height(1.5);
  BindOnUnit0(d.task.particleTexture.glTexture);
  glPushMatrix();
  glTranslatef(0.0f, 0.0f, h);
  d.object.DrawEffect();
  glPopMatrix();
  glDisable(GL_TEXTURE_2D);
  glPushMatrix();
  glTranslatef(d.object.GetX(), d.object.GetY(), h);
  DrawSphere(0.1);
  glPopMatrix();
}

void DrawPellet(const ObjectDrawing& d)
{
  glPushMatrix();
  d.TranslateTo(0.5);
  DrawSphere(0.1);
  glPopMatrix();
}

void DrawRocket(const ObjectDrawing& d)
{
  glPushMatrix();
  d.TranslateTo(1.0);
  DrawSphere(0.2);
  glPopMatrix();
}

void DrawExplosion(const ObjectDrawing& d)
{
  glPushMatrix();
  glTranslatef(0.0f, 0.0f, d.Height(1.5));
  BindOnUnit0(d.task.particleTexture.glTexture);
  d.object.DrawEffect();
  glDisable(GL_TEXTURE_2D);
  glPopMatrix();
}

// No material and no texture of its own: the flag wears whatever the objects before it left.
void DrawFlag(const ObjectDrawing& d)
{
  glPushMatrix();
  d.TranslateTo(0.5);
  glRotated(-90.0, 90.0, 90.0, 1.0);
  d.object.GetModel()->Render();
  glPopMatrix();
}

// Objects lie far apart in memory, and each one drawn waits for its kind, position, model and the
// ground sample under it. Two objects ahead the object itself is fetched; one ahead, its position
// is in the cache by then and names the ground sample, fetched with the model.
void PrefetchObject(VOB& object)
{
  const char* const start = reinterpret_cast<const char*>(&object);
  __builtin_prefetch(start);
  __builtin_prefetch(start + 64);
}

void PrefetchModelAndGround(const CRenderTask& task, VOB& object)
{
  __builtin_prefetch(object.GetModel());
  __builtin_prefetch(reinterpret_cast<const char*>(object.GetModel()) + 64);
  task.PrefetchTerrainHeight(object.GetX(), object.GetY());
}

struct KindDrawer
{
  std::string_view kind;
  void (*draw)(const ObjectDrawing&);
};

// Searched in this order; an object of any other kind draws nothing.
const KindDrawer kindDrawers[] = {{"map.ground", DrawGround},
                                  {"map.wall", DrawWall},
                                  {"player", DrawPlayer},
                                  {"enemy", DrawEnemy},
                                  {"tower", DrawTower},
                                  {"projectile.lasermg", DrawLaserShot},
                                  {"projectile.shotgun", DrawPellet},
                                  {"projectile.rocket", DrawRocket},
                                  {"projectile.explosion", DrawExplosion},
                                  {"flag", DrawFlag}};
} // namespace

void CRenderTask::DrawObjects(bool drawGround)
{
  CWorld& world = CWorld::Instance();
  // Held until the drawing ends, then let go, as a copy's references would be, so the pass's
  // sweep still finds the dead.
  const CListSnapshot<VOBList> drawn(drawnObjects, world.ViewObjects());
  const CMMSmartPtr<VOB> player = world.GetEntity(CWorld::playerSlot);
  const VOBList& objects = drawn.Get();
  for (std::size_t i = 0; i < objects.size(); ++i)
  {
    const CMMSmartPtr<VOB>& object = objects[i];
    if (i + 2 < objects.size())
      PrefetchObject(*objects[i + 2]);
    if (i + 1 < objects.size())
      PrefetchModelAndGround(*this, *objects[i + 1]);
    for (const KindDrawer& drawer : kindDrawers)
    {
      if (object->IsKind(drawer.kind))
      {
        drawer.draw(ObjectDrawing{*this, *object, player, drawGround});
        break;
      }
    }
  }
}

void CRenderTask::DrawNodeOutlines(CSceneGraphNode* node)
{
  if (node->GetType() == NodeType::Branch)
  {
    for (int i = 0; i < 4; ++i)
      DrawNodeOutlines(node->GetChild(i));
    return;
  }
  glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
  glBegin(GL_POLYGON);
  for (int i = 0; i < 4; ++i)
  {
    const Vec3 corner = node->GetCorner(i);
    glVertex3f(corner.x, corner.y, corner.z);
  }
  glEnd();
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
}
