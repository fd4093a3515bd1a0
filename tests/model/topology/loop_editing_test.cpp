/*
 * Exercises the CLoop operations that rewire rings of edge uses: splitting along a path, merging
 * across a shared edge, cutting at or joining through a bridge, and inserting a path. The tests
 * count uses per loop and per edge and measure signed area about kUp, which is positive for a
 * counter-clockwise ring and negative for a clockwise one. Several operations leave a loop that
 * the caller still has to place, so the tests attach it to a face before checking the whole.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "tests/model/topology/face_fixture.h"

namespace {

const CVector3d kUp(0, 0, 1);

using LoopEditing = TopologyEditing;
INSTANTIATE_TEST_SUITE_P(Undo, LoopEditing, testing::Bool());

/// A 10 × 10 square whose ring runs out along a bridge from (0, 0) to a 2 × 2 square at (4, 4) and back.
struct BridgedSquare {
  // The bridge stands in the list twice, once on the way out and once on the way back, which makes
  // ten uses of nine edges. The inner square is walked e, h, g, f, clockwise seen from above, so
  // it takes 4 away from the outer 100.
  explicit BridgedSquare(Sketch& sketch, CComponent& root) {
    const CPoint3d a(0, 0, 0), b(10, 0, 0), c(10, 10, 0), d(0, 10, 0);
    const CPoint3d e(4, 4, 0), f(6, 4, 0), g(6, 6, 0), h(4, 6, 0);
    bridge = sketch.EdgeBetween(a, e);
    std::vector<CEdge*> edges = {
        sketch.EdgeBetween(a, b), sketch.EdgeBetween(b, c), sketch.EdgeBetween(c, d), sketch.EdgeBetween(d, a), bridge,
        sketch.EdgeBetween(e, h), sketch.EdgeBetween(h, g), sketch.EdgeBetween(g, f), sketch.EdgeBetween(f, e), bridge};
    face = new CFace(static_cast<int>(edges.size()), edges.data(), CPlane3d(a, kUp));
    root.AddElement(face);
  }

  CEdge* bridge;
  CFace* face;
};

TEST_P(LoopEditing, APathAcrossASquareSplitsItIntoTwoTriangles) {
  CFace* const square = sketch.Face(Square(0, 0, 1));
  CLoop* const loop = square->GetOuterLoop();
  CEdge* diagonal = sketch.EdgeBetween({0, 0, 0}, {1, 1, 0});
  Checkpoint();

  // The loop's four uses and two new ones of the diagonal are shared out as 3 + 3, and the unit
  // area falls into two halves.
  CLoop* const split = loop->SplitOffPath(1, &diagonal);
  ASSERT_NE(split, nullptr);
  EXPECT_EQ(loop->GetEdgeUseCount(), 3);
  EXPECT_EQ(split->GetEdgeUseCount(), 3);
  EXPECT_NEAR(loop->ComputeArea(kUp), 0.5, 1e-12);
  EXPECT_NEAR(split->ComputeArea(kUp), 0.5, 1e-12);
  EXPECT_EQ(diagonal->GetUseCount(), 2);
  EXPECT_EQ(split->GetFace(), nullptr);
  // The split-off loop comes back without a face. It gets one here, on the plane of the square,
  // before the model is checked.
  root.AddElement(new CFace(square->GetPlane(), split));
  EXPECT_TRUE(PassesValidityCheck(model));

  if (!IsRecording()) return;
  CommitOperation();
  Undo();
  EXPECT_EQ(loop->GetEdgeUseCount(), 4);
  EXPECT_EQ(diagonal->GetUseCount(), 0);
  EXPECT_NEAR(loop->ComputeArea(kUp), 1, 1e-12);
}

TEST_P(LoopEditing, MergingAcrossASharedEdgeJoinsTwoSquaresIntoOneRing) {
  CFace* const left = sketch.Face(Square(0, 0, 1));
  CFace* const right = sketch.Face(Square(1, 0, 1));
  CEdge* const shared = sketch.EdgeBetween({1, 0, 0}, {1, 1, 0});
  ASSERT_EQ(shared->GetUseCount(), 2);

  // Each square gives up its use of the shared edge, so the joined ring has 4 + 4 - 2 = 6 uses.
  left->GetOuterLoop()->MergeAcrossEdge(right->GetOuterLoop(), shared);
  EXPECT_EQ(left->GetOuterLoop()->GetEdgeUseCount(), 6);
  EXPECT_NEAR(left->GetOuterLoop()->ComputeArea(kUp), 2, 1e-12);
  // The other loop is left holding the shared use alone.
  EXPECT_EQ(right->GetOuterLoop()->GetEdgeUseCount(), 1);
  EXPECT_EQ(shared->GetUseCount(), 1);
  EXPECT_EQ(shared->GetFirstUse()->GetLoop(), right->GetOuterLoop());
}

TEST_P(LoopEditing, SplittingAtABridgeLeavesTheInnerRingAsAHole) {
  const BridgedSquare bridged(sketch, root);
  CLoop* const outer = bridged.face->GetOuterLoop();
  ASSERT_EQ(outer->FindEdgeUsedTwice(), bridged.bridge);

  // Both uses of the bridge go, and the other eight part into two rings of four.
  CLoop* const hole = outer->SplitAtEdge(bridged.bridge);
  ASSERT_NE(hole, nullptr);
  EXPECT_EQ(outer->GetEdgeUseCount(), 4);
  EXPECT_EQ(hole->GetEdgeUseCount(), 4);
  EXPECT_TRUE(outer->IsOuter());
  EXPECT_FALSE(hole->IsOuter());
  // The inner ring keeps its clockwise walk, which is the direction a hole needs, so its area is
  // negative.
  EXPECT_LT(hole->ComputeArea(kUp), 0);
  EXPECT_EQ(bridged.bridge->GetUseCount(), 0);
  EXPECT_EQ(hole->GetFace(), bridged.face);
  // The hole already names the face, but it still has to be appended before the area counts it:
  // 100 - 4 = 96.
  bridged.face->AppendLoop(hole);
  EXPECT_DOUBLE_EQ(bridged.face->GetArea(), 96);
}

TEST_P(LoopEditing, JoiningAHoleThroughABridgeMakesOneRing) {
  CFace* const face = sketch.Face(Square(0, 0, 10), {Square(4, 4, 2)});
  CLoop* const outer = face->GetOuterLoop();
  CLoop* const hole = face->GetLoop(1);
  CVertex* const corner = sketch.VertexAt({0, 0, 0});
  CVertex* const inner = sketch.VertexAt({4, 4, 0});
  CEdge* const bridge = sketch.EdgeBetween({0, 0, 0}, {4, 4, 0});

  // The same bridge is passed for both directions, so the ring gains two uses: 4 + 4 + 2 = 10. The
  // hole gives up all its uses and is left empty.
  ASSERT_TRUE(outer->JoinThroughEdges(corner, bridge, inner, bridge, hole));
  EXPECT_EQ(outer->GetEdgeUseCount(), 10);
  EXPECT_EQ(hole->GetFirstEdgeUse(), nullptr);
  EXPECT_EQ(outer->FindEdgeUsedTwice(), bridge);
  EXPECT_NEAR(outer->ComputeArea(kUp), 96, 1e-9);
  // The ring is connected all the way round.
  const CEdgeUse* use = outer->GetFirstEdgeUse();
  // The tenth step compares the last use with the first, so the closing link is checked too.
  for (int i = 0; i < 10; ++i, use = use->GetNext()) EXPECT_EQ(use->GetEndVertex(), use->GetNext()->GetStartVertex());
}

TEST_P(LoopEditing, APathThatComesRoundToAnEdgeAgainEndsThereShortOfItsLastEdge) {
  CFace* const square = sketch.Face(Square(0, 0, 1));
  CLoop* const loop = square->GetOuterLoop();
  // From the corner down a stalk into a triangle, whose walk leads back to the stalk; the last edge lies elsewhere.
  CEdge* const stalk = sketch.EdgeBetween({0, 0, 0}, {0, -1, 0});
  // The walk goes down the stalk to (0, -1), round by (1, -2) and (-1, -2), and back to (0, -1),
  // where only the used stalk is left.
  const std::vector<CEdge*> triangle = sketch.Ring({{0, -1, 0}, {1, -2, 0}, {-1, -2, 0}});
  CEdge* const elsewhere = sketch.EdgeBetween({5, 5, 0}, {6, 5, 0});

  CEdgeUse* const last =
      loop->InsertPathAfter(loop->GetFirstEdgeUse()->GetPrevious(), sketch.VertexAt({0, 0, 0}), stalk, elsewhere);
  // The square's four uses, one of the stalk and three of the triangle make 8. The last one
  // inserted is on the side that returns to (0, -1).
  EXPECT_EQ(loop->GetEdgeUseCount(), 8);
  EXPECT_EQ(last->GetEdge(), triangle[2]);
  EXPECT_EQ(elsewhere->GetUseCount(), 0);
  EXPECT_EQ(stalk->GetUseCount(), 1);
}

}  // namespace
