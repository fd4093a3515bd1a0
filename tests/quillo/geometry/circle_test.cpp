/*
 * Checks circles given by a centre, an x axis whose length is the radius, and a normal about which
 * angles turn, and arcs that add a start and an end angle. A general map may stretch a circle into
 * an ellipse, and the same type goes on describing it. The other cases are limits: huge or
 * non-finite angles, tiny radii, and points on one line.
 */
#include "quillo/geometry/arc3d.h"
#include "tests/support/geometry_matchers.h"

namespace quillo::geometry {
namespace {

CCircle3d UnitCircle() { return {{}, kXAxis, kZAxis}; }

TEST(Circle3d, AnyAngleGivesAPointOfTheCircle) {
  EXPECT_THAT(UnitCircle().PointAtAngle(0.5 - kTwoPi), PointNear(std::cos(0.5), std::sin(0.5), 0));
  EXPECT_THAT(UnitCircle().PointAtAngle(-1e6), PointNear(std::cos(1e6), -std::sin(1e6), 0));
  // So large an angle has no meaningful direction left, so only the distance from the centre is
  // checked.
  EXPECT_NEAR(UnitCircle().PointAtAngle(1e300).DistanceTo({}), 1, kRoundingError);
  for (const double angle : {INFINITY, -INFINITY, NAN}) {
    // Angles that are not finite fall back to angle 0.
    EXPECT_THAT(UnitCircle().PointAtAngle(angle), PointNear(1, 0, 0));
  }
}

TEST(Circle3d, AnglesKeepTheirPointsUnderStretchShearAndMirror) {
  const CCircle3d original({1, 2, 3}, 2 * kXAxis, {0, 0.6, 0.8});
  CTransformation shear;
  shear.Set({1, 0.7, 0, 0, 1, 0, 0.2, 0, 1}, {4, 5, 6}, 2);
  for (const CTransformation& map : {CTransformation(), CTransformation::Scaling(2, 1, 1),
                                     CTransformation::Scaling(-1, 1, 1), CTransformation::UniformScaling(-3), shear}) {
    CCircle3d curve = original;
    curve.Transform(map);
    EXPECT_TRUE(curve.IsValid());
    // A mirroring map reverses the turning sense of the axes, so the normal has to turn with it.
    EXPECT_GT(curve.GetXAxis().Cross(curve.GetYAxis()).Dot(curve.GetNormal()), 0);
    for (const double angle : {0.0, 1.0, kPi, 5.5}) {
      const CPoint3d point = map * original.PointAtAngle(angle);
      EXPECT_THAT(curve.PointAtAngle(angle), PointNear(point));
      // Lifting the point off the plane must not change its angle.
      EXPECT_NEAR(curve.AngleOfPoint(point + 3 * curve.GetNormal()), angle, kRoundingError);
      EXPECT_THAT(curve.ClosestPoint(Midpoint(curve.GetCenter(), point)), PointNear(point));
    }
  }
}

TEST(Circle3d, ClosestPointDoesNotProjectOntoThePlane) {
  // The point is drawn straight towards the centre, from distance 5 to 1, so it stays off the
  // circle's plane.
  EXPECT_THAT(UnitCircle().ClosestPoint({3, 0, 4}), PointNear(0.6, 0, 0.8));
}

TEST(Circle3d, SetRadiusRefusesZeroOnEitherSide) {
  CCircle3d circle;
  // A default circle has an x axis of length zero, which no factor can stretch to a radius;
  // dividing by that length would leave the axis not finite.
  EXPECT_FALSE(circle.SetRadius(1));
  EXPECT_TRUE(circle.GetXAxis().IsFinite());
  EXPECT_FALSE(circle.IsValid());
  circle = UnitCircle();
  EXPECT_FALSE(circle.SetRadius(0.0005));
  EXPECT_TRUE(circle.SetRadius(3));
  EXPECT_THAT(circle.PointAtAngle(kPi / 2), PointNear(0, 3, 0));
}

TEST(Circle3d, EqualityIgnoresOrientationAndTheStartOfAngles) {
  // Another start for the angles and the opposite normal still describe the same set of points.
  EXPECT_TRUE(UnitCircle().IsEqual({{}, kYAxis, -kZAxis}));
  EXPECT_FALSE(UnitCircle().IsEqual({{}, 2 * kXAxis, kZAxis}));
  EXPECT_FALSE(UnitCircle().IsEqual({{}, kXAxis, kYAxis}));
}

TEST(Arc3d, RunsThroughThreePointsInOrder) {
  // Seen from above the points run clockwise, so the normal points down and the sweep stays
  // positive.
  const CArc3d arc({1, 0, 0}, {0, -1, 0}, {-1, 0, 0});
  EXPECT_THAT(arc.GetCenter(), PointNear(0, 0, 0));
  EXPECT_THAT(arc.GetNormal(), VectorNear(-kZAxis));
  EXPECT_NEAR(arc.GetEndAngle(), kPi, kRoundingError);

  // All three points are 5 from (1, 2, 3). The arc leaves towards +x, passes +z and ends at -z,
  // three quarters of a turn.
  const CArc3d upright({6, 2, 3}, {4, 2, 7}, {1, 2, -2});
  EXPECT_THAT(upright.GetCenter(), PointNear(1, 2, 3));
  EXPECT_NEAR(upright.GetEndAngle(), 3 * kPi / 2, kRoundingError);
  // Here the end point gives only a direction: its distance of 5 differs from the radius of 2.
  EXPECT_NEAR(CArc3d({}, {2, 0, 0}, {0, -5, 0}, kZAxis).GetEndAngle(), 3 * kPi / 2, kRoundingError);
}

TEST(Arc3d, CollinearPointsGiveAHugeCircle) {
  const CArc3d straight({0, 0, 0}, {1, 0, 0}, {2, 0, 0});
  EXPECT_NEAR(straight.GetRadius(), 1e9, 1);
  EXPECT_THAT(straight.GetPlane(), PlaneNear(kZAxis, 0));
  // Near 1e9 a double resolves only about 1e-7, so the end point gets the wider tolerance.
  EXPECT_THAT(straight.GetEndPoint(), PointNear(2, 0, 0, Tolerance));

  // The end lies between the other two points, so the arc passes x = 2 and goes almost all the way
  // round to reach it.
  const CArc3d doubling_back({0, 0, 0}, {2, 0, 0}, {1, 0, 0});
  EXPECT_THAT(doubling_back.GetNormal(), VectorNear(-kZAxis));
  EXPECT_NEAR(doubling_back.GetEndAngle(), kTwoPi, 1e-8);
  EXPECT_THAT(doubling_back.GetEndPoint(), PointNear(1, 0, 0, Tolerance));

  EXPECT_THAT(CArc3d({0, 0, 0}, {0, 0, 0}, {0, 0, 2}).GetNormal(), VectorNear(kYAxis));
}

TEST(Arc3d, ZeroAnglesAreAlwaysAFullCircleAndAFullSweepOnRequest) {
  EXPECT_TRUE(CArc3d({}, kXAxis, kZAxis, 0, 0).IsFullCircle(false));
  // The sweep is 0.0005 short of a full turn, which counts as full only when the caller asks for
  // it.
  const CArc3d sweep({}, kXAxis, kZAxis, 1, 1 + kTwoPi - 0.0005);
  EXPECT_TRUE(sweep.IsFullCircle(true));
  EXPECT_FALSE(sweep.IsFullCircle(false));
  EXPECT_FALSE(CArc3d({}, kXAxis, kZAxis, 0, NAN).IsValid());
}

TEST(Arc3d, TessellationIncludesBothEnds) {
  std::array<CPoint3d, 3> points;
  // Three points over half a turn lie at 0, 90 and 180 degrees: the sweep is divided by the number
  // of gaps, not of points.
  TessellateArc({1, 1, 1}, kYAxis, kZAxis, 2, kPi, points);
  EXPECT_THAT(points, testing::ElementsAre(PointNear(1, 3, 1), PointNear(1, 1, 3), PointNear(1, -1, 1)));
}

}  // namespace
}  // namespace quillo::geometry
