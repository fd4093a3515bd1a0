#pragma once

// The interface's transformation record: sixteen doubles, the images of the three axes each followed by 0, then the
// translation in inches and the reciprocal of the uniform scale.

#include <span>

#include "brixelon/types.h"
#include "quillo/geometry/transformation.h"

namespace bxapi {

inline BXTransformation TransformationToRecord(const quillo::geometry::CTransformation& transformation) {
  BXTransformation record;
  transformation.ToMatrix4d(std::span<double, 16>(record.values));
  return record;
}

/// Clears the identity and rigid flags, as any record read does.
inline quillo::geometry::CTransformation TransformationFromRecord(const BXTransformation& record) {
  quillo::geometry::CTransformation transformation;
  transformation.SetFromMatrix4d(std::span<const double, 16>(record.values));
  return transformation;
}

}  // namespace bxapi
