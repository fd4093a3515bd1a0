/*
 * Checks infinite lines, bounded or half-bounded ranges on them, and the meeting of two segments.
 * Lines are tested against lines, planes, segments and circles; ranges are moved, reversed and
 * clipped, with their ends read back through t_min and t_max. Box tests are compared with an
 * independent slab computation on random ranges. Near misses of less than 0.001 run through the
 * cases, since the code under test counts them as contact.
 */
#include <algorithm>
#include <random>

#include "quillo/geometry/bounding_box3d.h"
#include "quillo/geometry/circle3d.h"
#include "quillo/geometry/line_range3d.h"
#include "quillo/geometry/segment_intersection.h"
#include "tests/support/geometry_matchers.h"

namespace quillo::geometry {
namespace {

constexpr CBoundingBox3d kUnitBox({0, 1}, {0, 1}, {0, 1});
constexpr CLine3d kAlongX({}, kXAxis);

// The direction is checked besides the ends because a range with swapped limits and a reversed
// direction could still give the right two points.
void ExpectSegment(const CLineRange3d& range, const CPoint3d& start, const CPoint3d& end) {
  EXPECT_THAT(range.PointAt(range.t_min), PointNear(start));
  EXPECT_THAT(range.PointAt(range.t_max), PointNear(end));
  EXPECT_THAT(range.direction, VectorNear(CUnitVector3d(start, end)));
}

/// The slab method, for a range that is parallel to no face.
bool MeetsUnitBox(const CLineRange3d& range) {
  double enter = range.t_min;
  double leave = range.t_max;
  for (int axis = 0; axis < 3; ++axis) {
    const double at_zero = -range.point[axis] / range.direction[axis];
    const double at_one = (1 - range.point[axis]) / range.direction[axis];
    // A negative direction component reaches the plane at 1 before the plane at 0, so the two
    // values have to be sorted first.
    enter = std::max(enter, std::min(at_zero, at_one));
    leave = std::min(leave, std::max(at_zero, at_one));
  }
  return enter <= leave;
}

TEST(Line3d, SkewLinesHaveClosestPointsButNoIntersection) {
  CPoint3d here;
  CPoint3d there;
  // At t = -5 the second line is at (2, 0, 2), straight above (2, 0, 0). The gap of 2 rules out an
  // intersection, while a gap of 0.0008 is accepted and the midpoint is returned.
  EXPECT_TRUE(kAlongX.ClosestPoints({{5, 4, 2}, {0.6, 0.8, 0}}, here, there));
  EXPECT_THAT(here, PointNear(2, 0, 0));
  EXPECT_THAT(there, PointNear(2, 0, 2));
  EXPECT_FALSE(kAlongX.IntersectLine({{5, 4, 2}, {0.6, 0.8, 0}}, here));
  EXPECT_TRUE(kAlongX.IntersectLine({{5, 4, 0.0008}, {0.6, 0.8, 0}}, here));
  EXPECT_THAT(here, PointNear(2, 0, 0.0004));
}

TEST(Line3d, CoincidentLinesAreTheSameButDoNotIntersect) {
  const CLine3d same({7, 0, 0}, -kXAxis);
  CPoint3d point(9, 9, 9);
  EXPECT_TRUE(kAlongX.IsSameLine(same));
  EXPECT_FALSE(kAlongX.IntersectLine(same, point));
  // The point is written even though the call returns false, so a caller can't count on its old
  // value.
  EXPECT_THAT(point, PointNear(0, 0, 0));
}

TEST(Line3d, MeetsLevelsUnlessParallel) {
  CPoint3d point;
  EXPECT_TRUE(CLine3d({}, {0.6, 0, 0.8}).PointAtZ(5, point));
  EXPECT_THAT(point, PointNear(3.75, 0, 5));
  EXPECT_FALSE(kAlongX.PointAtZ(5, point));
  // A slope of 5e-7 against the plane counts as parallel, which avoids an intersection point
  // millions of units away.
  EXPECT_FALSE(CLine3d({}, {1, 0, 5e-7}).IntersectPlane(CPlane3d(), point));
}

// Parameter t is the position on the x axis, 3 in the cases that meet. A segment crossing at
// height 9 still meets the line, but one that is parallel to it, or a single point, has to lie on
// it.
TEST(Line3d, IntersectSegmentAllowsForTheEndsAndIgnoresDistance) {
  const struct {
    CPoint3d start, end;
    bool meets;
  } cases[] = {
      {{2, -1, 0}, {4, 1, 0}, true}, {{3, 0.0005, 0}, {3, 1, 0}, true}, {{3, 0.002, 0}, {3, 1, 0}, false},
      {{3, -1, 9}, {3, 1, 9}, true}, {{3, 0, 0}, {8, 0, 0}, true},      {{3, 1, 0}, {8, 1, 0}, false},
      {{3, 0, 0}, {3, 0, 0}, true},  {{3, 1, 0}, {3, 1, 0}, false},
  };
  for (const auto& expected : cases) {
    double t = 0;
    EXPECT_EQ(kAlongX.IntersectSegment(expected.start, expected.end, t), expected.meets) << expected.start;
    if (expected.meets) {
      EXPECT_NEAR(t, 3, kRoundingError);
    }
  }
}

TEST(Line3d, MeetsACircleInUpToTwoPoints) {
  const CCircle3d circle({}, {5, 0, 0}, kZAxis);
  CPoint3d first;
  CPoint3d second;
  EXPECT_EQ(kAlongX.IntersectCircle(circle, first, second), 2);
  EXPECT_THAT(first, PointNear(-5, 0, 0));
  EXPECT_EQ(CLine3d({9, 5, 0}, kXAxis).IntersectCircle(circle, first, second), 1);
  EXPECT_THAT(first, PointNear(0, 5, 0));
  EXPECT_EQ(CLine3d({9, 6, 0}, kXAxis).IntersectCircle(circle, first, second), 0);
  // The vertical line pierces the circle's plane at (3, 4, 0), which is on the circle because 9 +
  // 16 = 25.
  EXPECT_EQ(CLine3d({3, 4, 7}, kZAxis).IntersectCircle(circle, first, second), 1);
  EXPECT_EQ(CLine3d().IntersectCircle(circle, first, second), 0);

  double low = 0;
  double high = 0;
  // The plane x = 3 cuts the circle at angles of ±acos(0.6), about ±0.927, and the lower angle
  // comes first.
  EXPECT_EQ(CPlane3d(1, 0, 0, -3).IntersectCircleAngles(circle, low, high, &first, &second), 2);
  EXPECT_THAT(first, PointNear(3, -4, 0));
  EXPECT_THAT(second, PointNear(3, 4, 0));
  EXPECT_NEAR(low, -std::acos(0.6), kRoundingError);
  EXPECT_EQ(kAlongX.IntersectCircleAngles(circle, low, high), 2);
  // The point opposite the start of the circle is given as +π, not -π, which keeps it the higher
  // of the two angles.
  EXPECT_EQ(high, kPi);
  EXPECT_EQ(CPlane3d().IntersectCircle(circle, first, second), 0);
}

TEST(LineRange3d, MovingAnEndPastTheOtherReversesTheSegment) {
  CLineRange3d segment({0, 0, 0}, {1, 0, 0});
  // The new point is projected onto the line, so its y of 7 is lost. As x = 2 lies beyond the end
  // at 1, the segment turns round to run from 2 to 1.
  segment.SetStartPoint({2, 7, 0});
  ExpectSegment(segment, {2, 0, 0}, {1, 0, 0});
  segment.SetEndPoint({5, 0, 0});
  ExpectSegment(segment, {2, 0, 0}, {5, 0, 0});
  // A new direction swings the segment about its start and keeps its length of 3.
  segment.SetDirection(kYAxis);
  ExpectSegment(segment, {2, 0, 0}, {2, 3, 0});
}

TEST(LineRange3d, RayLeadsAwayFromItsBoundedEndAlsoWhenReversed) {
  CLineRange3d range(kAlongX, true, true);
  CLine3d ray;
  EXPECT_FALSE(range.GetRay(ray));
  range.SetEndPoint({5, 0, 0});
  // The second pass sees the range reversed, with its bounded end now at the start. The ray must
  // come out the same.
  for (int pass = 0; pass < 2; ++pass, range.Reverse()) {
    ASSERT_TRUE(range.GetRay(ray));
    EXPECT_THAT(ray.point, PointNear(5, 0, 0));
    EXPECT_THAT(ray.direction, VectorNear(-kXAxis));
  }
}

TEST(LineRange3d, ClipByPlaneKeepsThePositiveSide) {
  const CPlane3d ground;
  CLineRange3d segment({0, 0, -1}, {0, 0, 3});
  // The ground cuts the segment to z from 0 to 3 and the next plane to 0 to 2. The later planes
  // cut nothing off, and the two failing calls must leave the segment as it was.
  EXPECT_TRUE(segment.ClipByPlane(ground));
  EXPECT_TRUE(segment.ClipByPlane({0, 0, -1, 2}));
  EXPECT_TRUE(segment.ClipByPlane({0, 0, -1, 9}));
  EXPECT_TRUE(segment.ClipByPlane({1, 0, 0, -0.0005}));
  EXPECT_FALSE(segment.ClipByPlane({1, 0, 0, -1}));
  EXPECT_FALSE(segment.ClipByPlane({0, 0, 1, -9}));
  ExpectSegment(segment, {0, 0, 0}, {0, 0, 2});
  // Only 0.0005 would remain above the ground, which is too short to count as a segment.
  EXPECT_FALSE(CLineRange3d({0, 0, -1}, {0, 0, 0.0005}).ClipByPlane(ground));
}

TEST(LineRange3d, HitBoxNamesTheFaceOfEntry) {
  const CPoint3d center(0.5, 0.5, 0.5);
  int expected_face = 0;
  CPoint3d hit;
  int face = 0;
  for (const CUnitVector3d& outward : {-kXAxis, kXAxis, -kYAxis, kYAxis, -kZAxis, kZAxis}) {
    // The segment stops 3.5 short of the face and still hits: HitBox follows the direction beyond
    // the end. Faces are numbered from 1 in the order of this list, and 0 stands for a start
    // inside the box.
    EXPECT_TRUE(CLineRange3d(center + 5 * outward, center + 4 * outward).HitBox(kUnitBox, hit, face));
    EXPECT_THAT(hit, PointNear(center + 0.5 * outward));
    EXPECT_EQ(face, ++expected_face);
    EXPECT_FALSE(CLineRange3d(center + 4 * outward, center + 5 * outward).HitBox(kUnitBox, hit, face));
  }
  EXPECT_TRUE(CLineRange3d(center, {9, 9, 9}).HitBox(kUnitBox, hit, face));
  EXPECT_EQ(face, 0);
  EXPECT_THAT(hit, PointNear(center));
}

TEST(LineRange3d, BoxTestsAgreeWithTheSlabMethod) {
  std::mt19937 random(2);
  std::uniform_real_distribution<double> any(-1.5, 2.5);
  for (int trial = 0; trial < 4000; ++trial) {
    CLineRange3d range({any(random), any(random), any(random)}, {any(random), any(random), any(random)});
    // Steps of 2 and 3 give the four combinations of bounded and unbounded ends within any six
    // trials.
    if (trial % 2 == 0) range.SetStartUnbounded();
    if (trial % 3 == 0) range.SetEndUnbounded();
    const bool meets = MeetsUnitBox(range);
    ASSERT_EQ(range.IntersectsBox(kUnitBox), meets) << trial;
    ASSERT_FALSE(range.IntersectsBox({}));
    // Clipping comes last because it changes the range that the other tests read.
    ASSERT_EQ(range.ClipToBox(kUnitBox), meets) << trial;
  }
}

TEST(LineRange3d, ClipToBoxHandlesLinesAlongAnAxis) {
  CLineRange3d line({{9, 0.5, 1}, -kXAxis}, true, true);
  EXPECT_FALSE(line.ClipToBox({}));
  // The failing clips must not alter the line, which is clipped once more below. Running within
  // the face z = 1 counts as being in the box.
  EXPECT_FALSE(line.ClipToBox({{0, 1}, {2, 3}, {0, 1}}));
  EXPECT_TRUE(line.ClipToBox(kUnitBox));
  ExpectSegment(line, {1, 0.5, 1}, {0, 0.5, 1});
}

TEST(IntersectSegments, TellsWhereOnEachSegmentTheyMeet) {
  // The first segment runs along the x axis.
  const struct {
    const char* name;
    double first_start, first_end;
    CPoint3d second_start, second_end;
    // The code is a sum of two flags. For the place on the first segment 1 is the start, 2 the end
    // and 4 between; for the second these are 8, 16 and 32. A tee at the second start is thus 4 +
    // 8 = 12, and 0 means no meeting.
    int code;
    // The defaults are what a failed call must write, so -1 has to replace the 9 that t1 and t2
    // start with.
    double x = 0, t1 = -1, t2 = -1;
  } cases[] = {
      {"start to start", 0, 4, {0, 0, 0}, {0, 1, 0}, 9, 0, 0, 0},
      {"end to start", 0, 4, {4, 0, 0}, {4, 1, 0}, 10, 4, 1, 0},
      {"tee at second start", 0, 4, {1, 0, 0}, {1, 1, 0}, 12, 1, 0.25, 0},
      {"start to end", 0, 4, {0, 1, 0}, {0, 0, 0}, 17, 0, 0, 1},
      {"end to end", 0, 4, {4, 1, 0}, {4, 0, 0}, 18, 4, 1, 1},
      {"tee at second end", 0, 4, {1, 1, 0}, {1, 0, 0}, 20, 1, 0.25, 1},
      {"tee at first start", 0, 4, {0, -1, 0}, {0, 1, 0}, 33, 0, 0, 0.5},
      {"tee at first end", 0, 4, {4, -1, 0}, {4, 1, 0}, 34, 4, 1, 0.5},
      {"crossing", 0, 4, {0, -1, 0}, {2, 1, 0}, 36, 1, 0.25, 0.5},
      {"just past the end", 0, 4, {4.0004, -1, 0}, {4.0004, 1, 0}, 34, 4.0004, 1.0001, 0.5},
      {"well past the end", 0, 4, {4.002, -1, 0}, {4.002, 1, 0}, 0},
      {"skew", 0, 4, {1, -1, 1}, {1, 1, 1}, 0},
      {"parallel", 0, 4, {0, 1, 0}, {4, 1, 0}, 0},
      {"collinear and apart", 0, 4, {5, 0, 0}, {6, 0, 0}, 0},
      {"collinear and touching", 0, 4, {6, 0, 0}, {4, 0, 0}, 18, 4, 1, 1},
      {"identical", 0, 4, {0, 0, 0}, {4, 0, 0}, 9, 0, 0, 0},
      {"overlapping", 0, 4, {6, 0, 0}, {3, 0, 0}, 20, 3, 0.75, 1},
      {"first within second", 0, 4, {-2, 0, 0}, {6, 0, 0}, 33, 0, 0, 0.25},
      {"longer from the same start", 0, 4, {0, 0, 0}, {8, 0, 0}, 34, 4, 1, 0.5},
      {"first is a point", 1, 1, {1, -1, 0}, {1, 3, 0}, 33, 1, 0, 0.25},
      {"second is a point", 0, 4, {4, 0, 0}, {4, 0, 0}, 10, 4, 1, 0},
      {"two near points", 1, 1, {1.0004, 0, 0}, {1.0004, 0, 0}, 9, 1.0002, 0, 0},
      {"two distant points", 1, 1, {2, 0, 0}, {2, 0, 0}, 0},
  };
  for (const auto& expected : cases) {
    SCOPED_TRACE(expected.name);
    CPoint3d point;
    double t1 = 9;
    double t2 = 9;
    EXPECT_EQ(IntersectSegments(point, {expected.first_start, 0, 0}, {expected.first_end, 0, 0}, expected.second_start,
                                expected.second_end, &t1, &t2),
              expected.code);
    // Collinear segments that overlap still yield one point: 6 to 3 against 0 to 4 gives x = 3,
    // the end of the second. Two near points yield their midpoint.
    EXPECT_THAT(point, PointNear(expected.x, 0, 0));
    EXPECT_NEAR(t1, expected.t1, kRoundingError);
    EXPECT_NEAR(t2, expected.t2, kRoundingError);
  }
}

}  // namespace
}  // namespace quillo::geometry
