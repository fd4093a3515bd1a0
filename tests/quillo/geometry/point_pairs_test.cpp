/*
 * Checks the matrix that carries pinned points to their targets. One to three pins give an affine
 * map and four a projective one; when the pins are degenerate, the solver falls back to fewer of
 * them. Results are judged by where they carry points.
 */
#include "quillo/geometry/point_pairs.h"

#include <gtest/gtest.h>

#include <vector>

namespace quillo::geometry {
namespace {

void ExpectCarries(const CMatrix3d& matrix, const PointPair& pair) {
  CPoint3d image(pair.first.x, pair.first.y, 1);
  matrix.TransformUVQ(image);
  EXPECT_NEAR(image.x / image.z, pair.second.x, 1e-9);
  EXPECT_NEAR(image.y / image.z, pair.second.y, 1e-9);
}

CMatrix3d Solve(std::span<const PointPair> pairs) {
  // Starting from a scaling by 9 shows that the solver writes the matrix even without pins.
  CMatrix3d matrix = CMatrix3d::Scaling(9, 9);
  SolvePointPairsWithFallback(pairs, 0.001, matrix);
  return matrix;
}

TEST(PointPairs, SatisfiesUpToFourPins) {
  const PointPair pins[] = {
      {{1, 1}, {10, 0}}, {{5, 2}, {14, 1}}, {{0, 4}, {9, 7}}, {{6, 7}, {12, 5}}, {{3, 3}, {0, 0}}};
  EXPECT_TRUE(Solve({}).IsIdentity());
  for (size_t count = 1; count <= std::size(pins); ++count) {
    const CMatrix3d matrix = Solve({pins, count});
    EXPECT_EQ(matrix.IsAffine(), count < 4);
    // A fifth pin is ignored, so the first four must still be met.
    for (size_t index = 0; index < count && index < 4; ++index) ExpectCarries(matrix, pins[index]);
  }
}

TEST(PointPairs, FallsBackToThePinsThatAreNotDegenerate) {
  const struct {
    const char* name;
    std::vector<PointPair> pins;
    PointPair probe;
  } kCases[] = {
      {"fourth on a diagonal",
       {{{0, 0}, {0, 0}}, {{2, 0}, {4, 0}}, {{0, 2}, {0, 6}}, {{1, 1}, {9, 9}}},
       {{1, 1}, {2, 3}}},
      {"fourth on a side", {{{0, 0}, {0, 0}}, {{2, 0}, {4, 0}}, {{0, 2}, {0, 6}}, {{1, 0}, {9, 9}}}, {{1, 1}, {2, 3}}},
      {"four in a row", {{{0, 0}, {0, 0}}, {{1, 0}, {0, 2}}, {{2, 0}, {5, 0}}, {{3, 0}, {6, 6}}}, {{0, 1}, {-2, 0}}},
      {"three in a row", {{{0, 0}, {0, 0}}, {{1, 0}, {0, 2}}, {{0, 1}, {0, 7}}}, {{0, 1}, {-2, 0}}},
      {"two together", {{{1, 1}, {3, 4}}, {{1, 1.0005}, {9, 9}}}, {{5, 5}, {7, 8}}},
  };
  for (const auto& test : kCases) {
    SCOPED_TRACE(test.name);
    ExpectCarries(Solve(test.pins), test.probe);
  }
}

TEST(PointPairs, TwoPinsCanMirror) {
  const PointPair pins[] = {{{0, 0}, {0, 0}}, {{1, 0}, {2, 0}}};
  CMatrix3d matrix;
  // Flipping keeps both pins but sends (0, 1) to (0, -2) instead of (0, 2).
  ASSERT_TRUE(SolveTwoPairs(pins, /*flip=*/true, matrix));
  ExpectCarries(matrix, {{1, 1}, {2, -2}});
}

}  // namespace
}  // namespace quillo::geometry
