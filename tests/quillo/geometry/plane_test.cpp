/*
 * Checks planes given by a normal and d, where normal · p + d is the signed distance of p. The
 * first half covers normalization, the canonical orientation, boxes, segments and common lines;
 * the second fits planes to points and finds the point shared by several planes. A fit that finds
 * no plane has to leave the old one alone, so those tests start from a recognizable plane.
 */
#include <algorithm>
#include <vector>

#include "quillo/geometry/bounding_box3d.h"
#include "quillo/geometry/line3d.h"
#include "quillo/geometry/plane_fitting.h"
#include "quillo/geometry/point2d.h"
#include "tests/support/geometry_matchers.h"

namespace quillo::geometry {
namespace {

using Points = std::vector<CPoint3d>;

constexpr CPlane3d kGround;
constexpr CBoundingBox3d BoxBetweenHeights(double low, double high) { return {{0, 1}, {0, 1}, {low, high}}; }

TEST(Plane3d, CoefficientsAreNormalizedUnlessDegenerate) {
  EXPECT_THAT(CPlane3d(0, 0, 2, -4), PlaneNear(kZAxis, -2));
  // A normal this short is replaced by zero while d stays as given, without being scaled.
  EXPECT_THAT(CPlane3d(0, 0, 1e-11, 5), PlaneNear({}, 5, 0));
  CPlane3d plane;
  plane.SetThroughPoints({1, 1, 1}, {2, 2, 2}, {3, 3, 3});
  EXPECT_THAT(plane, PlaneNear({}, 0));
}

TEST(Plane3d, BothOrientationsShareOneCanonicalFormAndOneFrame) {
  // In the first case d = 5 settles the orientation although the normal points down. In the others
  // d is zero or nearly so, and the last non-zero component of the normal is positive.
  for (const CPlane3d& canonical :
       {CPlane3d(0, 0, -1, 5), CPlane3d(0, -3, 4, -0.0005), CPlane3d(-3, 4, 0, 0), CPlane3d(1, 0, 0, 0)}) {
    CPlane3d plane = canonical.Reversed();
    EXPECT_TRUE(plane.IsEqual(canonical, false));
    EXPECT_FALSE(plane.IsEqual(canonical, true));
    EXPECT_THAT(plane.GetCanonicalNormal(), VectorNear(canonical.GetNormal()));
    EXPECT_TRUE(plane.PointTo2d({1, 2, 3}) == canonical.PointTo2d({1, 2, 3}));
    plane.Canonicalize();
    EXPECT_THAT(plane, PlaneNear(canonical.GetNormal(), canonical.d));
  }
  // The canonical normal of this plane is -x, so the first 2D axis runs along -y and y = 3 becomes
  // -3.
  EXPECT_TRUE(CPlane3d(1, 0, 0, -2).PointTo2d({2, 3, 4}) == CPoint2d(-3, 4));
}

TEST(Plane3d, TouchingBoxIsCutAndNotBehind) {
  // The results are 1 for the side of the normal, 2 for the other side and 3 for a box that is cut
  // or touched.
  EXPECT_EQ(kGround.ClassifyBox(BoxBetweenHeights(1, 2)), 1);
  EXPECT_EQ(kGround.Reversed().ClassifyBox(BoxBetweenHeights(1, 2)), 2);
  EXPECT_EQ(kGround.ClassifyBox(BoxBetweenHeights(0, 1)), 3);
  EXPECT_FALSE(kGround.IsBoxBehind(BoxBetweenHeights(-1, -0.0005)));
  EXPECT_TRUE(CPlane3d(0, 0, 1, -5).IsBoxBehind(BoxBetweenHeights(3, 4)));
  EXPECT_TRUE(CPlane3d(0, 0, -1, 2).IsBoxBehind(BoxBetweenHeights(3, 4)));
  EXPECT_FALSE(CPlane3d(0, 0, -1, 3.5).IsBoxBehind(BoxBetweenHeights(3, 4)));
  // The farthest corner (1, 1, 1) decides: 3 - 3.1 is negative, so the box is behind, whereas 3 -
  // 2.9 puts that corner in front.
  EXPECT_TRUE(CPlane3d(1, 1, 1, -3.1).IsBoxBehind(BoxBetweenHeights(0, 1)));
  EXPECT_FALSE(CPlane3d(1, 1, 1, -2.9).IsBoxBehind(BoxBetweenHeights(0, 1)));
}

TEST(Plane3d, SlightTiltCountsForADistantBox) {
  const CPlane3d tilted(0.03, 0, 1, 0);
  // At x = 1000 the tilt adds 0.03 * 1000 = 30, far more than the box's depth of 2 below zero.
  EXPECT_FALSE(tilted.IsBoxBehind({{1000, 1001}, {0, 1}, {-2, -1}}));
  EXPECT_TRUE(tilted.IsBoxBehind({{-1001, -1000}, {0, 1}, {1, 2}}));
}

TEST(Plane3d, ClipSegmentKeepsTheNegativeSide) {
  CPoint3d below(0, 0, -1);
  CPoint3d above(4, 0, 3);
  // The cut lies three quarters of the way down, at x = 1, and replaces the end above the plane. A
  // result of 0 means shortened, -1 kept whole and 1 entirely on the positive side, with the
  // points unchanged.
  EXPECT_EQ(kGround.ClipSegment(above, below), 0);
  EXPECT_THAT(above, PointNear(1, 0, 0));
  EXPECT_EQ(kGround.ClipSegment(below, above), -1);
  EXPECT_EQ(CPlane3d(0, 0, 1, 5).ClipSegment(below, above), 1);
  EXPECT_THAT(below, PointNear(0, 0, -1));
}

TEST(Plane3d, BothWaysOfIntersectingPlanesGiveTheirCommonLine) {
  const CPlane3d planes[] = {{1, 0.2, 0.1, 3}, {0.1, 1, -0.3, -2}, {0.2, 0.1, 1, 5}};
  for (int i = 0; i < 3; ++i) {
    const CPlane3d& first = planes[i];
    // The three pairs give common lines that run mainly along z, x and y in turn, so the choice of
    // the dominant axis is exercised for each.
    const CPlane3d& second = planes[(i + 1) % 3];
    CLine3d lines[2];
    ASSERT_TRUE(first.IntersectPlane(second, lines[0]));
    ASSERT_TRUE(lines[1].SetFromPlanes(first, second));
    for (const CLine3d& line : lines) {
      EXPECT_LT(first.DistanceTo(line.point) + second.DistanceTo(line.point), kRoundingError);
      EXPECT_THAT(line.direction, VectorNear(CUnitVector3d(first.GetNormal().Cross(second.GetNormal()))));
    }
    EXPECT_FALSE(first.IntersectPlane({first.GetNormal(), 9}, lines[0]));
    EXPECT_FALSE(lines[1].SetFromPlanes(first, {first.GetNormal(), 9}));
  }
}

TEST(PlaneFitting, RecoversThePlaneAndFollowsTheWinding) {
  const CPoint3d origin(100, -200, 300);
  // The normals lean mostly towards x, y and z in turn. The points wind counterclockwise about the
  // normal, and reversing their order must flip the normal and d.
  for (const CUnitVector3d& normal : {CUnitVector3d(5, 1, 2), CUnitVector3d(1, -5, 2), CUnitVector3d(1, 2, 5)}) {
    const CTransformation frame(origin, normal);
    Points points = {{0, 0, 0}, {4, -1, 0}, {6, 3, 0}, {2, 5, 0}, {-1, 2, 0}};
    for (CPoint3d& point : points) frame.TransformPoint(point);

    for (const double winding : {1, -1}) {
      const auto is_expected = PlaneNear(winding * normal, -winding * normal.Dot(origin.AsVector()));
      CPlane3d plane;
      EXPECT_TRUE(plane.FitToPoints(points));
      EXPECT_THAT(plane, is_expected);
      plane = {};
      EXPECT_TRUE(plane.FitToExtremePoints(points));
      EXPECT_THAT(plane, is_expected);
      std::ranges::reverse(points);
    }
  }
}

TEST(PlaneFitting, WarpedPolygonFailsButLeavesItsBestPlane) {
  CPlane3d plane(1, 0, 0, 7);
  // The best plane misses the four corners by 0.0025 each, alternately above and below, which
  // exceeds the tolerance of 0.001. It is still written, unlike in the cases below.
  EXPECT_FALSE(plane.FitToPoints(Points{{0, 0, 0}, {1, 0, 0}, {1, 1, 0.01}, {0, 1, 0}}));
  EXPECT_THAT(plane, PlaneNear({-0.005, -0.005, 1}, 0.0025, 1e-4));
}

TEST(PlaneFitting, PointsThatSpanNoPlaneChangeNothing) {
  CPlane3d plane(1, 0, 0, 7);
  for (const Points& points : {Points{}, Points{{0, 0, 0}, {1, 0, 0}}, Points{{0, 0, 0}, {1, 0, 0}, {3, 0, 0}},
                               Points{{0, 0, 0}, {1, 0, 0}, {0, NAN, 0}}}) {
    EXPECT_FALSE(plane.FitToPoints(points));
    EXPECT_FALSE(plane.FitToExtremePoints(points));
    EXPECT_THAT(plane, PlaneNear(kXAxis, 7));
  }
}

TEST(PlaneFitting, PointsWhoseSumsOverflowFitNoPlaneAndChangeNothing) {
  CPlane3d plane(1, 0, 0, 7);
  // The square of 2.6e207 is beyond the largest double, about 1.8e308, so sums of squares become
  // infinite.
  EXPECT_FALSE(plane.FitToPoints(Points{{-20, -20, 0}, {0, -20, -2.5684257331779168e207}, {0, 0, 0}, {-20, 0, 0}}));
  EXPECT_THAT(plane, PlaneNear(kXAxis, 7));
}

TEST(PlaneFitting, CollectorPassesOverPointsThatAddNothing) {
  CPlaneFromPoints collector;
  CPlane3d plane;
  // The second point is too close to the first and the fourth is in line with the first and third,
  // so the plane appears only after the fifth. AddPoint accepts the useless ones too.
  for (const CPoint3d& point : Points{{0, 0, 2}, {0, 0.0005, 2}, {1, 0, 2}, {2, 0, 2}, {0, -1, 2}}) {
    EXPECT_FALSE(collector.GetPlane(plane));
    EXPECT_TRUE(collector.AddPoint(point));
  }
  // This point is 3 away from the plane z = 2 that was found.
  EXPECT_FALSE(collector.AddPoint({5, 5, 5}));
  EXPECT_TRUE(collector.GetPlane(plane));
  EXPECT_THAT(plane, PlaneNear(-kZAxis, 2));
}

TEST(PlaneFitting, PointNearestPlanesMustLieOnThemAll) {
  std::vector<CPlane3d> planes = {{1, 1, 0, -3}, {0, 1, 2, -8}, {1, -1, 1, -2}};
  CPoint3d point;
  EXPECT_TRUE(PointNearestPlanes(point, planes));
  EXPECT_THAT(point, PointNear(1, 2, 3));
  planes.emplace_back(1, 0, 0, 5);
  EXPECT_FALSE(PointNearestPlanes(point, planes));
  // These planes are all parallel to the z axis and share a whole line, so no single point is
  // determined.
  planes = {{1, 0, 0, 0}, {0, 1, 0, 0}, {1, 1, 0, 0}};
  EXPECT_FALSE(PointNearestPlanes(point, planes));
}

TEST(PlaneFitting, SolverCopesWithAZeroSecondPivot) {
  CPoint3d solution;
  // The right-hand sides are entered negated, as in a11 * x + r1 = 0. With a22 left at 0, y has to
  // come from the third equation, y + z = 5, once z = 3 is known.
  EXPECT_TRUE(SolveSymmetric3({.a11 = 1, .r1 = -1, .a23 = 1, .r2 = -3, .a33 = 1, .r3 = -5}, solution));
  EXPECT_THAT(solution, PointNear(1, 2, 3));
}

}  // namespace
}  // namespace quillo::geometry
