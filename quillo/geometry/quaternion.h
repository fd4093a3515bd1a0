#pragma once

#include "quillo/geometry/vector3d.h"

namespace quillo::geometry {

class CTransformation;

/// A rotation, as the vector part (x, y, z) and the scalar part w.
class CQuaternion {
 public:
  /// No rotation.
  constexpr CQuaternion() = default;
  constexpr CQuaternion(double x, double y, double z, double w) : x(x), y(y), z(z), w(w) {}

  /// Blends at constant speed along the shorter arc. The result is not renormalised.
  static CQuaternion Slerp(const CQuaternion& from, const CQuaternion& to, double fraction);

  constexpr void SetIdentity() { *this = {}; }

  /// `axis` must have length 1.
  void SetFromAxisAngle(double angle, const CVector3d& axis);

  /// The angle is in [0, 2π]. No rotation has no axis of its own, and gives the z axis.
  void ToAxisAngle(CVector3d& axis, double& angle) const;

  /// The linear part must be a rotation.
  void SetFromMatrix(const CTransformation& transformation);

  /// Writes the linear part alone, and clears the identity flag, which would hide it.
  void ToMatrix(CTransformation& transformation) const;

  /// The rotation stays the same.
  constexpr void Negate() { *this = {-x, -y, -z, -w}; }
  constexpr CQuaternion& operator/=(double s) { return *this = {x / s, y / s, z / s, w / s}; }

  constexpr double Dot(const CQuaternion& q) const { return x * q.x + y * q.y + z * q.z + w * q.w; }
  constexpr double SquaredNorm() const { return Dot(*this); }
  double Norm() const { return SquareRoot(SquaredNorm()); }

  /// The zero quaternion stays as it is.
  void Normalize() {
    if (const double norm = Norm(); norm != 0) *this /= norm;
  }

  double x = 0;
  double y = 0;
  double z = 0;
  double w = 1;
};

}  // namespace quillo::geometry
