/*
 * Checks which points, segments and boxes the geometry filters keep. A box gets one of three
 * answers, so that a caller can drop its contents, take them whole or test them one by one. The
 * same checks run on volumes, planes and combinations through the IGeomFilter interface, mostly on
 * clones, and moved filters show that a transformation carries the planes along.
 */
#include "quillo/geometry/geom_filter.h"

#include <gtest/gtest.h>

#include <cmath>

#include "quillo/geometry/bounding_box3d.h"
#include "quillo/geometry/transformation.h"

namespace quillo::geometry {
namespace {

enum class Verdict { kRejected, kLookInside, kAllAccepted };

/// The cube from 0 to 10; the last plane is its top.
CGeomFilterVolume::Planes CubePlanes() {
  // The normals point outwards and a point is inside where normal · p + d is not positive:
  // {kXAxis, -10} keeps x up to 10.
  return {{{-kXAxis, 0.0}, {kXAxis, -10.0}, {-kYAxis, 0.0}, {kYAxis, -10.0}, {-kZAxis, 0.0}, {kZAxis, -10.0}}};
}

/// The verdict on a narrow column through the middle of the cube.
Verdict OnColumn(const IGeomFilter& filter, double bottom, double top) {
  const CBoundingBox3d box({4, 6}, {4, 6}, {bottom, top});
  // Starts as true so that the filter has to clear it. A rejection that left it set would come out
  // as kAllAccepted.
  bool fully_inside = true;
  const bool kept = filter.ClassifyBox(box, fully_inside);
  EXPECT_EQ(filter.AcceptsBox(box), kept);
  if (fully_inside) return Verdict::kAllAccepted;
  return kept ? Verdict::kLookInside : Verdict::kRejected;
}

TEST(GeomFilter, VolumesDifferOnlyInSegmentsThatLeaveThem) {
  const auto inside = CGeomFilterInsideVolume(CubePlanes()).Clone();
  const auto crossing = CGeomFilterCrossingVolume(CubePlanes()).Clone();
  for (const IGeomFilter* filter : {inside.get(), crossing.get()}) {
    EXPECT_TRUE(filter->AcceptsSegment({0, 0, 0}, {10, 10, 10}));
    EXPECT_FALSE(filter->AcceptsPoint({5, 5, 10.0001}));
    // The ends lie outside different planes, so no single plane rejects the segment. Where y
    // reaches 0, x is still -2, and where x reaches 0, y is already -2.
    EXPECT_FALSE(filter->AcceptsSegment({-3, 1, 5}, {1, -3, 5})) << "passes a corner";
    EXPECT_EQ(OnColumn(*filter, 1, 9), Verdict::kAllAccepted);
    // A box that touches a face is kept but not fully inside, although a point on the face is
    // accepted.
    EXPECT_EQ(OnColumn(*filter, 1, 10), Verdict::kLookInside);
    EXPECT_EQ(OnColumn(*filter, 11, 12), Verdict::kRejected);
  }
  EXPECT_FALSE(inside->AcceptsSegment({-5, 5, 5}, {15, 5, 5}));
  EXPECT_TRUE(crossing->AcceptsSegment({-5, 5, 5}, {15, 5, 5}));
}

TEST(GeomFilter, AnAbsentLastPlaneStaysAbsent) {
  CGeomFilterVolume::Planes planes = CubePlanes();
  // An infinite d marks the plane as absent. The move by 100 must leave it infinite, which makes
  // the volume a shaft open upwards from z = 100.
  planes.back().d = HUGE_VAL;
  CGeomFilterCrossingVolume filter(planes);
  filter.Transform(CTransformation::Translation({0, 0, 100}));

  EXPECT_FALSE(filter.AcceptsPoint({5, 5, 99}));
  EXPECT_TRUE(filter.AcceptsSegment({5, 5, 500}, {5, 5, 600}));
  EXPECT_EQ(OnColumn(filter, 500, 600), Verdict::kAllAccepted);
  EXPECT_EQ(filter.GetPlane(5)->d, HUGE_VAL);
  EXPECT_EQ(filter.GetPlane(6), nullptr);
  EXPECT_EQ(filter.GetPlane(-1), nullptr);
}

TEST(GeomFilter, PlanesKeepWhatTouchesOrRisesAboveThem) {
  const auto touching = CGeomFilterPlane().Clone();
  const auto above = CGeomFilterAbovePlane().Clone();
  // Ends within 0.001 of the plane still touch it: -0.0009 does and -0.001 does not. A segment
  // from 0.001 upwards rises above the plane without touching it.
  const struct {
    double start, end;
    bool touches, rises;
  } kCases[] = {{-1, 1, true, true},
                {3, 0.0005, true, true},
                {-0.0009, -2, true, true},
                {-0.001, -2, false, false},
                {0.001, 2, false, true}};
  for (const auto& test : kCases) {
    EXPECT_EQ(touching->AcceptsSegment({0, 0, test.start}, {0, 0, test.end}), test.touches) << test.start;
    EXPECT_EQ(above->AcceptsSegment({0, 0, test.start}, {0, 0, test.end}), test.rises) << test.start;
  }
  EXPECT_EQ(OnColumn(*touching, 0, 1), Verdict::kLookInside);
  EXPECT_EQ(OnColumn(*touching, 1, 2), Verdict::kRejected);
  EXPECT_EQ(OnColumn(*above, 1, 2), Verdict::kAllAccepted);
  EXPECT_EQ(OnColumn(*above, -2, -1), Verdict::kRejected);
}

TEST(GeomFilter, ACombinationNeedsAllMembersAndClonesDeeply) {
  EXPECT_EQ(OnColumn(CGeomFilterCombined(), 0, 1), Verdict::kAllAccepted);

  // Together the members keep z from 5 to 10 within the cube. The clone, raised by 3, keeps 8 to
  // 13, so a column from 11 to 12 is rejected by the original and accepted whole by the clone.
  CGeomFilterCombined both(std::make_unique<CGeomFilterAbovePlane>(CPlane3d(kZAxis, -5.0)),
                           std::make_unique<CGeomFilterInsideVolume>(CubePlanes()));
  both.AddFilter(std::make_unique<CGeomFilterSelectAll>());
  const auto raised = both.Clone();
  raised->Transform(CTransformation::Translation({0, 0, 3}));

  EXPECT_EQ(OnColumn(both, 6, 7), Verdict::kAllAccepted);
  EXPECT_EQ(OnColumn(both, 4, 7), Verdict::kLookInside);
  EXPECT_EQ(OnColumn(both, 11, 12), Verdict::kRejected);
  EXPECT_EQ(OnColumn(*raised, 11, 12), Verdict::kAllAccepted);
  EXPECT_FALSE(raised->AcceptsPoint({5, 5, 6}));
  // The answer comes from the cube, whose plane 1 has d = -10; the first member's plane has d =
  // -5.
  EXPECT_EQ(both.GetPlane(1)->d, -10);
}

}  // namespace
}  // namespace quillo::geometry
