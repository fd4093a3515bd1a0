#include "brixelon/polyline3d.h"

#include <algorithm>

#include "bxapi/catch_all.h"
#include "bxapi/element_release.h"
#include "bxapi/outputs.h"
#include "bxapi/records.h"
#include "model/topology/polyline3d.h"

using namespace bxapi;

BXEntityHandle BXPolyline3dToEntity(BXPolyline3dHandle polyline) { return UpCast<BXEntityHandle>(polyline); }

BXDrawingElementHandle BXPolyline3dToDrawingElement(BXPolyline3dHandle polyline) {
  return UpCast<BXDrawingElementHandle>(polyline);
}

BXPolyline3dHandle BXPolyline3dFromEntity(BXEntityHandle entity) {
  return DownCast<BXPolyline3dHandle>(entity, EntityType::kPolyline3d);
}

BXPolyline3dHandle BXPolyline3dFromDrawingElement(BXDrawingElementHandle element) {
  return DownCast<BXPolyline3dHandle>(element, EntityType::kPolyline3d);
}

// A handle that is set already is overwritten: callers may hand in one that they have used before.
BXResult BXPolyline3dCreate(BXPolyline3dHandle* polyline) {
  if (!polyline) return BX_RESULT_NULL_OUTPUT;
  return CatchAll([&] { *polyline = Wrap<BXPolyline3dHandle>(new CPolyline3d); });
}

// A polyline of the caller's own is destroyed directly; one that a loaded model's entity list holds is erased from it.
BXResult BXPolyline3dRelease(BXPolyline3dHandle* polyline) {
  if (const BXResult checked = CheckRelease(polyline)) return checked;
  return CatchAll([&] {
    // A loose polyline too gives up the use of the material that paints it, which would otherwise keep it forever.
    EraseElement(*Unwrap(*polyline));
    *polyline = nullptr;
  });
}

BXResult BXPolyline3dAddPoints(BXPolyline3dHandle polyline, uint32_t count, const BXPoint3d points[]) {
  if (!polyline) return BX_RESULT_INVALID_OBJECT;
  if (!points) return BX_RESULT_NULL_INPUT;
  return CatchAll([&] {
    CPolyline3d* object = Unwrap(polyline);
    for (uint32_t index = 0; index < count; ++index) object->AddPoint(FromRecord(points[index]));
  });
}

BXResult BXPolyline3dGetNumPoints(BXPolyline3dHandle polyline, uint32_t* count) {
  if (!polyline) return BX_RESULT_INVALID_OBJECT;
  if (!count) return BX_RESULT_NULL_OUTPUT;
  return CatchAll([&] {
    *count = static_cast<uint32_t>(Unwrap(polyline)->GetPointCount());
    return BX_RESULT_SUCCESS;
  });
}

BXResult BXPolyline3dGetPoints(BXPolyline3dHandle polyline, uint32_t capacity, BXPoint3d points[], uint32_t* count) {
  if (!polyline) return BX_RESULT_INVALID_OBJECT;
  if (!points || !count) return BX_RESULT_NULL_OUTPUT;
  return CatchAll([&] {
    const std::vector<CPoint3d>& stored = Unwrap(polyline)->GetPoints();
    const size_t written = std::min<size_t>(capacity, stored.size());
    std::transform(stored.begin(), stored.begin() + static_cast<std::ptrdiff_t>(written), points,
                   [](const CPoint3d& point) { return ToRecord(point); });
    *count = static_cast<uint32_t>(written);
    return BX_RESULT_SUCCESS;
  });
}
