#pragma once

#include <span>

#include "quillo/geometry/point3d.h"
#include "quillo/geometry/unit_vector3d.h"
#include "quillo/geometry/vector3d.h"

namespace quillo::geometry {

class CBoundingBox3d;
class CCircle3d;
class CLine3d;
class CPoint2d;

/// The points with a·x + b·y + c·z + d = 0. The normal (a, b, c) has length 1, or 0 when the plane was built from
/// degenerate input; a normal passed in as a vector is trusted and stored unchanged.
class CPlane3d {
 public:
  enum BoxSide : int { kBoxInFront = 1, kBoxBehind = 2, kBoxCut = 3 };
  enum ClipResult : int { kAllKept = -1, kClipped = 0, kNothingKept = 1 };

  /// The plane z = 0, facing up.
  constexpr CPlane3d() = default;
  constexpr CPlane3d(const CVector3d& normal, double d) : a(normal.x), b(normal.y), c(normal.z), d(d) {}
  constexpr CPlane3d(const CPoint3d& point, const CVector3d& normal)
      : CPlane3d(normal, -normal.Dot(point.AsVector())) {}

  /// Normalises, as Set does.
  CPlane3d(double a, double b, double c, double d) { Set(a, b, c, d); }

  constexpr void Set(const CPoint3d& point, const CVector3d& normal) { *this = {point, normal}; }

  /// Divides all four by the length of the normal. A normal too short to measure becomes zero, and d is kept.
  void Set(double new_a, double new_b, double new_c, double new_d);

  /// Faces the side from which the points run counter-clockwise. Collinear points give (0, 0, 0, 0).
  void SetThroughPoints(const CPoint3d& p1, const CPoint3d& p2, const CPoint3d& p3);

  /// Becomes the least-squares plane, facing the side from which the points run counter-clockwise, and tells whether
  /// all of them lie within the tolerance of it. False, with no change, when they do not span a plane.
  bool FitToPoints(std::span<const CPoint3d> points);

  /// Becomes the plane through the two extreme points of the widest axis and the point farthest from their line.
  /// False, with no change, when the points do not span a plane.
  bool FitToExtremePoints(std::span<const CPoint3d> points);

  /// a, b and c for 0, 1 and 2; d for any other index.
  constexpr double& operator[](int index) { return index == 0 ? a : (index == 1 ? b : (index == 2 ? c : d)); }
  constexpr double operator[](int index) const { return index == 0 ? a : (index == 1 ? b : (index == 2 ? c : d)); }
  constexpr void Get(std::span<double, 4> coefficients) const {
    for (int i = 0; i < 4; ++i) coefficients[i] = (*this)[i];
  }

  constexpr CVector3d GetNormal() const { return {a, b, c}; }

  /// The normal that the plane would have after Canonicalize.
  CUnitVector3d GetCanonicalNormal() const;

  /// Whether the coefficients are finite. A zero normal passes.
  bool IsValid() const { return GetNormal().IsFinite() && IsFiniteNumber(d); }

  /// Whether the coefficients differ by at most `tolerance`; unless `same_orientation`, `other` may face either way.
  bool IsEqual(const CPlane3d& other, bool same_orientation, double tolerance = Tolerance) const;

  /// The signed distance, positive on the side that the normal points to.
  constexpr double Evaluate(const CPoint3d& point) const { return GetNormal().Dot(point.AsVector()) + d; }
  double DistanceTo(const CPoint3d& point) const { return std::abs(Evaluate(point)); }

  constexpr CPoint3d ProjectPoint(const CPoint3d& point) const { return point - Evaluate(point) * GetNormal(); }
  constexpr CVector3d ProjectVector(const CVector3d& v) const { return v - GetNormal().Dot(v) * GetNormal(); }

  /// The direction of the result is not renormalised.
  CLine3d ProjectLine(const CLine3d& line) const;

  /// The origin itself when it is within the tolerance of the plane.
  CPoint3d PointNearestOrigin() const { return IsZero(d) ? CPoint3d() : CPoint3d(-d * GetNormal()); }

  /// Coordinates in a frame on the plane that does not depend on which way the plane faces.
  CPoint2d PointTo2d(const CPoint3d& point) const;

  constexpr void Reverse() { *this = Reversed(); }
  [[nodiscard]] constexpr CPlane3d Reversed() const { return {-GetNormal(), -d}; }

  /// Faces the way that makes the first of d, c, b and a that is not within the tolerance of 0 positive.
  void Canonicalize();

  /// Moves the plane along its normal.
  constexpr void Offset(double distance) { d -= distance; }
  constexpr void Translate(const CVector3d& offset) { d -= GetNormal().Dot(offset); }
  constexpr void TranslateBack(const CVector3d& offset) { Translate(-offset); }

  /// Exact: a box that touches the plane is cut by it.
  BoxSide ClassifyBox(const CBoundingBox3d& box) const;

  /// Whether no corner is in front. Behind a plane that faces along an axis, the box must also clear the tolerance.
  bool IsBoxBehind(const CBoundingBox3d& box) const;

  /// Keeps the part on the negative side. The ends change only when the result is kClipped.
  ClipResult ClipSegment(CPoint3d& p1, CPoint3d& p2) const;

  // These are false, with the output unchanged, when |normal · direction| is below the limit.
  bool IntersectLineParameterWithin(const CLine3d& line, double& t, double parallel_limit) const;
  bool IntersectLineParameter(const CLine3d& line, double& t) const {
    return IntersectLineParameterWithin(line, t, SquaredTolerance);
  }
  bool IntersectLine(const CLine3d& line, CPoint3d& intersection, double parallel_limit = SquaredTolerance) const;
  bool IntersectLineThrough(const CPoint3d& point, const CVector3d& direction, CPoint3d& intersection) const;

  /// The common line, directed along this normal × the other's. False, with no change, for parallel planes.
  bool IntersectPlane(const CPlane3d& other, CLine3d& line) const;

  // As the operations of CLine3d, for the line common to this plane and the circle's; 0 when the two are parallel.
  int IntersectCircle(const CCircle3d& circle, CPoint3d& p1, CPoint3d& p2) const;
  int IntersectCircleAngles(const CCircle3d& circle, double& angle1, double& angle2, CPoint3d* p1 = nullptr,
                            CPoint3d* p2 = nullptr) const;

  double a = 0;
  double b = 0;
  double c = 1;
  double d = 0;
};

}  // namespace quillo::geometry
