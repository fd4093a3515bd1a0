#pragma once

// Conversions between the interface's records of points, vectors, planes, transformations and colours and the
// core's values.

#include <cmath>
#include <span>

#include "brixelon/types.h"
#include "quillo/geometry/plane3d.h"
#include "quillo/geometry/point3d.h"
#include "quillo/geometry/transformation.h"
#include "quillo/geometry/vector3d.h"
#include "quillo/utils/color.h"

namespace bxapi {

inline BXPoint3d ToRecord(const quillo::geometry::CPoint3d& point) { return {point.x, point.y, point.z}; }
inline BXVector3d ToRecord(const quillo::geometry::CVector3d& vector) { return {vector.x, vector.y, vector.z}; }
/// The plane's four numbers as stored.
inline BXPlane3d ToRecord(const quillo::geometry::CPlane3d& plane) { return {plane.a, plane.b, plane.c, plane.d}; }
inline BXTransformation ToRecord(const quillo::geometry::CTransformation& transformation) {
  BXTransformation record{};
  transformation.ToMatrix4d(record.values);
  return record;
}
inline BXColor ToRecord(quillo::utils::CColor color) {
  return {color.GetRedByte(), color.GetGreenByte(), color.GetBlueByte(), color.GetAlphaByte()};
}

inline quillo::geometry::CPoint3d FromRecord(const BXPoint3d& point) { return {point.x, point.y, point.z}; }
inline quillo::geometry::CVector3d FromRecord(const BXVector3d& vector) { return {vector.x, vector.y, vector.z}; }
/// Normalised, as every plane that the interface takes in: the four numbers divided by the length of (a, b, c).
inline quillo::geometry::CPlane3d FromRecord(const BXPlane3d& plane) {
  return quillo::geometry::CPlane3d(plane.a, plane.b, plane.c, plane.d);
}
/// The sixteen numbers: the images of the axes, the translation, and the reciprocal of the scale last.
inline quillo::geometry::CTransformation FromRecord(const BXTransformation& transformation) {
  return quillo::geometry::CTransformation(std::span<const double, 16>(transformation.values));
}
/// Whether the numbers that FromRecord reads are all finite, and so is the scale that it takes from the last (which
/// 0 is not): the transformations that a placement may hold, since the load of a file erases an instance placed by
/// any other.
inline bool HoldsNumbers(const BXTransformation& transformation) {
  for (int index = 0; index < 16; ++index) {
    const bool ignored = index % 4 == 3 && index != 15;
    if (!ignored && !std::isfinite(transformation.values[index])) return false;
  }
  return FromRecord(transformation).IsFinite();
}
/// Red in the lowest byte, alpha in the highest.
inline quillo::utils::CColor FromRecord(const BXColor& color) {
  return quillo::utils::CColor(color.red, color.green, color.blue, color.alpha);
}

}  // namespace bxapi
