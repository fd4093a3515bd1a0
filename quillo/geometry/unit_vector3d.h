#pragma once

#include "quillo/geometry/point3d.h"
#include "quillo/geometry/vector3d.h"

namespace quillo::geometry {

/// A direction, normalised whenever it is built or assigned from something else. Its length is 1, or exactly 0 when
/// what it was built from was too short to measure.
class CUnitVector3d : public CVector3d {
 public:
  /// The z axis.
  constexpr CUnitVector3d() : CVector3d(0, 0, 1) {}
  CUnitVector3d(double x, double y, double z) : CVector3d(x, y, z) { Normalize(); }
  explicit CUnitVector3d(const CVector3d& v) : CVector3d(v) { Normalize(); }
  CUnitVector3d(const CPoint3d& from, const CPoint3d& to) : CUnitVector3d(to - from) {}

  /// Takes over, bit for bit, a vector that is known to be normalised, such as a plane's normal.
  static constexpr CUnitVector3d FromNormalized(const CVector3d& v) {
    CUnitVector3d unit;
    static_cast<CVector3d&>(unit) = v;
    return unit;
  }

  CUnitVector3d& operator=(const CVector3d& v) {
    Set(v);
    return *this;
  }

  // These return false when the result is the zero vector.
  bool Set(const CVector3d& v) {
    CVector3d::operator=(v);
    return Normalize();
  }
  bool Set(double new_x, double new_y, double new_z) { return Set({new_x, new_y, new_z}); }
  bool SetFromPoints(const CPoint3d& from, const CPoint3d& to) { return Set(to - from); }
  bool Normalize() { return SquaredLength() == 1 || NormalizeStrict(); }

  using CVector3d::operator-;
  constexpr CUnitVector3d operator-() const { return FromNormalized(Negated()); }

  /// Whether the vector is finite and really of length 1.
  bool IsValid() const { return std::abs(SquaredLength() - 1) < SquaredTolerance; }

  /// The angle in [0, π] to another vector of length 1.
  double AngleTo(const CVector3d& unit) const;

  /// The angle in [0, 2π) from one vector to the other, counter-clockwise as seen from this axis's tip. It is 0 when
  /// either lies along the axis.
  double AngleAround(const CVector3d& from, const CVector3d& to) const;

  /// Completes this z axis to a right-handed frame. The x axis is horizontal unless this vector is nearly vertical.
  /// False, with zero axes, for the zero vector.
  bool GetArbitraryAxes(CUnitVector3d& x_axis, CUnitVector3d& y_axis) const;
};

inline constexpr CUnitVector3d kXAxis = CUnitVector3d::FromNormalized({1, 0, 0});
inline constexpr CUnitVector3d kYAxis = CUnitVector3d::FromNormalized({0, 1, 0});
inline constexpr CUnitVector3d kZAxis = CUnitVector3d::FromNormalized({0, 0, 1});

}  // namespace quillo::geometry
