#pragma once

#include "quillo/geometry/tolerance.h"

namespace quillo::geometry {

class CPoint2d;

/// A displacement in the plane.
class CVector2d {
 public:
  constexpr CVector2d() = default;
  constexpr CVector2d(double x_value, double y_value) : x(x_value), y(y_value) {}
  constexpr CVector2d(const CPoint2d& from, const CPoint2d& to);

  constexpr CVector2d operator+(const CVector2d& other) const { return {x + other.x, y + other.y}; }
  constexpr CVector2d operator*(double factor) const { return {x * factor, y * factor}; }
  constexpr CVector2d operator-() const { return {-x, -y}; }

  constexpr double Dot(const CVector2d& other) const { return x * other.x + y * other.y; }
  /// The z component of the 3-D cross product: positive when `other` turns left from this vector.
  constexpr double Cross(const CVector2d& other) const { return x * other.y - y * other.x; }
  constexpr double GetSquaredLength() const { return Dot(*this); }

  /// Scales to length 1. False, and no change, when the vector is too short to have a direction.
  bool Normalize() {
    const double length = SafeSqrt(GetSquaredLength());
    if (length == 0.0) return false;
    x /= length;
    y /= length;
    return true;
  }

  double x = 0.0;
  double y = 0.0;
};

/// A position in the plane.
class CPoint2d {
 public:
  constexpr CPoint2d() = default;
  constexpr CPoint2d(double x_value, double y_value) : x(x_value), y(y_value) {}

  constexpr void Set(double x_value, double y_value) { *this = {x_value, y_value}; }

  constexpr CPoint2d operator+(const CVector2d& offset) const { return {x + offset.x, y + offset.y}; }
  constexpr CVector2d operator-(const CPoint2d& other) const { return {x - other.x, y - other.y}; }
  constexpr CPoint2d operator/(double divisor) const { return {x / divisor, y / divisor}; }

  /// Closer than the tolerance. This is a strict distance test, unlike the box test of CPoint3d::operator==.
  bool operator==(const CPoint2d& other) const {
    const CVector2d offset = *this - other;
    return IsZero(offset.x) && IsZero(offset.y) && offset.GetSquaredLength() < SquaredTolerance;
  }

  double x = 0.0;
  double y = 0.0;
};

constexpr CVector2d::CVector2d(const CPoint2d& from, const CPoint2d& to) : CVector2d(to - from) {}

inline bool IsFinitePoint2d(const CPoint2d& point) { return IsFiniteNumber(point.x) && IsFiniteNumber(point.y); }

}  // namespace quillo::geometry
