#pragma once

#include <cmath>

namespace quillo::utils {

/// The tolerance of the comparisons below, which serve colours; geometry has its own.
inline constexpr double kColorTolerance = 0.001;

inline bool IsEqualWithin(double a, double b, double tolerance) { return std::abs(a - b) <= tolerance; }
inline bool IsZeroWithin(double x, double tolerance) { return std::abs(x) < tolerance; }

inline bool IsDefinitelyLess(double a, double b) { return a - b <= -kColorTolerance; }
inline bool IsDefinitelyGreater(double a, double b) { return a - b >= kColorTolerance; }
inline bool IsNearlyEqual(double a, double b) { return IsZeroWithin(a - b, kColorTolerance); }
inline bool IsLessOrNearlyEqual(double a, double b) { return IsDefinitelyLess(a, b) || IsNearlyEqual(a, b); }

/// Unlike std::clamp, this is defined for bounds in either order.
constexpr double Clamp(double x, double low, double high) {
  if (x < low) return low;
  return x > high ? high : x;
}

}  // namespace quillo::utils
