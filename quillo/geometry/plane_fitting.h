#pragma once

#include <cstddef>
#include <span>

#include "quillo/geometry/plane3d.h"

namespace quillo::geometry {

/// Twice the area vector of a polygon: it points to the side from which the corners run counter-clockwise.
CVector3d PolygonNormalSum(std::span<const CPoint3d> points);

/// The sums of the coordinates of some points, and of their products.
struct PlaneFitSums {
  void Add(const CVector3d& position);

  size_t count = 0;
  double x = 0, y = 0, z = 0;
  double xx = 0, yy = 0, zz = 0;
  double xy = 0, xz = 0, yz = 0;
};

/// The least-squares plane of the summed points. False, with no change, when they do not span a plane.
bool SolvePlaneFit(const PlaneFitSums& sums, CPlane3d& plane);

/// The equations A·x + r = 0, by the upper triangle of the symmetric matrix A.
struct SymmetricSystem3 {
  double a11 = 0, a12 = 0, a13 = 0, r1 = 0;
  double a22 = 0, a23 = 0, r2 = 0;
  double a33 = 0, r3 = 0;
};

/// False, with no change, when a11 or the determinant is negligible.
bool SolveSymmetric3(const SymmetricSystem3& system, CPoint3d& solution);

/// Finds the least-squares point of three or more planes and tells whether it lies within the tolerance of them all.
/// False, with no change, when the planes do not single out a point.
bool PointNearestPlanes(CPoint3d& point, std::span<const CPlane3d> planes);

/// Takes points one at a time until three of them span a plane.
class CPlaneFromPoints {
 public:
  /// Passes over a point that adds nothing. False once the plane is already known.
  bool AddPoint(const CPoint3d& point);

  /// False, with no change, until the points span a plane.
  bool GetPlane(CPlane3d& plane) const;

 private:
  CPoint3d first_;
  CPoint3d second_;
  CUnitVector3d first_to_second_;
  CUnitVector3d second_to_third_;
  int useful_points_ = 0;
};

}  // namespace quillo::geometry
