#pragma once

#include "quillo/geometry/tolerance.h"

namespace quillo::geometry {

class CPoint3d;
class CUnitVector3d;

/// A displacement or direction of any length.
class CVector3d {
 public:
  constexpr CVector3d() = default;
  constexpr CVector3d(double x, double y, double z) : x(x), y(y), z(z) {}

  /// x for 0, y for 1, z for any other index.
  constexpr double& operator[](int axis) { return axis == 0 ? x : (axis == 1 ? y : z); }
  constexpr double operator[](int axis) const { return axis == 0 ? x : (axis == 1 ? y : z); }

  constexpr void Set(double new_x, double new_y, double new_z) { *this = {new_x, new_y, new_z}; }
  constexpr void SetX(double value) { x = value; }
  constexpr void SetY(double value) { y = value; }
  constexpr void SetZ(double value) { z = value; }

  constexpr double Dot(const CVector3d& v) const { return x * v.x + y * v.y + z * v.z; }
  constexpr CVector3d Cross(const CVector3d& v) const {
    return {y * v.z - z * v.y, z * v.x - x * v.z, x * v.y - y * v.x};
  }
  constexpr CVector3d CrossProduct(const CVector3d& v) const { return Cross(v); }
  constexpr double SquaredLength() const { return Dot(*this); }

  /// 0 for a vector too short to measure.
  double Length() const { return SafeSqrt(SquaredLength()); }

  // Arithmetic. Division does not guard against zero.
  constexpr CVector3d operator+(const CVector3d& v) const { return {x + v.x, y + v.y, z + v.z}; }
  constexpr CVector3d operator-(const CVector3d& v) const { return {x - v.x, y - v.y, z - v.z}; }
  constexpr CVector3d operator-() const { return {-x, -y, -z}; }
  constexpr CVector3d operator*(double s) const { return {x * s, y * s, z * s}; }
  constexpr CVector3d operator/(double s) const { return {x / s, y / s, z / s}; }
  constexpr CVector3d& operator+=(const CVector3d& v) { return *this = *this + v; }
  constexpr CVector3d& operator-=(const CVector3d& v) { return *this = *this - v; }
  constexpr CVector3d& operator*=(double s) { return *this = *this * s; }
  constexpr CVector3d& operator/=(double s) { return *this = *this / s; }
  [[nodiscard]] constexpr CVector3d Scaled(double s) const { return *this * s; }
  [[nodiscard]] constexpr CVector3d Negated() const { return -*this; }
  constexpr void Add(const CVector3d& v) { *this += v; }
  constexpr void DivideBy(double s) { *this /= s; }
  constexpr void Negate() { *this = -*this; }
  constexpr void Reverse() { Negate(); }
  constexpr void SetScaled(double s, const CVector3d& v) { *this = v * s; }
  constexpr void SetSum(const CVector3d& a, const CVector3d& b) { *this = a + b; }
  void SetDifference(const CPoint3d& from, const CPoint3d& to);
  constexpr void SetLinearCombination(double a, const CVector3d& v, double b, const CVector3d& w) {
    *this = v * a + w * b;
  }
  constexpr void SetLinearCombination3(double a, const CVector3d& u, double b, const CVector3d& v, double c,
                                       const CVector3d& w) {
    *this = u * a + v * b + w * c;
  }

  /// Whether every component differs by at most `tolerance`.
  bool IsEqual(const CVector3d& v, double tolerance) const {
    return DifferByAtMost(x, v.x, tolerance) && DifferByAtMost(y, v.y, tolerance) && DifferByAtMost(z, v.z, tolerance);
  }
  bool operator==(const CVector3d& v) const { return IsEqual(v, Tolerance); }
  bool operator!=(const CVector3d& v) const { return !(*this == v); }

  /// Whether some component is not exactly 0.
  constexpr bool IsNonZero() const { return x != 0 || y != 0 || z != 0; }
  bool IsFinite() const { return IsFiniteNumber(x) && IsFiniteNumber(y) && IsFiniteNumber(z); }

  /// Whether two vectors of length 1 are equal or opposite.
  bool IsParallelUnit(const CVector3d& v) const { return *this == v || *this == -v; }
  bool IsPerpendicular(const CVector3d& v) const { return IsZero(Dot(v)); }

  /// The angle in [0, π]. It is π/2 whenever IsPerpendicular holds, as it does for any two very short vectors;
  /// failing that, it is 0 when either vector is shorter than the tolerance.
  double AngleBetween(const CVector3d& v) const;

  CUnitVector3d UnitSum(const CVector3d& v) const;
  CUnitVector3d UnitDifference(const CVector3d& v) const;

  /// Scales to length 1. A vector too short to measure becomes zero, and the result is false.
  bool NormalizeStrict() {
    double length = 0;
    return NormalizeWithLength(length);
  }

  /// As NormalizeStrict, and reports the length that the vector had.
  bool NormalizeWithLength(double& length) {
    length = Length();
    if (length < kNegligible) {
      *this = {};
      return false;
    }
    *this /= length;
    return true;
  }
  bool Normalize(double& length) { return NormalizeWithLength(length); }

  /// These set and normalise the vector, and return its length before normalisation.
  double SetAndNormalize(double new_x, double new_y, double new_z);
  double SetFromPointsAndNormalize(const CPoint3d& from, const CPoint3d& to);

  /// False, with no change, for a vector too short to measure.
  bool SetLength(double length);

  /// Scales by eye_z / (eye_z - z). False, with no change, when z or that divisor is negligible.
  bool PerspectiveScale(double eye_z);

  /// Moves the tip along the vector's line into the plane z = -distance. False, with no change, when z is negligible.
  bool ProjectToPlaneZ(double distance);

  double x = 0;
  double y = 0;
  double z = 0;
};

constexpr CVector3d operator*(double s, const CVector3d& v) { return v * s; }

}  // namespace quillo::geometry
