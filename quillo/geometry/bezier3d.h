#pragma once

#include <array>

#include "quillo/geometry/point3d.h"
#include "quillo/geometry/unit_vector3d.h"

namespace quillo::geometry {

/// Receives the points of a flattened curve.
class IBezier3dDraw {
 public:
  virtual bool AddPoint(const CPoint3d& point) = 0;
  virtual ~IBezier3dDraw() = default;
};

/// A cubic Bézier segment.
class CBezier3d {
 public:
  CBezier3d(const CPoint3d& start, const CPoint3d& first_control, const CPoint3d& second_control, const CPoint3d& end)
      : points_{start, first_control, second_control, end} {}

  /// Both control points lie within the tolerance of the line through the ends, or the ends within it of each other.
  bool IsFlat(double tolerance) const;
  /// The parts before and after the parameter.
  std::array<CBezier3d, 2> Split(double t = 0.5) const;
  CPoint3d GetPoint(double t) const { return Split(t)[1].points_[0]; }
  CUnitVector3d GetTangent(double t) const;
  /// Passes on the end of each flat piece in order, and so never the start.
  void Flatten(IBezier3dDraw& receiver, double tolerance) const;

 private:
  void Flatten(IBezier3dDraw& receiver, double tolerance, int splits_left) const;

  std::array<CPoint3d, 4> points_;
};

}  // namespace quillo::geometry
