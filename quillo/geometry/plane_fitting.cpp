/*
 * Fits planes to points and, the other way round, finds the point that best fits several planes.
 * The least-squares fit gathers coordinate sums about the centroid, turns them into a covariance
 * matrix, solves for a normal and moves the plane back to the points. A cheaper fit picks three
 * far-apart points, and CPlaneFromPoints takes the first three usable ones from a stream.
 * Near-zero divisors are rejected before the divisions of the solvers, so flat or repeated input
 * ends in false.
 */
#include "quillo/geometry/plane_fitting.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace quillo::geometry {
namespace {

using Covariance = std::array<CVector3d, 3>;

/// Written so that NaN is no divisor either.
bool CanDivideBy(double value) { return std::abs(value) >= kNegligible; }

bool IsWithinTolerance(const CPoint3d& point, const CPlane3d& plane) { return plane.DistanceTo(point) <= Tolerance; }

// Needs at least one point, since it divides by their number.
CPoint3d Centroid(std::span<const CPoint3d> points) {
  CVector3d sum;
  for (const CPoint3d& point : points) sum += point.AsVector();
  return CPoint3d(sum / static_cast<double>(points.size()));
}

// Computes the sums of products about the mean without needing the points again. The values x = 0,
// 2, 4 have xx = 20 and x = 6, which gives 20 - 6 * 6 / 3 = 8. The result is not divided by the
// count.
Covariance CovarianceOf(const PlaneFitSums& sums) {
  const auto centered = [count = static_cast<double>(sums.count)](double products, double first, double second) {
    return products - first * second / count;
  };
  const double xy = centered(sums.xy, sums.x, sums.y);
  const double xz = centered(sums.xz, sums.x, sums.z);
  const double yz = centered(sums.yz, sums.y, sums.z);
  return {{{centered(sums.xx, sums.x, sums.x), xy, xz},
           {xy, centered(sums.yy, sums.y, sums.y), yz},
           {xz, yz, centered(sums.zz, sums.z, sums.z)}}};
}

/// How widely the points spread when seen along `axis`: the minor of the two other axes.
double SpreadSeenAlong(const Covariance& covariance, int axis) {
  // Axis 2 gives u = 0 and v = 1, so the result is xx * yy - xy². It is zero, apart from rounding,
  // when the points seen along z fall on one line.
  const int u = (axis + 1) % 3;
  const int v = (axis + 2) % 3;
  return covariance[u][u] * covariance[v][v] - Square(covariance[u][v]);
}

/// Ties go to z, then to y.
int AxisOfWidestView(const Covariance& covariance) {
  int best = 2;
  for (const int axis : {1, 0}) {
    if (std::abs(SpreadSeenAlong(covariance, axis)) > std::abs(SpreadSeenAlong(covariance, best))) best = axis;
  }
  return best;
}

// Positions in the list, with `earlier` never above `later`. Both stay 0 when no axis has any
// extent.
struct IndexPair {
  size_t earlier = 0;
  size_t later = 0;
};

/// The first points that reach the two ends of the widest axis. Ties go to x, then to y.
IndexPair ExtremesOfWidestAxis(std::span<const CPoint3d> points) {
  IndexPair extremes;
  double widest = 0;
  for (int axis = 0; axis < 3; ++axis) {
    size_t lowest = 0;
    size_t highest = 0;
    for (size_t i = 1; i < points.size(); ++i) {
      if (points[i][axis] < points[lowest][axis]) lowest = i;
      if (points[i][axis] > points[highest][axis]) highest = i;
    }
    if (const double extent = points[highest][axis] - points[lowest][axis]; extent > widest) {
      widest = extent;
      extremes = {std::min(lowest, highest), std::max(lowest, highest)};
    }
  }
  return extremes;
}

// Setting the derivatives of the summed (ax + by + cz + d)² to zero gives A·x + r = 0, to which
// each plane adds the products of its own coefficients.
SymmetricSystem3 NormalEquationsOf(std::span<const CPlane3d> planes) {
  SymmetricSystem3 system;
  for (const auto& [a, b, c, d] : planes) {
    system.a11 += a * a;
    system.a12 += a * b;
    system.a13 += a * c;
    system.r1 += a * d;
    system.a22 += b * b;
    system.a23 += b * c;
    system.r2 += b * d;
    system.a33 += c * c;
    system.r3 += c * d;
  }
  return system;
}

}  // namespace

// Adds up a fan of triangles from the first corner. The unit square gives (0, 0, 1) twice, thus
// (0, 0, 2). Fewer than three points give zero; writing the bound as i + 1 keeps an empty list
// from wrapping around.
CVector3d PolygonNormalSum(std::span<const CPoint3d> points) {
  CVector3d sum;
  for (size_t i = 1; i + 1 < points.size(); ++i) sum += (points[i] - points[0]).Cross(points[i + 1] - points[0]);
  return sum;
}

void PlaneFitSums::Add(const CVector3d& position) {
  ++count;
  x += position.x;
  y += position.y;
  z += position.z;
  xx += position.x * position.x;
  yy += position.y * position.y;
  zz += position.z * position.z;
  xy += position.x * position.y;
  xz += position.x * position.z;
  yz += position.y * position.z;
}

// With no points the covariance becomes 0 / 0, and the NaN spread is turned down by CanDivideBy.
bool SolvePlaneFit(const PlaneFitSums& sums, CPlane3d& plane) {
  const Covariance covariance = CovarianceOf(sums);
  const int axis = AxisOfWidestView(covariance);
  const double spread = SpreadSeenAlong(covariance, axis);
  if (!CanDivideBy(spread)) return false;

  // With the normal's component along the axis fixed at 1, the two others follow by Cramer's rule.
  const auto solve_for = [&](int wanted, int other) {
    // For points on z = 2x with z as the axis, xz is 2 * xx and yz is 2 * xy. The x component
    // comes out as -2 and the y component as 0, so the normal is (-2, 0, 1).
    return -(covariance[wanted][axis] * covariance[other][other] -
             covariance[wanted][other] * covariance[other][axis]) /
           spread;
  };
  const int u = (axis + 1) % 3;
  const int v = (axis + 2) % 3;
  CVector3d normal;
  normal[axis] = 1;
  normal[u] = solve_for(u, v);
  normal[v] = solve_for(v, u);
  // The constant term makes the plane pass through the mean of the points.
  plane.Set(normal.x, normal.y, normal.z, -normal.Dot({sums.x, sums.y, sums.z}) / static_cast<double>(sums.count));
  return true;
}

// False can come with or without a change: a failed fit keeps the old plane, but a point beyond
// the tolerance is noticed only after the new plane is in place.
bool CPlane3d::FitToPoints(std::span<const CPoint3d> points) {
  if (points.size() < 3) return false;

  // Measuring from the centroid keeps the sums accurate far from the origin.
  const CPoint3d centroid = Centroid(points);
  PlaneFitSums sums;
  for (const CPoint3d& point : points) sums.Add(point - centroid);
  CPlane3d fitted = *this;
  if (!SolvePlaneFit(sums, fitted)) return false;
  // The sums were measured from the centroid, so the plane must move back to the points' own
  // coordinates.
  fitted.Translate(centroid.AsVector());
  // Points so far out that their sums overflow give a plane of no direction, which fits nothing.
  if (!fitted.IsValid() || std::abs(fitted.GetNormal().SquaredLength() - 1) > kNegligible) return false;
  *this = fitted;

  // The fit leaves the sign of the normal open; the order of the points settles it.
  if (GetNormal().Dot(PolygonNormalSum(points)) < 0) Reverse();
  return std::ranges::all_of(points, [this](const CPoint3d& point) { return IsWithinTolerance(point, *this); });
}

// Unlike FitToPoints, this does not compare the remaining points with the plane, and every false
// leaves the plane as it was.
bool CPlane3d::FitToExtremePoints(std::span<const CPoint3d> points) {
  if (points.empty()) return false;
  const auto [earlier, later] = ExtremesOfWidestAxis(points);
  CVector3d baseline;
  if (baseline.SetFromPointsAndNormalize(points[later], points[earlier]) < kNegligible) return false;

  size_t farthest = 0;
  double largest_distance = 0;
  for (size_t i = 0; i < points.size(); ++i) {
    if (i == earlier || i == later) continue;
    if (const double distance = points[i].DistanceToLine(points[later], baseline); distance > largest_distance) {
      largest_distance = distance;
      farthest = i;
    }
  }
  // Two points, or points all on the baseline, end here; this also guards the division below.
  if (largest_distance < kNegligible) return false;

  // The three points, taken in the order of the list, run counter-clockwise about the normal.
  const CVector3d normal = baseline.Cross(points[farthest] - points[later]) / largest_distance;
  // The cross product suits the order earlier, farthest, later. Indices 0, 2, 5 with 2 as the
  // farthest keep its sign; with 7 as the farthest the order is 0, 5, 7 and the sign flips.
  Set(points[earlier], earlier < farthest && farthest < later ? normal : -normal);
  return true;
}

bool SolveSymmetric3(const SymmetricSystem3& system, CPoint3d& solution) {
  const auto& [a11, a12, a13, r1, a22, a23, r2, a33, r3] = system;
  // In the normal equations a11 is the sum of a², so zero means that no plane limits x.
  if (!CanDivideBy(a11)) return false;

  // What is left for y and z once x is eliminated.
  const double b22 = a22 - a12 * a12 / a11;
  const double b23 = a23 - a12 * a13 / a11;
  const double b33 = a33 - a13 * a13 / a11;
  const double s2 = r2 - a12 * r1 / a11;
  const double s3 = r3 - a13 * r1 / a11;
  const double divisor = b23 * b23 - b22 * b33;
  if (!CanDivideBy(divisor)) return false;

  const double z = -(s2 * b23 - s3 * b22) / divisor;
  // If b22 is zero, the divisor is b23², which has passed the test, so b23 can be divided by.
  const double y = b22 != 0 ? -(s2 + b23 * z) / b22 : -(s3 + b33 * z) / b23;
  solution = {-(a12 * y + a13 * z + r1) / a11, y, z};
  return true;
}

bool PointNearestPlanes(CPoint3d& point, std::span<const CPlane3d> planes) {
  if (planes.size() < 3 || !SolveSymmetric3(NormalEquationsOf(planes), point)) return false;
  // By now `point` has been overwritten, even if this test fails.
  return std::ranges::all_of(planes, [&](const CPlane3d& plane) { return IsWithinTolerance(point, plane); });
}

// `useful_points_` is the state: it rises only when a point is kept, so a point passed over leaves
// the next call in the same case.
bool CPlaneFromPoints::AddPoint(const CPoint3d& point) {
  switch (useful_points_) {
    case 0:
      first_ = point;
      break;
    case 1:
      if (point.IsNear(first_)) return true;
      second_ = point;
      first_to_second_.SetFromPoints(first_, second_);
      break;
    case 2: {
      const CVector3d offset = point - second_;
      // By Pythagoras this is the squared distance from the line: an offset of (3, 0.5, 0) along
      // direction (1, 0, 0) leaves 9.25 - 9 = 0.25.
      const bool leaves_line = offset.SquaredLength() - Square(offset.Dot(first_to_second_)) > kNegligible;
      if (!leaves_line) return true;
      second_to_third_ = offset;
      break;
    }
    default:
      return false;
  }
  ++useful_points_;
  return true;
}

// The normal follows the order of arrival: the three kept points run counter-clockwise about it.
bool CPlaneFromPoints::GetPlane(CPlane3d& plane) const {
  if (useful_points_ < 3) return false;
  const CUnitVector3d normal(first_to_second_.Cross(second_to_third_));
  if (!normal.IsNonZero()) return false;
  plane.Set(first_, normal);
  return true;
}

}  // namespace quillo::geometry
