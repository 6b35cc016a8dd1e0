#ifndef VORN_SCENEGRAPH_H
#define VORN_SCENEGRAPH_H

#include "Singleton.h"
#include "Vector.h"
#include "WorldObject.h"

// What a quadtree node is: the root before it splits, a node that has split, or a child that has
// not. A node only ever turns into a branch.
// A circle point brought onto the field: below it lands on 0, above it on 63, not 64.
float ClampToField(float value);

namespace NodeType
{
enum Value : int
{
  RootLeaf = 0,
  Branch = 1,
  Leaf = 2,
};
} // namespace NodeType

// One square of the quadtree over the 64 x 64 field. A leaf holds counted references to the
// objects standing in it, in order of arrival; a branch holds four children and no objects. Both
// edges of a square belong to it, so a point on a shared edge lies in two siblings.
class CSceneGraphNode
{
public:
  static const int maxDepth = 6;

  // The whole field: depth 1, side 64.
  CSceneGraphNode();
  // Quadrant 1 to 4 of parent: the lower-left, lower-right, upper-right and upper-left quarter.
  CSceneGraphNode(CSceneGraphNode* parentIn, int quadrantIn);
  // Deletes the subtree with it; only a released tree is ever deleted.
  ~CSceneGraphNode();

  CSceneGraphNode(const CSceneGraphNode&) = delete;
  CSceneGraphNode& operator=(const CSceneGraphNode&) = delete;

  // Stores the object in the leaf that contains its position, climbing first when this node
  // does not. The root refuses a position outside the field with a warning.
  void Insert(const CMMSmartPtr<VOB>& object);
  // Stores the object here and splits when it lies more than half the side from one already here.
  void AddObject(const CMMSmartPtr<VOB>& object);
  // Makes the four children and hands them this node's objects.
  void Split();
  // Hands the object to the first child that contains it; none that does leaves it unstored.
  void InsertIntoChildren(const CMMSmartPtr<VOB>& object);
  // Moves a held object whose position has left this node to the leaf that now contains it.
  void UpdateObject(VOB* object);
  // Drops the first entry for object; the node keeps its shape.
  void RemoveObject(VOB* object);
  // Every object of the smallest ancestor (or this node) that contains 16 points on the circle
  // around centre; a superset of the objects within radius. Ask it of the centre's own node.
  VOBList QueryNear(VOB* centre, float radius);
  // The same answer written over found, whose storage is kept: for the per-pass queries.
  void QueryNear(VOB* centre, float radius, VOBList& found);
  // Appends every object of this subtree to list; answers how many.
  int CollectObjects(VOBList& list);
  // Both edges count. Asked for every committed move and every shot's test against a wall.
  bool Contains(float x, float y) const
  {
    return corners[0].x <= x && x <= corners[2].x && corners[0].y <= y && y <= corners[2].y;
  }
  bool ContainsObject(const CMMSmartPtr<VOB>& object) const;
  // Prints the subtree depth first and answers its object count; the root adds the total line.
  int Dump();

  CSceneGraphNode* GetParent() const { return parent; }
  int GetDepth() const { return depth; }
  float GetSize() const { return size; }
  int GetType() const { return type; }
  int GetQuadrant() const { return quadrant; }
  CSceneGraphNode* GetChild(int i) const;
  Vec3 GetCorner(int i) const;
  const VOBList& GetObjects() const { return objects; }

private:
  void SetSquare(float x, float y, float side);
  // Appends this node's own objects; answers how many.
  int AppendOwnObjects(VOBList& list) const;

  CSceneGraphNode* parent;
  CSceneGraphNode* children[4];
  Vec3 corners[4];
  float size;
  int type;
  VOBList objects;
  int depth;
  int quadrant;
};

// A list for a neighbour query that keeps its storage from query to query: borrowed for one walk
// over the answer and emptied, dropping its references, when it goes. A walk may run another
// query inside it; that one borrows a list of its own.
class CNeighbourList
{
public:
  CNeighbourList();
  ~CNeighbourList();

  CNeighbourList(const CNeighbourList&) = delete;
  CNeighbourList& operator=(const CNeighbourList&) = delete;

  VOBList& Get() { return *list; }

private:
  VOBList* list;
};

// The quadtree's owner. Deleting it only unregisters it: the tree and the references its nodes
// hold stay until ReleaseTree, so objects still naming its nodes keep working.
class CSceneGraph : public CSingleton<CSceneGraph>
{
public:
  CSceneGraph();
  ~CSceneGraph();

  CSceneGraph(const CSceneGraph&) = delete;
  CSceneGraph& operator=(const CSceneGraph&) = delete;

  // The root node; fatal once the tree is released.
  CSceneGraphNode* GetRoot() const;
  // Frees the whole tree and drops its references, after clearing the node pointer of every
  // object that names one of its nodes: those held in it, and those of the world's lists and
  // entity slots when there is a world. Meant for a scene graph about to be replaced; GetRoot is
  // fatal afterwards.
  void ReleaseTree();

private:
  CSceneGraphNode* root;
};

#endif
