#pragma once

#include <span>

#include "quillo/geometry/matrix3d.h"
#include "quillo/geometry/point2d.h"

namespace quillo::geometry {

/// A pin: a placement should carry `first` onto `second`. Matrices here map the row (x, y, 1).
struct PointPair {
  CPoint2d first;
  CPoint2d second;
};

/// The matrix with the rows (a, 1), (b, 1) and (c, 1).
CMatrix3d MatrixFromThreePoints(const CPoint2d& a, const CPoint2d& b, const CPoint2d& c);

/// MatrixFromThreePoints, with `b` turned a quarter turn about `a` as the third: to the left, or with `flip` to the
/// right. Points closer than the tolerance give the identity, with `ok` false.
CMatrix3d FrameFromTwoPoints(const CPoint2d& a, const CPoint2d& b, bool flip, bool& ok);

/// The points span a triangle: no two agree within `tolerance`, and `c` is not that near the line through the others.
bool AreThreePointsDistinct(double tolerance, const CPoint2d& a, const CPoint2d& b, const CPoint2d& c);

/// The similarity, mirrored with `flip`, that satisfies the first two pairs. False, with no change to `matrix`, when
/// there are fewer or their points coincide.
bool SolveTwoPairs(std::span<const PointPair> pairs, bool flip, CMatrix3d& matrix);

/// The map that satisfies as many leading pairs as are not degenerate: projective for four, affine for three, a
/// similarity for two, a translation for one, the identity for none. Four pairs go round their quadrilateral in the
/// order 0, 1, 3, 2.
void SolvePointPairsWithFallback(std::span<const PointPair> pairs, double tolerance, CMatrix3d& matrix);

}  // namespace quillo::geometry
