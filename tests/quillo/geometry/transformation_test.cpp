/*
 * Checks transformations and quaternions by applying them to points and comparing with images
 * worked out by hand or by a second route. A transformation consists of a linear part, a
 * translation and a separate uniform scale, and several tests show which queries look at which
 * part. Random transformations come from a generator with a fixed seed, so each run sees the same
 * ones. Products apply their right factor first.
 */
#include <random>

#include "quillo/geometry/bounding_box3d.h"
#include "quillo/geometry/line3d.h"
#include "quillo/geometry/quaternion.h"
#include "tests/support/geometry_matchers.h"

namespace quillo::geometry {
namespace {

using testing::ElementsAre;

const double kRootHalf = std::sqrt(0.5);

CTransformation Turn(const CVector3d& axis, double angle) { return CTransformation::Rotation({}, axis, angle); }

/// Sheared, often mirrored, and with a uniform scale of either sign; never close to singular.
CTransformation RandomTransformation(std::mt19937& random) {
  std::uniform_real_distribution<double> any(-1, 1);
  std::array<double, 16> elements;
  for (double& element : elements) element = any(random);
  // Each diagonal element ends up at least 2.5 from zero with its sign kept, while the two others
  // in its row add up to at most 2. Such a matrix is always invertible.
  for (const int diagonal : {0, 5, 10, 15}) elements[diagonal] += std::copysign(2.5, elements[diagonal]);
  return CTransformation(elements);
}

TEST(Transformation, UniformScaleIsKeptApartFromTheTranslation) {
  const CTransformation product = CTransformation::Translation({1, 0, 0}) * CTransformation::UniformScaling(2);
  EXPECT_THAT(product * CPoint3d(1, 1, 1), PointNear(3, 2, 2));
  EXPECT_THAT(product.GetOrigin(), PointNear(1, 0, 0));
  // The scale of 2 is not part of the linear part, so it does not count against rigidity.
  EXPECT_TRUE(product.IsRigid());
  std::array<double, 16> elements;
  product.ToMatrix4d(elements);
  // The last element is the reciprocal of the scale, and the translation is stored multiplied by
  // it: 0.5 / 0.5 = 1.
  EXPECT_THAT(elements, ElementsAre(1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0.5, 0, 0, 0.5));
  // Both double every point, but equality compares the parts, and here the 2 sits in different
  // ones.
  EXPECT_FALSE(CTransformation::UniformScaling(2).IsEqual(CTransformation::Scaling(2, 2, 2)));
}

TEST(Transformation, SixteenNumbersHoldTheImagesOfTheAxes) {
  std::array<float, 16> elements = {1, 2, 3, 99, 4, 5, 6, 99, 7, 8, 10, 99, 11, 12, 13, 0.5};
  CTransformation transformation;
  transformation.SetFromMatrix4f(elements);
  // The first axis and the translation add up to (12, 14, 16), and dividing by 0.5 doubles that.
  // The 99s are ignored and come back as 0.
  EXPECT_THAT(transformation * CPoint3d(1, 0, 0), PointNear(24, 28, 32));
  EXPECT_FALSE(transformation.IsRigid());
  transformation.ToMatrix4f(elements);
  EXPECT_THAT(elements, ElementsAre(1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 10, 0, 11, 12, 13, 0.5));
}

TEST(Transformation, ProductsInversesPlanesLinesAndBoxesAgreeWithPoints) {
  std::mt19937 random(1);
  const CPoint3d point(1, -2, 3);
  const CPoint3d other(4, 0, -1);
  CPlane3d plane;
  // The same three points are used below to check that their images lie on the transformed plane.
  plane.SetThroughPoints(point, other, {0, 5, 5});
  CLine3d line;
  line.SetFromPoints(point, other);
  const CBoundingBox3d box({-1, 2}, {3, 5}, {-7, -6});

  for (int trial = 0; trial < 100; ++trial) {
    const CTransformation a = RandomTransformation(random);
    const CTransformation b = RandomTransformation(random);
    EXPECT_THAT((a * b) * point, PointNear(a * (b * point)));
    EXPECT_THAT(a.Inverse() * (a * point), PointNear(point));

    const CPlane3d new_plane = a.TransformedPlane(plane);
    EXPECT_NEAR(new_plane.GetNormal().Length(), 1, kRoundingError);
    for (const CPoint3d& p : {point, other, CPoint3d(0, 5, 5)}) EXPECT_LT(new_plane.DistanceTo(a * p), kRoundingError);

    CLine3d new_line = line;
    // The line's direction keeps its unit length, so the returned factor is needed to turn a
    // distance along the old line into one along the new.
    const double stretch = a.TransformLine(new_line);
    EXPECT_THAT(new_line.PointAt(stretch * point.DistanceTo(other)), PointNear(a * other));

    // The expected box is built from the image of each corner, since after a shear or a turn two
    // opposite corners are not enough.
    CBoundingBox3d corners;
    for (int i = 0; i < CBoundingBox3d::kCornerCount; ++i) corners.Add(a * box.GetCorner(i));
    EXPECT_THAT(a.TransformedBox(box).GetMin(), PointNear(corners.GetMin()));
    EXPECT_THAT(a.TransformedBox(box).GetMax(), PointNear(corners.GetMax()));
  }
  EXPECT_TRUE(RandomTransformation(random).TransformedBox({}).IsEmpty());
}

TEST(Transformation, RotationsAndScalingsKeepTheirPointFixed) {
  // A third of a turn about this axis moves x to y, y to z and z to x. Relative to the fixed
  // point, (1, 2, 3) becomes (3, 1, 2), and adding (1, 0, 0) back gives (4, 1, 2).
  const CTransformation third_turn = CTransformation::Rotation({1, 0, 0}, CUnitVector3d(1, 1, 1), kTwoPi / 3);
  EXPECT_THAT(third_turn * CPoint3d(2, 2, 3), PointNear(4, 1, 2));
  EXPECT_THAT(third_turn.Inverse() * CPoint3d(4, 1, 2), PointNear(2, 2, 3));
  EXPECT_THAT(CTransformation::ScalingAboutPoint({1, 1, 1}, 3) * CPoint3d(2, 1, 0), PointNear(4, 1, -2));
  EXPECT_THAT(CTransformation::ScalingAboutPoint({1, 1, 1}, 2, 3, 4) * CPoint3d(2, 2, 2), PointNear(3, 4, 5));
  EXPECT_NEAR(Turn(kZAxis, -1).GetZRotationAngle(), kTwoPi - 1, kRoundingError);
}

TEST(Transformation, WhatCannotBeInvertedStaysAsItIs) {
  for (const CTransformation& flat : {CTransformation::UniformScaling(1e-16), CTransformation::Scaling(2, 1, 0)}) {
    EXPECT_FALSE(flat.IsInvertible());
    // Inverse reports no failure, so a caller has to ask IsInvertible first to tell the two cases
    // apart.
    EXPECT_TRUE(flat.Inverse().IsEqual(flat));
  }
}

TEST(Transformation, SetSnapsToTheIdentityAndToOrthonormalFrames) {
  const CTransformation::LinearPart identity = CTransformation().GetLinearPart();
  CTransformation transformation;
  // A shift of exactly 0.001 is kept; one of 0.0005 is dropped, and the translation then becomes
  // zero.
  transformation.Set(identity, {0.001, 0, 0}, 1);
  EXPECT_FALSE(transformation.IsIdentity());
  transformation.Set(identity, {0.0005, 0, 0}, 1);
  EXPECT_TRUE(transformation.IsIdentity());
  EXPECT_FALSE(transformation.GetTranslation().IsNonZero());

  for (const double handedness : {1, -1}) {
    // The nine numbers go row by row. Errors of up to 0.0004 are small enough for the axes to be
    // made perpendicular and of unit length, and this must not turn a mirrored frame into an
    // unmirrored one.
    transformation.Set({0, -1.0002 * handedness, 0, 1.0002, 0, 0, 0.0004, 0.0003, 1}, {}, 1);
    EXPECT_TRUE(transformation.IsRigid());
    EXPECT_EQ(transformation.IsMirrored(), handedness < 0);
    EXPECT_THAT(transformation.GetColumn(0), VectorNear(0, 1, 0));
    EXPECT_THAT(transformation.GetColumn(1), VectorNear(-handedness, 0, 0));
  }

  // The second column (0.6, 0.8, 0) has unit length but leans towards the first. The scale of -1
  // does not make IsMirrored true.
  transformation.Set({1, 0.6, 0, 0, 0.8, 0, 0, 0, 1}, {}, -1);
  EXPECT_FALSE(transformation.IsRigid());
  EXPECT_FALSE(transformation.HasPerpendicularAxes());
  EXPECT_FALSE(transformation.IsMirrored());
}

TEST(Transformation, BlendTowardsTheIdentityStillMoves) {
  const CTransformation from = CTransformation::Translation({0, 0, 4}) * Turn(kZAxis, kPi / 2);
  // Halfway, the quarter turn has become an eighth and the height of 4 has become 2.
  EXPECT_THAT(CTransformation::Interpolate(from, {}, 0.5) * CPoint3d(1, 0, 0), PointNear(kRootHalf, kRootHalf, 2));
  // A fraction within the tolerance of 0 or 1 gives that end itself, hence the allowed error of 0.
  EXPECT_THAT(CTransformation::Interpolate(from, {}, 0.0005), TransformationNear(from, 0));
  EXPECT_TRUE(CTransformation::Interpolate(from, {}, 0.9995).IsIdentity());
}

TEST(Transformation, BlendTakesTheShorterArcAtConstantSpeed) {
  // From 3 to -3 radians the short way leads through half a turn and measures 2 * pi - 6, about
  // 0.283.
  EXPECT_THAT(CTransformation::Interpolate(Turn(kXAxis, 3), Turn(kXAxis, -3), 0.25),
              TransformationNear(Turn(kXAxis, 3 + (kTwoPi - 6) / 4)));
  // Equal rotations have an arc of 0, where the usual formula would divide by the sine of 0.
  EXPECT_THAT(CTransformation::Interpolate(Turn(kXAxis, 1), Turn(kXAxis, 1), 0.25),
              TransformationNear(Turn(kXAxis, 1)));
}

TEST(Quaternion, RotationsSurviveTheRoundTripEvenAsHalfTurns) {
  // A half turn has a real part of 0, so the axis must be recovered from another component. The
  // last three axes have x, y and z as their largest one in turn.
  for (const CUnitVector3d& axis : {kXAxis, kYAxis, kZAxis, {3, 1, 2}, {1, 3, -2}, {-1, 2, 3}}) {
    for (const double angle : {kPi, 0.7}) {
      CQuaternion quaternion;
      quaternion.SetFromMatrix(Turn(axis, angle));
      CTransformation restored;
      quaternion.ToMatrix(restored);
      EXPECT_THAT(restored, TransformationNear(Turn(axis, angle)));
    }
  }
}

TEST(Quaternion, AxisAndAngleComeBackAndNoRotationGivesTheZAxis) {
  CQuaternion quaternion;
  CVector3d axis;
  double angle = -1;
  quaternion.ToAxisAngle(axis, angle);
  EXPECT_THAT(axis, VectorNear(kZAxis));
  EXPECT_EQ(angle, 0);
  // 4 is more than half a turn and must not come back as the shorter turn about the opposite axis.
  quaternion.SetFromAxisAngle(4, {0.6, 0, 0.8});
  quaternion.ToAxisAngle(axis, angle);
  EXPECT_THAT(axis, VectorNear(0.6, 0, 0.8));
  EXPECT_NEAR(angle, 4, kRoundingError);
}

}  // namespace
}  // namespace quillo::geometry
