#pragma once

#include <array>

#include "model/base_types.h"
#include "quillo/geometry/point3d.h"
#include "quillo/geometry/unit_vector3d.h"
#include "quillo/geometry/vector3d.h"

/// A cubic Bézier curve in space, given by its four control points.
class CubicBezier3d {
 public:
  CubicBezier3d() = default;
  CubicBezier3d(const CPoint3d& p0, const CPoint3d& p1, const CPoint3d& p2, const CPoint3d& p3) { Set(p0, p1, p2, p3); }

  /// All four points at the origin.
  void Clear() { points_ = {}; }
  void Set(const CPoint3d& p0, const CPoint3d& p1, const CPoint3d& p2, const CPoint3d& p3) {
    points_ = {p0, p1, p2, p3};
  }
  /// The curve from start to end that leaves and arrives along the tangents, which are taken as unit directions: the
  /// inner points lie a third of the chord along them.
  void FromHermite(const CPoint3d& start, const CVector3d& start_tangent, const CPoint3d& end,
                   const CVector3d& end_tangent);
  void Assign(const CubicBezier3d& other) { points_ = other.points_; }

  const CPoint3d& GetPoint(int index) const { return points_[static_cast<size_t>(index)]; }
  CPoint3d PointAt(double t) const;
  /// The unit direction of the curve at t; zero where the last level of the construction collapses.
  CUnitVector3d TangentAt(double t) const;

 private:
  /// The two points of the last level of de Casteljau's construction at t.
  std::array<CPoint3d, 2> LastLevel(double t) const;

  std::array<CPoint3d, 4> points_{};
};
