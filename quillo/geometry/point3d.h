#pragma once

#include <iosfwd>

#include "quillo/geometry/tolerance.h"
#include "quillo/geometry/vector3d.h"

namespace quillo::geometry {

class CLine3d;
class CPlane3d;

/// A position, in inches.
class CPoint3d {
 public:
  constexpr CPoint3d() = default;
  constexpr CPoint3d(double x, double y, double z) : x(x), y(y), z(z) {}

  /// The tip of a vector that starts at the origin, and the reverse.
  constexpr explicit CPoint3d(const CVector3d& v) : x(v.x), y(v.y), z(v.z) {}
  constexpr CVector3d AsVector() const { return {x, y, z}; }

  /// x for 0, y for 1, z for any other index.
  constexpr double& operator[](int axis) { return axis == 0 ? x : (axis == 1 ? y : z); }
  constexpr double operator[](int axis) const { return axis == 0 ? x : (axis == 1 ? y : z); }

  constexpr void Set(double new_x, double new_y, double new_z) { *this = {new_x, new_y, new_z}; }

  constexpr CVector3d operator-(const CPoint3d& p) const { return {x - p.x, y - p.y, z - p.z}; }
  constexpr CPoint3d operator+(const CVector3d& v) const { return {x + v.x, y + v.y, z + v.z}; }
  constexpr CPoint3d operator-(const CVector3d& v) const { return {x - v.x, y - v.y, z - v.z}; }
  constexpr CPoint3d& operator+=(const CVector3d& v) { return *this = *this + v; }
  constexpr CPoint3d& operator-=(const CVector3d& v) { return *this = *this - v; }
  [[nodiscard]] constexpr CPoint3d Translated(const CVector3d& v) const { return *this + v; }
  [[nodiscard]] constexpr CPoint3d Offset(double t, const CVector3d& v) const { return *this + t * v; }
  constexpr void SetOffset(const CPoint3d& base, double t, const CVector3d& v) { *this = base.Offset(t, v); }
  constexpr void SetPointAlong(const CPoint3d& base, double t, const CVector3d& v) { SetOffset(base, t, v); }
  constexpr void SetSum(const CPoint3d& base, const CVector3d& v) { *this = base + v; }

  /// The box test: every coordinate differs by at most `tolerance`.
  bool IsEqual(const CPoint3d& p, double tolerance) const { return AsVector().IsEqual(p.AsVector(), tolerance); }
  bool operator==(const CPoint3d& p) const { return IsEqual(p, Tolerance); }
  bool operator!=(const CPoint3d& p) const { return !(*this == p); }

  /// The distance test, which is the stricter one: the points are less than `tolerance` apart.
  bool IsEqualWithin(const CPoint3d& p, double tolerance) const {
    const CVector3d gap = *this - p;
    return std::abs(gap.x) < tolerance && std::abs(gap.y) < tolerance && std::abs(gap.z) < tolerance &&
           gap.SquaredLength() < Square(tolerance);
  }
  bool IsNear(const CPoint3d& p) const { return IsEqualWithin(p, Tolerance); }

  /// Orders by x, then y, then z, passing over coordinates within the tolerance of each other. This is not a strict
  /// weak order: sort with TolerantSort, and never key a standard container by it.
  constexpr bool operator<(const CPoint3d& p) const {
    if (IsLess(x, p.x)) return true;
    if (IsGreater(x, p.x)) return false;
    if (IsLess(y, p.y)) return true;
    if (IsGreater(y, p.y)) return false;
    return IsLess(z, p.z);
  }
  constexpr bool operator>(const CPoint3d& p) const { return p < *this; }

  bool IsFinite() const { return AsVector().IsFinite(); }

  constexpr double SquaredDistanceTo(const CPoint3d& p) const { return (*this - p).SquaredLength(); }
  double DistanceTo(const CPoint3d& p) const { return SafeSqrt(SquaredDistanceTo(p)); }

  /// Whichever of the two is nearer to this point; `a` on a tie.
  constexpr CPoint3d Closer(const CPoint3d& a, const CPoint3d& b) const {
    return SquaredDistanceTo(a) <= SquaredDistanceTo(b) ? a : b;
  }

  // A line's direction must have length 1.
  constexpr double SquaredDistanceToLine(const CPoint3d& point, const CVector3d& direction) const {
    return direction.Cross(*this - point).SquaredLength();
  }
  double DistanceToLine(const CPoint3d& point, const CVector3d& direction) const {
    return SafeSqrt(SquaredDistanceToLine(point, direction));
  }
  bool IsOnLine(const CPoint3d& point, const CVector3d& direction) const {
    return DistanceToLine(point, direction) < Tolerance;
  }
  double SquaredDistanceToLine(const CLine3d& line) const;
  double DistanceToLine(const CLine3d& line) const;
  bool IsOnLine(const CLine3d& line) const;
  CPoint3d ProjectToLine(const CLine3d& line) const;

  double DistanceToPlane(const CPlane3d& plane) const;
  bool IsOnPlane(const CPlane3d& plane) const;
  CPoint3d ProjectToPlane(const CPlane3d& plane) const;

  /// Becomes the point where the segments a1-a2 and b1-b2 meet. False, with no change, when they do not.
  bool SetSegmentIntersection(const CPoint3d& a1, const CPoint3d& a2, const CPoint3d& b1, const CPoint3d& b2);

  double x = 0;
  double y = 0;
  double z = 0;
};

constexpr CPoint3d Midpoint(const CPoint3d& a, const CPoint3d& b) {
  return CPoint3d((a.AsVector() + b.AsVector()) * 0.5);
}

/// Writes "(x, y, z)" in the stream's number format.
std::ostream& operator<<(std::ostream& stream, const CPoint3d& point);

}  // namespace quillo::geometry
