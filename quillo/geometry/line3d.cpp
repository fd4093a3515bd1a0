#include "quillo/geometry/line3d.h"

#include <utility>

#include "quillo/geometry/circle3d.h"
#include "quillo/geometry/plane3d.h"
#include "quillo/geometry/transformation.h"
#include "quillo/geometry/unit_vector3d.h"

namespace quillo::geometry {
namespace {

/// Ties go to x, then to y.
int DominantAxis(const CVector3d& v) {
  if (std::abs(v.x) >= std::abs(v.y) && std::abs(v.x) >= std::abs(v.z)) return 0;
  return std::abs(v.y) >= std::abs(v.z) ? 1 : 2;
}

bool IsAtRadius(const CCircle3d& circle, double squared_distance) {
  return std::abs(squared_distance - circle.GetSquaredRadius()) < SquaredTolerance;
}

int IntersectCoplanarCircle(const CLine3d& line, const CCircle3d& circle, CPoint3d& p1, CPoint3d& p2) {
  const CPoint3d foot = line.ClosestPointTo(circle.GetCenter());
  const CVector3d to_center = circle.GetCenter() - foot;
  const double squared_distance = to_center.SquaredLength();
  p1 = foot;
  if (IsAtRadius(circle, squared_distance)) return 1;
  if (squared_distance > circle.GetSquaredRadius()) return 0;

  CVector3d chord = line.direction;
  if (squared_distance >= SquaredTolerance) chord = CUnitVector3d(circle.GetNormal().Cross(CUnitVector3d(to_center)));
  const double half_chord = std::sqrt(circle.GetSquaredRadius() - squared_distance);
  p1 = foot.Offset(-half_chord, chord);
  p2 = foot.Offset(half_chord, chord);
  return 2;
}

}  // namespace

void CLine3d::SetFromPoints(const CPoint3d& from, const CPoint3d& to) { *this = {from, CUnitVector3d(from, to)}; }

bool CLine3d::SetFromPlanes(const CPlane3d& first, const CPlane3d& second) {
  const CVector3d along = first.GetNormal().Cross(second.GetNormal());
  const double length = along.Length();
  if (length < kNegligible) return false;
  direction = along / length;

  // The point is taken in the coordinate plane that the line crosses most steeply.
  const int axis = DominantAxis(direction);
  const int u = (axis + 1) % 3;
  const int v = (axis + 2) % 3;
  point[axis] = 0;
  point[u] = (first[v] * second.d - second[v] * first.d) / along[axis];
  point[v] = (second[u] * first.d - first[u] * second.d) / along[axis];
  return true;
}

bool CLine3d::ClosestPoints(const CLine3d& other, CPoint3d& on_this, CPoint3d& on_other) const {
  const double cosine = direction.Dot(other.direction);
  const double squared_sine = 1 - Square(cosine);
  const bool parallel = squared_sine < kNegligible;
  const CVector3d gap = point - other.point;
  const double gap_along_this = gap.Dot(direction);
  const double gap_along_other = gap.Dot(other.direction);

  const CPoint3d here = PointAt(parallel ? 0 : (cosine * gap_along_other - gap_along_this) / squared_sine);
  on_other = other.PointAt(parallel ? gap_along_other : (gap_along_other - cosine * gap_along_this) / squared_sine);
  on_this = here;
  return !parallel;
}

bool CLine3d::IntersectLine(const CLine3d& other, CPoint3d& intersection) const {
  CPoint3d on_this;
  CPoint3d on_other;
  const bool crossing = ClosestPoints(other, on_this, on_other);
  intersection = Midpoint(on_this, on_other);
  return crossing && on_this.IsNear(on_other);
}

bool CLine3d::IntersectSegment(const CPoint3d& start, const CPoint3d& end, double& t) const {
  const auto passes_through = [&](const CPoint3d& p) {
    t = ParameterOf(p);
    return PointAt(t).IsNear(p);
  };
  const CVector3d span = end - start;
  if (span.SquaredLength() < SquaredTolerance) return passes_through(Midpoint(start, end));
  const CVector3d normal = span.Cross(direction);
  if (normal.SquaredLength() < kNegligible) return passes_through(start);

  const double fraction = (point - start).Cross(direction).Dot(normal) / normal.SquaredLength();
  const CPoint3d nearest = start.Offset(fraction, span);
  if ((fraction < 0 || fraction > 1) && !nearest.IsNear(start) && !nearest.IsNear(end)) return false;
  t = ParameterOf(nearest);
  return true;
}

bool CLine3d::IntersectPlaneParameter(const CPlane3d& plane, double& t) const {
  return plane.IntersectLineParameter(*this, t);
}

bool CLine3d::IntersectPlaneParameterWithin(const CPlane3d& plane, double& t, double parallel_limit) const {
  return plane.IntersectLineParameterWithin(*this, t, parallel_limit);
}

bool CLine3d::IntersectPlane(const CPlane3d& plane, CPoint3d& intersection) const {
  return plane.IntersectLine(*this, intersection);
}

bool CLine3d::ParameterAtZ(double z, double& t) const {
  if (std::abs(direction.z) < kNegligible) return false;
  t = (z - point.z) / direction.z;
  return true;
}

bool CLine3d::PointAtZ(double z, CPoint3d& intersection) const {
  double t = 0;
  if (!ParameterAtZ(z, t)) return false;
  intersection = PointAt(t);
  return true;
}

int CLine3d::IntersectCircle(const CCircle3d& circle, CPoint3d& p1, CPoint3d& p2) const {
  if (IsInPlane(circle.GetPlane())) return IntersectCoplanarCircle(*this, circle, p1, p2);
  return IntersectPlane(circle.GetPlane(), p1) && IsAtRadius(circle, p1.SquaredDistanceTo(circle.GetCenter())) ? 1 : 0;
}

int CLine3d::IntersectCircleAngles(const CCircle3d& circle, double& angle1, double& angle2, CPoint3d* p1,
                                   CPoint3d* p2) const {
  CPoint3d unwanted[2];
  CPoint3d& first = p1 ? *p1 : unwanted[0];
  CPoint3d& second = p2 ? *p2 : unwanted[1];
  const int count = IntersectCircle(circle, first, second);
  if (count >= 1) angle1 = circle.SignedAngleTowards(first);
  if (count == 2) {
    angle2 = circle.SignedAngleTowards(second);
    if (angle2 < angle1) {
      std::swap(angle1, angle2);
      std::swap(first, second);
    }
  }
  return count;
}

bool CLine3d::IsInPlane(const CPlane3d& plane) const {
  return point.IsOnPlane(plane) && direction.IsPerpendicular(plane.GetNormal());
}

void CLine3d::Transform(const CTransformation& transformation) {
  transformation.TransformPoint(point);
  direction = CUnitVector3d(transformation.TransformedVector(direction));
}

}  // namespace quillo::geometry
