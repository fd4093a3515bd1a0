/*
 * Builds arcs on a CCircle3d whose angle 0 is the start point, and samples an arc into points that
 * the caller supplies.
 */
#include "quillo/geometry/arc3d.h"

namespace quillo::geometry {

CArc3d::CArc3d(const CPoint3d& start, const CPoint3d& middle, const CPoint3d& end)
    : CCircle3d(start, middle, end), end_angle_(AngleOfPoint(end)) {
  // Reversing the plane turns an angle a into 2π - a: a middle at 3π/2 and an end at π/2 become
  // π/2 and 3π/2, so the middle comes first.
  if (end_angle_ < AngleOfPoint(middle)) {
    SetPlane(GetPlane().Reversed());
    UpdateFromAxes(/*rebuild_y_axis=*/true);
    end_angle_ = kTwoPi - end_angle_;
  }
}

CArc3d::CArc3d(const CPoint3d& center, const CPoint3d& start, const CPoint3d& end, const CVector3d& normal)
    : CCircle3d(center, start - center, normal), end_angle_(AngleOfPoint(end)) {}

void TessellateArc(const CPoint3d& center, const CVector3d& x_axis, const CVector3d& y_axis, double radius,
                   double sweep, std::span<CPoint3d> points) {
  // A lone point stays at angle 0, as the division would be by zero.
  const double step = points.size() > 1 ? sweep / static_cast<double>(points.size() - 1) : 0;
  double angle = 0;
  for (CPoint3d& point : points) {
    point = center + radius * std::cos(angle) * x_axis + radius * std::sin(angle) * y_axis;
    angle += step;
  }
}

}  // namespace quillo::geometry
