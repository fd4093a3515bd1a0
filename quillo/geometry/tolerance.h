#pragma once

#include <cmath>
#include <numbers>

namespace quillo::geometry {

/// Two lengths, in inches, that are closer than this are the same. Every geometric decision is measured against it.
inline constexpr double Tolerance = 0.001;

/// The tolerance of squared lengths and of dimensionless products.
inline constexpr double SquaredTolerance = Tolerance * Tolerance;

/// A squared length that is not above this counts as zero.
inline constexpr double kNegligibleSquare = 1e-20;

/// A length, divisor or pivot below this is too small to divide by.
inline constexpr double kNegligible = 1e-10;

inline constexpr double kPi = std::numbers::pi;
inline constexpr double kTwoPi = 2 * kPi;
inline constexpr double kDegreesPerRadian = 57.29577951308232;
inline constexpr double kRadiansPerDegree = 0.0174532925199433;

constexpr double RadiansToDegrees(double radians) { return radians * kDegreesPerRadian; }
constexpr double DegreesToRadians(double degrees) { return degrees * kRadiansPerDegree; }

inline bool IsFiniteNumber(double x) { return std::isfinite(x); }

constexpr double Square(double x) { return x * x; }
inline double SquareRoot(double x) { return std::sqrt(x); }

/// The square root, or 0 for anything not above kNegligibleSquare.
inline double SafeSqrt(double x) { return x > kNegligibleSquare ? std::sqrt(x) : 0.0; }

inline bool IsZero(double x) { return std::abs(x) < Tolerance; }

/// Whether `a` and `b` differ by at most `tolerance`. Unlike IsZero(a - b), this includes the bound.
inline bool DifferByAtMost(double a, double b, double tolerance) { return std::abs(a - b) <= tolerance; }

// In these comparisons, numbers that differ by less than the tolerance are equal.
constexpr bool IsLessWithin(double a, double b, double tolerance) { return a - b <= -tolerance; }
constexpr bool IsGreaterWithin(double a, double b, double tolerance) { return a - b >= tolerance; }
constexpr bool IsNotLessWithin(double a, double b, double tolerance) { return a - b > -tolerance; }
constexpr bool IsNotGreaterWithin(double a, double b, double tolerance) { return a - b < tolerance; }
constexpr bool IsLess(double a, double b) { return IsLessWithin(a, b, Tolerance); }
constexpr bool IsGreater(double a, double b) { return IsGreaterWithin(a, b, Tolerance); }
constexpr bool IsNotLess(double a, double b) { return IsNotLessWithin(a, b, Tolerance); }
constexpr bool IsNotGreater(double a, double b) { return IsNotGreaterWithin(a, b, Tolerance); }

/// Zero counts as positive.
constexpr bool HaveSameSign(double a, double b) { return (a >= 0 && b >= 0) || (a < 0 && b < 0); }

}  // namespace quillo::geometry
