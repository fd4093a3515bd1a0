#pragma once

#include "quillo/geometry/interval.h"
#include "quillo/geometry/point2d.h"

namespace quillo::geometry {

/// An axis-aligned rectangle, empty when new. Each test is that of CInterval, on both axes.
class CBoundingBox2d {
 public:
  constexpr CBoundingBox2d() = default;
  constexpr CBoundingBox2d(const CInterval& x_range, const CInterval& y_range) : x(x_range), y(y_range) {}

  void SetEmpty() { *this = CBoundingBox2d(); }
  /// All bounds are finite, as those of the empty box are.
  bool IsValid() const { return x.IsFinite() && y.IsFinite(); }

  void Add(const CPoint2d& point) { *this = *this | point; }
  /// An empty axis of `other` is skipped; its other axis still counts.
  void AddBox(const CBoundingBox2d& other) { *this = *this | other; }
  CBoundingBox2d operator|(const CPoint2d& point) const { return {x | point.x, y | point.y}; }
  CBoundingBox2d operator|(const CBoundingBox2d& other) const { return {x | other.x, y | other.y}; }

  CPoint2d GetCenter() const { return {x.Center(), y.Center()}; }
  /// The corner chosen by CornerFlag bits.
  CPoint2d GetCorner(int flags) const {
    return {flags & kCornerMaxX ? x.max : x.min, flags & kCornerMaxY ? y.max : y.min};
  }
  double GetWidth() const { return x.GetLength(); }
  double GetHeight() const { return y.GetLength(); }
  double GetSquaredDiagonal() const { return CVector2d(GetWidth(), GetHeight()).GetSquaredLength(); }
  double GetDiagonal() const { return SafeSqrt(GetSquaredDiagonal()); }

  bool Contains(const CPoint2d& point) const { return x.Contains(point.x) && y.Contains(point.y); }
  bool ContainsStrictly(const CPoint2d& point) const {
    return x.ContainsStrictly(point.x) && y.ContainsStrictly(point.y);
  }
  bool ContainsBox(const CBoundingBox2d& other) const {
    return x.ContainsInterval(other.x) && y.ContainsInterval(other.y);
  }
  bool ContainsBoxStrictly(const CBoundingBox2d& other) const {
    return x.ContainsIntervalStrictly(other.x) && y.ContainsIntervalStrictly(other.y);
  }

  bool Intersects(const CBoundingBox2d& other) const { return x.Intersects(other.x) && y.Intersects(other.y); }
  CBoundingBox2d Intersection(const CBoundingBox2d& other) const {
    return {x.Intersection(other.x), y.Intersection(other.y)};
  }
  /// On failure `common` is empty from the first axis that failed onwards.
  bool IntersectionWithin(const CBoundingBox2d& other, CBoundingBox2d& common) const {
    CBoundingBox2d result;
    const bool overlap = x.IntersectionWithin(other.x, result.x) && y.IntersectionWithin(other.y, result.y);
    common = result;
    return overlap;
  }

  CInterval x;
  CInterval y;
};

}  // namespace quillo::geometry
