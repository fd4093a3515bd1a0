/*
 * Checks two plain geometry functions that need no model object: applying a transformation to a
 * point in place, and finding the point that stands for a plane's position. The first test covers
 * missing arguments, the others compare results with values worked out by hand.
 */
#include "brixelon/geometry.h"

#include <gtest/gtest.h>

#include "tests/bxapi/null_argument_rows.h"

namespace {

// The 16 values are stored column by column, so the diagonal lies at 0, 5, 10 and 15 and a
// translation at 12 to 14.
BXTransformation Identity() {
  BXTransformation transformation{};
  for (int diagonal : {0, 5, 10, 15}) transformation.values[diagonal] = 1;
  return transformation;
}

TEST(GeometryFunctions, RefuseAMissingArgumentAndLeaveTheirOutputs) {
  const BXTransformation identity = Identity();
  const BXPlane3d plane{0, 0, 1, -1};
  ExpectEveryRow({
      {"Point3DTransform(transformation null)", BX_RESULT_NULL_INPUT,
       [] {
         BXPoint3d point = Filled<BXPoint3d>();
         return Outcome{BXPoint3DTransform(nullptr, &point), IsFilled(point)};
       }},
      {"Point3DTransform(point null)", BX_RESULT_NULL_OUTPUT,
       [&] {
         // With no output to inspect, the second part of the outcome is simply true.
         return Outcome{BXPoint3DTransform(&identity, nullptr), true};
       }},
      {"Plane3DGetPosition(plane null)", BX_RESULT_NULL_INPUT,
       [] {
         BXPoint3d point = Filled<BXPoint3d>();
         return Outcome{BXPlane3DGetPosition(nullptr, &point), IsFilled(point)};
       }},
      {"Plane3DGetPosition(out null)", BX_RESULT_NULL_OUTPUT,
       [&] {
         return Outcome{BXPlane3DGetPosition(&plane, nullptr), true};
       }},
  });
}

// For (1, 2, 3) the sums are x = -2 + 10 = 8, y = 1 and z = 3. Dividing by the last value, 0.5,
// doubles them to (16, 2, 6), translation included.
TEST(GeometryFunctions, ATransformationDividesByItsLastValue) {
  BXTransformation transformation = Identity();
  transformation.values[0] = 0;  // a quarter turn about z: x goes to y, y to -x
  transformation.values[1] = 1;
  transformation.values[4] = -1;
  transformation.values[5] = 0;
  transformation.values[12] = 10;
  transformation.values[15] = 0.5;
  BXPoint3d point{1, 2, 3};
  ASSERT_EQ(BXPoint3DTransform(&transformation, &point), BX_RESULT_SUCCESS);
  EXPECT_DOUBLE_EQ(point.x, 2 * (-2 + 10));
  EXPECT_DOUBLE_EQ(point.y, 2 * 1);
  EXPECT_DOUBLE_EQ(point.z, 2 * 3);
}

// For ax + by + cz + d = 0 the nearest point is -d(a, b, c) / (a² + b² + c²), so the normal need
// not have unit length. The first plane gives 10 * 2 / 4 = 5, the second -10 * 3 / 25 = -1.2 and
// -10 * 4 / 25 = -1.6.
TEST(GeometryFunctions, ThePositionOfAPlaneIsItsPointNearestTheOrigin) {
  const struct {
    BXPlane3d plane;
    BXPoint3d expected;
  } cases[] = {
      {{0, 0, 2, -10}, {0, 0, 5}},
      {{3, 4, 0, 10}, {-1.2, -1.6, 0}},
      {{1, 0, 0, 0.0004}, {0, 0, 0}},
  };
  // The last case would give x = -0.0004 by the formula, yet exactly 0 is expected: a plane that
  // close to the origin has the origin as its position.
  for (const auto& [plane, expected] : cases) {
    BXPoint3d position = Filled<BXPoint3d>();
    ASSERT_EQ(BXPlane3DGetPosition(&plane, &position), BX_RESULT_SUCCESS);
    EXPECT_DOUBLE_EQ(position.x, expected.x) << plane.d;
    EXPECT_DOUBLE_EQ(position.y, expected.y) << plane.d;
    EXPECT_DOUBLE_EQ(position.z, expected.z) << plane.d;
  }
}

}  // namespace
