#pragma once

#include <algorithm>

#include "quillo/geometry/tolerance.h"

namespace quillo::geometry {

/// A closed range of numbers. It is empty when min > max; a single value is not empty.
class CInterval {
 public:
  /// Every operation with an empty result gives [kEmptyBound, -kEmptyBound].
  static constexpr double kEmptyBound = 1e30;

  /// The empty interval.
  constexpr CInterval() = default;
  constexpr CInterval(double min_value, double max_value) : min(min_value), max(max_value) {}

  constexpr void SetMin(double value) { min = value; }
  constexpr void SetMax(double value) { max = value; }
  constexpr void SetEmpty() { *this = CInterval(); }

  /// An interval with a NaN bound is neither empty nor not empty.
  constexpr bool IsEmpty() const { return min > max; }
  constexpr bool IsNotEmpty() const { return min <= max; }
  bool IsFinite() const { return IsFiniteNumber(min) && IsFiniteNumber(max); }

  /// 0 when empty.
  constexpr double GetLength() const { return min < max ? max - min : 0.0; }
  constexpr double Center() const { return (min + max) / 2.0; }

  /// Inside, or outside by less than the tolerance. The bounds count however large they are.
  constexpr bool Contains(double value) const {
    return (min - Tolerance < value && value < max + Tolerance) || (IsNotEmpty() && (value == min || value == max));
  }
  /// min <= value < max, without tolerance.
  constexpr bool ContainsHalfOpen(double value) const { return min <= value && value < max; }
  /// Inside by at least the tolerance at both ends.
  bool ContainsStrictly(double value) const { return IsGreater(value, min) && IsLess(value, max); }
  /// `other` sticks out by less than the tolerance, if at all.
  constexpr bool ContainsInterval(const CInterval& other) const {
    return min - Tolerance < other.min && max + Tolerance > other.max;
  }
  /// `other` is inside by at least the tolerance at both ends.
  bool ContainsIntervalStrictly(const CInterval& other) const {
    return IsGreater(other.min, min) && IsLess(other.max, max);
  }

  /// Neither is empty, and they overlap or touch. No tolerance.
  constexpr bool Intersects(const CInterval& other) const {
    return other.min <= max && other.max >= min && IsNotEmpty() && other.IsNotEmpty();
  }
  /// As Intersects() with both widened by `tolerance`, so a gap of twice that still counts.
  constexpr bool IntersectsWithin(const CInterval& other, double tolerance) const {
    return other.min - tolerance <= max + tolerance && min - tolerance <= other.max + tolerance && IsNotEmpty() &&
           other.IsNotEmpty();
  }

  /// The common part: a single value for intervals that only touch.
  constexpr CInterval Intersection(const CInterval& other) const {
    if (!Intersects(other)) return {};
    return {std::max(min, other.min), std::min(max, other.max)};
  }
  /// The common part if each reaches at least the tolerance past the other's start; else false, with `common` empty.
  bool IntersectionWithin(const CInterval& other, CInterval& common) const {
    const bool overlap = IsNotEmpty() && other.IsNotEmpty() && IsGreater(max, other.min) && IsLess(min, other.max);
    common = overlap ? Intersection(other) : CInterval();
    return overlap;
  }

  /// Grows to hold the value.
  constexpr void Add(double value) {
    if (value < min) min = value;
    if (value > max) max = value;
  }
  /// Grows to hold `other`, unless that is empty.
  constexpr void AddInterval(const CInterval& other) {
    if (other.IsEmpty()) return;
    min = std::min(min, other.min);
    max = std::max(max, other.max);
  }
  constexpr CInterval operator|(double value) const {
    CInterval grown = *this;
    grown.Add(value);
    return grown;
  }
  constexpr CInterval operator|(const CInterval& other) const {
    CInterval grown = *this;
    grown.AddInterval(other);
    return grown;
  }

  /// Widens both ends by `amount`. An empty interval stays as it is.
  constexpr void Inflate(double amount) {
    if (IsEmpty()) return;
    min -= amount;
    max += amount;
  }

  double min = kEmptyBound;
  double max = -kEmptyBound;
};

/// The bits that choose a corner of a box. A clear bit chooses the minimum of its axis.
enum CornerFlag : int { kCornerMaxX = 1, kCornerMaxY = 2, kCornerMaxZ = 4 };

}  // namespace quillo::geometry
