#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DrawingFixture.h"
#include "Enemy.h"
#include "game/TestModels.h"
#include "game/WorldFixture.h"

// Each kind of object drawn by DrawObjects, read back through feedback: where it stands, how it is
// turned, which material and texture state it leaves, and the kinds' extras (paths, outlines, the
// towers' display list).
namespace
{
using CaseNames::operator<<;

// Every object stands on ground of height 2.
const float groundHeight = 2.0f;
const float objectX = 10.0f;
const float objectY = 20.0f;

// A flat triangle pointing from the origin along +x, one world unit long: shows how a model is turned.
CModel MakeArrowModel(FrameStore& store)
{
  const Vec3 up(0.0f, 0.0f, 1.0f);
  ModelFrame frame =
      MakeFrame({Vec3(0.0f, -2.0f, 0.0f), Vec3(20.0f, 0.0f, 0.0f), Vec3(0.0f, 2.0f, 0.0f)}, {up, up, up});
  SetTriangles(frame, {{{0, 1, 2}, {0, 1, 2}}}, {{0.0, 0.0}, {1.0, 0.0}, {1.0, 1.0}});
  std::vector<ModelFrame> frames;
  frames.push_back(std::move(frame));
  return MakeModel(store, std::move(frames), {});
}

class ObjectDrawingTest : public DrawingFixture
{
protected:
  void SetUp() override
  {
    DrawingFixture::SetUp();
    if (HasFatalFailure())
      return;
    std::vector<unsigned char> samples(1024 * 1024, static_cast<unsigned char>(groundHeight * 16));
    task->CopyHeights(samples.data(), 1.0f);
  }

  // An object of the kind at (10, 20) with a box model of the given half sizes, in the world's list.
  CMMSmartPtr<VOB> AddObject(const std::string& kind, Vec3 half = Vec3(0.5f, 0.5f, 0.5f))
  {
    CMMSmartPtr<VOB> object = Place<VMOB>(objectX, objectY, 1.0f, kind, 0.0f, 0.0f, 0.0f).Get();
    if (half.z > 0.0f)
      *object->GetModel() = MakeBoxModel(store, half.x, half.y, half.z);
    CWorld::Instance().AddObject(object);
    return object;
  }

  // Empties the object list, the player too.
  static void ClearObjects()
  {
    CWorld::Instance().SetEntity(nullptr, CWorld::playerSlot);
    CWorld::Instance().ClearLevel();
  }

  std::vector<FeedbackPrimitive> CaptureObjects(bool bDrawGround = true)
  {
    return Capture([this, bDrawGround] { task->DrawObjects(bDrawGround); });
  }

  FrameStore store;
};

struct PlacementCase
{
  const char* name;
  const char* kind;
  // The box model's half height; 0 for a model without a mesh.
  float halfHeight;
  // Where the drawing's centre stands above the ground.
  float centreAboveGround;
  // How far the drawing reaches around its centre across and up.
  float halfAcross;
  float halfUp;
};

// The drawing height is the ground plus half the model's height plus the kind's offset; the
// object's own z (1) plays no part. The shots' spheres have a radius of 0.1 or 0.2.
TEST_F(ObjectDrawingTest, EachKindStandsAtItsHeightAboveTheGround)
{
  const PlacementCase cases[] = {
      {"wall", "map.wall", 0.5f, 0.5f, 0.5f, 0.5f},
      {"player", "player", 0.5f, 0.5f, 0.5f, 0.5f},
      {"enemy", "enemy", 0.75f, 0.75f, 0.5f, 0.75f},
      {"tower, 1.3 lower", "tower", 1.0f, 1.0f - 1.3f, 0.5f, 1.0f},
      {"flag, 0.5 higher and turned", "flag", 0.5f, 1.0f, 0.0f, 0.0f},
      {"laser shot's sphere, 1.5 higher", "projectile.lasermg", 0.0f, 1.5f, 0.1f, 0.1f},
      {"pellet, 0.5 higher", "projectile.shotgun", 0.0f, 0.5f, 0.1f, 0.1f},
      {"rocket, 1.0 higher", "projectile.rocket", 0.0f, 1.0f, 0.2f, 0.2f},
  };
  for (const PlacementCase& c : cases)
  {
    ClearObjects();
    const CMMSmartPtr<VOB> object = AddObject(c.kind, Vec3(0.5f, 0.5f, c.halfHeight));
    CWorld::Instance().SetEntity(object, CWorld::playerSlot);
    const Bounds b = BoundsOf(CaptureObjects());
    const float centre = groundHeight + c.centreAboveGround;
    EXPECT_NEAR((b.min.z + b.max.z) / 2.0f, centre, 1e-3f) << c;
    EXPECT_NEAR((b.min.x + b.max.x) / 2.0f, objectX, 0.05f) << c;
    EXPECT_NEAR((b.min.y + b.max.y) / 2.0f, objectY, 0.05f) << c;
    if (c.halfUp > 0.0f)
    {
      EXPECT_NEAR(b.max.z - centre, c.halfUp, 1e-3f) << c;
      EXPECT_NEAR(b.max.x - objectX, c.halfAcross, 0.05f) << c;
    }
  }
}

TEST_F(ObjectDrawingTest, ExplosionsUnknownKindsAndTheGroundWithoutGroundDrawNothing)
{
  for (const char* kind : {"projectile.explosion", "currentMap", "Player", "map.wall2"})
    AddObject(kind);
  AddObject("map.ground", Vec3(0.0f, 0.0f, 0.0f));
  CWorld::Instance().FlipToggle(DisplayToggle::SceneGraph);
  EXPECT_TRUE(CaptureObjects(false).empty());
}

// The drawing walks its own list of the objects; once done it holds none of them, so an object
// that the world lets go during a pass is still swept at the pass's end.
TEST_F(ObjectDrawingTest, DrawingKeepsNoReferenceToTheObjectsOnceDone)
{
  const CMMSmartPtr<VOB> wall = AddObject("map.wall");
  const std::int32_t before = wall->GetReferenceCount();
  EXPECT_FALSE(CaptureObjects().empty());
  EXPECT_EQ(wall->GetReferenceCount(), before);
}

struct FacingCase
{
  const char* name;
  float facingX;
  float facingY;
  // Where the arrow's tip ends up, from the object.
  float tipX;
  float tipY;
};

// The angle is atan2(facing x, facing y), negated below pi: the arrow that points along +x turns
// clockwise for a facing to the right. A facing of (0, -1) gives pi itself, kept as +180 degrees.
TEST_F(ObjectDrawingTest, PlayerAndEnemyTurnByTheirFacing)
{
  const float d = std::sqrt(0.5f);
  const FacingCase cases[] = {{"ahead (+y)", 0.0f, 1.0f, 1.0f, 0.0f},
                              {"right (+x)", 1.0f, 0.0f, 0.0f, -1.0f},
                              {"left (-x)", -1.0f, 0.0f, 0.0f, 1.0f},
                              {"back (-y)", 0.0f, -1.0f, -1.0f, 0.0f},
                              {"back right", d, -d, -d, -d},
                              {"back left", -d, -d, -d, d},
                              {"a long facing", 0.0f, 5.0f, 1.0f, 0.0f}};
  for (const char* kind : {"player", "enemy"})
  {
    for (const FacingCase& c : cases)
    {
      ClearObjects();
      CMMSmartPtr<VOB> object = AddObject(kind);
      *object->GetModel() = MakeArrowModel(store);
      object->SetFacingX(c.facingX);
      object->SetFacingY(c.facingY);
      CWorld::Instance().SetEntity(object, CWorld::playerSlot);
      const std::vector<FeedbackPrimitive> drawn = CaptureObjects();
      ASSERT_EQ(drawn.size(), 1u) << kind << " " << c;
      const FeedbackVertex tip = drawn[0].vertices[1];
      EXPECT_NEAR(tip.x - objectX, c.tipX, 1e-4f) << kind << " " << c;
      EXPECT_NEAR(tip.y - objectY, c.tipY, 1e-4f) << kind << " " << c;
    }
  }
}

// The flag turns by -90 degrees about (90, 90, 1), nearly the diagonal between +x and +y: the arrow
// along +x ends pointing up and half along each, its sides tilted across it.
TEST_F(ObjectDrawingTest, FlagTurnsMinusNinetyDegreesAboutTheNearlyDiagonalAxis)
{
  const CMMSmartPtr<VOB> flag = AddObject("flag");
  *flag->GetModel() = MakeArrowModel(store);
  const std::vector<FeedbackPrimitive> drawn = CaptureObjects();
  ASSERT_EQ(drawn.size(), 1u);
  ASSERT_EQ(drawn[0].vertices.size(), 3u);
  // The arrow's corners (0, -0.1, 0), (1, 0, 0) and (0, 0.1, 0), turned, from the flag's place 0.5
  // over the ground.
  const FeedbackVertex turned[3] = {{-0.0508f, -0.05f, 0.0702f}, {0.5f, 0.4921f, 0.7126f}, {0.0508f, 0.05f, -0.0702f}};
  for (int i = 0; i < 3; ++i)
  {
    const FeedbackVertex& v = drawn[0].vertices[i];
    EXPECT_NEAR(v.x - objectX, turned[i].x, 1e-3f) << "corner " << i;
    EXPECT_NEAR(v.y - objectY, turned[i].y, 1e-3f) << "corner " << i;
    EXPECT_NEAR(v.z - (groundHeight + 0.5f), turned[i].z, 1e-3f) << "corner " << i;
  }
}

// Every object of the player's kind shows the player's model, each at its own place.
TEST_F(ObjectDrawingTest, PlayerKindDrawsTheModelOfThePlayerInTheEntitySlot)
{
  const CMMSmartPtr<VOB> player = AddObject("player", Vec3(0.5f, 0.5f, 0.5f));
  CWorld::Instance().SetEntity(player, CWorld::playerSlot);
  const CMMSmartPtr<VOB> other = Place<VOB>(30.0f, 20.0f, 1.0f, "player");
  *other->GetModel() = MakeArrowModel(store);
  CWorld::Instance().AddObject(other);
  const std::vector<FeedbackPrimitive> drawn = CaptureObjects();
  // Two boxes of twelve triangles; the second stands at x 30 and on its own model's half height, 0.
  ASSERT_EQ(drawn.size(), 24u);
  const std::vector<FeedbackPrimitive> second(drawn.begin() + 12, drawn.end());
  const Bounds b = BoundsOf(second);
  EXPECT_NEAR(b.min.x, 29.5f, 1e-3f);
  EXPECT_NEAR(b.min.z, groundHeight - 0.5f, 1e-3f);

  CWorld::Instance().SetEntity(nullptr, CWorld::playerSlot);
  EXPECT_TRUE(CaptureObjects().empty()) << "no player in the slot, no model to show";
}

// One strip from the enemy through its waypoints, a tenth above a point 1 over its drawing height.
TEST_F(ObjectDrawingTest, EnemyPathIsOneLineThroughItsWaypointsWhileItsToggleIsOn)
{
  const CMMSmartPtr<VMOB> enemy = Place<Enemy>(objectX, objectY, 1.0f).Get();
  *enemy->GetModel() = MakeBoxModel(store, 0.5f, 0.5f, 0.75f);
  enemy->AddWaypoint(25.0f, 25.0f, 1.0f);
  enemy->AddWaypoint(35.0f, 25.0f, 7.0f);
  enemy->AddWaypoint(35.0f, 25.0f, 1.0f);
  CWorld::Instance().AddEnemy(enemy);
  EXPECT_TRUE(Only(CaptureObjects(), GL_LINE_TOKEN).empty());

  CWorld::Instance().FlipToggle(DisplayToggle::EnemyPaths);
  glEnable(GL_LIGHTING);
  const std::vector<FeedbackPrimitive> lines = Only(CaptureObjects(), GL_LINE_TOKEN);
  EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
  const float height = groundHeight + 0.75f + 1.0f + 0.1f;
  const float points[4][2] = {{objectX, objectY}, {25.0f, 25.0f}, {35.0f, 25.0f}, {35.0f, 25.0f}};
  ASSERT_EQ(lines.size(), 3u);
  for (int i = 0; i < 3; ++i)
  {
    for (int end = 0; end < 2; ++end)
    {
      const FeedbackVertex& v = lines[i].vertices[end];
      EXPECT_NEAR(v.x, points[i + end][0], 1e-3f) << i << " " << end;
      EXPECT_NEAR(v.y, points[i + end][1], 1e-3f) << i << " " << end;
      EXPECT_NEAR(v.z, height, 1e-3f) << i << " " << end;
    }
  }
}

// The list is compiled from the first tower drawn and serves the others: the short tower then shows
// the tall one's model, on its own place and height.
TEST_F(ObjectDrawingTest, TowersShareTheFirstTowersDisplayListWhileListsAreOn)
{
  const CMMSmartPtr<VOB> tall = Place<VOB>(10.0f, 20.0f, 0.0f, "tower");
  *tall->GetModel() = MakeBoxModel(store, 0.3f, 0.3f, 1.0f);
  const CMMSmartPtr<VOB> low = Place<VOB>(30.0f, 20.0f, 0.0f, "tower");
  *low->GetModel() = MakeBoxModel(store, 0.3f, 0.3f, 0.2f);
  CWorld::Instance().AddTower(tall);
  CWorld::Instance().AddTower(low);

  const auto lowBounds = [this]
  {
    const std::vector<FeedbackPrimitive> drawn = CaptureObjects();
    EXPECT_EQ(drawn.size(), 24u);
    return BoundsOf(std::vector<FeedbackPrimitive>(drawn.begin() + 12, drawn.end()));
  };
  const float lowCentre = groundHeight + 0.2f - 1.3f;
  Bounds b = lowBounds();
  const GLuint list = CRenderTask::towerDisplayList;
  EXPECT_NE(list, 0u);
  EXPECT_NEAR(b.min.x, 29.7f, 1e-3f);
  EXPECT_NEAR(b.max.z - lowCentre, 1.0f, 1e-3f) << "the tall tower's model";

  CWorld::Instance().FlipToggle(DisplayToggle::DisplayLists);
  b = lowBounds();
  EXPECT_NEAR(b.max.z - lowCentre, 0.2f, 1e-3f) << "its own model";

  CWorld::Instance().FlipToggle(DisplayToggle::DisplayLists);
  CWorld::Instance().RemoveTower(tall);
  const Bounds again = BoundsOf(CaptureObjects());
  EXPECT_EQ(CRenderTask::towerDisplayList, list) << "the list is never rebuilt";
  EXPECT_NEAR(again.max.z - lowCentre, 1.0f, 1e-3f);
}

// The leaves of the scene graph, 3 above the ground's plane, in lines; both faces filled afterwards.
TEST_F(ObjectDrawingTest, SceneGraphOutlinesAreTheLeavesSquaresWithTheGround)
{
  AddObject("map.ground", Vec3(0.0f, 0.0f, 0.0f));
  for (const Vec3& at : {Vec3(5.0f, 5.0f, 1.0f), Vec3(60.0f, 60.0f, 1.0f)})
    CSceneGraph::Instance().GetRoot()->Insert(PlaceVob("map.wall", at.x, at.y));
  ASSERT_EQ(CSceneGraph::Instance().GetRoot()->GetType(), NodeType::Branch);
  testing::internal::CaptureStdout();
  EXPECT_TRUE(Only(CaptureObjects(), GL_LINE_TOKEN).empty());

  CWorld::Instance().FlipToggle(DisplayToggle::SceneGraph);
  glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
  const std::vector<FeedbackPrimitive> lines = Only(CaptureObjects(), GL_LINE_TOKEN);
  testing::internal::GetCapturedStdout();
  std::vector<FeedbackPrimitive> outlines;
  for (const FeedbackPrimitive& line : lines)
    if (std::abs(line.vertices[0].z - 3.0f) < 1e-3f && std::abs(line.vertices[1].z - 3.0f) < 1e-3f)
      outlines.push_back(line);
  EXPECT_EQ(outlines.size(), 16u) << "four squares of four sides";
  const Bounds b = BoundsOf(outlines);
  EXPECT_NEAR(b.min.x, 0.0f, 1e-3f);
  EXPECT_NEAR(b.max.y, 64.0f, 1e-3f);
  GLint modes[2] = {};
  glGetIntegerv(GL_POLYGON_MODE, modes);
  EXPECT_EQ(modes[0], GL_FILL);
  EXPECT_EQ(modes[1], GL_FILL);
}

struct MaterialCase
{
  const char* name;
  const char* kind;
  GLfloat specular[4];
  GLfloat shininess;
};

TEST_F(ObjectDrawingTest, EachKindSetsItsFrontMaterialAndTheFlagKeepsThePrevious)
{
  const MaterialCase cases[] = {
      {"ground", "map.ground", {0.9f, 0.9f, 0.9f, 1.0f}, 50.0f}, {"wall", "map.wall", {0.5f, 0.5f, 1.0f, 1.0f}, 20.0f},
      {"player", "player", {1.0f, 1.0f, 1.0f, 1.0f}, 20.0f},     {"enemy", "enemy", {1.0f, 0.8f, 0.8f, 1.0f}, 15.0f},
      {"tower", "tower", {0.0f, 1.0f, 0.0f, 1.0f}, 15.0f},
  };
  const GLfloat grey[4] = {0.25f, 0.25f, 0.25f, 1.0f};
  testing::internal::CaptureStdout();
  for (const MaterialCase& c : cases)
  {
    ClearObjects();
    glMaterialfv(GL_FRONT, GL_SPECULAR, grey);
    glMaterialfv(GL_FRONT, GL_DIFFUSE, grey);
    glMaterialfv(GL_FRONT, GL_AMBIENT, grey);
    CWorld::Instance().SetEntity(AddObject(c.kind), CWorld::playerSlot);
    // The flag after it wears what it left.
    AddObject("flag");
    CaptureObjects();
    GLfloat specular[4] = {};
    GLfloat shininess = 0.0f;
    GLfloat diffuse[4] = {};
    glGetMaterialfv(GL_FRONT, GL_SPECULAR, specular);
    glGetMaterialfv(GL_FRONT, GL_SHININESS, &shininess);
    glGetMaterialfv(GL_FRONT, GL_DIFFUSE, diffuse);
    for (int i = 0; i < 4; ++i)
      EXPECT_FLOAT_EQ(specular[i], c.specular[i]) << c << " " << i;
    EXPECT_FLOAT_EQ(shininess, c.shininess) << c;
    EXPECT_FLOAT_EQ(diffuse[0], std::string(c.kind) == "player" ? 1.0f : 0.25f) << c;
  }
  testing::internal::GetCapturedStdout();
}

struct UnitCase
{
  const char* name;
  const char* kind;
  // Unit 1's texturing before the drawing and after it.
  bool bShadowBefore;
  bool bShadowAfter;
};

// Unit 0 carries each kind's own texture and is active afterwards with texturing off; the player and
// the towers turn unit 1 off while they draw and on again afterwards, whatever it was before.
TEST_F(ObjectDrawingTest, TextureUnitsEndAsEachKindLeavesThem)
{
  const UnitCase cases[] = {
      {"player with the shadow off", "player", false, true},
      {"tower with the shadow off", "tower", false, true},
      {"player with the shadow on", "player", true, true},
      {"wall", "map.wall", false, false},
      {"enemy", "enemy", false, false},
      {"wall with the shadow on", "map.wall", true, true},
      {"laser shot", "projectile.lasermg", false, false},
      {"flag", "flag", false, false},
  };
  for (const UnitCase& c : cases)
  {
    ClearObjects();
    CWorld::Instance().SetEntity(AddObject(c.kind), CWorld::playerSlot);
    glActiveTexture(GL_TEXTURE1);
    (c.bShadowBefore ? glEnable : glDisable)(GL_TEXTURE_2D);
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_TEXTURE_2D);
    glActiveTexture(GL_TEXTURE1);
    CaptureObjects();
    if (std::string(c.kind) == "flag")
    {
      EXPECT_EQ(GetInteger(GL_ACTIVE_TEXTURE), GL_TEXTURE1) << c << ": the flag selects no unit";
      glActiveTexture(GL_TEXTURE0);
    }
    EXPECT_EQ(GetInteger(GL_ACTIVE_TEXTURE), GL_TEXTURE0) << c;
    EXPECT_EQ(IsTexturingOn(GL_TEXTURE0), std::string(c.kind) == "flag") << c;
    EXPECT_EQ(IsTexturingOn(GL_TEXTURE1), c.bShadowAfter) << c;
  }
}

// Each kind binds its own record's texture on unit 0.
TEST_F(ObjectDrawingTest, EachKindBindsItsOwnTextureOnUnitZero)
{
  const struct
  {
    const char* kind;
    TextureData* texture;
  } kinds[] = {{"map.wall", &task->wallTexture},
               {"player", &task->flakTexture},
               {"enemy", &task->enemyTexture},
               {"tower", &task->turretTexture},
               {"projectile.lasermg", &task->particleTexture}};
  for (const auto& k : kinds)
    glGenTextures(1, &k.texture->glTexture);
  for (const auto& k : kinds)
  {
    ClearObjects();
    CWorld::Instance().SetEntity(AddObject(k.kind), CWorld::playerSlot);
    glBindTexture(GL_TEXTURE_2D, 0);
    CaptureObjects();
    EXPECT_EQ(static_cast<GLuint>(GetInteger(GL_TEXTURE_BINDING_2D)), k.texture->glTexture) << k.kind;
  }
}
} // namespace
