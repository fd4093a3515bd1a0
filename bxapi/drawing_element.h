#pragma once

// What the drawing element family shares with the families of the concrete kinds.

#include "brixelon/types.h"
#include "quillo/geometry/bounding_box3d.h"

namespace bxapi {

/// The interface's box, minimum point then maximum point, from the per-axis ranges.
inline BXBoundingBox3d ToRecord(const quillo::geometry::CBoundingBox3d& box) {
  return {{box.x.min, box.y.min, box.z.min}, {box.x.max, box.y.max, box.z.max}};
}

/// Writes the box, or refuses it (6) when a bound is infinite or no number, as one of a placement whose numbers
/// overflowed is: no caller could use it. The empty box is finite.
inline BXResult WriteFiniteBox(const quillo::geometry::CBoundingBox3d& box, BXBoundingBox3d& out) {
  if (!box.IsValid()) return BX_RESULT_FAILED;
  out = ToRecord(box);
  return BX_RESULT_SUCCESS;
}

}  // namespace bxapi
