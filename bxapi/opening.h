#pragma once

// The object behind an opening handle: the interface's own copy of one opening outline.

#include <memory>
#include <vector>

#include "brixelon/types.h"
#include "bxapi/handles.h"
#include "quillo/geometry/point3d.h"

namespace bxapi {

/// An ordered list of points, filled by the getter that made it and never changed afterwards.
struct OpeningRecord {
  std::vector<BXPoint3d> points;
};

template <>
struct HandleTarget<BXOpeningHandle> : Target<OpeningRecord> {};

/// A new opening holding the positions in their order.
std::unique_ptr<OpeningRecord> NewOpening(const std::vector<quillo::geometry::CPoint3d>& positions);

/// Hands the openings over to the caller's array in their order and writes their number; the slots beyond are left
/// as they were. Made in full before any is handed over, so a call that fails midway leaves the caller nothing to
/// release.
void HandOutOpenings(std::vector<std::unique_ptr<OpeningRecord>>& made, BXOpeningHandle* openings, uint32_t* count);

}  // namespace bxapi
