/*
 * Pins down how points, vectors and the tolerant sort behave where values meet the tolerance of
 * 0.001 or are too short to measure. The tests build small fixed inputs and share nothing but the
 * library's constants, so they can run in any order. Inputs sit just on either side of a limit, so
 * a change from a strict to an inclusive comparison fails here first.
 */
#include <numeric>
#include <sstream>
#include <vector>

#include "quillo/geometry/line3d.h"
#include "quillo/geometry/tolerant_sort.h"
#include "tests/support/geometry_matchers.h"

namespace quillo::geometry {
namespace {

TEST(Tolerance, DifferenceOfExactlyTheToleranceIsADifference) {
  EXPECT_FALSE(IsZero(0.001));
  EXPECT_TRUE(IsLess(0, 0.001));
  EXPECT_TRUE(IsGreater(0.001, 0));
  EXPECT_FALSE(IsNotLess(0, 0.001));
  EXPECT_FALSE(IsNotGreater(0.001, 0));
  EXPECT_FALSE(CVector3d(1, 0, 0).IsPerpendicular({0.001, 1, 0}));
  EXPECT_FALSE(CPoint3d(0, 0, 0.001).IsOnPlane(CPlane3d()));
  EXPECT_FALSE(CPoint3d(0.001, 0, 7).IsOnLine(CLine3d()));
}

TEST(Point3d, EqualityIsAnInclusiveBoxAndNearnessAStrictBall) {
  // The first point lies exactly 0.001 away. The second differs by 0.0008 on two axes, so it fits
  // the box, but its distance of about 0.00113 is outside the ball.
  for (const CPoint3d& point : {CPoint3d(0.001, 0, 0), CPoint3d(0.0008, 0.0008, 0)}) {
    EXPECT_TRUE(point == CPoint3d());
    EXPECT_FALSE(point.IsNear(CPoint3d()));
  }
  EXPECT_TRUE(CPoint3d(0.0005, 0.0005, 0.0005).IsNear(CPoint3d()));
}

TEST(Point3d, OrderPassesOverCoordinatesWithinTheTolerance) {
  // The x values differ by 0.0005 and count as equal, so y decides: 2 is less than 5.
  EXPECT_TRUE(CPoint3d(1, 2, 0) < CPoint3d(1.0005, 5, 0));
  EXPECT_TRUE(CPoint3d(1, 5, 0) > CPoint3d(1.0005, 2, 0));
  EXPECT_FALSE(CPoint3d(1, 2, 3) < CPoint3d(1.0009, 2.0009, 3.0009));
  EXPECT_FALSE(CPoint3d(1, 2, 3) > CPoint3d(1.0009, 2.0009, 3.0009));
}

TEST(Point3d, PrintsInTheStreamsFormat) {
  std::ostringstream text;
  text << CPoint3d(1, -2.5, 0);
  EXPECT_EQ(text.str(), "(1, -2.5, 0)");
}

TEST(TolerantSort, IsStableAndKeepsEveryItemUnderAnInconsistentOrder) {
  // 1.0004, 1 and 1.0002 count as equal and must keep their input order, although 1 is the
  // smallest.
  std::vector<double> values = {3, 1.0004, 2, 1, 0, 1.0002, -1};
  TolerantSort(values, IsLess);
  EXPECT_THAT(values, testing::ElementsAre(-1, 0, 1.0004, 1, 1.0002, 2, 3));

  std::vector<int> original(37);
  std::iota(original.begin(), original.end(), 0);
  std::vector<int> sorted = original;
  // This predicate is no strict weak ordering, which std::sort requires. Only the survival of all
  // 37 items is demanded, not their order.
  TolerantSort(sorted, [](int, int) { return true; });
  EXPECT_THAT(sorted, testing::UnorderedElementsAreArray(original));
}

TEST(Vector3d, TooShortToMeasureBecomesZeroOrStaysAsItIs) {
  EXPECT_THAT(CUnitVector3d(3, 4, 0), VectorNear(0.6, 0.8, 0));
  EXPECT_FALSE(CUnitVector3d(1e-11, 0, 0).IsNonZero());
  EXPECT_FALSE(CUnitVector3d(1e-11, 0, 0).IsValid());

  CVector3d tiny(5e-11, 0, 0);
  // SetLength must be tried first: it leaves a short vector alone, whereas NormalizeWithLength
  // clears it.
  EXPECT_FALSE(tiny.SetLength(2));
  EXPECT_EQ(tiny.x, 5e-11);
  double length = -1;
  EXPECT_FALSE(tiny.NormalizeWithLength(length));
  EXPECT_EQ(length, 0);
  EXPECT_FALSE(tiny.IsNonZero());
}

TEST(Vector3d, AngleBetweenTestsPerpendicularityBeforeLength) {
  EXPECT_NEAR(CVector3d(1, 0, 0).AngleBetween({1, 1, 0}), kPi / 4, kRoundingError);
  // The dot product of 0.0001 is within the tolerance, so the answer is a right angle although the
  // drawn angle is 45 degrees.
  EXPECT_NEAR(CVector3d(0.01, 0, 0).AngleBetween({0.01, 0.01, 0}), kPi / 2, kRoundingError);
  // Here the dot product of 0.0015 passes as not perpendicular, and then the length of 0.0005
  // gives 0.
  EXPECT_EQ(CVector3d(0.0005, 0, 0).AngleBetween({3, 3, 0}), 0);
}

TEST(Vector3d, PerspectiveRefusesToDivideByZero) {
  CVector3d vector(1, 2, 4);
  // The divisor would be 4 - 4. With 8 the factor is 8 / (8 - 4) = 2.
  EXPECT_FALSE(vector.PerspectiveScale(4));
  EXPECT_TRUE(vector.PerspectiveScale(8));
  EXPECT_THAT(vector, VectorNear(2, 4, 8));
  EXPECT_TRUE(vector.ProjectToPlaneZ(4));
  EXPECT_THAT(vector, VectorNear(-1, -2, -4));
  EXPECT_FALSE(CVector3d(1, 2, 0).PerspectiveScale(4));
  EXPECT_FALSE(CVector3d(1, 2, 0).ProjectToPlaneZ(4));
}

TEST(UnitVector3d, AnglesRunCounterClockwiseAboutTheAxis) {
  EXPECT_NEAR(kZAxis.AngleAround({2, 0, 5}, {0, 3, -1}), kPi / 2, kRoundingError);
  EXPECT_NEAR(kZAxis.AngleAround(kXAxis, -kYAxis), 3 * kPi / 2, kRoundingError);
  EXPECT_EQ(kZAxis.AngleAround(kZAxis, kYAxis), 0);
  // The dot product is just over 1, where acos would give NaN.
  EXPECT_EQ(kXAxis.AngleTo({1.0000000000000002, 0, 0}), 0);
}

TEST(UnitVector3d, ArbitraryAxesCompleteARightHandedFrame) {
  const struct {
    CUnitVector3d z;
    CVector3d x, y;
  } cases[] = {{kZAxis, kXAxis, kYAxis}, {-kZAxis, -kXAxis, kYAxis}, {kXAxis, kYAxis, kZAxis}, {{0, 0, 0}, {}, {}}};
  for (const auto& expected : cases) {
    CUnitVector3d x;
    CUnitVector3d y;
    EXPECT_EQ(expected.z.GetArbitraryAxes(x, y), expected.z.IsNonZero());
    EXPECT_THAT(x, VectorNear(expected.x));
    EXPECT_THAT(y, VectorNear(expected.y));
  }
}

}  // namespace
}  // namespace quillo::geometry
