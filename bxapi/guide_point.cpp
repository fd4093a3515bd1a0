/*
 * Makes, erases and reads guide points through handles. Arguments are checked before any work, and
 * the work runs inside CatchAll. A point gets its position when it is made, and no function here
 * moves it afterwards. Release takes the address of the caller's handle, so that it can clear the
 * handle once the point is erased.
 */
#include "brixelon/guide_point.h"

#include "bxapi/catch_all.h"
#include "bxapi/element_release.h"
#include "bxapi/outputs.h"
#include "bxapi/records.h"
#include "model/components/construction_point.h"
#include "model/entity/drawing_element.h"

using namespace bxapi;

BXEntityHandle BXGuidePointToEntity(BXGuidePointHandle guide_point) { return UpCast<BXEntityHandle>(guide_point); }

BXDrawingElementHandle BXGuidePointToDrawingElement(BXGuidePointHandle guide_point) {
  return UpCast<BXDrawingElementHandle>(guide_point);
}

BXGuidePointHandle BXGuidePointFromEntity(BXEntityHandle entity) {
  return DownCast<BXGuidePointHandle>(entity, EntityType::kConstructionPoint);
}

BXGuidePointHandle BXGuidePointFromDrawingElement(BXDrawingElementHandle element) {
  return DownCast<BXGuidePointHandle>(element, EntityType::kConstructionPoint);
}

BXResult BXGuidePointCreate(BXGuidePointHandle* guide_point, const BXPoint3d* position) {
  if (const BXResult checked = CheckCreateOutput(guide_point)) return checked;
  if (!position) return BX_RESULT_NULL_INPUT;
  // A load erases a guide point of no number.
  if (!FromRecord(*position).IsFinite()) return BX_RESULT_OUT_OF_RANGE;
  return CatchAll([&] {
    // Must be declared before the constructor runs: it is in force from here to the end of the
    // lambda.
    const ScopedLooseElements loose;
    *guide_point = Wrap<BXGuidePointHandle>(new CConstructionPoint(FromRecord(*position)));
  });
}

BXResult BXGuidePointRelease(BXGuidePointHandle* guide_point) {
  if (const BXResult checked = CheckRelease(guide_point)) return checked;
  return CatchAll([&] {
    // The handle is cleared only after the erase. If the erase throws, the caller's handle keeps
    // its value.
    EraseElement(*Unwrap(*guide_point));
    *guide_point = nullptr;
  });
}

BXResult BXGuidePointGetPosition(BXGuidePointHandle guide_point, BXPoint3d* position) {
  if (!position) return BX_RESULT_NULL_OUTPUT;
  if (!guide_point) return BX_RESULT_INVALID_OBJECT;
  return CatchAll([&] { *position = ToRecord(Unwrap(guide_point)->GetPosition()); });
}

BXResult BXGuidePointGetFromPosition(BXGuidePointHandle guide_point, BXPoint3d* from_position) {
  if (!from_position) return BX_RESULT_NULL_OUTPUT;
  if (!guide_point) return BX_RESULT_INVALID_OBJECT;
  // BXGuidePointCreate passes a position alone, so the from-position of a point made there is what
  // the constructor gives it.
  return CatchAll([&] { *from_position = ToRecord(Unwrap(guide_point)->GetFromPosition()); });
}

BXResult BXGuidePointGetDisplayAsLine(BXGuidePointHandle guide_point, bool* display_as_line) {
  if (!display_as_line) return BX_RESULT_NULL_OUTPUT;
  if (!guide_point) return BX_RESULT_INVALID_OBJECT;
  return CatchAll([&] {
    *display_as_line = Unwrap(guide_point)->IsDisplayedAsLine();
    return BX_RESULT_SUCCESS;
  });
}
