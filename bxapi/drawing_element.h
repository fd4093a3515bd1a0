#pragma once

// What the drawing element family shares with the families of the concrete kinds.

#include "brixelon/types.h"
#include "quillo/geometry/bounding_box3d.h"

namespace bxapi {

/// The interface's box, minimum point then maximum point, from the per-axis ranges.
inline BXBoundingBox3d ToRecord(const quillo::geometry::CBoundingBox3d& box) {
  return {{box.x.min, box.y.min, box.z.min}, {box.x.max, box.y.max, box.z.max}};
}

}  // namespace bxapi
