/*
 * Pins down how intervals and boxes behave at their limits: the slack of each test, touching,
 * emptiness and the numbering of corners and sides. An empty interval runs from 1e30 down to
 * -1e30, and each axis of a box can be empty by itself. The segment test is compared with a
 * separate calculation on random segments.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "quillo/geometry/bounding_box2d.h"
#include "quillo/geometry/bounding_box3d.h"

namespace quillo::geometry {
namespace {

using ::testing::FieldsAre;

constexpr CBoundingBox3d kBox({0, 1}, {0, 2}, {0, 4});

// Finds for each axis the stretch of the segment, as fractions from 0 to 1, that lies between the
// box's two planes, and narrows the common stretch; the segment meets the box if something is
// left. From x = -1 to 3, the range 0 to 1 gives 0.25 to 0.5. The ends must differ on each axis,
// because the difference is the divisor.
bool SlabsMeetSegment(const CBoundingBox3d& box, const CPoint3d& start, const CPoint3d& end) {
  double enter = 0;
  double leave = 1;
  for (int axis = 0; axis < 3; ++axis) {
    const double at_min = (box[axis].min - start[axis]) / (end[axis] - start[axis]);
    const double at_max = (box[axis].max - start[axis]) / (end[axis] - start[axis]);
    enter = std::max(enter, std::min(at_min, at_max));
    leave = std::min(leave, std::max(at_min, at_max));
  }
  return enter <= leave;
}

TEST(Point2d, EqualityIsADistanceTest) {
  // The distance is 0.00099, just under the limit of 0.001; 0.0008 on both axes gives 0.00113. The
  // limit itself counts as different.
  EXPECT_TRUE(CPoint2d(0, 0) == CPoint2d(0.0007, 0.0007));
  EXPECT_TRUE(CPoint2d(0, 0) != CPoint2d(0.0008, 0.0008));
  EXPECT_TRUE(CPoint2d(0, 0) != CPoint2d(0.001, 0));
  EXPECT_FALSE(IsFinitePoint2d({0, NAN}));
  EXPECT_FALSE(IsFinitePoint2d({INFINITY, 0}));
}

TEST(Interval, EachContainmentTestHasItsOwnSlack) {
  const CInterval range(0, 2);
  const struct {
    double value;
    bool loosely, half_open, strictly;
  } kCases[] = {{-0.001, false, false, false}, {-0.0009, true, false, false}, {0, true, true, false},
                {0.001, true, true, true},     {2, true, false, false},       {2.0011, false, false, false}};
  for (const auto& test : kCases) {
    EXPECT_EQ(range.Contains(test.value), test.loosely) << test.value;
    EXPECT_EQ(range.ContainsHalfOpen(test.value), test.half_open) << test.value;
    EXPECT_EQ(range.ContainsStrictly(test.value), test.strictly) << test.value;
  }
  // At 1e20 a slack of 0.001 vanishes in rounding, so the end has to be accepted without its help.
  EXPECT_TRUE(CInterval(0, 1e20).Contains(1e20));
  EXPECT_FALSE(CInterval().Contains(1e30));
}

TEST(Interval, TouchingIsAnIntersectionButNotAnOverlap) {
  const CInterval unit(0, 1);
  EXPECT_THAT(unit.Intersection({1, 2}), FieldsAre(1, 1));
  EXPECT_THAT(unit.Intersection({1.5, 2}), FieldsAre(1e30, -1e30));
  // The slack applies to both intervals: twice 0.25 closes the gap of 0.5, twice 0.24 does not.
  EXPECT_TRUE(unit.IntersectsWithin({1.5, 2}, 0.25));
  EXPECT_FALSE(unit.IntersectsWithin({1.5, 2}, 0.24));

  CInterval common;
  EXPECT_TRUE(unit.IntersectionWithin({0.5, 2}, common));
  EXPECT_THAT(common, FieldsAre(0.5, 1));
  // The shared stretch is only 0.0005 long, too short to count, and the result is emptied of its
  // earlier value.
  EXPECT_FALSE(unit.IntersectionWithin({0.9995, 2}, common));
  EXPECT_TRUE(common.IsEmpty());
}

TEST(BoundingBox, EmptyAxesAreSkippedOneByOne) {
  EXPECT_EQ(CBoundingBox3d().GetDiagonal(), 0);
  EXPECT_FALSE(kBox.Intersects({}));
  EXPECT_FALSE(kBox.ContainsBox({}));

  CBoundingBox3d partial({5, 6}, {}, {-1, 0});
  // The empty y axis must stay exactly as it is; moved limits would no longer equal the empty
  // interval.
  partial.Inflate(1);
  EXPECT_THAT(partial.y, FieldsAre(1e30, -1e30));
  EXPECT_THAT(kBox | partial, FieldsAre(FieldsAre(0, 7), FieldsAre(0, 2), FieldsAre(-2, 4)));

  CBoundingBox2d common;
  EXPECT_FALSE(CBoundingBox2d({0, 1}, {0, 1}).IntersectionWithin({{2, 3}, {0, 1}}, common));
  // The y ranges do overlap, but a miss on x empties the whole result.
  EXPECT_TRUE(common.y.IsEmpty());
}

TEST(BoundingBox, OnlyFlatAxesAreInflated) {
  CBoundingBox3d sheet({0, 8}, {0, 2}, {3, 3});
  // The flat z axis grows by 0.25 times the longest side, 8, so by 2 each way.
  sheet.InflateFlatAxes(0.25);
  EXPECT_THAT(sheet, FieldsAre(FieldsAre(0, 8), FieldsAre(0, 2), FieldsAre(1, 5)));
}

TEST(BoundingBox, NumbersItsCornersFacesAndOutCodes) {
  // The bits of the number choose the upper limit on x, y and z: 5 is 101 in binary, so x and z
  // are at their maximum.
  EXPECT_THAT(kBox.GetCorner(5), FieldsAre(1, 0, 4));
  EXPECT_EQ(kBox.GetMaxSquaredDistance({0, 3, 1}), 1 + 9 + 9);
  // Below the minimum of x gives 1, above the maximum of y 16 and of z 32. The last argument
  // selects axes by bit: 6 leaves x out, and z = 4 lies on the limit, which is not outside.
  EXPECT_EQ(kBox.GetOutCode({-1, 3, 5}, 7), 1 + 16 + 32);
  EXPECT_EQ(kBox.GetOutCode({-1, 3, 4}, 6), 16);

  CPoint3d center;
  CVector3d normal;
  kBox.GetFace(3, center, normal);
  EXPECT_THAT(center, FieldsAre(0.5, 0, 2));
  EXPECT_THAT(normal, FieldsAre(0, -1, 0));
  kBox.GetFace(6, center, normal);
  EXPECT_THAT(center, FieldsAre(0.5, 1, 4));
  // Past the last side the centre is that of the box itself.
  kBox.GetFace(7, center, normal);
  EXPECT_THAT(center, FieldsAre(0.5, 1, 2));
  EXPECT_THAT(normal, FieldsAre(0, 0, 1));
}

TEST(BoundingBox, SegmentTestAgreesWithTheSlabMethod) {
  EXPECT_TRUE(kBox.IntersectsSegment({-1, 1, 1}, {1, -1, 1})) << "grazes an edge";

  CBoundingBox3d larger = kBox;
  CBoundingBox3d smaller = kBox;
  larger.Inflate(0.01);
  smaller.Inflate(-0.01);
  std::mt19937 random(1);
  std::uniform_real_distribution<double> coordinate(-3, 6);
  int hits = 0;
  for (int round = 0; round < 5000; ++round) {
    const CPoint3d start{coordinate(random), coordinate(random), coordinate(random)};
    const CPoint3d end{coordinate(random), coordinate(random), coordinate(random)};
    const bool expected = SlabsMeetSegment(smaller, start, end);
    // Where the slightly larger and smaller boxes disagree, the segment passes so close to the
    // surface that rounding could decide, so the round is skipped.
    if (expected != SlabsMeetSegment(larger, start, end)) continue;
    ASSERT_EQ(kBox.IntersectsSegment(start, end), expected) << round;
    hits += expected;
  }
  // Makes sure that enough of the segments really hit the box; misses alone would prove little.
  EXPECT_GT(hits, 200);
}

}  // namespace
}  // namespace quillo::geometry
