/*
 * Finds the 2-D map that carries the first point of each pair onto the second. The solvers build
 * one matrix for the first points and one for the second, both from the same reference shape, then
 * undo the one and apply the other. They write the result only on success, which lets the fallback
 * try them in turn.
 */
#include "quillo/geometry/point_pairs.h"

#include <array>
#include <cmath>

#include "quillo/geometry/proximity.h"

namespace quillo::geometry {
namespace {

CPoint3d Lifted(const CPoint2d& point) { return {point.x, point.y, 0}; }

/// The map that undoes `source`, then applies `target`.
CMatrix3d MapBetween(CMatrix3d source, const CMatrix3d& target) {
  // Works on a copy. A singular matrix cannot be undone, so callers rule it out beforehand.
  source.Invert();
  CMatrix3d map;
  source.Multiply(map, target);
  return map;
}

bool MapSquareToPins(std::span<const PointPair> pairs, CPoint2d PointPair::*side, CMatrix3d& map) {
  // The last two pairs swap places so that the corners go round: pins (0, 0), (1, 0), (0, 1), (1,
  // 1) become (0, 0), (1, 0), (1, 1), (0, 1).
  const std::array<CPoint2d, 4> quad = {pairs[0].*side, pairs[1].*side, pairs[3].*side, pairs[2].*side};
  if (CMatrix3d::SquareToQuad(quad, map) == CMatrix3d::kDegenerateMap) return false;
  // SquareToQuad lets some flat quadrilaterals through, such as that of four evenly spaced pins in a row.
  return std::abs(map.GetDeterminant()) >= kNegligible;
}

bool SolveFourPairs(std::span<const PointPair> pairs, CMatrix3d& matrix) {
  if (pairs.size() < 4) return false;
  CMatrix3d source;
  CMatrix3d target;
  if (!MapSquareToPins(pairs, &PointPair::first, source) || !MapSquareToPins(pairs, &PointPair::second, target)) {
    return false;
  }
  matrix = MapBetween(source, target);
  return true;
}

bool SolveThreePairs(std::span<const PointPair> pairs, double tolerance, CMatrix3d& matrix) {
  if (pairs.size() < 3 || !AreThreePointsDistinct(tolerance, pairs[0].first, pairs[1].first, pairs[2].first) ||
      !AreThreePointsDistinct(tolerance, pairs[0].second, pairs[1].second, pairs[2].second)) {
    return false;
  }
  matrix = MapBetween(MatrixFromThreePoints(pairs[0].first, pairs[1].first, pairs[2].first),
                      MatrixFromThreePoints(pairs[0].second, pairs[1].second, pairs[2].second));
  return true;
}

}  // namespace

// The 1 after each point makes the map between two such matrices affine.
CMatrix3d MatrixFromThreePoints(const CPoint2d& a, const CPoint2d& b, const CPoint2d& c) {
  return CMatrix3d({a.x, a.y, 1, b.x, b.y, 1, c.x, c.y, 1});
}

CMatrix3d FrameFromTwoPoints(const CPoint2d& a, const CPoint2d& b, bool flip, bool& ok) {
  const CVector2d along = b - a;
  ok = SafeSqrt(along.GetSquaredLength()) >= Tolerance;
  if (!ok) return {};

  // A quarter turn of the same length, so the map between two frames keeps shapes. For a = (1, 1)
  // and b = (4, 1) the third point is (1, 4), or (1, -2) when flipped.
  const CVector2d left(-along.y, along.x);
  return MatrixFromThreePoints(a, b, a + (flip ? -left : left));
}

bool AreThreePointsDistinct(double tolerance, const CPoint2d& a, const CPoint2d& b, const CPoint2d& c) {
  const auto agree = [&](const CPoint2d& p, const CPoint2d& q) { return Lifted(p).IsEqual(Lifted(q), tolerance); };
  // Distinct points are not enough: three on one line would give a matrix without an inverse.
  return !agree(a, b) && !agree(a, c) && !agree(b, c) &&
         !IsPointNearLineThrough(Lifted(a), Lifted(b), Lifted(c), tolerance);
}

bool SolveTwoPairs(std::span<const PointPair> pairs, bool flip, CMatrix3d& matrix) {
  if (pairs.size() < 2) return false;
  bool has_source = false;
  bool has_target = false;
  const CMatrix3d source = FrameFromTwoPoints(pairs[0].first, pairs[1].first, /*flip=*/false, has_source);
  const CMatrix3d target = FrameFromTwoPoints(pairs[0].second, pairs[1].second, flip, has_target);
  if (!has_source || !has_target) return false;
  matrix = MapBetween(source, target);
  return true;
}

void SolvePointPairsWithFallback(std::span<const PointPair> pairs, double tolerance, CMatrix3d& matrix) {
  // Goes from the freest map to the stiffest. Four first points in a row fail the first two
  // solvers, yet the first two pairs may still settle the third.
  if (SolveFourPairs(pairs, matrix) || SolveThreePairs(pairs, tolerance, matrix) ||
      SolveTwoPairs(pairs, /*flip=*/false, matrix)) {
    return;
  }
  const CVector2d shift = pairs.empty() ? CVector2d() : pairs[0].second - pairs[0].first;
  matrix = CMatrix3d::Translation(shift.x, shift.y);
}

}  // namespace quillo::geometry
