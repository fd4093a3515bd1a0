/*
 * Transforms a caller's point in place and finds a plane's position as its point nearest the
 * origin, each on converted copies within CatchAll.
 */
#include "brixelon/geometry.h"

#include "bxapi/catch_all.h"
#include "bxapi/records.h"

using namespace bxapi;

BXResult BXPoint3DTransform(const BXTransformation* transformation, BXPoint3d* point) {
  if (!transformation) return BX_RESULT_NULL_INPUT;
  if (!point) return BX_RESULT_NULL_OUTPUT;
  // Tested before the conversion, so a refused transformation leaves the point unchanged.
  if (!HoldsNumbers(*transformation)) return BX_RESULT_OUT_OF_RANGE;
  return CatchAll([&] { *point = ToRecord(FromRecord(*transformation) * FromRecord(*point)); });
}

BXResult BXPlane3DGetPosition(const BXPlane3d* plane, BXPoint3d* position) {
  if (!plane) return BX_RESULT_NULL_INPUT;
  if (!position) return BX_RESULT_NULL_OUTPUT;
  return CatchAll([&] { *position = ToRecord(FromRecord(*plane).PointNearestOrigin()); });
}
