/*
 * Tests distances, closest points and contacts between lines and segments, and the placing of
 * points in polygons. Most tests walk a table of cases whose answers can be worked out by hand.
 * The polygon test instead compares with ExactPlace, a second method that uses no tolerance of its
 * own in its crossing rules. Changing both in the same way would hide an error.
 */
#include "quillo/geometry/proximity.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace quillo::geometry {
namespace {

using ::testing::FieldsAre;

/// By winding number, which is exact for small whole coordinates.
PolygonPlace ExactPlace(const CPoint2d& point, const std::vector<CPoint2d>& polygon) {
  if (std::count(polygon.begin(), polygon.end(), point) > 0) return kOnPolygonVertex;
  int winding = 0;
  for (size_t index = 0; index < polygon.size(); ++index) {
    // Seen from the point, a cross product of 0 means that both ends lie on one line through it,
    // and a negative dot product that they lie on opposite sides.
    const CVector2d from = polygon[index] - point;
    const CVector2d to = polygon[(index + 1) % polygon.size()] - point;
    if (from.Cross(to) == 0 && from.Dot(to) < 0) return kOnPolygonEdge;
    // Only one end of the range includes 0, so a ray that passes through a corner counts that
    // corner once and not for both edges.
    if (from.y <= 0 && to.y > 0 && from.Cross(to) > 0) ++winding;
    if (from.y > 0 && to.y <= 0 && from.Cross(to) < 0) --winding;
  }
  return winding != 0 ? kInsidePolygon : kOutsidePolygon;
}

TEST(Proximity, MeasuresBetweenSkewAndParallelLines) {
  EXPECT_DOUBLE_EQ(DistanceBetweenLines({5, 0, 0}, {1, 0, 0}, {0, 7, 3}, {0, 1, 0}), 3);
  // The parallel lines are 4 apart in y and 3 in z, hence 5.
  EXPECT_DOUBLE_EQ(DistanceBetweenLines({5, 0, 0}, {1, 0, 0}, {0, 4, 3}, {-1, 0, 0}), 5);

  double s = 0;
  double t = 0;
  // The points are (2s, 0, 0) and (2 + 4t, 4t - 1, 1). They are closest at (3, 0, 0) and (3, 0,
  // 1), so s = 1.5 and t = 0.25.
  EXPECT_TRUE(ClosestLineParametersThroughPoints({0, 0, 0}, {2, 0, 0}, {2, -1, 1}, {6, 3, 1}, s, t));
  EXPECT_THAT(std::pair(s, t), FieldsAre(1.5, 0.25));
  EXPECT_FALSE(ClosestLineParametersThroughPoints({3, 0, 0}, {4, 0, 0}, {0, 1, 0}, {2, 1, 0}, s, t));
  EXPECT_THAT(std::pair(s, t), FieldsAre(0, 6));

  CPoint3d meeting;
  EXPECT_TRUE(IntersectSegmentsAt({0, 0, 0}, {2, 0, 0}, {1, -1, 0}, {1, 1, 0}, &meeting));
  EXPECT_THAT(meeting, FieldsAre(1, 0, 0));
  EXPECT_FALSE(IntersectSegmentsAt({0, 0, 0}, {2, 0, 0}, {1, -1, 1}, {1, 1, 1}));
}

TEST(Proximity, FindsThePointOfASegmentNearestToALine) {
  const struct {
    CPoint3d start, end, closest;
    // 3 means the nearest point is the foot of the perpendicular, even if that is the start
    // itself; 1 and 2 mean the segment stops short and its start or end is nearest; 0 means it
    // runs parallel to the line.
    int code;
  } kCases[] = {{{0, 0, 1}, {1, 0, 1}, {0, 0, 1}, 3}, {{-1, 1, 0}, {3, 1, 8}, {0, 1, 2}, 3},
                {{1, 0, 1}, {2, 0, 1}, {1, 0, 1}, 1}, {{2, 0, 1}, {1, 0, 1}, {1, 0, 1}, 2},
                {{1, 0, 1}, {1, 0, 5}, {1, 0, 1}, 0}, {{1, 0, -1}, {1, 0, 1}, {1, 0, 1}, 0}};
  for (const auto& test : kCases) {
    CPoint3d closest;
    EXPECT_EQ(ClosestPointOnSegmentToLine(test.start, test.end, {}, {0, 0, 1}, closest), test.code);
    EXPECT_TRUE(closest.IsEqual(test.closest, 1e-12));
  }
}

TEST(Proximity, TellsOnTheSegmentFromAlongItAndOnItsLine) {
  const CPoint3d start(0, 0, 0);
  const CPoint3d end(1, 0, 0);
  const struct {
    CPoint3d point;
    // Being along the segment ignores the distance to the side, so (0.5, 0.002) qualifies without
    // being on it. The last case is 0.0008 from the line but about 0.0011 from the start, so only
    // the line accepts it.
    bool on_segment, along, on_line;
  } kCases[] = {{{1.0005, 0, 0}, true, true, true},
                {{0.5, 0.002, 0}, false, true, false},
                {{2, 0, 0}, false, false, true},
                {{-0.0008, 0.0008, 0}, false, false, true}};
  for (const auto& test : kCases) {
    EXPECT_EQ(IsPointOnSegment(start, end, test.point, 0.001), test.on_segment) << test.point.x;
    EXPECT_EQ(IsPointAlongSegment(test.point, start, end), test.along) << test.point.x;
    EXPECT_EQ(IsPointNearLineThrough(start, end, test.point, 0.001), test.on_line) << test.point.x;
  }
  // Points 0.0005 apart give no usable direction. The parameter is then 0, and the line check
  // below accepts even a distant point.
  EXPECT_EQ(SegmentParameterOf(start, {0.0005, 0, 0}, end), 0);
  EXPECT_TRUE(IsPointNearLineThrough(start, {0.0005, 0, 0}, {9, 9, 9}, 0.001));
}

TEST(Proximity, FindsWhereFlatSegmentsTouch) {
  const struct {
    const char* name;
    CPoint2d a0, a1, b0, b1;
    // Empty means no contact. For collinear segments the order of the arguments matters: an end of
    // the second inside the first is reported, but a first segment wholly inside the second is
    // not.
    std::optional<CPoint2d> contact;
  } kCases[] = {
      {"crossing", {0, 0}, {4, 0}, {1, -1}, {1, 3}, CPoint2d(1, 0)},
      {"first just short", {0, 0}, {0.9995, 0}, {1, -1}, {1, 3}, CPoint2d(1, 0)},
      {"first too short", {0, 0}, {0.99, 0}, {1, -1}, {1, 3}, {}},
      {"second just short", {0, 0}, {4, 0}, {1, 3}, {1, 0.0005}, CPoint2d(1, 0)},
      {"second too short", {0, 0}, {4, 0}, {1, 3}, {1, 0.01}, {}},
      {"collinear apart", {0, 0}, {1, 0}, {2, 0}, {3, 0}, {}},
      {"second within first", {0, 0}, {3, 0}, {1, 0}, {2, 0}, CPoint2d(1, 0)},
      {"second ends in first", {0, 0}, {3, 0}, {5, 0}, {2, 0}, CPoint2d(2, 0)},
      {"first within second", {1, 0}, {2, 0}, {0, 0}, {3, 0}, {}},
      {"first is a point", {1, 0}, {1, 0}, {0, 0}, {3, 0}, CPoint2d(1, 0)},
      {"second is a point", {0, 0}, {3, 0}, {1, 0}, {1, 0}, CPoint2d(1, 0)},
      {"two points", {1, 0}, {1, 0}, {2, 0}, {2, 0}, {}},
  };
  for (const auto& test : kCases) {
    CPoint2d contact;
    const bool touch = SegmentsIntersect2d(test.a0, test.a1, test.b0, test.b1, &contact);
    // The contact is compared only after a reported touch; otherwise its content does not count.
    EXPECT_TRUE((touch ? std::optional(contact) : std::nullopt) == test.contact) << test.name;
  }
}

TEST(Proximity, ClassifiesEveryGridPointOfAConcavePolygon) {
  std::vector<CPoint2d> polygon = {{0, 0}, {4, 0}, {6, 4},  {8, 0}, {12, 2}, {12, 8}, {9, 8},
                                   {9, 6}, {5, 6}, {3, 10}, {0, 6}, {2, 4},  {0, 4}};
  // The second pass walks the outline backwards, which must not change any answer.
  for (int direction = 0; direction < 2; ++direction) {
    for (double x = -1; x <= 13; ++x) {
      for (double y = -1; y <= 11; ++y) {
        const PolygonPlace expected = ExactPlace({x, y}, polygon);
        EXPECT_EQ(ClassifyPointInPolygon2d({x, y}, polygon), expected) << x << ", " << y;
        // The shift moves the point by about 0.00057, which is within the tolerance, so corners
        // and edges must still be recognised and no other point may change sides.
        EXPECT_EQ(ClassifyPointInPolygon2d({x + 0.0004, y - 0.0004}, polygon), expected) << x << ", " << y;
      }
    }
    std::reverse(polygon.begin(), polygon.end());
  }
  EXPECT_EQ(ClassifyPointInPolygon2d({0, 0}, {}), kOutsidePolygon);
}

}  // namespace
}  // namespace quillo::geometry
