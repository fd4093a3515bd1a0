#pragma once

// The interface's records of points, vectors, planes and transformations, and the core's values behind them; and the
// down-cast of an entity handle by its type code.

#include <array>

#include "brixelon/types.h"
#include "model/base_types.h"
#include "model/entity/entity.h"
#include "model/entity/entity_type.h"
#include "quillo/geometry/plane3d.h"
#include "quillo/geometry/point3d.h"
#include "quillo/geometry/transformation.h"
#include "quillo/geometry/vector3d.h"

namespace bxapi {

inline BXPoint3d PointRecord(const CPoint3d& point) { return {point.x, point.y, point.z}; }
inline BXVector3d VectorRecord(const CVector3d& vector) { return {vector.x, vector.y, vector.z}; }
inline BXPlane3d PlaneRecord(const CPlane3d& plane) { return {plane.a, plane.b, plane.c, plane.d}; }
inline BXTransformation TransformationRecord(const CTransformation& transformation) {
  BXTransformation record{};
  transformation.ToMatrix4d(record.values);
  return record;
}

inline CPoint3d PointOf(const BXPoint3d& record) { return {record.x, record.y, record.z}; }
inline CVector3d VectorOf(const BXVector3d& record) { return {record.x, record.y, record.z}; }
/// Normalised, as every plane that the interface takes in.
inline CPlane3d PlaneOf(const BXPlane3d& record) { return {record.a, record.b, record.c, record.d}; }
inline CTransformation TransformationOf(const BXTransformation& record) {
  return CTransformation(std::span<const double, 16>(record.values));
}

/// The handle itself when its entity has the type code, else null.
template <typename To, typename From>
To DownCastByType(From handle, EntityType type) {
  const CEntity* entity = reinterpret_cast<const CEntity*>(handle);
  return entity && entity->GetType() == type ? reinterpret_cast<To>(handle) : nullptr;
}

}  // namespace bxapi
