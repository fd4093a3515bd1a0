/*
 * Checks the helpers for cutting geometry along a plane: the side a point is on, the cut point of
 * a segment, the normal at a cut, and the arithmetic of parameter ranges. Distances and parameters
 * under 0.001 count as zero throughout.
 */
#include "quillo/geometry/plane_cut.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "quillo/geometry/param_range.h"
#include "quillo/geometry/plane3d.h"

namespace quillo::geometry {
namespace {

using ::testing::FieldsAre;

TEST(PlaneCut, FindsSidesAndCutPoints) {
  const CPlane3d ground;
  EXPECT_EQ(SideOfPlane(ground, {0, 0, -0.0009}), 0);
  EXPECT_EQ(SideOfPlane(ground, {0, 0, -0.001}), -1);
  EXPECT_EQ(SideOfPlane(ground, {0, 0, 0.001}), 1);

  CPoint3d cut;
  // Height runs from -1 to 3, so the cut is a quarter of the way along, at x = 2.
  EXPECT_TRUE(IntersectSegmentWithPlane({0, 0, -1}, {8, 0, 3}, ground, cut));
  EXPECT_TRUE(cut.IsEqual({2, 0, 0}, 1e-12));
  EXPECT_FALSE(IntersectSegmentWithPlane({0, 0, 1}, {8, 0, 1}, ground, cut));
  // Without a cut the output receives the end of the segment.
  EXPECT_THAT(cut, FieldsAre(8, 0, 1));
}

TEST(PlaneCut, OppositeNormalsBlendByWayOfTheMiddleOne) {
  const auto normal_at = [](double x, const CVector3d& end_normal) {
    return InterpolateNormal({0, 0, 0}, {4, 0, 0}, {x, 0, 0}, kXAxis, end_normal, kZAxis);
  };
  EXPECT_THAT(normal_at(1, kYAxis), FieldsAre(0.75, 0.25, 0));
  // A direct blend of opposite normals would vanish halfway. At x = 1 the blend is instead halfway
  // from the start normal to the middle one.
  EXPECT_THAT(normal_at(1, -kXAxis), FieldsAre(0.5, 0, 0.5));
  EXPECT_THAT(normal_at(3, -kXAxis), FieldsAre(-0.5, 0, 0.5));
}

TEST(ParamRange, ContainsInEitherDirectionWithSlack) {
  for (const ParamRange outer : {ParamRange{0, 5}, ParamRange{5, 0}}) {
    EXPECT_TRUE(outer.Contains({-0.0009, 5.0009}));
    EXPECT_TRUE(outer.Contains({3, 2}));
    EXPECT_FALSE(outer.Contains({3, -0.001}));
    EXPECT_FALSE(outer.Contains({3, 5.002}));
  }
}

TEST(ParamRange, SubtractLeavesPiecesInItsOwnDirection) {
  ParamRange range{5, 0};
  ParamRange rest;
  // The range is also an output here, so its old limits must be read before they are overwritten.
  ASSERT_EQ(range.Subtract({2, 3}, range, rest), 2);
  EXPECT_THAT(range, FieldsAre(2, 0));
  EXPECT_THAT(rest, FieldsAre(5, 3));

  const ParamRange whole{0, 5};
  // The piece from 0 to 0.0005 is dropped as too short.
  ASSERT_EQ(whole.Subtract({3, 0.0005}, range, rest), 1);
  EXPECT_THAT(range, FieldsAre(3, 5));
  ASSERT_EQ(whole.Subtract({3, 5}, range, rest), 1);
  EXPECT_THAT(range, FieldsAre(0, 3));
  EXPECT_EQ(whole.Subtract({5, 0}, range, rest), 0);
}

}  // namespace
}  // namespace quillo::geometry
