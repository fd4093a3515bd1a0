#pragma once

#include "quillo/geometry/plane3d.h"
#include "quillo/geometry/point3d.h"
#include "quillo/geometry/vector3d.h"

namespace quillo::geometry {

class CTransformation;

/// A circle or ellipse: the points centre + cos t · x axis + sin t · y axis. Angles run counter-clockwise about the
/// normal, the plane passes through the centre, and the radius is the length of the x axis.
class CCircle3d {
 public:
  /// A circle of radius 0 at the origin, facing up.
  CCircle3d() = default;

  /// `x_axis` leads from the centre to the point at angle 0. `normal` must have length 1.
  CCircle3d(const CPoint3d& center, const CVector3d& x_axis, const CVector3d& normal) { Set(center, x_axis, normal); }

  /// As SetThroughPoints, except that collinear or repeated points give a circle of radius about 1e9 along them.
  CCircle3d(const CPoint3d& p1, const CPoint3d& p2, const CPoint3d& p3);

  CCircle3d(const CCircle3d&) = default;
  CCircle3d& operator=(const CCircle3d&) = default;
  virtual ~CCircle3d() = default;

  void Set(const CPoint3d& center, const CVector3d& x_axis, const CVector3d& normal);

  /// The circle that runs from `p1`, at angle 0, through `p2` to `p3`. False, with no change, when there is none.
  bool SetThroughPoints(const CPoint3d& p1, const CPoint3d& p2, const CPoint3d& p3);

  const CPoint3d& GetCenter() const { return center_; }
  const CVector3d& GetXAxis() const { return x_axis_; }
  const CVector3d& GetYAxis() const { return y_axis_; }
  const CPlane3d& GetPlane() const { return plane_; }
  CVector3d GetNormal() const { return plane_.GetNormal(); }
  double GetRadius() const { return radius_; }
  double GetSquaredRadius() const { return Square(radius_); }

  // Each of these changes one field alone: follow them with UpdateFromAxes. SetNormal normalises.
  void SetCenter(const CPoint3d& center) { center_ = center; }
  void SetXAxis(const CVector3d& x_axis) { x_axis_ = x_axis; }
  void SetYAxis(const CVector3d& y_axis) { y_axis_ = y_axis; }
  void SetPlane(const CPlane3d& plane) { plane_ = plane; }
  void SetNormal(const CVector3d& normal) { plane_.Set(normal.x, normal.y, normal.z, plane_.d); }

  /// Measures the radius and moves the plane through the centre. A rebuilt y axis is normal × x axis.
  void UpdateFromAxes(bool rebuild_y_axis);

  /// Scales both axes. False, with no change, when `radius` is within the tolerance of 0 or the old radius is 0.
  bool SetRadius(double radius);

  /// An angle that is not finite counts as 0.
  CPoint3d PointAtAngle(double angle) const;

  /// The angle of the point's projection, in [0, 2π] give or take the squared tolerance.
  double AngleOfPoint(const CPoint3d& point) const;

  /// The angle in (-π, π] from the x axis to a point of the plane, as seen from the centre. Unlike AngleOfPoint, this
  /// does not allow for an ellipse.
  double SignedAngleTowards(const CPoint3d& point) const;

  /// Where the ray from the centre through `point` meets the curve. The point is not projected onto the plane first.
  CPoint3d ClosestPoint(const CPoint3d& point) const;

  /// Every angle keeps its point, also under a mirror.
  void Transform(const CTransformation& transformation);

  /// Compares centre, radius and plane, which may face either way; not where angle 0 lies.
  bool IsEqual(const CCircle3d& other) const;

  /// False for an ellipse.
  bool IsCircular() const;

  /// Whether every number is finite and the axes span an area in the plane.
  bool IsValid() const;

 private:
  CPoint3d center_;
  CVector3d x_axis_;
  CPlane3d plane_;
  double radius_ = 0;
  CVector3d y_axis_;
};

}  // namespace quillo::geometry
