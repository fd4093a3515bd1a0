/*
 * Reads the loops of a face into a PlaneLoopClipper, clips them by planes and checks the points
 * that are left. A loop point carries its position, the edge that arrives at it and a normal.
 * Clip() works on the clipper's own loops in place, so successive planes add up, and it returns
 * whether anything is left. Smoothed normals come in through SetFace(), which also completes a
 * clipper that was built with the outer loop alone.
 */
#include "model/operations/plane_loop_clipper.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "model/topology/smooth_normals.h"
#include "tests/model/topology/face_fixture.h"
#include "tests/support/geometry_matchers.h"

namespace {

using testing::UnorderedElementsAre;

std::vector<CPoint3d> PositionsOf(const LoopPointArray& loops, size_t loop) {
  std::vector<CPoint3d> positions;
  for (const LoopPoint& point : loops.GetLoop(loop)) positions.push_back(point.position);
  return positions;
}

/// The plane x = offset, facing +x.
CPlane3d PlaneAtX(double offset) { return {1, 0, 0, -offset}; }

using PlaneLoopClipperTest = TopologyTest;

// Loop 0 is the outer loop and loop 1 the hole. Point 0 is where the first use starts, so the edge
// arriving there belongs to the previous use, and the first use's own edge is found at point 1.
TEST_F(PlaneLoopClipperTest, ReadsEachLoopFromItsFirstUseWithTheEdgeArrivingAtEachPoint) {
  CFace* const face = sketch.Face(Square(0, 0, 10), {Square(4, 4, 2)});
  const PlaneLoopClipper clipper(face, nullptr, false);
  const LoopPointArray loops = clipper.GetLoops();
  ASSERT_EQ(loops.GetLoopCount(), 2u);
  EXPECT_EQ(PositionsOf(loops, 0), CornersOf(face->GetOuterLoop()));
  EXPECT_EQ(PositionsOf(loops, 1), CornersOf(face->GetLoop(1)));
  const CEdgeUse* const first = face->GetOuterLoop()->GetFirstEdgeUse();
  EXPECT_EQ(loops.GetPointTag(0, 0), first->GetPrevious()->GetEdge());
  EXPECT_EQ(loops.GetPointTag(0, 1), first->GetEdge());
  EXPECT_EQ(loops.GetPointVector(0, 2), CVector3d(0, 0, 1));
  EXPECT_TRUE(PlaneLoopClipper(face, nullptr, false).GetLoopCount() == 2);
  EXPECT_FALSE(clipper.IsConvex());

  const PlaneLoopClipper outer_only(face, nullptr, true);
  EXPECT_EQ(outer_only.GetLoopCount(), 1u);
}

TEST_F(PlaneLoopClipperTest, KeepsThePositiveSideAndMarksTheCut) {
  CFace* const face = sketch.Face(Square(0, 0, 1));
  PlaneLoopClipper clipper(face, nullptr, false);
  EXPECT_TRUE(clipper.IsConvex());
  bool cut = false;
  // The plane faces +x, so the half from x = 0.5 to 1 stays. The points (0, 0) and (0, 1) go, and
  // (0.5, 0) and (0.5, 1) take their place.
  ASSERT_TRUE(clipper.Clip(PlaneAtX(0.5), &cut));
  EXPECT_TRUE(cut);
  const LoopPointArray loops = clipper.GetLoops();
  ASSERT_EQ(loops.GetLoopCount(), 1u);
  // Compared without order, so the test does not depend on which point the clipped loop starts
  // from.
  EXPECT_THAT(PositionsOf(loops, 0),
              UnorderedElementsAre(PointNear(0.5, 0, 0), PointNear(1, 0, 0), PointNear(1, 1, 0), PointNear(0.5, 1, 0)));
  // Only the point reached along the cut lacks an edge: the loop runs counter-clockwise, so that is (0.5, 0).
  for (const LoopPoint& point : loops.GetLoop(0)) {
    EXPECT_EQ(point.edge == nullptr, point.position.IsEqual({0.5, 0, 0}, 1e-9))
        << testing::PrintToString(point.position);
  }
}

// Points lying in the plane do not make a cut. With x = 0 the left side lies in the plane and the
// whole square stays; with x = 1 only the right side touches it, which leaves no area and so no
// loop.
TEST_F(PlaneLoopClipperTest, APlaneBeyondTheFaceLeavesAllOrNothing) {
  CFace* const face = sketch.Face(Square(0, 0, 1));
  struct Case {
    const char* name;
    CPlane3d plane;
    bool kept;
  };
  const Case cases[] = {
      {"all behind", PlaneAtX(2), false},
      {"all in front", PlaneAtX(-1), true},
      {"along a side, the rest in front", PlaneAtX(0), true},
      {"touching from behind", PlaneAtX(1), false},
  };
  for (const Case& c : cases) {
    PlaneLoopClipper clipper(face, nullptr, false);
    // Starts as true so that the check below proves Clip() writes false, rather than leaving the
    // flag alone when nothing is cut.
    bool cut = true;
    EXPECT_EQ(clipper.Clip(c.plane, &cut), c.kept) << c.name;
    EXPECT_FALSE(cut) << c.name;
    if (c.kept) {
      // An uncut loop keeps its starting point and order too, hence the exact comparison.
      EXPECT_EQ(PositionsOf(clipper.GetLoops(), 0), CornersOf(face->GetOuterLoop())) << c.name;
    } else {
      EXPECT_EQ(clipper.GetLoopCount(), 0u) << c.name;
    }
  }
}

TEST_F(PlaneLoopClipperTest, AHoleBehindThePlaneVanishes) {
  // The hole spans x 2 to 4, entirely behind x = 5, so its loop is dropped and not left behind
  // empty.
  CFace* const face = sketch.Face(Square(0, 0, 10), {Square(2, 4, 2)});
  PlaneLoopClipper clipper(face, nullptr, false);
  bool cut = false;
  ASSERT_TRUE(clipper.Clip(PlaneAtX(5), &cut));
  EXPECT_TRUE(cut);
  EXPECT_EQ(clipper.GetLoopCount(), 1u);
  // A second plane clips what the first left.
  ASSERT_TRUE(clipper.Clip(CPlane3d(0, 1, 0, -5), &cut));
  EXPECT_THAT(PositionsOf(clipper.GetLoops(), 0),
              UnorderedElementsAre(PointNear(5, 5, 0), PointNear(10, 5, 0), PointNear(10, 10, 0), PointNear(5, 10, 0)));
}

TEST_F(PlaneLoopClipperTest, PointsCloserThanTheToleranceBecomeOne) {
  CFace* const face = sketch.Face({{0, 0, 0}, {1, 0, 0}, {1, 0.0005, 0}, {1, 1, 0}, {0, 1, 0}});
  PlaneLoopClipper clipper(face, nullptr, false);
  ASSERT_EQ(clipper.GetLoops().GetPointCount(0), 5u);
  // The plane x = -1 has the whole face in front and cuts nothing, yet clipping still merges (1,
  // 0) with (1, 0.0005). Reading the face alone kept all five points.
  ASSERT_TRUE(clipper.Clip(PlaneAtX(-1)));
  EXPECT_EQ(clipper.GetLoops().GetPointCount(0), 4u);
}

TEST_F(PlaneLoopClipperTest, AddedLoopsCanBeCarriedAndReversed) {
  CFace* const face = sketch.Face(Square(0, 0, 1));
  PlaneLoopClipper clipper;
  const CTransformation shift = CTransformation::Translation({5, 0, 0});
  clipper.AddLoop(face->GetOuterLoop(), &shift, nullptr, true, false);
  // Inserting at the front builds the corners in reverse: a loop (0, 0), (1, 0), (1, 1), (0, 1) is
  // expected as (5, 1), (6, 1), (6, 0), (5, 0).
  std::vector<CPoint3d> expected;
  for (const CPoint3d& corner : CornersOf(face->GetOuterLoop()))
    expected.insert(expected.begin(), corner + CVector3d(5, 0, 0));
  EXPECT_EQ(PositionsOf(clipper.GetLoops(), 0), expected);
  for (const LoopPoint& point : clipper.GetLoops().GetLoop(0)) EXPECT_EQ(point.edge, nullptr);
}

TEST_F(PlaneLoopClipperTest, CutPointsBlendTheNormalsOnlyWhenTheClipperCarriesThem) {
  CFace* const face = sketch.Face(Square(0, 0, 1));
  PlaneLoopClipper clipper(face, nullptr, true);
  // An arbitrary value that must survive the next call, because a clipper without normals leaves
  // the output untouched.
  CVector3d normal(7, 7, 7);
  clipper.InterpolateNormal({0, 0, 0}, {2, 0, 0}, {0.5, 0, 0}, {1, 0, 0}, {0, 1, 0}, normal);
  EXPECT_EQ(normal, CVector3d(7, 7, 7));
  const CSmoothNormals none;
  // Passing a normals object, even an empty one, is what makes the clipper carry normals.
  clipper.SetFace(face, nullptr, &none);
  ASSERT_TRUE(clipper.CarriesNormals());
  // Without smoothed normals at the uses, every point keeps the face's normal.
  for (const LoopPoint& point : clipper.GetLoops().GetLoop(0)) EXPECT_EQ(point.normal, CVector3d(0, 0, 1));
  // The point 0.5 lies a quarter of the way from 0 to 2, so the result is 0.75 of the first normal
  // plus 0.25 of the second, not scaled to unit length.
  clipper.InterpolateNormal({0, 0, 0}, {2, 0, 0}, {0.5, 0, 0}, {1, 0, 0}, {0, 1, 0}, normal);
  EXPECT_THAT(normal, VectorNear({0.75, 0.25, 0}));
  // Opposite normals blend by way of the face's normal.
  clipper.InterpolateNormal({0, 0, 0}, {2, 0, 0}, {0.5, 0, 0}, {1, 0, 0}, {-1, 0, 0}, normal);
  EXPECT_THAT(normal, VectorNear({0.5, 0, 0.5}));
}

TEST_F(PlaneLoopClipperTest, EachPointTakesTheSmoothedNormalOfTheUseThatLeavesIt) {
  CFace* const face = sketch.Face(Square(0, 0, 1));
  CSmoothNormals normals;
  std::vector<CEdgeUse*> uses;
  const CEdgeUse* const first = face->GetOuterLoop()->GetFirstEdgeUse();
  // The uses form a ring, so the walk stops by count; there is no end to run into.
  for (CEdgeUse* use = const_cast<CEdgeUse*>(first); uses.size() < 4; use = use->GetNext()) uses.push_back(use);
  // The last one is stored pointing away from the face, and is turned round.
  for (size_t index = 0; index < uses.size(); ++index) {
    // The x part differs for each use, so a normal assigned to the wrong point would show up.
    const CUnitVector3d normal(static_cast<double>(index), 0, 1);
    uses[index]->SetNormalIndex(normals.AppendNormal(index == 3 ? -normal : normal));
  }
  PlaneLoopClipper clipper(face, nullptr, true);
  clipper.SetFace(face, nullptr, &normals);
  const std::span<const LoopPoint> points = clipper.GetLoops().GetLoop(0);
  ASSERT_EQ(points.size(), 4u);
  for (size_t index = 0; index < points.size(); ++index) {
    EXPECT_EQ(points[index].position, uses[index]->GetStartVertex()->GetPosition());
    EXPECT_THAT(points[index].normal, VectorNear(CUnitVector3d(static_cast<double>(index), 0, 1)));
  }
}

}  // namespace
