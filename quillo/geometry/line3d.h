#pragma once

#include "quillo/geometry/point3d.h"
#include "quillo/geometry/unit_vector3d.h"
#include "quillo/geometry/vector3d.h"

namespace quillo::geometry {

class CCircle3d;
class CPlane3d;
class CTransformation;

/// An infinite line. Whatever measures along it needs a direction of length 1.
class CLine3d {
 public:
  /// The z axis.
  constexpr CLine3d() = default;

  /// The direction is stored unchanged.
  constexpr CLine3d(const CPoint3d& point, const CVector3d& direction) : point(point), direction(direction) {}

  /// Unlike the constructor, normalises the direction.
  void SetFromPointAndDirection(const CPoint3d& new_point, const CVector3d& new_direction) {
    *this = {new_point, CUnitVector3d(new_direction)};
  }

  /// The direction is zero when the points coincide.
  void SetFromPoints(const CPoint3d& from, const CPoint3d& to);

  /// The common line, directed along the first normal × the second. False, with no change, for parallel planes.
  bool SetFromPlanes(const CPlane3d& first, const CPlane3d& second);

  constexpr CPoint3d PointAt(double t) const { return point.Offset(t, direction); }
  constexpr double ParameterOf(const CPoint3d& p) const { return (p - point).Dot(direction); }
  constexpr CPoint3d ClosestPointTo(const CPoint3d& p) const { return PointAt(ParameterOf(p)); }

  /// False for parallel lines, which give this line's point and its foot on the other.
  bool ClosestPoints(const CLine3d& other, CPoint3d& on_this, CPoint3d& on_other) const;

  /// Always writes the point halfway between the closest points. False for parallel lines, even coincident ones.
  bool IntersectLine(const CLine3d& other, CPoint3d& intersection) const;

  /// The parameter at which this line meets a segment. The two must be coplanar: their distance is not tested.
  bool IntersectSegment(const CPoint3d& start, const CPoint3d& end, double& t) const;

  // These are false, with the output unchanged, when the line is parallel to the plane.
  bool IntersectPlaneParameter(const CPlane3d& plane, double& t) const;
  bool IntersectPlaneParameterWithin(const CPlane3d& plane, double& t, double parallel_limit) const;
  bool IntersectPlane(const CPlane3d& plane, CPoint3d& intersection) const;
  bool ParameterAtZ(double z, double& t) const;
  bool PointAtZ(double z, CPoint3d& intersection) const;

  /// The number of common points: 0, 1 or 2. `p1` may be written even when there is none.
  int IntersectCircle(const CCircle3d& circle, CPoint3d& p1, CPoint3d& p2) const;

  /// As IntersectCircle, ordered by the points' angles on the circle, which lie in (-π, π].
  int IntersectCircleAngles(const CCircle3d& circle, double& angle1, double& angle2, CPoint3d* p1 = nullptr,
                            CPoint3d* p2 = nullptr) const;

  bool IsInPlane(const CPlane3d& plane) const;

  /// The directions may be opposite.
  bool IsSameLine(const CLine3d& other) const {
    return point.IsOnLine(other.point, other.direction) && direction.IsParallelUnit(other.direction);
  }

  /// Renormalises the direction.
  void Transform(const CTransformation& transformation);

  CPoint3d point;
  CVector3d direction = {0, 0, 1};
};

}  // namespace quillo::geometry
