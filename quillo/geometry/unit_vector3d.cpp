/*
 * Measures angles between directions and completes a single direction to a frame, mostly through
 * cross products.
 */
#include "quillo/geometry/unit_vector3d.h"

#include <algorithm>

namespace quillo::geometry {

// Rounding can carry the product just past 1, where acos gives NaN.
double CUnitVector3d::AngleTo(const CVector3d& unit) const { return std::acos(std::clamp(Dot(unit), -1.0, 1.0)); }

double CUnitVector3d::AngleAround(const CVector3d& from, const CVector3d& to) const {
  // The double product leaves the part of the vector that is perpendicular to this axis.
  const CUnitVector3d flat_from(Cross(from).Cross(*this));
  const CUnitVector3d flat_to(Cross(to).Cross(*this));
  if (!flat_from.IsNonZero() || !flat_to.IsNonZero()) return 0;
  const double angle = flat_from.AngleTo(flat_to);
  // AngleTo stops at π, so the sign of the cross product tells which way round the turn goes.
  return flat_from.Cross(flat_to).Dot(*this) < 0 ? kTwoPi - angle : angle;
}

bool CUnitVector3d::GetArbitraryAxes(CUnitVector3d& x_axis, CUnitVector3d& y_axis) const {
  const CVector3d z_axis = *this;  // One of the outputs may be this vector.
  const CVector3d& reference = IsParallelUnit(kZAxis) ? kYAxis : kZAxis;
  x_axis.Set(reference.Cross(z_axis));
  return y_axis.Set(z_axis.Cross(x_axis));
}

}  // namespace quillo::geometry
