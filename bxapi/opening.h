#pragma once

// The object behind an opening handle: the interface's own copy of one opening outline.

#include <vector>

#include "brixelon/types.h"
#include "bxapi/handles.h"

namespace bxapi {

/// An ordered list of points, filled by the getter that made it and never changed afterwards.
struct OpeningRecord {
  std::vector<BXPoint3d> points;
};

template <>
struct HandleTarget<BXOpeningHandle> : Target<OpeningRecord> {};

}  // namespace bxapi
