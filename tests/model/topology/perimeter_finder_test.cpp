/*
 * Runs CPerimeterFinder on edges drawn straight into the root component and checks the faces it
 * makes from those lying in the glue plane, the XY plane of the frame passed to Find. The finder
 * works on copies of the edges and can name the source of each. Together the cases show that only
 * outermost outlines become faces, without holes or inner seams.
 */
#include "model/topology/perimeter_finder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "quillo/geometry/transformation.h"
#include "tests/model/topology/face_fixture.h"

namespace {

using PerimeterFinding = TopologyEditing;
INSTANTIATE_TEST_SUITE_P(Undo, PerimeterFinding, testing::Bool());

// Lists the areas in the finder's own face order.
std::vector<double> AreasOf(const CPerimeterFinder& finder) {
  std::vector<double> areas;
  for (int index = 0; index < finder.GetFaceCount(); ++index) areas.push_back(finder.GetFace(index)->GetArea());
  return areas;
}

TEST_P(PerimeterFinding, ARectangleWithAStrayEdgeGivesOneFaceFacingAgainstTheGluePlane) {
  const std::vector<CEdge*> ring = sketch.Ring({{0, 0, 0}, {3, 0, 0}, {3, 2, 0}, {0, 2, 0}});
  // This edge does lie in the glue plane, but it ends loose at (5, 4) and bounds nothing. The edge
  // count of 4 below shows that it is dropped.
  sketch.EdgeBetween({3, 2, 0}, {5, 4, 0});
  // Off the glue plane: not copied.
  sketch.EdgeBetween({0, 0, 0}, {0, 0, 5});
  CPerimeterFinder finder;
  finder.Find(root, CTransformation());
  ASSERT_EQ(finder.GetFaceCount(), 1);
  EXPECT_THAT(AreasOf(finder), testing::ElementsAre(testing::DoubleNear(6, 1e-9)));
  EXPECT_EQ(finder.GetFace(0)->GetPlane().GetNormal(), CVector3d(0, 0, -1));
  EXPECT_EQ(finder.GetFace(0)->GetLoopCount(), 1);
  EXPECT_EQ(finder.GetFaceEdgeUseCount(0), 4);
  EXPECT_EQ(finder.GetEdgeCount(), 4);
  for (int index = 0; index < finder.GetEdgeCount(); ++index) {
    EXPECT_THAT(ring, testing::Contains(finder.GetSourceEdge(finder.GetEdge(index))));
  }
  // The component's own edges are untouched.
  for (CEdge* edge : ring) EXPECT_EQ(edge->GetUseCount(), 0);
  std::vector<CPoint3d> points;
  // The points come back under the given transformation, which lifts them from z = 0 to 1.
  finder.GetFacePoints(0, points, CTransformation::Translation({0, 0, 1}));
  EXPECT_EQ(points.size(), 4u);
  for (const CPoint3d& point : points) EXPECT_EQ(point.z, 1);
  EXPECT_TRUE(PassesValidityCheck(model));
}

TEST_P(PerimeterFinding, OfTwoNestedSquaresOnlyTheOuterOneIsAFace) {
  sketch.Ring(Square(0, 0, 10));
  sketch.Ring(Square(3, 3, 2));
  CPerimeterFinder finder;
  finder.Find(root, CTransformation());
  // An area of 100 and not 96, with a single loop, means that the inner square neither becomes a
  // face nor cuts a hole.
  EXPECT_THAT(AreasOf(finder), testing::ElementsAre(testing::DoubleNear(100, 1e-9)));
  EXPECT_EQ(finder.GetFace(0)->GetLoopCount(), 1);
}

TEST_P(PerimeterFinding, ALoopRunningRoundABridgeGivesTheOuterFaceWithoutAHole) {
  sketch.Ring(Square(0, 0, 10));
  sketch.Ring(Square(4, 4, 2));
  // The bridge joins the corners of both squares into one connected figure. The 4 edge uses below
  // show that the outer loop follows neither the bridge nor the inner square.
  sketch.EdgeBetween({0, 0, 0}, {4, 4, 0});
  CPerimeterFinder finder;
  finder.Find(root, CTransformation());
  EXPECT_THAT(AreasOf(finder), testing::ElementsAre(testing::DoubleNear(100, 1e-9)));
  EXPECT_EQ(finder.GetFace(0)->GetLoopCount(), 1);
  EXPECT_EQ(finder.GetFaceEdgeUseCount(0), 4);
}

TEST_P(PerimeterFinding, TwoSquaresSideBySideGiveOneFaceAcrossTheirSeam) {
  // The ring has vertices at (1, 0) and (1, 1), so the seam meets it at existing corners. One face
  // of 1 + 1 = 2 shows that the seam does not divide it.
  sketch.Ring({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {0, 1, 0}});
  sketch.EdgeBetween({1, 0, 0}, {1, 1, 0});
  sketch.Ring(Square(5, 0, 1));
  CPerimeterFinder finder;
  finder.Find(root, CTransformation());
  EXPECT_THAT(AreasOf(finder),
              testing::UnorderedElementsAre(testing::DoubleNear(2, 1e-9), testing::DoubleNear(1, 1e-9)));
  for (int index = 0; index < finder.GetFaceCount(); ++index) {
    EXPECT_EQ(finder.GetFace(index)->GetPlane().GetNormal(), CVector3d(0, 0, -1));
  }
}

TEST_P(PerimeterFinding, TheGluePlaneIsTheFramesOwnAndNothingThereGivesNoFace) {
  sketch.Ring(Square(0, 0, 2));
  CPerimeterFinder finder;
  // The frame puts the glue plane at z = 3, so the square drawn at z = 0 is not on it.
  finder.Find(root, CTransformation::Translation({0, 0, 3}));
  EXPECT_EQ(finder.GetFaceCount(), 0);
  EXPECT_EQ(finder.GetEdgeCount(), 0);
  const std::vector<CPoint3d> lifted = {{0, 0, 3}, {2, 0, 3}, {2, 2, 3}, {0, 2, 3}};
  sketch.Ring(lifted);
  // The same finder is used again: the result holds only the lifted 2 x 2 square.
  finder.Find(root, CTransformation::Translation({0, 0, 3}));
  EXPECT_THAT(AreasOf(finder), testing::ElementsAre(testing::DoubleNear(4, 1e-9)));
  finder.Clear();
  EXPECT_EQ(finder.GetFaceCount(), 0);
  EXPECT_EQ(finder.GetSourceEdge(nullptr), nullptr);
}

}  // namespace
