/*
 * Describes a circle or ellipse by its centre, plane and two axis vectors, and converts between
 * angles and points on it. Set, SetThroughPoints and Transform end in UpdateFromAxes, which
 * derives the radius, the plane's position and, on request, the y axis. AngleOfPoint and
 * ClosestPoint first map an ellipse onto a true circle, where angles are even and the radius is
 * constant.
 */
#include "quillo/geometry/circle3d.h"

#include <utility>

#include "quillo/geometry/line3d.h"
#include "quillo/geometry/transformation.h"
#include "quillo/geometry/unit_vector3d.h"

namespace quillo::geometry {
namespace {

/// A circle this large is straight, for all practical purposes, near any chord of a model.
constexpr double kStraightRadius = 1e9;

/// Larger angles are not wrapped turn by turn, which could take for ever.
constexpr double kFewTurns = 8 * kTwoPi;

/// Brings an angle into [0, 2π], give or take the squared tolerance.
double WrapAngle(double angle) {
  if (!IsFiniteNumber(angle)) return 0;
  // The result of fmod keeps the sign, so the loops may still have work: -17π becomes -π and then
  // π.
  if (std::abs(angle) > kFewTurns) angle = std::fmod(angle, kTwoPi);
  while (angle < -SquaredTolerance) angle += kTwoPi;
  while (angle > kTwoPi + SquaredTolerance) angle -= kTwoPi;
  return angle;
}

CPlane3d Bisector(const CPoint3d& from, const CPoint3d& to) { return {Midpoint(from, to), CUnitVector3d(from, to)}; }

std::pair<CPoint3d, CPoint3d> LongestChord(const CPoint3d& p1, const CPoint3d& p2, const CPoint3d& p3) {
  const double from_1_to_2 = p1.SquaredDistanceTo(p2);
  const double from_1_to_3 = p1.SquaredDistanceTo(p3);
  const double from_2_to_3 = p2.SquaredDistanceTo(p3);
  // Ties go to a chord that ends at p3. If p1 and p2 coincide, the chord still has a direction
  // unless p3 does too.
  if (from_1_to_2 > from_1_to_3 && from_1_to_2 > from_2_to_3) return {p1, p2};
  return {from_1_to_3 > from_2_to_3 ? p1 : p2, p3};
}

/// The normal of the most level plane that holds `direction`.
CUnitVector3d UpwardNormalOf(const CVector3d& direction) {
  // This is horizontal, so its cross product with the direction leans up as far as it can. A
  // vertical direction has no such sideways, hence the fixed axis.
  const CUnitVector3d sideways(kZAxis.Cross(direction));
  return sideways.IsNonZero() ? CUnitVector3d(direction.Cross(sideways)) : kYAxis;
}

/// A true circle, and the map that carries it onto a given curve: the identity unless that is an ellipse.
struct RoundModel {
  explicit RoundModel(const CCircle3d& curve) : circle(curve) {
    if (curve.IsCircular()) return;
    const CVector3d& x_axis = curve.GetXAxis();
    const CVector3d& y_axis = curve.GetYAxis();
    // The right-hand factor acts first: a unit circle is stretched to the two axis lengths, then
    // turned and moved into place. The inverse therefore makes axes of 4 and 2 both 1 long.
    to_curve = CTransformation(CUnitVector3d(x_axis), CUnitVector3d(y_axis), curve.GetNormal(), curve.GetCenter()) *
               CTransformation::Scaling(x_axis.Length(), y_axis.Length(), 1);
    from_curve = to_curve.Inverse();
    circle.Transform(from_curve);
  }

  CCircle3d circle;
  CTransformation to_curve;
  CTransformation from_curve;
};

}  // namespace

CCircle3d::CCircle3d(const CPoint3d& p1, const CPoint3d& p2, const CPoint3d& p3) {
  if (SetThroughPoints(p1, p2, p3)) return;
  const auto [start, end] = LongestChord(p1, p2, p3);
  const CUnitVector3d along(start, end);
  const CUnitVector3d normal = UpwardNormalOf(along);
  // The centre lies to the left of the chord, so the circle runs counter-clockwise from start to
  // end. A chord of 1000 bulges by only 1000² / 8e9 = 0.000125.
  const CPoint3d center = Midpoint(start, end).Offset(kStraightRadius, normal.Cross(along));
  Set(center, start - center, normal);
}

void CCircle3d::Set(const CPoint3d& center, const CVector3d& x_axis, const CVector3d& normal) {
  plane_.Set(center, normal);
  center_ = center;
  x_axis_ = x_axis;
  UpdateFromAxes(/*rebuild_y_axis=*/true);
}

bool CCircle3d::SetThroughPoints(const CPoint3d& p1, const CPoint3d& p2, const CPoint3d& p3) {
  CPlane3d plane;
  plane.SetThroughPoints(p1, p2, p3);
  CLine3d axis;
  CPoint3d center;
  // The bisecting planes meet in the line of points equally far from all three, and the points'
  // own plane cuts it at the centre. Set comes after both tests, so failure changes nothing.
  if (!Bisector(p1, p2).IntersectPlane(Bisector(p2, p3), axis) || !plane.IntersectLine(axis, center)) return false;
  Set(center, p1 - center, plane.GetNormal());
  return true;
}

void CCircle3d::UpdateFromAxes(bool rebuild_y_axis) {
  radius_ = x_axis_.Length();
  plane_.Set(center_, GetNormal());
  // With a unit normal perpendicular to the x axis, the new y axis is just as long, so an ellipse
  // becomes a circle.
  if (rebuild_y_axis) y_axis_ = GetNormal().Cross(x_axis_);
}

bool CCircle3d::SetRadius(double radius) {
  if (IsZero(radius) || radius_ == 0) return false;
  // One factor for both axes keeps the shape: 4 and 2 with a new radius of 6 become 6 and 3.
  const double factor = radius / radius_;
  x_axis_ *= factor;
  y_axis_ *= factor;
  radius_ = radius;
  return true;
}

CPoint3d CCircle3d::PointAtAngle(double angle) const {
  const double wrapped = WrapAngle(angle);
  return center_ + std::cos(wrapped) * x_axis_ + std::sin(wrapped) * y_axis_;
}

double CCircle3d::AngleOfPoint(const CPoint3d& point) const {
  const RoundModel model(*this);
  // With axes of 4 and 2, the point (2.83, 1.41) maps to (0.71, 0.71) and gets π/4, the angle at
  // which PointAtAngle returns it. Measured directly, it would be at about 27°.
  return WrapAngle(model.circle.SignedAngleTowards(model.circle.plane_.ProjectPoint(model.from_curve * point)));
}

double CCircle3d::SignedAngleTowards(const CPoint3d& point) const {
  const CUnitVector3d direction(center_, point);
  // Adding zero turns -0 into +0, so that the point opposite the x axis is at π and never at -π.
  return std::atan2(x_axis_.Cross(direction).Dot(GetNormal()) + 0.0, x_axis_.Dot(direction));
}

CPoint3d CCircle3d::ClosestPoint(const CPoint3d& point) const {
  const RoundModel model(*this);
  const CPoint3d& center = model.circle.center_;
  // Lines through the centre stay lines under the map, so the hit on the round circle lands where
  // the ray meets the curve.
  return model.to_curve * center.Offset(model.circle.radius_, CUnitVector3d(center, model.from_curve * point));
}

void CCircle3d::Transform(const CTransformation& transformation) {
  transformation.TransformPoint(center_);
  transformation.TransformPlane(plane_);
  transformation.TransformVector(x_axis_);
  transformation.TransformVector(y_axis_);
  // When the mapped normal opposes x × y, as a mirror can cause, turning the plane keeps angles
  // counter-clockwise. Rebuilding the y axis instead would lose an ellipse.
  if (x_axis_.Cross(y_axis_).Dot(GetNormal()) < 0) plane_.Reverse();
  UpdateFromAxes(/*rebuild_y_axis=*/false);
}

bool CCircle3d::IsEqual(const CCircle3d& other) const {
  return center_.IsNear(other.center_) && plane_.IsEqual(other.plane_, /*same_orientation=*/false) &&
         IsZero(radius_ - other.radius_);
}

bool CCircle3d::IsCircular() const {
  const CUnitVector3d x_direction(x_axis_);
  const CUnitVector3d y_direction(y_axis_);
  return IsZero(x_axis_.Length() - y_axis_.Length()) && x_direction.IsPerpendicular(y_direction) &&
         CUnitVector3d(x_direction.Cross(y_direction)).IsParallelUnit(GetNormal());
}

bool CCircle3d::IsValid() const {
  // The triple product is the area that the axes span, so a circle of radius 0 fails.
  return center_.IsFinite() && x_axis_.IsFinite() && y_axis_.IsFinite() && plane_.IsValid() &&
         IsFiniteNumber(radius_) && std::abs(GetNormal().Dot(x_axis_.Cross(y_axis_))) >= SquaredTolerance;
}

}  // namespace quillo::geometry
