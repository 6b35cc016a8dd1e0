#ifndef VORN_WORLDOBJECT_H
#define VORN_WORLDOBJECT_H

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "Model.h"
#include "Vector.h"
#include "mmanager.h"

class AWeapon;
class CSceneGraphNode;
class VOB;
class VMOB;

using VOBList = std::vector<CMMSmartPtr<VOB>>;
using VMOBList = std::vector<CMMSmartPtr<VMOB>>;

// The object as the class T that made it; null for null. Fatal for an object of another class.
template <typename T>
CMMSmartPtr<T> ObjectAs(const CMMSmartPtr<VOB>& object);

// Distance of two points in the ground plane; height plays no part.
float DistanceXY(float x1, float y1, float x2, float y2);

// Every object placed in the world. Objects are told apart by their kind name alone.
class VOB : public IMMObject
{
public:
  // Starts at (5, 5, 1), facing +y, with no node, weapon or model.
  explicit VOB(std::string kindName);
  ~VOB() override;
  std::uint32_t GetObjectSize() override { return sizeof(VOB); }
  virtual void Reset() {}
  virtual void DrawEffect() {}

  std::string GetName() const { return name; }
  // The kind test of the hot paths, without copying the name. Written out here so that a literal
  // kind's length is known where it is called and the test is a length check and a short compare.
  bool IsKind(const char* kind) const
  {
    const std::size_t length = std::strlen(kind);
    return name.size() == length && std::memcmp(name.data(), kind, length) == 0;
  }
  bool IsKind(std::string_view kind) const { return name == kind; }
  // The kind name starts with family ("projectile" for every shot).
  bool IsKindOf(const char* family) const { return name.compare(0, std::strlen(family), family) == 0; }
  float GetX() const { return position.x; }
  float GetY() const { return position.y; }
  float GetZ() const { return position.z; }
  Vec3 GetPosition() const { return position; }
  Vec3 GetNextPosition() const { return nextPosition; }
  float GetFacingX() const { return facing.x; }
  float GetFacingY() const { return facing.y; }
  float GetFacingZ() const { return facing.z; }
  void SetFacingX(float x) { facing.x = x; }
  void SetFacingY(float y) { facing.y = y; }
  void SetNextPosition(float x, float y, float z) { nextPosition = Vec3(x, y, z); }
  void SetNextX(float x) { nextPosition.x = x; }
  void SetNextY(float y) { nextPosition.y = y; }
  void SetNextZ(float z) { nextPosition.z = z; }
  float GetRadius() const { return radius; }
  void SetRadius(float r) { radius = r; }
  bool IsDead() const { return dead; }
  CSceneGraphNode* GetNode() const { return node; }
  void SetNode(CSceneGraphNode* n) { node = n; }
  AWeapon* GetWeapon() const { return weapon; }
  CModel* GetModel() { return &model; }

  // Fills the embedded model from the model manager and reports its frame count.
  void AcquireModel(std::string fileName);
  // Tells the node that holds the object about a committed move; nothing without a node.
  void UpdateSceneGraph();
  // The next position becomes the position. Always true.
  bool CommitMove();
  // Takes the object out of its node and marks it dead; the node pointer keeps its value.
  void Kill();
  // Puts the model's hull at the next position; false while no model is loaded.
  bool PlaceHull();
  // Asks the weapon to fire at its rate; an object without a weapon does nothing.
  void FireWeapon();
  // The player is within 6.5 in the ground plane; false while there is no player.
  bool IsPlayerNear();
  // The player is within the weapon's range; false without a player or a weapon.
  bool IsPlayerInRange();
  // Turns toward the first enemy in range among the node's neighbours (with jitter); false when
  // there is none, and then the facing stays.
  bool AimAtEnemy();

protected:
  CSceneGraphNode* node;
  std::string name;
  Vec3 position;
  Vec3 nextPosition;
  Vec3 facing;
  float radius;
  bool dead;
  AWeapon* weapon;
  CModel model;
};

// A world object that moves by a direction and a speed and has health.
class VMOB : public VOB
{
public:
  // Sets the direction only; every kind sets its own speed and health before use.
  VMOB(std::string kindName, float dx, float dy, float dz);
  std::uint32_t GetObjectSize() override { return sizeof(VMOB); }
  // Commits the next position unless a neighbour refuses it; true when the object moved. The flag,
  // and an object that no scene-graph node holds, commit without asking anyone.
  virtual bool Move();
  // Proposes this frame's step; an axis that would leave the open range (0, 64) stays.
  virtual void ComputeNextPosition();
  // The kind name of whoever fired this object; empty for everything but projectiles.
  virtual std::string GetOwnerName() { return ""; }
  // True when other blocks the proposed move; may rewrite the next position to slide.
  virtual bool Collide(CMMSmartPtr<VOB> other);
  virtual void AddWaypoint(float x, float y, float z);

  Vec3 GetDirection() const { return direction; }
  void SetDirection(float x, float y, float z) { direction = Vec3(x, y, z); }
  float GetSpeed() const { return speed; }
  void SetSpeed(float s) { speed = s; }
  std::int32_t GetHealth() const { return health; }
  void SetHealth(std::int32_t h) { health = h; }
  void ApplyDamage(std::int32_t n) { health -= n; }

  // The bounding circles of the two models, this one at its next position, overlap by the margin
  // of a tenth; false, with a console line, when either model is not loaded.
  bool CheckRadius(CMMSmartPtr<VOB> other);
  // The two hulls, each placed at its object's next position, touch; false when either model is
  // not loaded.
  bool CheckHulls(CMMSmartPtr<VOB> other);

  // Heads for the player, with jitter; nothing happens while there is no player.
  void SteerToPlayer();
  // Heads for the flag, with jitter; nothing happens while there is no flag.
  void SteerToFlag();
  // Heads for the point (x, y), with jitter.
  void SteerToPoint(float x, float y);
  // The flag is within 50 in the ground plane; false while there is no flag.
  bool IsFlagNear();
  // Both objects stand in the same whole-number cell of the field.
  bool IsInSameCell(CMMSmartPtr<VMOB> other);

protected:
  Vec3 direction;
  float speed;
  std::int32_t health;

private:
  // firstJitterSpan is the width of the facing's jitter; the direction's is always 4.
  void Steer(float targetX, float targetY, double firstJitterSpan);
};

template <typename T>
CMMSmartPtr<T> ObjectAs(const CMMSmartPtr<VOB>& object)
{
  T* cast = dynamic_cast<T*>(object.Get());
  VORN_ASSERT(object.IsNull() || cast, "the object is of the class its slot promises");
  return cast;
}

#endif
