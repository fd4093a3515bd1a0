/*
 * Looks for faces that a given edge closes, splits or joins, starting from edges drawn without
 * faces. A finder is asked about one edge, reports whether anything changed and holds the new
 * faces, which the test then adds to the root. Existing faces are altered in place: one keeps part
 * of its area, gains a hole or has its loops joined. The cases run with recording off and on, and
 * the splitting case also undoes its work.
 */
#include "model/operations/face_finder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "model/entity/erasure_signal.h"
#include "tests/model/topology/face_fixture.h"

namespace {

using FaceFinding = TopologyEditing;
INSTANTIATE_TEST_SUITE_P(Undo, FaceFinding, testing::Bool());

/// Free edges round the points, which the finder has not seen yet.
std::vector<CEdge*> DrawRing(Sketch& sketch, const std::vector<CPoint3d>& points) { return sketch.Ring(points); }

TEST_P(FaceFinding, AnEdgeWithAFreeEndBoundsNothing) {
  CEdge* const edge = sketch.EdgeBetween({0, 0, 0}, {1, 0, 0});
  // The two edges meet at (1, 0, 0), but their far ends are free, so no loop closes.
  sketch.EdgeBetween({1, 0, 0}, {1, 1, 0});
  CFaceFinder finder(&root);
  EXPECT_FALSE(finder.FindFaces(edge, false));
  EXPECT_EQ(finder.GetFaceCount(), 0);
}

TEST_P(FaceFinding, ClosingATriangleOnTheGroundMakesAFaceThatFacesDown) {
  const std::vector<CEdge*> ring = DrawRing(sketch, {{0, 0, 0}, {4, 0, 0}, {0, 3, 0}});
  CFaceFinder finder(&root);
  ASSERT_TRUE(finder.FindFaces(ring.back(), false));
  ASSERT_EQ(finder.GetFaceCount(), 1);
  CFace* const face = finder.GetFace(0);
  // The finder makes the face, but it is the caller who puts it into the component.
  root.AddElement(face);
  // The points run counterclockwise seen from above, which by itself would give an upward normal.
  // On the ground the face is turned over.
  EXPECT_EQ(face->GetPlane().GetNormal(), CVector3d(0, 0, -1));
  EXPECT_NEAR(face->GetArea(), 6, 1e-9);
  EXPECT_TRUE(PassesValidityCheck(model));
  // Closing it again finds the face that is there, and makes nothing.
  CFaceFinder again(&root);
  // Asked through another edge of the same ring, the finder still recognises the face that is
  // there.
  EXPECT_FALSE(again.FindFaces(ring.front(), false));
  EXPECT_EQ(again.GetFaceCount(), 0);
}

TEST_P(FaceFinding, ALoopThatClosesByTurningBackLosesItsSpike) {
  // The last edge comes back along the first one, which reaches on to the far corner of a triangle.
  const std::vector<CEdge*> ring = DrawRing(sketch, {{0, 0, 0}, {10, 0, 0}, {5, 5, 0}, {5, 0, 0}});
  // Watched because the search may free this edge, after which the pointer kept in the ring must
  // not be used.
  const WatchedPtr<CEdge> first = ring.front();
  CFaceFinder finder(&root);
  ASSERT_TRUE(finder.FindFaces(ring.front(), false));
  ASSERT_EQ(finder.GetFaceCount(), 1);
  CFace* const face = finder.GetFace(0);
  root.AddElement(face);
  // What remains is the triangle (5, 0), (10, 0), (5, 5), with an area of 5 * 5 / 2 = 12.5.
  EXPECT_EQ(face->GetOuterLoop()->GetEdgeUseCount(), 3);
  EXPECT_NEAR(face->GetArea(), 12.5, 1e-9);
  // The stretch that the two edges shared is one edge now, the closing one, left over outside the face.
  EXPECT_EQ(first.get(), nullptr);
  EXPECT_FALSE(ring.back()->IsErased());
  EXPECT_EQ(ring.back()->GetUseCount(), 0);
  EXPECT_TRUE(PassesValidityCheck(model));
}

TEST_P(FaceFinding, AnEdgeAcrossAFaceSplitsIt) {
  // The outline has vertices at (5, 0) and (5, 10), where the ends of the crossing edge attach.
  CFace* const face = sketch.Face({{0, 0, 0}, {5, 0, 0}, {10, 0, 0}, {10, 10, 0}, {5, 10, 0}, {0, 10, 0}});
  CEdge* const across = sketch.EdgeBetween({5, 0, 0}, {5, 10, 0});
  // Keeps the drawing out of the operation, so that the undo takes back the split alone.
  Checkpoint();
  CFaceFinder finder(&root);
  ASSERT_TRUE(finder.FindFaces(across, false));
  // One new face and not two: the old face shrinks to one half, and the finder reports the other.
  ASSERT_EQ(finder.GetFaceCount(), 1);
  CFace* const split = finder.GetFace(0);
  root.AddElement(split);
  EXPECT_NEAR(face->GetArea(), 50, 1e-9);
  EXPECT_NEAR(split->GetArea(), 50, 1e-9);
  EXPECT_EQ(across->GetUseCount(), 2);
  EXPECT_TRUE(PassesValidityCheck(model));
  if (!IsRecording()) return;
  CommitOperation();
  Undo();
  // The new half belonged to the undone operation, so just the old face and the edge are looked
  // at.
  EXPECT_NEAR(face->GetArea(), 100, 1e-9);
  EXPECT_EQ(across->GetUseCount(), 0);
}

TEST_P(FaceFinding, AnEdgeFromTheOuterLoopToAHoleJoinsTheLoops) {
  CFace* const face = sketch.Face(Square(0, 0, 10), {Square(4, 4, 2)});
  CEdge* const bridge = sketch.EdgeBetween({0, 0, 0}, {4, 4, 0});
  CFaceFinder finder(&root);
  // The result is true although no face was made: it reports a change, here to an existing face.
  EXPECT_TRUE(finder.FindFaces(bridge, false));
  EXPECT_EQ(finder.GetFaceCount(), 0);
  EXPECT_EQ(face->GetLoopCount(), 1);
  // Four sides outside, four round the hole and the bridge passed in both directions: 4 + 4 + 2 =
  // 10. The bridge encloses nothing, so the area stays 100 - 4 = 96.
  EXPECT_EQ(face->GetOuterLoop()->GetEdgeUseCount(), 10);
  EXPECT_EQ(bridge->GetUseCount(), 2);
  EXPECT_NEAR(face->GetArea(), 96, 1e-9);
}

TEST_P(FaceFinding, ANewFaceInsideACoplanarFaceBecomesItsHole) {
  CFace* const outer = sketch.Face(Square(0, 0, 10));
  const std::vector<CEdge*> ring = DrawRing(sketch, Square(3, 3, 2));
  Checkpoint();
  CFaceFinder finder(&root);
  ASSERT_TRUE(finder.FindFaces(ring.back(), true));
  ASSERT_EQ(finder.GetFaceCount(), 1);
  CFace* const inner = finder.GetFace(0);
  root.AddElement(inner);
  EXPECT_EQ(outer->GetLoopCount(), 2);
  EXPECT_NEAR(outer->GetArea(), 96, 1e-9);
  // Inside another face the new one takes over that face's normal, unlike a lone face on the
  // ground, which faces down.
  EXPECT_EQ(inner->GetPlane().GetNormal(), outer->GetPlane().GetNormal());
  EXPECT_TRUE(PassesValidityCheck(model));
}

TEST_P(FaceFinding, WithOnlyInsideAFaceOutsideEveryOtherIsErasedAgain) {
  sketch.Face(Square(0, 0, 10));
  const std::vector<CEdge*> ring = DrawRing(sketch, Square(20, 0, 2));
  CFaceFinder finder(&root);
  // The ring starts at x = 20, outside the square that ends at 10, and with the flag set such a
  // face is not kept.
  EXPECT_FALSE(finder.FindFaces(ring.back(), true));
  EXPECT_EQ(finder.GetFaceCount(), 0);
  // The edges must be free again, or the next finder would meet uses of a face that is gone.
  for (CEdge* edge : ring) EXPECT_EQ(edge->GetUseCount(), 0);
  CFaceFinder keeping(&root);
  EXPECT_TRUE(keeping.FindFaces(ring.back(), false));
  ASSERT_EQ(keeping.GetFaceCount(), 1);
  root.AddElement(keeping.GetFace(0));
}

TEST_P(FaceFinding, TheSmallestLoopOnTheLeftIsFoundAtAJunction) {
  // Two squares side by side drawn as free edges; the middle edge is found last.
  DrawRing(sketch, {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {0, 1, 0}});
  CEdge* const middle = sketch.EdgeBetween({1, 0, 0}, {1, 1, 0});
  CFaceFinder finder(&root);
  ASSERT_TRUE(finder.FindFaces(middle, false));
  // Two faces of area 1, not the single one of area 2 that following the outer ring would give.
  ASSERT_EQ(finder.GetFaceCount(), 2);
  for (int index = 0; index < 2; ++index) {
    root.AddElement(finder.GetFace(index));
    EXPECT_NEAR(finder.GetFace(index)->GetArea(), 1, 1e-9);
  }
  EXPECT_EQ(middle->GetUseCount(), 2);
  EXPECT_TRUE(PassesValidityCheck(model));
}

TEST_P(FaceFinding, AFaceIsMadeFromEdgesInAnyOrder) {
  std::vector<CEdge*> ring = DrawRing(sketch, Square(0, 0, 2));
  // The array now runs round the square against the direction of its edges.
  std::swap(ring[1], ring[3]);
  CFaceFinder finder(&root);
  CFace* face = nullptr;
  // Two edges cannot close a loop. The call answers 3 here, while 0 is its answer on success.
  EXPECT_EQ(finder.MakeFaceFromEdges(2, ring.data(), face, &root), 3);
  // The call clears the entries of the array it is given, so it works on a copy and the ring stays
  // usable.
  std::vector<CEdge*> copy = ring;
  ASSERT_EQ(finder.MakeFaceFromEdges(4, copy.data(), face, &root), 0);
  EXPECT_THAT(copy, testing::Each(nullptr));
  root.AddElement(face);
  EXPECT_NEAR(face->GetArea(), 4, 1e-9);
  // Filled again, because the successful call left nothing but null pointers.
  copy = ring;
  CFace* again = nullptr;
  // A second attempt over the same edges gives another result and hands back the existing face, so
  // no duplicate arises.
  EXPECT_EQ(finder.MakeFaceFromEdges(4, copy.data(), again, &root), 4);
  EXPECT_EQ(again, face);
  EXPECT_TRUE(PassesValidityCheck(model));
}

}  // namespace
