#pragma once

#include <utility>

namespace quillo::geometry {

/// A stretch of a line between two parameters, which may run in either direction.
struct ParamRange {
  void Swap() { std::swap(first, second); }
  bool IsIncreasing() const { return first < second; }
  /// Exactly, without tolerance.
  bool IsPoint() const { return first == second; }
  bool HasOppositeDirection(const ParamRange& other) const { return IsIncreasing() != other.IsIncreasing(); }

  /// `other` sticks out by less than the tolerance, if at all. Directions do not matter.
  bool Contains(const ParamRange& other) const;

  /// Cuts out a range that this one contains and returns how many pieces remain: 0, 1 or 2. Only those are written,
  /// the lower one first, each in this range's direction. A piece may be this very range.
  int Subtract(const ParamRange& inner, ParamRange& first_piece, ParamRange& second_piece) const;

  double first = 0;
  double second = 0;
};

}  // namespace quillo::geometry
