/*
 * Carries opening outlines from the geometry to the callers. NewOpening copies the points into a
 * record of its own, HandOutOpenings turns finished records into handles, and the exports read a
 * record until BXOpeningRelease deletes it.
 */
#include "brixelon/opening.h"

#include <algorithm>
#include <memory>

#include "bxapi/catch_all.h"
#include "bxapi/opening.h"
#include "bxapi/outputs.h"
#include "bxapi/records.h"

namespace bxapi {

std::unique_ptr<OpeningRecord> NewOpening(const std::vector<quillo::geometry::CPoint3d>& positions) {
  auto opening = std::make_unique<OpeningRecord>();
  opening->points.reserve(positions.size());
  for (const quillo::geometry::CPoint3d& position : positions) opening->points.push_back(ToRecord(position));
  return opening;
}

void HandOutOpenings(std::vector<std::unique_ptr<OpeningRecord>>& made, BXOpeningHandle* openings, uint32_t* count) {
  // release() ends the vector's ownership, so from here the caller must release each handle. No
  // capacity is passed: the array needs room for all of made.
  for (size_t index = 0; index < made.size(); ++index) openings[index] = Wrap<BXOpeningHandle>(made[index].release());
  *count = static_cast<uint32_t>(made.size());
  made.clear();
}

}  // namespace bxapi

using namespace bxapi;

BXResult BXOpeningGetNumPoints(BXOpeningHandle opening, uint32_t* count) {
  if (!opening) return BX_RESULT_INVALID_OBJECT;
  if (!count) return BX_RESULT_NULL_OUTPUT;
  return CatchAll([&] { *count = static_cast<uint32_t>(Unwrap(opening)->points.size()); });
}

BXResult BXOpeningGetPoints(BXOpeningHandle opening, uint32_t capacity, BXPoint3d* points, uint32_t* count) {
  if (!opening) return BX_RESULT_INVALID_OBJECT;
  if (!points || !count) return BX_RESULT_NULL_OUTPUT;
  return CatchAll([&] {
    const std::vector<BXPoint3d>& held = Unwrap(opening)->points;
    // Five points with a capacity of 2 give two copied points and a count of 2, not 5.
    const size_t copied = std::min<size_t>(capacity, held.size());
    std::copy_n(held.begin(), copied, points);
    *count = static_cast<uint32_t>(copied);
  });
}

BXResult BXOpeningRelease(BXOpeningHandle* opening) { return bxapi::DeleteReleased(opening); }
