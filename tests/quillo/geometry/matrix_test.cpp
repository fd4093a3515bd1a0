/*
 * Checks the 3x3 and 4x4 matrices: factories, products, inverses, conversion between the two
 * sizes, and the maps between squares, rectangles and quadrilaterals. Points are sent through a
 * 3x3 matrix and divided by their third coordinate, so projective maps are compared by where they
 * take points.
 */
#include "quillo/geometry/matrix3d.h"
#include "quillo/geometry/matrix4d.h"
#include "quillo/geometry/point2d.h"
#include "tests/support/geometry_matchers.h"

namespace quillo::geometry {
namespace {

using testing::DoubleNear;
using testing::ElementsAre;
using testing::Pointwise;
using Quad = std::array<CPoint2d, 4>;

constexpr Quad kTrapezoid = {{{0, 0}, {2, 0}, {1.5, 1}, {0.5, 1}}};
constexpr Quad kIrregular = {{{1, 2}, {5, 1}, {6, 7}, {0, 4}}};

// After the division z is 1, which is why the expected points below end in 1.
CPoint3d Map(const CMatrix3d& matrix, const CPoint2d& point) {
  CPoint3d uvq(point.x, point.y, 1);
  matrix.TransformUVQ(uvq);
  return CPoint3d(uvq.AsVector() / uvq.z);
}

TEST(Matrix3d, FactoriesActOnRowVectors) {
  EXPECT_THAT(Map(CMatrix3d::Rotation(kPi / 2), {1, 0}), PointNear(0, 1, 1));
  EXPECT_THAT(Map(CMatrix3d::Shear(2, 3), {1, 10}), PointNear(21, 13, 1));
}

TEST(Matrix3d, MultipliesInTheOppositeOrderToMatrix4d) {
  CMatrix3d small = CMatrix3d::Translation(1, 0);
  CMatrix4d large(small);
  // The 3x3 product applies its first factor first: 0 moves to 1 and doubles to 2. The 4x4 product
  // scales first, so x = 1 doubles to 2 and moves to 3. In both the result overwrites a factor.
  small.Multiply(small, CMatrix3d::Scaling(2, 2));
  EXPECT_THAT(Map(small, {0, 0}), PointNear(2, 0, 1));

  large.Multiply(large, CMatrix4d(CMatrix3d::Scaling(2, 2)));
  std::array<double, 4> vector = {1, 1, 5, 1};
  large.TransformVector4(vector);
  EXPECT_THAT(vector, ElementsAre(3, 2, 5, 1));
}

TEST(Matrix3d, OnlyAffineResultsAreNormalized) {
  const CMatrix3d projective({1, 2, 3, 4, 5, 6, 7, 8, 2});
  CMatrix3d result;
  result.SetFromMatrix4d(CMatrix4d(projective));
  EXPECT_TRUE(result.IsEqual(projective, 0));
  result.SetFromMatrix4d(CMatrix4d(CMatrix3d({2, 0, 0, 0, 2, 0, 0, 0, 2})));
  EXPECT_TRUE(result.IsIdentity());

  result[1] = 1e-6;
  EXPECT_FALSE(result.IsIdentity());
  // A last element this small is refused as a divisor.
  result[8] = 5e-7;
  EXPECT_FALSE(result.Normalize());
}

TEST(Matrix3d, InverseOfASingularMatrixIsItsAdjugate) {
  // The determinant is -24 + 40 - 15 = 1, so the inverse consists of whole numbers.
  CMatrix3d matrix({1, 2, 3, 0, 1, 4, 5, 6, 0});
  matrix.Invert();
  EXPECT_THAT(matrix.GetElements(), ElementsAre(-24, 18, 5, 20, -15, -4, -5, 4, 1));
  CMatrix3d::Inverse(matrix, CMatrix3d::Scaling(2, 4));
  EXPECT_THAT(matrix.GetElements(), ElementsAre(0.5, 0, 0, 0, 0.25, 0, 0, 0, 1));
  // The determinant is 0 and no division takes place; the 1 that is left is the cofactor 1 * 1.
  CMatrix3d::Inverse(matrix, CMatrix3d({1, 0, 0, 0, 1, 0, 0, 0, 0}));
  EXPECT_THAT(matrix.GetElements(), ElementsAre(0, 0, 0, 0, 0, 0, 0, 0, 1));
}

TEST(Matrix3d, SquareToQuadTakesTheCenterToTheCrossingOfTheDiagonals) {
  CMatrix3d matrix;
  // A result of 1 means a projective map, 0 an affine one for a parallelogram, and -1 further down
  // that there is no map.
  EXPECT_EQ(CMatrix3d::SquareToQuad(kTrapezoid, matrix), 1);
  EXPECT_THAT(Map(matrix, {0.5, 0.5}), PointNear(1, 2.0 / 3, 1));
  EXPECT_EQ(CMatrix3d::SquareToQuad(Quad{{{1, 1}, {3, 1}, {4, 2}, {2, 2}}}, matrix), 0);
  EXPECT_THAT(Map(matrix, {0.5, 0.5}), PointNear(2.5, 1.5, 1));
}

TEST(Matrix3d, QuadToRectMapsCornerToCorner) {
  const Quad rectangle = {{{-1, 2}, {3, 2}, {3, 7}, {-1, 7}}};
  for (const Quad& quad : {kTrapezoid, kIrregular}) {
    CMatrix3d matrix;
    ASSERT_EQ(CMatrix3d::QuadToRect(-1, 2, 3, 7, quad, matrix), 1);
    for (int i = 0; i < 4; ++i) EXPECT_THAT(Map(matrix, quad[i]), PointNear(rectangle[i].x, rectangle[i].y, 1));
  }
}

TEST(Matrix3d, DegenerateMapsAreNotWritten) {
  const Quad flat = {{{0, 0}, {1, 0}, {2, 0}, {4, 0}}};
  CMatrix3d matrix;
  EXPECT_EQ(CMatrix3d::QuadToRect(0, 0, 1, 1, flat, matrix), -1);
  EXPECT_EQ(CMatrix3d::QuadToRect(1, 0, 1, 1, kTrapezoid, matrix), -1);
  EXPECT_TRUE(matrix.IsIdentity());
}

TEST(Matrix4d, InvertsWithPivotingAndRefusesOnlyAZeroPivot) {
  // The first element is 0, so elimination has to swap rows before it can start.
  const CMatrix4d matrix({0, 2, 1, 4, 0, 0, 3, -1, 5, 1, 0, 2, 7, -3, 2, 0});
  CMatrix4d result = matrix;
  ASSERT_TRUE(result.Invert(result));
  result.Multiply(result, matrix);
  EXPECT_THAT(result.GetElements(), Pointwise(DoubleNear(kRoundingError), CMatrix4d().GetElements()));

  EXPECT_TRUE(CMatrix4d(CMatrix3d::Scaling(1e-200, 1)).Invert(result));
  // On failure the result is reset to the identity, replacing the inverse from the line before.
  EXPECT_FALSE(CMatrix4d(CMatrix3d::Scaling(0, 1)).Invert(result));
  EXPECT_EQ(result.GetElements(), CMatrix4d().GetElements());
}

}  // namespace
}  // namespace quillo::geometry
