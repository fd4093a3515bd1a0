/*
 * Gives GoogleMock matchers for points, vectors, planes and transformations. The public functions
 * wrap the expected value and a tolerance in the one matcher Near, which hands the comparison to
 * the Agree overload for the types at hand. When a match fails, GoogleTest finds the PrintTo
 * overloads through the namespace of the geometry types, so these must stay in quillo::geometry.
 */
#pragma once

#include <gmock/gmock.h>

#include <array>
#include <ostream>

#include "quillo/geometry/plane3d.h"
#include "quillo/geometry/point3d.h"
#include "quillo/geometry/transformation.h"
#include "quillo/geometry/unit_vector3d.h"
#include "quillo/geometry/vector3d.h"

// The types' own operator== allows 0.001, which hides most mistakes. These matchers allow rounding and no more.

namespace quillo::geometry {

inline void PrintTo(const CPoint3d& point, std::ostream* out) {
  // A stream prints six significant digits by default, so 1.00000001 would show as 1 and a failure
  // could print two values that look the same. The former precision is put back because the stream
  // belongs to the caller.
  const std::streamsize old_precision = out->precision(15);
  *out << "(" << point.x << ", " << point.y << ", " << point.z << ")";
  out->precision(old_precision);
}
// Goes through a point so that vectors share its format and its 15 digits.
inline void PrintTo(const CVector3d& vector, std::ostream* out) { PrintTo(CPoint3d(vector), out); }
inline void PrintTo(const CUnitVector3d& vector, std::ostream* out) { PrintTo(CPoint3d(vector), out); }

inline void PrintTo(const CPlane3d& plane, std::ostream* out) {
  *out << "normal " << testing::PrintToString(plane.GetNormal()) << ", d " << testing::PrintToString(plane.d);
}

inline void PrintTo(const CTransformation& transformation, std::ostream* out) {
  *out << "rows " << testing::PrintToString(transformation.GetLinearPart()) << ", translation "
       << testing::PrintToString(transformation.GetTranslation()) << ", scale " << transformation.GetScale();
}

}  // namespace quillo::geometry

// An absolute bound, not one relative to the size of the values; tests with large coordinates may
// need to pass a wider tolerance.
inline constexpr double kRoundingError = 1e-9;

namespace geometry_matchers_internal {

using quillo::geometry::CPlane3d;
using quillo::geometry::CPoint3d;
using quillo::geometry::CTransformation;
using quillo::geometry::CVector3d;

inline bool Agree(const CPoint3d& a, const CPoint3d& b, double tolerance) { return a.IsEqual(b, tolerance); }
inline bool Agree(const CVector3d& a, const CVector3d& b, double tolerance) { return a.IsEqual(b, tolerance); }
inline bool Agree(const CPlane3d& a, const CPlane3d& b, double tolerance) { return a.IsEqual(b, true, tolerance); }
// Compares what the transformations do rather than what they store. The images of the origin and
// of the three unit points fix an affine map: the origin shows the translation, and each unit
// point adds one axis. The tolerance holds at these four points, so further out the maps may
// differ by more: an axis that is off by 1e-9 moves a point 1000 along it by 1e-6.
inline bool Agree(const CTransformation& a, const CTransformation& b, double tolerance) {
  for (const CPoint3d& point : std::array<CPoint3d, 4>{{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}) {
    if (!Agree(a * point, b * point, tolerance)) return false;
  }
  return true;
}

// The type of arg is known only where the matcher is applied, and the overload of Agree is chosen
// there. A new geometry type therefore needs an Agree overload and, for readable failures, a
// PrintTo.
MATCHER_P2(Near, expected, tolerance, (negation ? "is not near " : "is near ") + testing::PrintToString(expected)) {
  return Agree(arg, expected, tolerance);
}

}  // namespace geometry_matchers_internal

inline auto PointNear(const quillo::geometry::CPoint3d& expected, double tolerance = kRoundingError) {
  return geometry_matchers_internal::Near(expected, tolerance);
}
inline auto PointNear(double x, double y, double z, double tolerance = kRoundingError) {
  return PointNear({x, y, z}, tolerance);
}

inline auto VectorNear(const quillo::geometry::CVector3d& expected, double tolerance = kRoundingError) {
  return geometry_matchers_internal::Near(expected, tolerance);
}
inline auto VectorNear(double x, double y, double z, double tolerance = kRoundingError) {
  return VectorNear({x, y, z}, tolerance);
}

/// The planes must face the same way.
inline auto PlaneNear(const quillo::geometry::CVector3d& normal, double d, double tolerance = kRoundingError) {
  return geometry_matchers_internal::Near(quillo::geometry::CPlane3d(normal, d), tolerance);
}

/// Compares the maps, wherever each keeps its scale.
inline auto TransformationNear(const quillo::geometry::CTransformation& expected, double tolerance = kRoundingError) {
  return geometry_matchers_internal::Near(expected, tolerance);
}
