#include "quillo/geometry/plane3d.h"

#include <optional>

#include "quillo/geometry/bounding_box3d.h"
#include "quillo/geometry/circle3d.h"
#include "quillo/geometry/line3d.h"
#include "quillo/geometry/point2d.h"

namespace quillo::geometry {
namespace {

bool FacesCanonically(const CPlane3d& plane) {
  for (const double coefficient : {plane.d, plane.c, plane.b, plane.a}) {
    if (IsGreater(coefficient, 0)) return true;
    if (IsLess(coefficient, 0)) return false;
  }
  return true;
}

/// Judged by d, unless the first plane passes too close to the origin for its sign to mean anything.
bool FaceTheSameWay(const CPlane3d& first, const CPlane3d& second) {
  return IsZero(first.d) ? first.GetNormal().Dot(second.GetNormal()) >= 0 : HaveSameSign(first.d, second.d);
}

/// The axis that `normal` lies along. The slightest tilt rules it out, since far from the origin it adds up.
std::optional<int> AxisOf(const CVector3d& normal) {
  for (int axis = 0; axis < 3; ++axis) {
    if (IsZero(std::abs(normal[axis]) - 1) && normal[(axis + 1) % 3] == 0 && normal[(axis + 2) % 3] == 0) return axis;
  }
  return std::nullopt;
}

CPoint3d CornerFarthestAlong(const CBoundingBox3d& box, const CVector3d& direction) {
  CPoint3d corner;
  for (int axis = 0; axis < 3; ++axis) corner[axis] = direction[axis] >= 0 ? box[axis].max : box[axis].min;
  return corner;
}

}  // namespace

void CPlane3d::Set(double new_a, double new_b, double new_c, double new_d) {
  CVector3d normal(new_a, new_b, new_c);
  double length = 0;
  if (normal.NormalizeWithLength(length)) new_d /= length;
  *this = {normal, new_d};
}

void CPlane3d::SetThroughPoints(const CPoint3d& p1, const CPoint3d& p2, const CPoint3d& p3) {
  Set(p1, CUnitVector3d((p2 - p1).Cross(p3 - p1)));
}

CUnitVector3d CPlane3d::GetCanonicalNormal() const {
  const CUnitVector3d normal(GetNormal());
  return FacesCanonically({normal, d}) ? normal : -normal;
}

bool CPlane3d::IsEqual(const CPlane3d& other, bool same_orientation, double tolerance) const {
  const CPlane3d aligned = same_orientation || FaceTheSameWay(*this, other) ? other : other.Reversed();
  return GetNormal().IsEqual(aligned.GetNormal(), tolerance) && DifferByAtMost(d, aligned.d, tolerance);
}

CLine3d CPlane3d::ProjectLine(const CLine3d& line) const {
  return {ProjectPoint(line.point), ProjectVector(line.direction)};
}

CPoint2d CPlane3d::PointTo2d(const CPoint3d& point) const {
  CPlane3d canonical = *this;
  canonical.Canonicalize();
  CUnitVector3d x_axis;
  CUnitVector3d y_axis;
  CUnitVector3d(canonical.GetNormal()).GetArbitraryAxes(x_axis, y_axis);
  const CVector3d offset = point - canonical.PointNearestOrigin();
  return {offset.Dot(x_axis), offset.Dot(y_axis)};
}

void CPlane3d::Canonicalize() {
  if (!FacesCanonically(*this)) Reverse();
}

CPlane3d::BoxSide CPlane3d::ClassifyBox(const CBoundingBox3d& box) const {
  if (Evaluate(CornerFarthestAlong(box, -GetNormal())) > 0) return kBoxInFront;
  return Evaluate(CornerFarthestAlong(box, GetNormal())) < 0 ? kBoxBehind : kBoxCut;
}

bool CPlane3d::IsBoxBehind(const CBoundingBox3d& box) const {
  if (const std::optional<int> axis = AxisOf(GetNormal())) {
    return (*this)[*axis] > 0 ? IsLess(box[*axis].max, -d) : IsGreater(box[*axis].min, d);
  }
  const double center_height = Evaluate(box.GetCenter());
  if (center_height > 0) return false;
  if (box.GetSquaredDiagonal() < Square(center_height)) return true;
  for (int corner = 0; corner < CBoundingBox3d::kCornerCount; ++corner) {
    if (Evaluate(box.GetCorner(corner)) > 0) return false;
  }
  return true;
}

CPlane3d::ClipResult CPlane3d::ClipSegment(CPoint3d& p1, CPoint3d& p2) const {
  const double height1 = Evaluate(p1);
  const double height2 = Evaluate(p2);
  if (height1 > 0 && height2 > 0) return kNothingKept;
  if (height1 <= 0 && height2 <= 0) return kAllKept;

  const double rise = std::abs(height1) + std::abs(height2);
  if (rise >= kNegligible) {
    CPoint3d& end_in_front = height1 > 0 ? p1 : p2;
    end_in_front = CPoint3d((std::abs(height2) * p1.AsVector() + std::abs(height1) * p2.AsVector()) / rise);
  }
  return kClipped;
}

bool CPlane3d::IntersectLineParameterWithin(const CLine3d& line, double& t, double parallel_limit) const {
  const double slope = GetNormal().Dot(line.direction);
  if (std::abs(slope) < parallel_limit) return false;
  t = -Evaluate(line.point) / slope;
  return true;
}

bool CPlane3d::IntersectLine(const CLine3d& line, CPoint3d& intersection, double parallel_limit) const {
  double t = 0;
  if (!IntersectLineParameterWithin(line, t, parallel_limit)) return false;
  intersection = line.PointAt(t);
  return true;
}

bool CPlane3d::IntersectLineThrough(const CPoint3d& point, const CVector3d& direction, CPoint3d& intersection) const {
  return IntersectLine({point, direction}, intersection);
}

bool CPlane3d::IntersectPlane(const CPlane3d& other, CLine3d& line) const {
  const CVector3d normal = GetNormal();
  const CUnitVector3d direction(normal.Cross(other.GetNormal()));
  if (!direction.IsNonZero()) return false;

  const CLine3d towards_other(CPoint3d(-d * normal), CUnitVector3d(normal.Cross(direction)));
  if (!other.IntersectLine(towards_other, line.point)) return false;
  line.direction = direction;
  return true;
}

int CPlane3d::IntersectCircle(const CCircle3d& circle, CPoint3d& p1, CPoint3d& p2) const {
  CLine3d common;
  return IntersectPlane(circle.GetPlane(), common) ? common.IntersectCircle(circle, p1, p2) : 0;
}

int CPlane3d::IntersectCircleAngles(const CCircle3d& circle, double& angle1, double& angle2, CPoint3d* p1,
                                    CPoint3d* p2) const {
  CLine3d common;
  return IntersectPlane(circle.GetPlane(), common) ? common.IntersectCircleAngles(circle, angle1, angle2, p1, p2) : 0;
}

}  // namespace quillo::geometry
