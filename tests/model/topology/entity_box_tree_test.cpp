/*
 * Fills a box tree with edges and checks which of them a query box collects into an entity set.
 * The fixture fixes the tree's bounds before anything is inserted, and the edges are placed around
 * the middle of those bounds so that they land at different depths. Queries add to the set they
 * are given and return a count.
 */
#include "model/topology/entity_box_tree.h"

#include <gtest/gtest.h>

#include "model/entity/entity_set.h"
#include "tests/model/topology/edge_fixture.h"

namespace {

CBoundingBox3d Box(const CPoint3d& min, const CPoint3d& max) {
  CBoundingBox3d box;
  box.Add(min);
  box.Add(max);
  return box;
}

class EntityBoxTree : public ModelTest {
 protected:
  // Bounds from 0 to 16 put the first dividing planes at 8, which the coordinates in the tests
  // rely on.
  EntityBoxTree() { tree.SetBounds(Box(CPoint3d(0, 0, 0), CPoint3d(16, 16, 16))); }

  CEntityBoxTree tree;
  EdgeBuilder builder{model};
};

TEST_F(EntityBoxTree, AnEmptyTreeLeavesTheSetAlone) {
  CEntitySet set;
  CEdge* other = builder.Edge(CPoint3d(1, 1, 1), CPoint3d(2, 2, 2));
  set.Insert(other);
  // The count covers what the query found, not what the set held already, so it is 0 while the set
  // keeps its one edge.
  EXPECT_EQ(tree.Query(Box(CPoint3d(0, 0, 0), CPoint3d(16, 16, 16)), set), 0);
  EXPECT_EQ(set.GetCount(), 1);
}

TEST_F(EntityBoxTree, FindsWhatMeetsTheBoxAtEveryDepthAndWithinTheTolerance) {
  CEdge* across = builder.Edge(CPoint3d(7, 7, 7), CPoint3d(9, 9, 9));  // crosses the middle: the root
  CEdge* corner = builder.Edge(CPoint3d(0.001, 0.001, 0.001), CPoint3d(0.002, 0.002, 0.002));  // ten levels down
  CEdge* upper = builder.Edge(CPoint3d(12, 12, 12), CPoint3d(13, 13, 13));
  CEdge* on_middle = builder.Edge(CPoint3d(4, 4, 4), CPoint3d(8, 8, 8));  // ends on the middle: the lower half
  // The corner edge goes in twice, yet the query over the full bounds below counts 4, not 5.
  for (CEdge* edge : {across, corner, upper, on_middle, corner}) tree.Insert(edge);

  CEntitySet near_corner;
  EXPECT_EQ(tree.Query(Box(CPoint3d(0, 0, 0), CPoint3d(0.0015, 0.0015, 0.0015)), near_corner), 1);
  EXPECT_TRUE(near_corner.Contains(corner));

  CEntitySet touching;
  // 0.0005 short of the upper edge's box, and of the edge ending on the middle.
  tree.Query(Box(CPoint3d(8.0005, 8.0005, 8.0005), CPoint3d(11.9995, 11.9995, 11.9995)), touching);
  EXPECT_TRUE(touching.Contains(upper));
  EXPECT_TRUE(touching.Contains(on_middle));
  EXPECT_TRUE(touching.Contains(across));
  EXPECT_FALSE(touching.Contains(corner));

  CEntitySet all;
  EXPECT_EQ(tree.Query(Box(CPoint3d(0, 0, 0), CPoint3d(16, 16, 16)), all), 4);
  tree.Reset();
  CEntitySet none;
  EXPECT_EQ(tree.Query(Box(CPoint3d(0, 0, 0), CPoint3d(16, 16, 16)), none), 0);
}

}  // namespace
