/*
 * Checks what CFace::SplitIntoTriangles does to a face and what it hands back. A test builds a
 * face with the fixture's sketch, splits it under the root component, then compares the returned
 * triangles and new edges with counts and areas that follow from the shape. A face that cannot be
 * split must come through unchanged, with the output lists untouched. The suite runs once for each
 * value of testing::Bool(), and the first test goes on to an undo when IsRecording() holds.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "model/topology/arc_curve.h"
#include "quillo/geometry/tolerance.h"
#include "tests/model/topology/face_fixture.h"

namespace {

using Triangulating = TopologyEditing;
INSTANTIATE_TEST_SUITE_P(Undo, Triangulating, testing::Bool());

double TotalArea(const std::vector<CFace*>& faces) {
  double area = 0;
  for (const CFace* face : faces) area += face->GetArea();
  return area;
}

TEST_P(Triangulating, AConvexQuadFansFromTheGivenCornerWithOneHiddenDiagonal) {
  CFace* quad = sketch.Face(Square(0, 0, 2));
  CVertex* corner = sketch.VertexAt({2, 2, 0});
  // The checkpoint falls after the quad is built, so the Undo below takes back the split and not
  // the quad itself.
  Checkpoint();
  std::vector<CFace*> faces;
  std::vector<CEdge*> edges;
  ASSERT_TRUE(quad->SplitIntoTriangles(&root, corner, faces, edges, /*keep_glued=*/true));
  EXPECT_FALSE(root.GetElementSet().Contains(quad));
  ASSERT_EQ(faces.size(), 2u);
  ASSERT_EQ(edges.size(), 1u);
  EXPECT_TRUE(edges[0]->IsHiddenFlagSet());
  // The diagonal may run either way, so the corner is looked for at both of its ends.
  EXPECT_TRUE(edges[0]->GetStartVertex() == corner || edges[0]->GetEndVertex() == corner);
  EXPECT_NEAR(TotalArea(faces), 4, 1e-9);
  for (const CFace* face : faces) EXPECT_EQ(face->GetEdgeUseCount(), 3);
  EXPECT_TRUE(PassesValidityCheck(model));
  if (!IsRecording()) return;
  CommitOperation();
  Undo();
  EXPECT_FALSE(quad->IsErased());
  EXPECT_EQ(quad->GetEdgeUseCount(), 4);
}

TEST_P(Triangulating, AnyOtherFaceFollowsItsTessellationAndATriangleStaysAsItIs) {
  // The L covers 4 × 1 plus 1 × 2, which is 6. Its six corners give 6 - 2 = 4 triangles, parted by
  // 6 - 3 = 3 new edges.
  CFace* ell = sketch.Face({{0, 0, 0}, {4, 0, 0}, {4, 1, 0}, {1, 1, 0}, {1, 3, 0}, {0, 3, 0}});
  std::vector<CFace*> faces;
  std::vector<CEdge*> edges;
  ASSERT_TRUE(ell->SplitIntoTriangles(&root, nullptr, faces, edges, /*keep_glued=*/false));
  EXPECT_EQ(faces.size(), 4u);
  EXPECT_EQ(edges.size(), 3u);
  EXPECT_NEAR(TotalArea(faces), 6, 1e-9);
  for (const CFace* face : faces) EXPECT_EQ(face->GetPlane().GetNormal(), CVector3d(0, 0, 1));
  EXPECT_TRUE(PassesValidityCheck(model));
  // The first piece is already a triangle, so the call returns false and must not append to the
  // filled lists.
  EXPECT_FALSE(faces[0]->SplitIntoTriangles(&root, nullptr, faces, edges, false));
  EXPECT_EQ(faces.size(), 4u);
}

/// The corners of a regular octagon of the radius about the origin, counter-clockwise from the x axis.
std::vector<CPoint3d> Octagon(double radius) {
  std::vector<CPoint3d> corners;
  for (int k = 0; k < 8; ++k) {
    const double angle = geometry::kTwoPi * k / 8;
    corners.push_back({radius * std::cos(angle), radius * std::sin(angle), 0});
  }
  return corners;
}

TEST_P(Triangulating, ATubeSectionPairsItsOctagonsIntoSixteenTrianglesSoftAndSmoothAlongArcs) {
  for (const bool along_arcs : {false, true}) {
    // The second tube stands 10 along x, clear of the first, whose outer radius is 2. Both stay in
    // the model for the validity check at the end.
    const double x = along_arcs ? 10 : 0;
    std::vector<CPoint3d> outer = Octagon(2);
    std::vector<CPoint3d> inner = Octagon(1);
    for (std::vector<CPoint3d>* ring : {&outer, &inner}) {
      for (CPoint3d& corner : *ring) corner.x += x;
    }
    CFace* const tube = sketch.Face(outer, {inner});
    if (along_arcs) {
      for (const std::vector<CPoint3d>* ring : {&outer, &inner}) {
        const double radius = ring == &outer ? 2 : 1;
        // One full-circle curve serves all eight edges of a ring, so the new edges can be compared
        // between a ring of plain edges and a ring of arc edges.
        auto* const curve = new CArcCurve({x, 0, 0}, {radius, 0, 0}, {0, 0, 1}, 0, geometry::kTwoPi);
        std::vector<CEdge*> edges = sketch.Ring(*ring);
        for (CEdge* edge : edges) edge->SetCurve(curve);
        curve->SetFirstEdge(edges.front());
        curve->SetLastEdge(edges.back());
        for (CEdge* edge : edges) edge->GetCurveDirection();
      }
    }
    // The area is taken before the split, while the tube is still whole. It is 2√2 · (2² - 1²),
    // about 8.49, since the octagons themselves bound it and not the circles.
    const double area = tube->GetArea();
    std::vector<CFace*> faces;
    std::vector<CEdge*> edges;
    ASSERT_TRUE(tube->SplitIntoTriangles(&root, nullptr, faces, edges, /*keep_glued=*/true)) << along_arcs;
    // Sixteen corners and one hole give 16 + 2 - 2 = 16 triangles. Their 48 sides less the 16 on
    // the boundary, shared in pairs, leave 16 new edges.
    EXPECT_EQ(faces.size(), 16u);
    EXPECT_EQ(edges.size(), 16u);
    EXPECT_NEAR(TotalArea(faces), area, 1e-9);
    for (const CEdge* edge : edges) {
      EXPECT_TRUE(edge->IsHiddenFlagSet());
      EXPECT_EQ(edge->IsSoft(), along_arcs);
      EXPECT_EQ(edge->IsSmooth(), along_arcs);
    }
  }
  EXPECT_TRUE(PassesValidityCheck(model));
}

TEST_P(Triangulating, AFaceThatTessellatesIntoNothingStaysAsItIs) {
  // Its corners lie on one line, so the tessellation holds no triangle.
  CFace* const flat = sketch.Face({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}});
  std::vector<CFace*> faces;
  std::vector<CEdge*> edges;
  EXPECT_FALSE(flat->SplitIntoTriangles(&root, nullptr, faces, edges, /*keep_glued=*/false));
  EXPECT_TRUE(faces.empty());
  EXPECT_TRUE(edges.empty());
  EXPECT_FALSE(flat->IsErased());
  EXPECT_TRUE(root.GetElementSet().Contains(flat));
  EXPECT_EQ(flat->GetEdgeUseCount(), 4);
}

}  // namespace
