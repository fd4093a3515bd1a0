/*
 * Answers texture coordinate queries for the front or back of a face through C handles; both
 * getters share one checked path and differ only in the side flag they pass.
 */
#include "brixelon/uv_helper.h"

#include "bxapi/catch_all.h"
#include "bxapi/handles.h"
#include "bxapi/outputs.h"
#include "bxapi/records.h"
#include "model/topology/mesh_texture_coords.h"

using bxapi::CatchAll;
using bxapi::Unwrap;

namespace {

// The first null argument decides the result, so a null helper wins over a null uvq, and a failed
// check leaves uvq unwritten.
BXResult GetUVQ(BXUVHelperHandle helper, bool front, const BXPoint3d* point, BXPoint3d* uvq) {
  if (!helper) return BX_RESULT_INVALID_OBJECT;
  if (!point) return BX_RESULT_NULL_INPUT;
  if (!uvq) return BX_RESULT_NULL_OUTPUT;
  return CatchAll([&] {
    // As it comes: the caller divides by q.
    *uvq = bxapi::ToRecord(Unwrap(helper)->GetUVQ(front, bxapi::FromRecord(*point)));
  });
}

}  // namespace

BXResult BXUVHelperRelease(BXUVHelperHandle* helper) { return bxapi::DeleteReleased(helper); }

// A returned (2, 4, 2) stands for u = 1 and v = 2.
BXResult BXUVHelperGetFrontUVQ(BXUVHelperHandle helper, const BXPoint3d* point, BXPoint3d* uvq) {
  return GetUVQ(helper, true, point, uvq);
}

BXResult BXUVHelperGetBackUVQ(BXUVHelperHandle helper, const BXPoint3d* point, BXPoint3d* uvq) {
  return GetUVQ(helper, false, point, uvq);
}
