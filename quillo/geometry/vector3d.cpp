/*
 * Implements the vector operations that divide by a length or a depth, each tested for being
 * negligible first, and those that need the complete point and unit vector types.
 */
#include "quillo/geometry/vector3d.h"

#include <algorithm>

#include "quillo/geometry/point3d.h"
#include "quillo/geometry/unit_vector3d.h"

namespace quillo::geometry {

void CVector3d::SetDifference(const CPoint3d& from, const CPoint3d& to) { *this = to - from; }

double CVector3d::AngleBetween(const CVector3d& v) const {
  constexpr double kRightAngle = 1.570796326794896;
  if (IsPerpendicular(v)) return kRightAngle;
  const double length = Length();
  const double other_length = v.Length();
  if (IsZero(length) || IsZero(other_length)) return 0;
  // Rounding can carry the quotient for parallel vectors slightly past 1, where acos would give
  // NaN.
  return std::acos(std::clamp(Dot(v) / length / other_length, -1.0, 1.0));
}

CUnitVector3d CVector3d::UnitSum(const CVector3d& v) const { return CUnitVector3d(*this + v); }

CUnitVector3d CVector3d::UnitDifference(const CVector3d& v) const { return CUnitVector3d(*this - v); }

double CVector3d::SetAndNormalize(double new_x, double new_y, double new_z) {
  Set(new_x, new_y, new_z);
  double length = 0;
  NormalizeWithLength(length);
  return length;
}

double CVector3d::SetFromPointsAndNormalize(const CPoint3d& from, const CPoint3d& to) {
  const CVector3d span = to - from;
  return SetAndNormalize(span.x, span.y, span.z);
}

// A negative length also reverses the vector: (0, 0, 2) set to -4 is scaled by -2 and becomes (0,
// 0, -4).
bool CVector3d::SetLength(double length) {
  const double old_length = Length();
  if (old_length < kNegligible) return false;
  *this *= length / old_length;
  return true;
}

bool CVector3d::PerspectiveScale(double eye_z) {
  const double depth = eye_z - z;
  if (std::abs(z) < kNegligible || std::abs(depth) < kNegligible) return false;
  *this *= eye_z / depth;
  return true;
}

bool CVector3d::ProjectToPlaneZ(double distance) {
  if (std::abs(z) < kNegligible) return false;
  const double factor = -distance / z;
  // For (2, 4, -2) and distance 1 the factor is 0.5 and the result (1, 2, -1). z is assigned, not
  // multiplied, so rounding cannot move it off the plane.
  Set(x * factor, y * factor, -distance);
  return true;
}

}  // namespace quillo::geometry
