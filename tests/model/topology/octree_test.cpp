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

TEST_P(Octree, AgreesWithAnOracleOnAHundredThousandSortedOrShuffledPoints) {
  // Points on a grid of 0.0006: neighbours weld or not by the exact rule, and sorted input makes the tree a long chain.
  std::vector<CPoint3d> points;
  for (int index = 0; index < 100000; ++index) points.emplace_back(index * 0.0006, (index % 7) * 0.0004, 0);
  for (const bool shuffled : {false, true}) {
    if (shuffled) std::shuffle(points.begin(), points.end(), std::mt19937(7));
    COctree octree;
    std::vector<CPoint3d> placed;
    // A vertex is new exactly when no earlier placed position is near; the placed positions along x are sorted in a
    // map, so the oracle looks at the few within the tolerance.
    std::multimap<double, CPoint3d> by_x;
    for (const CPoint3d& point : points) {
      bool near_any = false;
      for (auto it = by_x.lower_bound(point.x - 0.001); it != by_x.end() && it->first < point.x + 0.001; ++it) {
        near_any |= it->second.IsEqualWithin(point, geometry::Tolerance);
      }
      CVertex* vertex = octree.FindOrCreateVertex(point);
      const bool is_new = vertex->GetPosition().x == point.x && vertex->GetPosition().y == point.y;
      ASSERT_EQ(is_new, !near_any);
      if (is_new) by_x.emplace(point.x, point);
      ASSERT_TRUE(vertex->GetPosition().IsEqualWithin(point, geometry::Tolerance));
    }
    octree.Clear();
  }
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

TEST(OctreeSearch, CollectsTheVerticesInABoxWithItsBoundsAndFindsNothingWhenEmpty) {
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

TEST(OctreeSearch, FindsAProbeJustBelowANodeOnTheAxisAcrossIt) {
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
