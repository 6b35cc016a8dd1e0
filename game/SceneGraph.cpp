/*
 * Keeps a quadtree of counted object references over the 64 x 64 field. Insert climbs to a node
 * that contains the object, then descends to a leaf, where AddObject may split the leaf, down to
 * depth 6. UpdateObject sends an object that has left its node back up. QueryNear climbs until one
 * node holds 16 circle points and collects that subtree. CNeighbourList recycles query lists
 * through a pool, and ReleaseTree clears the objects' pointers into the tree before deleting it.
 */
#include "SceneGraph.h"

#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <unordered_set>
#include <vector>

#include "Assert.h"
#include "Console.h"
#include "World.h"

namespace
{
const float fieldSize = 64.0f;
const int circlePointCount = 16;
const float circleStep = 0.3926991f;

// Offsets of a child's lowest corner from its parent's, in child sides, by quadrant 1 to 4.
const float quadrantOffsets[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};

// The unit circle at the query's 16 angles, worked out once: the same float sums every time.
struct UnitCircle
{
  float cosines[circlePointCount];
  float sines[circlePointCount];

  UnitCircle()
  {
    for (int i = 0; i < circlePointCount; ++i)
    {
      const float angle = static_cast<float>(i) * circleStep;
      cosines[i] = std::cos(angle);
      sines[i] = std::sin(angle);
    }
  }
};

const UnitCircle unitCircle;

// Lists that no query holds at the moment.
std::vector<std::unique_ptr<VOBList>>& SpareNeighbourLists()
{
  static std::vector<std::unique_ptr<VOBList>> spare;
  return spare;
}

template <typename T>
void PrintValue(const char* label, T value)
{
  std::ostringstream line;
  line << label << value;
  PrintLine(line.str().c_str());
}

void CollectNodes(CSceneGraphNode* node, std::unordered_set<const CSceneGraphNode*>& nodes)
{
  nodes.insert(node);
  for (int i = 0; i < 4; ++i)
    if (node->GetChild(i))
      CollectNodes(node->GetChild(i), nodes);
}

template <typename List>
void ForgetNodes(const List& objects, const std::unordered_set<const CSceneGraphNode*>& nodes)
{
  for (const auto& object : objects)
    if (!object.IsNull() && nodes.count(object->GetNode()))
      object->SetNode(nullptr);
}

void ForgetNodes(CSceneGraphNode* node, const std::unordered_set<const CSceneGraphNode*>& nodes)
{
  ForgetNodes(node->GetObjects(), nodes);
  for (int i = 0; i < 4; ++i)
    if (node->GetChild(i))
      ForgetNodes(node->GetChild(i), nodes);
}

// An object that left the field from a leaf is in no node's list but still names that leaf. The
// world's other lists are parts of its objects; the entity slots may hold what a level change left.
void ForgetNodesOfTheWorld(const CWorld& world, const std::unordered_set<const CSceneGraphNode*>& nodes)
{
  ForgetNodes(world.ViewObjects(), nodes);
  VOBList entities;
  for (int slot = 0; slot < CWorld::entityCount; ++slot)
    entities.push_back(world.GetEntity(slot));
  ForgetNodes(entities, nodes);
}
} // namespace

float ClampToField(float value)
{
  if (value < 0.0f)
    return 0.0f;
  if (value > fieldSize)
    return fieldSize - 1.0f;
  return value;
}

CSceneGraphNode::CSceneGraphNode()
    : parent(nullptr), children{}, size(0.0f), type(NodeType::RootLeaf), depth(1), quadrant(0)
{
  SetSquare(0.0f, 0.0f, fieldSize);
}

CSceneGraphNode::CSceneGraphNode(CSceneGraphNode* parentIn, int quadrantIn)
    : parent(parentIn), children{}, size(0.0f), type(NodeType::Leaf), depth(parentIn->depth + 1), quadrant(quadrantIn)
{
  VORN_ASSERT(quadrant >= 1 && quadrant <= 4, "a child's quadrant is 1 to 4");
  // Half the parent's side, cut to a whole number: 64, 32, 16, 8, 4 and 2 from depth 1 to depth 6,
  // and a depth-6 node never splits.
  const float side = static_cast<float>(static_cast<int>(parent->size) / 2);
  const float* offset = quadrantOffsets[quadrant - 1];
  SetSquare(parent->corners[0].x + offset[0] * side, parent->corners[0].y + offset[1] * side, side);
}

CSceneGraphNode::~CSceneGraphNode()
{
  for (CSceneGraphNode* child : children)
    delete child;
}

void CSceneGraphNode::SetSquare(float x, float y, float side)
{
  corners[0] = Vec3(x, y, 0.0f);
  corners[1] = Vec3(x + side, y, 0.0f);
  corners[2] = Vec3(x + side, y + side, 0.0f);
  corners[3] = Vec3(x, y + side, 0.0f);
  size = corners[1].x - corners[0].x;
}

void CSceneGraphNode::Insert(const CMMSmartPtr<VOB>& object)
{
  // A node that does not contain the object passes it to its parent, which checks again; the root
  // has nowhere to climb, so it prints the warning and stores nothing.
  if (!ContainsObject(object))
  {
    if (!parent)
      PrintLine("WARNING: VOB Out of SceneGraphRoot");
    else
      parent->Insert(object);
    return;
  }
  if (type == NodeType::Branch)
    InsertIntoChildren(object);
  else
    AddObject(object);
}

void CSceneGraphNode::AddObject(const CMMSmartPtr<VOB>& object)
{
  const CMMSmartPtr<VOB> added = object;
  objects.push_back(added);
  added->SetNode(this);
  // At depth 6 the object is stored without the split test, so such a leaf holds any number of
  // objects.
  if (depth >= maxDepth)
    return;
  for (const CMMSmartPtr<VOB>& held : objects)
  {
    const float dx = std::fabs(held->GetX() - added->GetX());
    const float dy = std::fabs(held->GetY() - added->GetY());
    // The new object is measured against each held one, itself included at distance 0. Example at
    // the root, side 64: objects at (10, 10) and (40, 40) lie 42.4 apart, more than 32, so the
    // root splits.
    if (std::sqrt(dx * dx + dy * dy) > size / 2.0f)
    {
      // Split empties the list under this loop, so the loop ends here.
      Split();
      return;
    }
  }
}

void CSceneGraphNode::Split()
{
  for (int i = 0; i < 4; ++i)
    children[i] = new CSceneGraphNode(this, i + 1);
  // Every point of this square lies in at least one child, so each held object finds a child, and
  // that child's AddObject may split again at once.
  for (const CMMSmartPtr<VOB>& object : objects)
    InsertIntoChildren(object);
  objects.clear();
  type = NodeType::Branch;
}

void CSceneGraphNode::InsertIntoChildren(const CMMSmartPtr<VOB>& object)
{
  for (CSceneGraphNode* child : children)
  {
    // Children are tried in quadrant order, so a point on a shared edge goes to the first: (32,
    // 10) in the root lies in quadrants 1 and 2 and lands in 1.
    if (child && child->ContainsObject(object))
    {
      child->Insert(object);
      return;
    }
  }
}

void CSceneGraphNode::UpdateObject(VOB* object)
{
  // Nothing happens while the position is still inside this node, nor when the object is not in
  // this node's list.
  if (Contains(object->GetX(), object->GetY()))
    return;
  for (auto it = objects.begin(); it != objects.end(); ++it)
  {
    if (it->Get() != object)
      continue;
    // Outside the field the root keeps it: there is nowhere else to go.
    if (!parent)
      return;
    // Copied before the erase so the reference survives it; parent->Insert then climbs as far as
    // needed and descends to the new leaf.
    const CMMSmartPtr<VOB> moved = *it;
    objects.erase(it);
    parent->Insert(moved);
    return;
  }
}

void CSceneGraphNode::RemoveObject(VOB* object)
{
  for (auto it = objects.begin(); it != objects.end(); ++it)
  {
    if (it->Get() == object)
    {
      objects.erase(it);
      return;
    }
  }
}

VOBList CSceneGraphNode::QueryNear(VOB* centre, float radius)
{
  VOBList found;
  QueryNear(centre, radius, found);
  return found;
}

void CSceneGraphNode::QueryNear(VOB* centre, float radius, VOBList& found)
{
  float pointX[circlePointCount];
  float pointY[circlePointCount];
  for (int i = 0; i < circlePointCount; ++i)
  {
    pointX[i] = ClampToField(centre->GetX() + radius * unitCircle.cosines[i]);
    pointY[i] = ClampToField(centre->GetY() + radius * unitCircle.sines[i]);
  }
  CSceneGraphNode* reached = this;
  for (int i = 0; i < circlePointCount;)
  {
    // A point no node contains (a coordinate that is not a number) stops the climb at the root.
    if (!reached->Contains(pointX[i], pointY[i]) && reached->parent)
    {
      reached = reached->parent;
      // After each climb the check restarts from the first point, so the loop ends only when
      // reached contains all 16 points or is the root.
      i = 0;
    }
    else
    {
      ++i;
    }
  }
  // Clearing keeps the vector's storage, which lets a pooled list be reused without reallocating.
  found.clear();
  reached->CollectObjects(found);
}

int CSceneGraphNode::CollectObjects(VOBList& list)
{
  if (type != NodeType::Branch)
    return AppendOwnObjects(list);
  int count = 0;
  // Most nodes of a big subtree are leaves, and most leaves are empty: they are handled here
  // rather than by a call each.
  for (CSceneGraphNode* child : children)
    count += child->type == NodeType::Branch ? child->CollectObjects(list) : child->AppendOwnObjects(list);
  return count;
}

int CSceneGraphNode::AppendOwnObjects(VOBList& list) const
{
  if (!objects.empty())
    list.insert(list.end(), objects.begin(), objects.end());
  return static_cast<int>(objects.size());
}

bool CSceneGraphNode::ContainsObject(const CMMSmartPtr<VOB>& object) const
{
  return Contains(object->GetX(), object->GetY());
}

int CSceneGraphNode::Dump()
{
  PrintValue("depth: ", depth);
  PrintValue("type: ", type);
  PrintValue("length: ", size);
  PrintValue("objects: ", objects.size());
  int total = static_cast<int>(objects.size());
  if (type == NodeType::Branch)
    for (CSceneGraphNode* child : children)
      total += child->Dump();
  if (depth == 1)
    PrintValue("Total Objects in SceneGraph: ", total);
  return total;
}

CSceneGraphNode* CSceneGraphNode::GetChild(int i) const
{
  VORN_ASSERT(i >= 0 && i < 4, "child index is 0 to 3");
  return children[i];
}

Vec3 CSceneGraphNode::GetCorner(int i) const
{
  VORN_ASSERT(i >= 0 && i < 4, "corner index is 0 to 3");
  return corners[i];
}

CNeighbourList::CNeighbourList()
{
  std::vector<std::unique_ptr<VOBList>>& spare = SpareNeighbourLists();
  // An empty pool means every list made so far is still borrowed, as when a query runs inside
  // another query's walk, so a new list is made.
  if (spare.empty())
  {
    list = new VOBList;
    return;
  }
  // release hands the list from the pool's unique_ptr to this object; the destructor gives it back
  // to the pool rather than deleting it.
  list = spare.back().release();
  spare.pop_back();
}

CNeighbourList::~CNeighbourList()
{
  // Cleared first so that a pooled list keeps no object alive.
  list->clear();
  SpareNeighbourLists().emplace_back(list);
}

CSceneGraph::CSceneGraph() : root(new CSceneGraphNode)
{
}

CSceneGraph::~CSceneGraph() = default;

CSceneGraphNode* CSceneGraph::GetRoot() const
{
  VORN_ASSERT(root != nullptr, "the scene graph's tree was released");
  return root;
}

void CSceneGraph::ReleaseTree()
{
  if (!root)
    return;
  std::unordered_set<const CSceneGraphNode*> nodes;
  CollectNodes(root, nodes);
  // Node pointers are cleared while the nodes still exist; after delete root, an object still
  // naming one would point at freed memory.
  ForgetNodes(root, nodes);
  if (CWorld::ms_singleton)
    ForgetNodesOfTheWorld(*CWorld::ms_singleton, nodes);
  // The node destructor deletes the children in turn, and each node's list drops its references as
  // it goes.
  delete root;
  root = nullptr;
}
