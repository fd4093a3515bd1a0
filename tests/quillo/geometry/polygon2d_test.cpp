/*
 * Checks polygon comparison, containment and the state left after the points are freed, mostly
 * against a square with sides of 4. The helpers build each polygon by AddPoint in the order
 * listed, and that order fixes the sign of the area.
 */
#include "quillo/geometry/polygon2d.h"

#include <gtest/gtest.h>

namespace quillo::geometry {
namespace {

CPolygon2d Polygon(std::initializer_list<CPoint2d> points) {
  CPolygon2d polygon;
  for (const CPoint2d& point : points) polygon.AddPoint(point);
  return polygon;
}

CPolygon2d Square4() { return Polygon({{0, 0}, {4, 0}, {4, 4}, {0, 4}}); }

TEST(Polygon2d, DirectionDecidesAreaSignAndSameness) {
  // The raised corner adds a triangle of 4 * 0.0005 / 2 = 0.001 to the area of 16, yet stays
  // within the tolerance for sameness.
  CPolygon2d rotated = Polygon({{0, 4.0005}, {0, 0}, {4, 0}, {4, 4}});
  EXPECT_TRUE(Square4().IsSameCyclic(rotated));
  EXPECT_NEAR(rotated.GetSignedArea(), 16.001, 1e-12);
  rotated.Reverse();
  EXPECT_FALSE(Square4().IsSameCyclic(rotated));
  EXPECT_NEAR(rotated.GetSignedArea(), -16.001, 1e-12);

  EXPECT_FALSE(Square4().IsSameCyclic(Polygon({{1, 4}, {0, 0}, {4, 0}, {4, 4}})));
  EXPECT_FALSE(CPolygon2d().IsSameCyclic({}));
}

TEST(Polygon2d, ContainsWhatTouchesItsOutlineOnlyOnRequest) {
  // The corner (4, 2) lies on the square's right edge.
  const CPolygon2d touching = Polygon({{1, 1}, {4, 2}, {1, 3}});
  EXPECT_TRUE(Square4().ContainsPolygon(Polygon({{1, 1}, {3, 2}, {1, 3}}), false));
  EXPECT_FALSE(Square4().ContainsPolygon(touching, false));
  EXPECT_TRUE(Square4().ContainsPolygon(touching, true));
  EXPECT_FALSE(Square4().ContainsPolygon(Square4(), false));
  EXPECT_TRUE(Square4().ContainsPolygon(Square4(), true));

  const CPolygon2d notched = Polygon({{0, 0}, {4, 0}, {4, 4}, {2, 2}, {0, 4}});
  // All corners of the square are corners of the notched polygon, so testing corners alone would
  // wrongly accept it.
  EXPECT_FALSE(notched.ContainsPolygon(Square4(), true));
}

TEST(Polygon2d, FreedPointsLeaveTheBoxAndNoInside) {
  CPolygon2d square = Square4();
  square.FreePoints();
  EXPECT_EQ(square.GetBox().GetWidth(), 4);
  EXPECT_EQ(square.ClassifyPoint({2, 2}), kOutsidePolygon);
  EXPECT_EQ(square.GetSignedArea(), 0);
}

}  // namespace
}  // namespace quillo::geometry
