#pragma once

#include <span>

#include "quillo/geometry/circle3d.h"

namespace quillo::geometry {

/// The part of a circle or ellipse that runs counter-clockwise from a start angle to an end angle.
class CArc3d : public CCircle3d {
 public:
  // These give a full turn.
  CArc3d() = default;
  explicit CArc3d(const CCircle3d& circle) : CCircle3d(circle) {}

  CArc3d(const CPoint3d& center, const CVector3d& x_axis, const CVector3d& normal, double start_angle, double end_angle)
      : CCircle3d(center, x_axis, normal), start_angle_(start_angle), end_angle_(end_angle) {}

  // These put `start` at angle 0.
  CArc3d(const CPoint3d& start, const CPoint3d& middle, const CPoint3d& end);
  CArc3d(const CPoint3d& center, const CPoint3d& start, const CPoint3d& end, const CVector3d& normal);

  double GetStartAngle() const { return start_angle_; }
  double GetEndAngle() const { return end_angle_; }
  void SetStartAngle(double angle) { start_angle_ = angle; }
  void SetEndAngle(double angle) { end_angle_ = angle; }

  CPoint3d GetStartPoint() const { return PointAtAngle(start_angle_); }
  CPoint3d GetEndPoint() const { return PointAtAngle(end_angle_); }

  bool IsDegenerate() const { return IsZero(start_angle_ - end_angle_); }

  /// Whether both angles are exactly 0 or, with `accept_full_sweep`, a whole turn apart.
  bool IsFullCircle(bool accept_full_sweep) const {
    if (start_angle_ == 0 && end_angle_ == 0) return true;
    return accept_full_sweep && IsZero(kTwoPi - std::abs(end_angle_ - start_angle_));
  }

  bool IsValid() const { return IsFiniteNumber(start_angle_) && IsFiniteNumber(end_angle_) && CCircle3d::IsValid(); }

 private:
  double start_angle_ = 0;
  double end_angle_ = kTwoPi;
};

/// Fills `points` at even steps from angle 0 to `sweep`. The axes must have length 1.
void TessellateArc(const CPoint3d& center, const CVector3d& x_axis, const CVector3d& y_axis, double radius,
                   double sweep, std::span<CPoint3d> points);

}  // namespace quillo::geometry
