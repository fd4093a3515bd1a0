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

}  // namespace quillo::utils
