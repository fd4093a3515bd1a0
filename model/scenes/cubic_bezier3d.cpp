/*
 * Evaluates the curve by repeated linear blending of its control points. PointAt() and TangentAt()
 * both start from the two points LastLevel() leaves: one blends them, the other takes the
 * direction between them.
 */
#include "model/scenes/cubic_bezier3d.h"

namespace {

CPoint3d Between(const CPoint3d& a, const CPoint3d& b, double t) {
  return CPoint3d(a.AsVector() * (1 - t) + b.AsVector() * t);
}

}  // namespace

void CubicBezier3d::FromHermite(const CPoint3d& start, const CVector3d& start_tangent, const CPoint3d& end,
                                const CVector3d& end_tangent) {
  // The tangents must have unit length: a chord of 9 puts the inner points 3 away from the ends.
  const double third = start.DistanceTo(end) / 3;
  Set(start, start + start_tangent * third, end - end_tangent * third, end);
}

std::array<CPoint3d, 2> CubicBezier3d::LastLevel(double t) const {
  const CPoint3d a = Between(points_[0], points_[1], t);
  const CPoint3d b = Between(points_[1], points_[2], t);
  const CPoint3d c = Between(points_[2], points_[3], t);
  return {Between(a, b, t), Between(b, c, t)};
}

CPoint3d CubicBezier3d::PointAt(double t) const {
  const std::array<CPoint3d, 2> last = LastLevel(t);
  return Between(last[0], last[1], t);
}

CUnitVector3d CubicBezier3d::TangentAt(double t) const {
  const std::array<CPoint3d, 2> last = LastLevel(t);
  return CUnitVector3d(last[0], last[1]);
}
