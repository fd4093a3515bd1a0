#pragma once

#include "quillo/geometry/interval.h"
#include "quillo/geometry/point3d.h"
#include "quillo/geometry/vector3d.h"

namespace quillo::geometry {

/// An axis-aligned box, empty when new. Unless it says otherwise, each test is that of CInterval on all three axes.
class CBoundingBox3d {
 public:
  /// Corners are numbered by their CornerFlag bits.
  static constexpr int kCornerCount = 8;

  enum Face : int { kNoFace = 0, kFaceMinX, kFaceMaxX, kFaceMinY, kFaceMaxY, kFaceMinZ, kFaceMaxZ };
  enum AxisMask : int { kAxisX = 1, kAxisY = 2, kAxisZ = 4, kAllAxes = kAxisX | kAxisY | kAxisZ };
  enum OutCode : int { kBelowX = 1, kBelowY = 2, kBelowZ = 4, kAboveX = 8, kAboveY = 16, kAboveZ = 32 };

  constexpr CBoundingBox3d() = default;
  constexpr CBoundingBox3d(const CInterval& x_range, const CInterval& y_range, const CInterval& z_range)
      : x(x_range), y(y_range), z(z_range) {}

  /// Axis 0 is x, 1 is y and any other is z.
  CInterval& operator[](int axis) { return axis == 0 ? x : axis == 1 ? y : z; }
  const CInterval& operator[](int axis) const { return axis == 0 ? x : axis == 1 ? y : z; }

  void SetEmpty() { *this = CBoundingBox3d(); }
  /// Judged by the x axis alone, which is enough for a box that was grown from points.
  bool IsEmpty() const { return x.IsEmpty(); }
  /// All bounds are finite, as those of the empty box are.
  bool IsValid() const { return x.IsFinite() && y.IsFinite() && z.IsFinite(); }

  /// Store one bound unchecked and return `axis`.
  int SetMin(int axis, double value) {
    (*this)[axis].SetMin(value);
    return axis;
  }
  int SetMax(int axis, double value) {
    (*this)[axis].SetMax(value);
    return axis;
  }

  void Add(const CPoint3d& point) { *this = *this | point; }
  /// An empty axis of `other` is skipped; its other axes still count.
  void Add(const CBoundingBox3d& other) { *this = *this | other; }
  CBoundingBox3d operator|(const CPoint3d& point) const { return {x | point.x, y | point.y, z | point.z}; }
  CBoundingBox3d operator|(const CBoundingBox3d& other) const { return {x | other.x, y | other.y, z | other.z}; }

  /// Widen the axes that are not empty, at both ends.
  void Inflate(double amount) { InflateBy(CVector3d(amount, amount, amount)); }
  void InflateBy(const CVector3d& amounts) {
    x.Inflate(amounts.x);
    y.Inflate(amounts.y);
    z.Inflate(amounts.z);
  }
  /// Widens each axis that is thinner than the tolerance by `factor` times the largest extent.
  void InflateFlatAxes(double factor);

  CPoint3d GetMin() const { return {x.min, y.min, z.min}; }
  CPoint3d GetMax() const { return {x.max, y.max, z.max}; }
  CPoint3d GetCenter() const { return {x.Center(), y.Center(), z.Center()}; }
  CPoint3d Center() const { return GetCenter(); }
  /// The corner chosen by CornerFlag bits.
  CPoint3d GetCorner(int flags) const {
    return {flags & kCornerMaxX ? x.max : x.min, flags & kCornerMaxY ? y.max : y.min,
            flags & kCornerMaxZ ? z.max : z.min};
  }
  void GetCorner(int flags, CPoint3d& corner) const { corner = GetCorner(flags); }
  /// The centre and outward normal of a Face. Any other index gives the box's centre and leaves `normal` alone.
  void GetFace(int index, CPoint3d& center, CVector3d& normal) const;

  /// An empty axis counts as 0.
  double GetSquaredDiagonal() const { return CVector3d(x.GetLength(), y.GetLength(), z.GetLength()).SquaredLength(); }
  double GetDiagonal() const { return SafeSqrt(GetSquaredDiagonal()); }
  /// The squared distance from `point` to the farthest corner.
  double GetMaxSquaredDistance(const CPoint3d& point) const;

  bool Contains(const CPoint3d& point) const {
    return x.Contains(point.x) && y.Contains(point.y) && z.Contains(point.z);
  }
  bool ContainsHalfOpen(const CPoint3d& point) const {
    return x.ContainsHalfOpen(point.x) && y.ContainsHalfOpen(point.y) && z.ContainsHalfOpen(point.z);
  }
  bool ContainsStrictly(const CPoint3d& point) const {
    return x.ContainsStrictly(point.x) && y.ContainsStrictly(point.y) && z.ContainsStrictly(point.z);
  }
  /// No box contains an empty one.
  bool ContainsBox(const CBoundingBox3d& other) const {
    return !other.IsEmpty() && x.ContainsInterval(other.x) && y.ContainsInterval(other.y) &&
           z.ContainsInterval(other.z);
  }
  bool ContainsBoxStrictly(const CBoundingBox3d& other) const {
    return !other.IsEmpty() && x.ContainsIntervalStrictly(other.x) && y.ContainsIntervalStrictly(other.y) &&
           z.ContainsIntervalStrictly(other.z);
  }

  bool Intersects(const CBoundingBox3d& other) const {
    return x.Intersects(other.x) && y.Intersects(other.y) && z.Intersects(other.z);
  }
  bool IntersectsWithin(const CBoundingBox3d& other, double tolerance) const {
    return x.IntersectsWithin(other.x, tolerance) && y.IntersectsWithin(other.y, tolerance) &&
           z.IntersectsWithin(other.z, tolerance);
  }
  /// Some point of the segment lies in the box or on its surface.
  bool IntersectsSegment(const CPoint3d& start, const CPoint3d& end) const;
  CBoundingBox3d Intersection(const CBoundingBox3d& other) const {
    return {x.Intersection(other.x), y.Intersection(other.y), z.Intersection(other.z)};
  }
  /// On failure `common` is empty from the first axis that failed onwards.
  bool IntersectionWithin(const CBoundingBox3d& other, CBoundingBox3d& common) const;

  /// The OutCode bits of the faces that `point` lies beyond, on the axes of an AxisMask. The surface is inside.
  int GetOutCode(const CPoint3d& point, int axes) const;

  CInterval x;
  CInterval y;
  CInterval z;
};

}  // namespace quillo::geometry
