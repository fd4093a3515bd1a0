#include "model/topology/octree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <random>
#include <tuple>
#include <vector>

#include "model/entity/erasure_signal.h"
#include "model/topology/vertex.h"
#include "quillo/geometry/bounding_box3d.h"
#include "tests/model/topology/edge_fixture.h"

namespace {

CBoundingBox3d Box(const CPoint3d& min, const CPoint3d& max) {
  CBoundingBox3d box;
  box.Add(min);
  box.Add(max);
  return box;
}

/// With recording off, so that the vertices that the tree erases are freed.
using OctreeSearch = ModelTest;
using Octree = WithAndWithoutUndo;
INSTANTIATE_TEST_SUITE_P(Undo, Octree, testing::Bool());

TEST_P(Octree, WeldsWithinATenthOfAMillimetreOnEveryAxisAndInDistance) {
  struct Case {
    CPoint3d probe;
    bool welded;
  };
  for (const Case& c : {Case{{0.0009, 0, 0}, true}, Case{{-0.0009, 0, 0}, true}, Case{{0.001, 0, 0}, false},
                        Case{{0.0009, 0.0009, 0.0009}, false}, Case{{0, 0.0007, -0.0007}, true}}) {
    COctree octree;
    CVertex* origin = octree.FindOrCreateVertex(CPoint3d(0, 0, 0));
    CVertex* found = octree.FindOrCreateVertex(c.probe);
    EXPECT_EQ(found == origin, c.welded) << c.probe.x << " " << c.probe.y << " " << c.probe.z;
    EXPECT_EQ(octree.FindVertexAt(c.probe) == origin, c.welded);
    octree.Clear();
  }
}

/// Welds the points in order, and checks each answer against the rule: a vertex is new exactly when no vertex placed
/// before lies near. The placed positions are kept sorted along x, so that the oracle looks only at the few near it.
void ExpectWeldsAsTheRuleSays(const std::vector<CPoint3d>& points) {
  COctree octree;
  std::multimap<double, CPoint3d> placed;
  for (const CPoint3d& point : points) {
    bool near_any = false;
    for (auto it = placed.lower_bound(point.x - 0.001); it != placed.end() && it->first < point.x + 0.001; ++it) {
      near_any |= it->second.IsEqualWithin(point, geometry::Tolerance);
    }
    CVertex* vertex = octree.FindOrCreateVertex(point);
    const bool is_new = vertex->GetPosition().x == point.x && vertex->GetPosition().y == point.y;
    ASSERT_EQ(is_new, !near_any);
    ASSERT_TRUE(vertex->GetPosition().IsEqualWithin(point, geometry::Tolerance));
    if (is_new) placed.emplace(point.x, point);
  }
  octree.Clear();
}

TEST_P(Octree, AgreesWithTheRuleOnAHundredThousandSortedOrShuffledPoints) {
  // Each point comes twice, the second time 0.0003 off: it welds to its twin and to nothing else. Sorted input makes
  // the tree as deep as it is long.
  std::vector<CPoint3d> points;
  for (int index = 0; index < 50000; ++index) {
    points.emplace_back(index * 0.0015, (index % 7) * 0.0004, 0);
    points.emplace_back(index * 0.0015 + 0.0003, (index % 7) * 0.0004, 0);
  }
  ExpectWeldsAsTheRuleSays(points);
  std::shuffle(points.begin(), points.end(), std::mt19937(7));
  ExpectWeldsAsTheRuleSays(points);
}

TEST_F(OctreeSearch, AgreesWithTheRuleWhereSeveralPlacedVerticesLieNear) {
  std::vector<CPoint3d> points;
  for (int index = 0; index < 3000; ++index)
    points.emplace_back(index * 0.0006, (index % 7) * 0.0004, (index % 3) * 0.0005);
  ExpectWeldsAsTheRuleSays(points);
  std::shuffle(points.begin(), points.end(), std::mt19937(11));
  ExpectWeldsAsTheRuleSays(points);
}

TEST_F(OctreeSearch, OfTwoNearVerticesTheOneTheTreeMeetsFirstWins) {
  COctree octree;
  octree.FindOrCreateVertex(CPoint3d(0, 0, 0));
  // Placed first, in the octant of the probe; the later one lies across x from the root, which the search visits first.
  CVertex* own_side = octree.FindOrCreateVertex(CPoint3d(0.0006, 0.0011, 0.0004));
  CVertex* across = octree.FindOrCreateVertex(CPoint3d(-0.0005, 0.0011, 0.0011));
  ASSERT_NE(own_side, across);
  const CPoint3d probe(0, 0.0008, 0.0008);
  ASSERT_TRUE(own_side->GetPosition().IsEqualWithin(probe, geometry::Tolerance));
  ASSERT_TRUE(across->GetPosition().IsEqualWithin(probe, geometry::Tolerance));
  EXPECT_EQ(octree.FindVertexAt(probe), across);
  EXPECT_EQ(octree.FindOrCreateVertex(probe), across);
  octree.Clear();
}

TEST_P(Octree, HandsOutAFreshVertexInPlaceOfAnErasedOne) {
  EdgeBuilder builder(model);
  CEdge* edge = builder.Edge(CPoint3d(0, 0, 0), CPoint3d(1, 0, 0));
  COctree octree;
  CVertex* start = octree.FindOrInsertVertex(edge->GetStartVertex());
  ASSERT_EQ(start, edge->GetStartVertex());
  const uint64_t start_serial = start->GetSerial();
  builder.Root().EraseElement(edge);  // and with it both vertices

  CVertex* found = octree.FindVertexAt(CPoint3d(0, 0, 0));
  ASSERT_NE(found, nullptr);
  EXPECT_NE(found->GetSerial(), start_serial);
  EXPECT_FALSE(found->IsErased());
  EXPECT_FALSE(found->HasEdges());
  octree.Clear();
}

TEST_P(Octree, AVertexThatMovesIsFoundWhereItIsAndNoLongerWhereItWas) {
  COctree octree;
  CVertex* const first = octree.FindOrCreateVertex({0, 0, 0});
  CVertex* const beyond = octree.FindOrCreateVertex({1, 0, 0});  // in an octant of the first
  CVertex* const moving = octree.FindOrCreateVertex({2, 2, 2});
  const auto in_box = [&](const CPoint3d& min, const CPoint3d& max) {
    std::vector<CVertex*> vertices;
    octree.CollectVerticesInBox(Box(min, max), vertices);
    return vertices;
  };

  moving->SetPosition({-3, 1, 0});
  EXPECT_EQ(octree.FindVertexAt({2, 2, 2}), nullptr) << "not where it was";
  EXPECT_EQ(octree.FindVertexAt({-3, 1, 0.0005}), moving);
  EXPECT_EQ(octree.FindOrCreateVertex({-3, 1, 0}), moving) << "no second vertex where it is";
  EXPECT_EQ(in_box({-4, 0, -1}, {-2, 2, 1}), std::vector<CVertex*>{moving});
  EXPECT_TRUE(in_box({1.5, 1.5, 1.5}, {2.5, 2.5, 2.5}).empty());

  // The first vertex split space for the others; it moves away and they are still found.
  first->SetPosition({5, 0, 0});
  EXPECT_EQ(octree.FindVertexAt({1, 0, 0}), beyond);
  EXPECT_EQ(octree.FindVertexAt({5, 0, 0}), first);
  EXPECT_EQ(octree.FindVertexAt({0, 0, 0}), nullptr);
  EXPECT_EQ(in_box({-10, -10, -10}, {10, 10, 10}).size(), 3u);
  EXPECT_EQ(in_box({4, -1, -1}, {6, 1, 1}), std::vector<CVertex*>{first});
  octree.Clear();
}

TEST_P(Octree, ClearErasesTheVerticesNoEdgeTookUpAndLeavesTheOthers) {
  EdgeBuilder builder(model);
  COctree octree;
  CVertex* unused = octree.FindOrCreateVertex(CPoint3d(5, 5, 5));
  CVertex* used = octree.FindOrCreateVertex(CPoint3d(0, 0, 0));
  builder.Edge(used, new CVertex(CPoint3d(1, 0, 0)));
  auto* given = new CVertex(CPoint3d(7, 0, 0));
  octree.FindOrInsertVertex(given);
  {
    const KeepErasedAlive keep;
    octree.Clear();
    EXPECT_TRUE(unused->IsErased());
    EXPECT_FALSE(used->IsErased());
    // A vertex handed to the tree is its giver's, unless an operation takes the edgeless ones over.
    EXPECT_EQ(given->IsErased(), IsRecording());
  }
  EXPECT_TRUE(octree.IsEmpty());
  EXPECT_EQ(octree.FindVertexAt(CPoint3d(0, 0, 0)), nullptr);
  if (!IsRecording()) given->Erase();
}

TEST_F(OctreeSearch, CollectsTheVerticesInABoxWithItsBoundsAndFindsNothingWhenEmpty) {
  COctree octree;
  EXPECT_EQ(octree.FindVertexAt(CPoint3d(0, 0, 0)), nullptr);
  EXPECT_TRUE(octree.IsEmpty());
  std::vector<CVertex*> vertices{nullptr};
  EXPECT_EQ(octree.CollectVerticesInBox(Box(CPoint3d(0, 0, 0), CPoint3d(1, 1, 1)), vertices), 0);
  EXPECT_TRUE(vertices.empty());

  std::vector<CVertex*> made;
  for (const CPoint3d& point : {CPoint3d(0.5, 0.5, 0.5), CPoint3d(1, 1, 1), CPoint3d(1.0001, 0, 0), CPoint3d(0, 0, 0),
                                CPoint3d(-0.5, 0.2, 0.2)}) {
    made.push_back(octree.FindOrCreateVertex(point));
  }
  octree.CollectVerticesInBox(Box(CPoint3d(0, 0, 0), CPoint3d(1, 1, 1)), vertices);
  std::sort(vertices.begin(), vertices.end());
  std::vector<CVertex*> expected{made[0], made[1], made[3]};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(vertices, expected);
  octree.Clear();
}

TEST_F(OctreeSearch, FindsAProbeJustBelowANodeOnTheAxisAcrossIt) {
  COctree octree;
  CVertex* node = octree.FindOrCreateVertex(CPoint3d(1, 1, 1));
  octree.FindOrCreateVertex(CPoint3d(2, 2, 2));
  octree.FindOrCreateVertex(CPoint3d(0, 2, 2));
  // A second vertex lands in the octant above in x; a probe 0.0005 below it in x is still found there.
  CVertex* above = octree.FindOrCreateVertex(CPoint3d(1.5, 1.5, 1.5));
  EXPECT_EQ(octree.FindVertexAt(CPoint3d(1.4995, 1.5, 1.5)), above);
  EXPECT_EQ(octree.FindVertexAt(CPoint3d(0.9995, 1, 1)), node);
  octree.Clear();
}

}  // namespace
