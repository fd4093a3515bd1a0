#pragma once

#include <concepts>
#include <cstdint>
#include <limits>

namespace quillo::utils {

/// Truncates towards zero. NaN and values out of range, for which a cast is undefined, give the lowest integer.
template <std::signed_integral Integer>
constexpr Integer ToInteger(double value) {
  constexpr Integer kLowest = std::numeric_limits<Integer>::min();
  constexpr double kLimit = -static_cast<double>(kLowest);
  return value > -kLimit && value < kLimit ? static_cast<Integer>(value) : kLowest;
}

constexpr int32_t ToInt32(double value) { return ToInteger<int32_t>(value); }
constexpr int64_t ToInt64(double value) { return ToInteger<int64_t>(value); }

/// Truncates towards zero, and gives the nearest limit for a value out of range; NaN gives 0.
template <std::signed_integral Integer>
constexpr Integer ToIntegerSaturated(double value) {
  constexpr Integer kLowest = std::numeric_limits<Integer>::min();
  constexpr Integer kHighest = std::numeric_limits<Integer>::max();
  constexpr double kLimit = -static_cast<double>(kLowest);
  if (value != value) return 0;
  if (value <= -kLimit) return kLowest;
  if (value >= kLimit) return kHighest;
  return static_cast<Integer>(value);
}

}  // namespace quillo::utils
