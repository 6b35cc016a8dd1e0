/*
 * Tests the quadtree that the scene graph keeps over a 64 by 64 field. A leaf splits into four
 * quarters when two of its objects stand more than half its side apart, down to nodes of side 2,
 * and objects outside the field are refused with a warning. Moved objects change leaf through
 * UpdateSceneGraph or Move, and QueryNear answers every object under the smallest node holding a
 * circle. ReleaseTree, DestroyInstance and CNeighbourList each drop references in a set way. Tests
 * that release or destroy the graph build a new CSceneGraph at the end, since the fixture's Root()
 * reads the current instance.
 */
#include "SceneGraph.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/WorldFixture.h"

namespace
{
class SceneGraphTest : public WorldFixture
{
protected:
  // Inserts into the current tree and answers what the insertion printed.
  static std::string Insert(const CMMSmartPtr<VOB>& object)
  {
    // Anything Insert prints, such as the out-of-field warning, is returned instead of reaching
    // the console.
    testing::internal::CaptureStdout();
    Root()->Insert(object);
    return testing::internal::GetCapturedStdout();
  }

  static CMMSmartPtr<VOB> InsertAt(float x, float y, const std::string& kind = "map.wall")
  {
    CMMSmartPtr<VOB> object = PlaceVob(kind, x, y);
    // Every helper insertion is expected to stay inside the field and print nothing.
    EXPECT_EQ(Insert(object), "");
    return object;
  }

  static std::string DumpText(CSceneGraphNode* node, int* total)
  {
    // Dump prints the subtree and returns how many objects it holds.
    testing::internal::CaptureStdout();
    *total = node->Dump();
    return testing::internal::GetCapturedStdout();
  }

  // One node's block of the dump; the type is printed as a number, 0 for a root leaf.
  static std::string NodeLines(int depth, int type, const char* length, int objects)
  {
    return "depth: " + std::to_string(depth) + "\ntype: " + std::to_string(type) + "\nlength: " + length +
           "\nobjects: " + std::to_string(objects) + "\n";
  }

  // Plain pointers let gtest compare and print lists by identity.
  static std::vector<VOB*> Raw(const VOBList& list)
  {
    std::vector<VOB*> raw;
    for (const CMMSmartPtr<VOB>& entry : list)
      raw.push_back(entry.Get());
    return raw;
  }
};

TEST_F(SceneGraphTest, NewSceneGraphDumpsAnEmptyRoot)
{
  int total = -1;
  // The root starts at depth 1 with side 64 and no objects.
  EXPECT_EQ(DumpText(Root(), &total), NodeLines(1, 0, "64", 0) + "Total Objects in SceneGraph: 0\n");
  EXPECT_EQ(total, 0);
  EXPECT_EQ(Root()->GetType(), NodeType::RootLeaf);
  EXPECT_EQ(Root()->GetParent(), nullptr);
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(Root()->GetChild(i), nullptr);
}

TEST_F(SceneGraphTest, TwoObjectsMoreThanHalfTheSideApartSplitTheRoot)
{
  const CMMSmartPtr<VOB> first = InsertAt(10, 10);
  EXPECT_EQ(first->GetNode(), Root());
  const CMMSmartPtr<VOB> second = InsertAt(50, 50);

  int total = -1;
  // The dump visits the root and then its four children in order. The objects sit in the first and
  // third children, and the split root keeps none itself.
  EXPECT_EQ(DumpText(Root(), &total), NodeLines(1, 1, "64", 0) + NodeLines(2, 2, "32", 1) + NodeLines(2, 2, "32", 0) +
                                          NodeLines(2, 2, "32", 1) + NodeLines(2, 2, "32", 0) +
                                          "Total Objects in SceneGraph: 2\n");
  EXPECT_EQ(total, 2);
  EXPECT_EQ(first->GetNode(), Root()->GetChild(0));
  EXPECT_EQ(second->GetNode(), Root()->GetChild(2));
  EXPECT_TRUE(Root()->GetObjects().empty());
}

TEST_F(SceneGraphTest, ChildrenCoverTheFourQuartersCounterClockwiseFromTheLowest)
{
  InsertAt(10, 10);
  InsertAt(50, 50);
  // Quarters 1 to 4 run counter-clockwise from the one at the origin, and each node's corners run
  // the same way from its lowest corner.
  const float lowest[4][2] = {{0, 0}, {32, 0}, {32, 32}, {0, 32}};
  for (int i = 0; i < 4; ++i)
  {
    SCOPED_TRACE(i);
    const CSceneGraphNode* child = Root()->GetChild(i);
    EXPECT_EQ(child->GetParent(), Root());
    EXPECT_EQ(child->GetQuadrant(), i + 1);
    EXPECT_EQ(child->GetDepth(), 2);
    EXPECT_EQ(child->GetSize(), 32.0f);
    const float x = lowest[i][0];
    const float y = lowest[i][1];
    const Vec3 expected[4] = {Vec3(x, y, 0), Vec3(x + 32, y, 0), Vec3(x + 32, y + 32, 0), Vec3(x, y + 32, 0)};
    for (int c = 0; c < 4; ++c)
    {
      EXPECT_EQ(child->GetCorner(c).x, expected[c].x);
      EXPECT_EQ(child->GetCorner(c).y, expected[c].y);
      EXPECT_EQ(child->GetCorner(c).z, 0.0f);
    }
  }
}

TEST_F(SceneGraphTest, ObjectsExactlyHalfTheSideApartDoNotSplit)
{
  // (0, 0) and (32, 0) are exactly 32 apart, half of 64, which is not enough to split.
  InsertAt(0, 0);
  InsertAt(32, 0);
  EXPECT_EQ(Root()->GetType(), NodeType::RootLeaf);
  EXPECT_EQ(Root()->GetObjects().size(), 2u);
}

TEST_F(SceneGraphTest, PointOnASharedEdgeGoesToTheLowestQuadrant)
{
  // (24, 24) and (50, 50) split the root; a point on x = 32 and the centre (32, 32) then both go
  // to the lower-left quarter.
  InsertAt(24, 24);
  InsertAt(50, 50);
  const CMMSmartPtr<VOB> onEdge = InsertAt(32, 20);
  EXPECT_EQ(onEdge->GetNode(), Root()->GetChild(0));
  const CMMSmartPtr<VOB> onCentre = InsertAt(32, 32);
  EXPECT_EQ(onCentre->GetNode(), Root()->GetChild(0));
  EXPECT_EQ(Root()->GetChild(0)->GetObjects().size(), 3u);
}

TEST_F(SceneGraphTest, ObjectOutsideTheFieldIsRefusedWithAWarning)
{
  // The field's edge at 64 is closed: 64 itself is taken, while 64.001 is refused like -1 and 70.
  for (const float x : {-1.0f, 70.0f, 64.001f})
  {
    SCOPED_TRACE(x);
    const CMMSmartPtr<VOB> outside = PlaceVob("tower", x, 5);
    EXPECT_EQ(Insert(outside), "WARNING: VOB Out of SceneGraphRoot\n");
    EXPECT_EQ(outside->GetNode(), nullptr);
    // A count of 1 means the tree kept no reference to the refused object.
    EXPECT_EQ(outside->GetReferenceCount(), 1);
  }
  EXPECT_TRUE(Root()->GetObjects().empty());
  EXPECT_EQ(Insert(PlaceVob("tower", 64, 0)), "");
}

TEST_F(SceneGraphTest, InsertIntoALeafClimbsToTheNodeThatContainsThePosition)
{
  InsertAt(10, 10);
  InsertAt(50, 50);
  const CMMSmartPtr<VOB> far = PlaceVob("enemy", 60, 5);
  testing::internal::CaptureStdout();
  // (60, 5) lies outside the lower-left quarter, so the insertion climbs and lands in the
  // lower-right one without a warning.
  Root()->GetChild(0)->Insert(far);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(far->GetNode(), Root()->GetChild(1));
}

TEST_F(SceneGraphTest, MoveWithinTheLeafChangesNothingAndAcrossItsEdgeChangesTheLeaf)
{
  const CMMSmartPtr<VOB> mover = InsertAt(10, 10, "enemy");
  InsertAt(50, 50);
  CSceneGraphNode* lowerLeft = Root()->GetChild(0);
  CSceneGraphNode* lowerRight = Root()->GetChild(1);

  // (31, 2) stays in the lower-left quarter, which covers x up to 32.
  mover->SetNextPosition(31, 2, 1);
  mover->CommitMove();
  mover->UpdateSceneGraph();
  EXPECT_EQ(mover->GetNode(), lowerLeft);
  EXPECT_EQ(Raw(lowerLeft->GetObjects()), std::vector<VOB*>{mover.Get()});

  // (33, 2) crosses x = 32 into the lower-right quarter, which takes the object off the old leaf's
  // list.
  mover->SetNextPosition(33, 2, 1);
  mover->CommitMove();
  mover->UpdateSceneGraph();
  EXPECT_EQ(mover->GetNode(), lowerRight);
  EXPECT_TRUE(lowerLeft->GetObjects().empty());
  EXPECT_EQ(Raw(lowerRight->GetObjects()), std::vector<VOB*>{mover.Get()});
  // Two references, the test's and the new leaf's, so the old leaf's reference was dropped.
  EXPECT_EQ(mover->GetReferenceCount(), 2);
}

TEST_F(SceneGraphTest, MoveFromADeepLeafDescendsIntoTheSplitSiblingItReaches)
{
  // (1, 1) and (60, 60) split the root, then (20, 20) splits the lower-left quarter, leaving the
  // mover at depth 3.
  const CMMSmartPtr<VOB> mover = InsertAt(1, 1, "enemy");
  InsertAt(60, 60);
  InsertAt(20, 20);
  ASSERT_EQ(mover->GetNode()->GetDepth(), 3);
  mover->SetNextPosition(55, 50, 1);
  mover->CommitMove();
  // The new place (55, 50) is in the upper-right quarter, which already holds (60, 60).
  mover->UpdateSceneGraph();
  EXPECT_EQ(mover->GetNode(), Root()->GetChild(2));
  EXPECT_EQ(Raw(Root()->GetChild(2)->GetObjects()).size(), 2u);
}

TEST_F(SceneGraphTest, ObjectThatLeavesTheFieldStaysInTheRootsList)
{
  const CMMSmartPtr<VOB> mover = InsertAt(10, 10, "enemy");
  // In a root that is still a leaf, moving to (80, 10) outside the field raises no warning, and
  // the object stays listed in the root.
  mover->SetNextPosition(80, 10, 1);
  mover->CommitMove();
  testing::internal::CaptureStdout();
  mover->UpdateSceneGraph();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(mover->GetNode(), Root());
  EXPECT_EQ(Raw(Root()->GetObjects()), std::vector<VOB*>{mover.Get()});
}

TEST_F(SceneGraphTest, ObjectThatLeavesTheFieldFromALeafIsRefusedAndGoesOnFromThatLeaf)
{
  const CMMSmartPtr<VMOB> mover = PlaceVmob("player", 10, 10);
  World().AddMovingObject(mover);
  Insert(mover.Get());
  InsertAt(50, 50);
  CSceneGraphNode* leaf = Root()->GetChild(0);
  ASSERT_EQ(mover->GetNode(), leaf);

  // Leaving the field from a leaf prints the warning. The object keeps naming that leaf, though no
  // node lists it any more, and the world still lists it as moving.
  mover->SetNextPosition(-1, 10, 1);
  testing::internal::CaptureStdout();
  EXPECT_TRUE(mover->Move());
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "WARNING: VOB Out of SceneGraphRoot\n");
  EXPECT_EQ(mover->GetNode(), leaf);
  VOBList inTree;
  Root()->CollectObjects(inTree);
  EXPECT_EQ(Raw(inTree), std::vector<VOB*>{Root()->GetChild(2)->GetObjects().front().Get()});
  EXPECT_EQ(World().ViewMovingObjects().size(), 1u);

  // It still asks its old leaf for neighbours (the wall there, whose model is not loaded, says so)
  // and walks on, unstored and without another warning.
  InsertAt(12, 10);
  // Moving on to (-2, 10) prints only the radius message about the new wall, and the leaf still
  // lists that wall alone.
  mover->SetNextPosition(-2, 10, 1);
  testing::internal::CaptureStdout();
  EXPECT_TRUE(mover->Move());
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "can't check radius between player and map.wall\n");
  EXPECT_EQ(mover->GetX(), -2.0f);
  EXPECT_EQ(mover->GetNode(), leaf);
  EXPECT_EQ(leaf->GetObjects().size(), 1u);
}

TEST_F(SceneGraphTest, RemovingAnObjectTheNodeDoesNotHoldChangesNothing)
{
  const CMMSmartPtr<VOB> held = InsertAt(10, 10);
  const CMMSmartPtr<VOB> stranger = PlaceVob("map.wall", 12, 12);
  // Removing an object the node does not list leaves the list as it is.
  Root()->RemoveObject(stranger.Get());
  EXPECT_EQ(Raw(Root()->GetObjects()), std::vector<VOB*>{held.Get()});
  Root()->RemoveObject(held.Get());
  EXPECT_TRUE(Root()->GetObjects().empty());
  // The removal dropped the node's reference, leaving only the test's.
  EXPECT_EQ(held->GetReferenceCount(), 1);
}

TEST_F(SceneGraphTest, QueryAnswersTheSmallestNodeHoldingTheWholeCircle)
{
  // Root split, then its lower-left quarter split once more.
  const CMMSmartPtr<VOB> nearBorder = InsertAt(1, 10, "tower");
  const CMMSmartPtr<VOB> farCorner = InsertAt(60, 60);
  const CMMSmartPtr<VOB> middle = InsertAt(20, 20);
  // Radius 4 around (1, 10) spans x from -3 to 5, brought to 0 to 5, and y from 6 to 14, all
  // inside the 0 to 16 leaf. Radius 7 reaches y 17, past the leaf, so the 0 to 32 quarter answers.
  // Radius 13 around (20, 20) reaches 33, past the quarter, so the root answers.
  const CMMSmartPtr<VOB> sameLeaf = InsertAt(3, 5);
  ASSERT_EQ(nearBorder->GetNode(), Root()->GetChild(0)->GetChild(0));
  ASSERT_EQ(sameLeaf->GetNode(), nearBorder->GetNode());

  // Points left of the field are brought onto x = 0, which the leaf still holds.
  EXPECT_EQ(Raw(Root()->GetChild(0)->GetChild(0)->QueryNear(nearBorder.Get(), 4.0f)),
            (std::vector<VOB*>{nearBorder.Get(), sameLeaf.Get()}));
  // A circle across the leaf's top edge answers the whole lower-left quarter.
  EXPECT_EQ(Raw(nearBorder->GetNode()->QueryNear(nearBorder.Get(), 7.0f)),
            (std::vector<VOB*>{nearBorder.Get(), sameLeaf.Get(), middle.Get()}));
  // One across the quarter's edge answers the whole field.
  EXPECT_EQ(Raw(middle->GetNode()->QueryNear(middle.Get(), 13.0f)),
            (std::vector<VOB*>{nearBorder.Get(), sameLeaf.Get(), middle.Get(), farCorner.Get()}));
}

TEST_F(SceneGraphTest, QueryIntoAListOverwritesWhatItHeldWithTheSameAnswer)
{
  const CMMSmartPtr<VOB> nearBorder = InsertAt(1, 10, "tower");
  const CMMSmartPtr<VOB> farCorner = InsertAt(60, 60);
  const CMMSmartPtr<VOB> middle = InsertAt(20, 20);
  // Filled with five extra references to farCorner, so stale entries would show in the answer or
  // in its count.
  VOBList found = {farCorner, farCorner, farCorner, farCorner, farCorner};
  const std::size_t capacity = found.capacity();

  // Radius 7 around (1, 10) reaches y 17, past the 16-sided leaf, so the lower-left quarter
  // answers with (1, 10) and (20, 20).
  nearBorder->GetNode()->QueryNear(nearBorder.Get(), 7.0f, found);

  EXPECT_EQ(Raw(found), Raw(nearBorder->GetNode()->QueryNear(nearBorder.Get(), 7.0f)));
  EXPECT_EQ(Raw(found), (std::vector<VOB*>{nearBorder.Get(), middle.Get()}));
  // The same capacity means the list was reused, not reallocated.
  EXPECT_EQ(found.capacity(), capacity);
  // The count of 2, the test's and the tree's, shows the five old references were dropped.
  EXPECT_EQ(farCorner->GetReferenceCount(), 2);
}

TEST_F(SceneGraphTest, NeighbourListHoldsItsReferencesUntilItGoesAndNestedListsAreApart)
{
  const CMMSmartPtr<VOB> wall = InsertAt(10, 10);
  VOBList* outerStorage = nullptr;
  {
    CNeighbourList outer;
    outerStorage = &outer.Get();
    // Each list holding the wall adds one reference to the test's and the tree's.
    wall->GetNode()->QueryNear(wall.Get(), 1.0f, outer.Get());
    EXPECT_EQ(wall->GetReferenceCount(), 3);
    {
      CNeighbourList inner;
      EXPECT_NE(&inner.Get(), &outer.Get());
      EXPECT_TRUE(inner.Get().empty());
      wall->GetNode()->QueryNear(wall.Get(), 1.0f, inner.Get());
      EXPECT_EQ(wall->GetReferenceCount(), 4);
    }
    EXPECT_EQ(wall->GetReferenceCount(), 3);
    EXPECT_EQ(Raw(outer.Get()), std::vector<VOB*>{wall.Get()});
  }
  // With both lists gone, only the test's and the tree's references remain.
  EXPECT_EQ(wall->GetReferenceCount(), 2);
  // The next query gets a list back that was used before, empty.
  CNeighbourList again;
  EXPECT_TRUE(again.Get().empty());
  CNeighbourList second;
  // Which of the two new lists gets the outer's storage is not pinned down, only that one of them
  // does.
  EXPECT_TRUE(&again.Get() == outerStorage || &second.Get() == outerStorage);
}

TEST_F(SceneGraphTest, CircleAboveTheFieldIsBroughtDownTo63)
{
  // A circle reaching past 64 would need the root; brought to 63 it stays in the upper-right leaf.
  const CMMSmartPtr<VOB> top = InsertAt(61, 61, "tower");
  // (61, 61) and (1, 1) split the root, putting the tower in the upper-right quarter, which spans
  // 32 to 64.
  InsertAt(1, 1);
  ASSERT_EQ(top->GetNode(), Root()->GetChild(2));
  // Radius 5 spans 56 to 66; cut to 63 it stays inside that quarter, which answers only the tower.
  EXPECT_EQ(Raw(top->GetNode()->QueryNear(top.Get(), 5.0f)), std::vector<VOB*>{top.Get()});
}

TEST_F(SceneGraphTest, NodesOfSide2NeverSplit)
{
  // Each point splits the leaf it shares with (0, 0): 63 apart in 64, 20 in 32, 10 in 16, 5 in 8
  // and 3 in 4. That leaves (0, 0) in a node of side 2 at depth 6.
  const float chain[][2] = {{0, 0}, {63, 63}, {20, 20}, {10, 10}, {5, 5}, {3, 3}};
  std::vector<CMMSmartPtr<VOB>> held;
  for (const auto& p : chain)
    held.push_back(InsertAt(p[0], p[1]));
  CSceneGraphNode* deepest = held[0]->GetNode();
  ASSERT_EQ(deepest->GetDepth(), 6);
  EXPECT_EQ(deepest->GetSize(), 2.0f);
  const float sizes[] = {64, 32, 16, 8, 4, 2};
  int depth = 6;
  for (const CSceneGraphNode* n = deepest; n; n = n->GetParent(), --depth)
    EXPECT_EQ(n->GetSize(), sizes[depth - 1]);

  // Points on the node's edges at 2 go to it as the lowest quarter; (2, 2) is farther than 1 from
  // (0, 0), yet a side-2 node does not split.
  const float sameSquare[][2] = {{2, 0}, {0, 2}, {2, 2}, {1.5f, 0.1f}};
  for (const auto& p : sameSquare)
    held.push_back(InsertAt(p[0], p[1]));
  EXPECT_EQ(deepest->GetType(), NodeType::Leaf);
  EXPECT_EQ(deepest->GetObjects().size(), 5u);
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(deepest->GetChild(i), nullptr);

  int total = -1;
  const std::string dump = DumpText(Root(), &total);
  EXPECT_EQ(total, 10);
  EXPECT_NE(dump.find("depth: 6\ntype: 2\nlength: 2\nobjects: 5\n"), std::string::npos);
  // The last 32 characters are exactly the total line.
  EXPECT_EQ(dump.substr(dump.size() - 32), "Total Objects in SceneGraph: 10\n");
}

TEST_F(SceneGraphTest, SubtreeDumpCountsItsOwnObjectsWithoutTheTotalLine)
{
  InsertAt(10, 10);
  InsertAt(12, 12);
  InsertAt(50, 50);
  int total = -1;
  // A subtree dump prints only child 0's block and returns its two objects.
  EXPECT_EQ(DumpText(Root()->GetChild(0), &total), NodeLines(2, 2, "32", 2));
  EXPECT_EQ(total, 2);
}

TEST_F(SceneGraphTest, ReleasingTheTreeDropsItsReferencesAndClearsTheNodePointers)
{
  std::vector<CMMSmartPtr<VOB>> held;
  // Twelve points from (2, 60) to (57, 16), all inside the field and spread over several leaves.
  for (int i = 0; i < 12; ++i)
    held.push_back(InsertAt(2.0f + 5 * i, 60.0f - 4 * i));
  const CMMSmartPtr<VOB> outside = PlaceVob("tower", -3, 3);
  Insert(outside);

  // Release drops every reference the tree held and clears the node pointers, leaving each count
  // at the test's 1.
  CSceneGraph::Instance().ReleaseTree();
  for (const CMMSmartPtr<VOB>& object : held)
  {
    EXPECT_EQ(object->GetNode(), nullptr);
    EXPECT_EQ(object->GetReferenceCount(), 1);
  }
  // The object keeps working without a tree.
  held[0]->UpdateSceneGraph();
  held[0]->Kill();
  EXPECT_TRUE(held[0]->IsDead());
  // After release the root cannot be read at all, so a new graph is built for the fixture.
  EXPECT_DEATH(CSceneGraph::Instance().GetRoot(), "the scene graph's tree was released");
  CSceneGraph::DestroyInstance();
  new CSceneGraph;
}

// Each walker has left the field from a leaf, so no node holds it while it still names that leaf.
TEST_F(SceneGraphTest, ReleaseClearsTheNodePointerOfEveryObjectOfTheWorldThatNamesTheTree)
{
  InsertAt(10, 10);
  InsertAt(50, 50);
  // The three places in the world where a walker can be kept.
  const struct
  {
    const char* where;
    std::function<void(const CMMSmartPtr<VMOB>&)> add;
  } holders[] = {
      {"objects", [](const CMMSmartPtr<VMOB>& o) { World().AddMovingObject(o); }},
      {"player's slot", [](const CMMSmartPtr<VMOB>& o) { World().SetEntity(o.Get(), CWorld::playerSlot); }},
      {"flag's slot", [](const CMMSmartPtr<VMOB>& o) { World().SetEntity(o.Get(), CWorld::flagSlot); }},
  };
  std::vector<CMMSmartPtr<VMOB>> walkers;
  for (const auto& holder : holders)
  {
    const CMMSmartPtr<VMOB> walker = PlaceVmob("player", 12, 10);
    EXPECT_EQ(Insert(walker.Get()), "");
    // Moving to (-1, 10) leaves the field from the lower-left leaf; the warning is captured and
    // discarded.
    walker->SetNextPosition(-1, 10, 1);
    walker->CommitMove();
    testing::internal::CaptureStdout();
    walker->UpdateSceneGraph();
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(walker->GetNode(), Root()->GetChild(0)) << holder.where;
    holder.add(walker);
    walkers.push_back(walker);
  }

  // Release reaches these walkers through the world, since the tree no longer lists them.
  CSceneGraph::Instance().ReleaseTree();
  for (size_t i = 0; i < walkers.size(); ++i)
    EXPECT_EQ(walkers[i]->GetNode(), nullptr) << holders[i].where;
  CSceneGraph::DestroyInstance();
  new CSceneGraph;
}

TEST_F(SceneGraphTest, ReleaseLeavesTheNodePointerOfAnObjectThatNamesAnotherTree)
{
  const CMMSmartPtr<VOB> wall = InsertAt(10, 10);
  CSceneGraphNode elsewhere;
  // The wall now names a node outside the graph's tree while the tree still lists it.
  wall->SetNode(&elsewhere);
  CSceneGraph::Instance().ReleaseTree();
  // Release drops the tree's reference but leaves a node pointer that names another node.
  EXPECT_EQ(wall->GetNode(), &elsewhere);
  EXPECT_EQ(wall->GetReferenceCount(), 1);
  CSceneGraph::DestroyInstance();
  new CSceneGraph;
}

TEST_F(SceneGraphTest, DeletedSceneGraphKeepsItsTreeAndReferencesUnlessReleased)
{
  const CMMSmartPtr<VOB> wall = InsertAt(10, 10);
  CSceneGraphNode* oldRoot = Root();
  // Destroying the instance without ReleaseTree keeps the old tree alive, together with its
  // reference to the wall and the wall's node pointer.
  CSceneGraph::DestroyInstance();
  new CSceneGraph;
  EXPECT_EQ(wall->GetReferenceCount(), 2);
  EXPECT_EQ(wall->GetNode(), oldRoot);
  EXPECT_EQ(Raw(oldRoot->GetObjects()), std::vector<VOB*>{wall.Get()});
  // The test now owns the old root; deleting it drops the tree's reference to the wall.
  delete oldRoot;
  EXPECT_EQ(wall->GetReferenceCount(), 1);
}

// One map's worth of objects, as the map loader leaves them in the world.
void LoadLevel(CWorld& world, int seed)
{
  world.AddObject(PlaceVob("map.ground", 5, 5));
  for (int i = 0; i < 20; ++i)
    world.AddObject(PlaceVob("map.wall", 1.0f + (seed + 3 * i) % 62, 1.0f + (7 * i) % 62));
  for (int i = 0; i < 3; ++i)
    world.AddEnemy(PlaceVmob("enemy", 10.0f + 10 * i, 40));
  world.AddTower(PlaceVob("tower", 50, 10));
  world.AddTower(PlaceVob("tower", 52, 10));
  const CMMSmartPtr<VOB> flag = PlaceVob("flag", 30, 30);
  world.AddObject(flag);
  world.SetEntity(flag, CWorld::flagSlot);
  world.AddMovingObject(PlaceVmob("projectile.lasermg", 33, 33));
}

// What the game task does with the world after a map load and at the next level change.
void FillAndChangeLevel(CWorld& world)
{
  for (const CMMSmartPtr<VOB>& object : world.GetObjects())
  {
    object->CommitMove();
    CSceneGraph::Instance().GetRoot()->Insert(object);
  }
  // ReleaseTree comes before DestroyInstance because destroying alone keeps the tree and its
  // references; the sweep then frees what the cleared level no longer holds.
  CSceneGraph::Instance().ReleaseTree();
  CSceneGraph::DestroyInstance();
  world.ClearLevel();
  new CSceneGraph;
  IMMObject::SweepDeadObjects();
}

TEST_F(SceneGraphTest, TwoHundredLevelChangesLeaveLiveObjectsAndHeapBytesWhereTheyStarted)
{
  const CMMSmartPtr<VOB> player = PlaceVob("player", 32, 32);
  World().SetEntity(player, CWorld::playerSlot);
  World().AddObject(player);
  World().SetEntity(PlaceVob("flag", 30, 30), CWorld::flagSlot);
  IMMObject::SweepDeadObjects();
  // Swept first, so the baseline counts no dead objects left from setup.
  const int liveAtStart = IMMObject::CountLiveObjects();
  const std::int32_t bytesAtStart = IMMObject::GetHeapBytes();

  testing::internal::CaptureStdout();
  for (int cycle = 0; cycle < 200; ++cycle)
  {
    LoadLevel(World(), cycle);
    FillAndChangeLevel(World());
  }
  const std::string output = testing::internal::GetCapturedStdout();

  EXPECT_EQ(IMMObject::CountLiveObjects(), liveAtStart);
  EXPECT_EQ(IMMObject::GetHeapBytes(), bytesAtStart);
  // Three references, the test's, the player slot's and the world's object list, so the level
  // changes kept the player.
  EXPECT_EQ(player->GetReferenceCount(), 3);
  // No warning means every level's objects fitted inside the field.
  EXPECT_EQ(output.find("WARNING"), std::string::npos);
}
} // namespace
