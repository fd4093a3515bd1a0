/*
 * Creates and releases section planes, converts their handles, and reads and sets the plane they
 * cut along. A plane passes through FromRecord on its way in, which normalises it, and through
 * ToRecord on its way out, which does not alter it. The calls that take a plane or an output
 * pointer besides the section plane test that pointer first, so its error wins when both are null.
 */
#include "brixelon/section_plane.h"

#include <cmath>

#include "bxapi/catch_all.h"
#include "bxapi/element_release.h"
#include "bxapi/outputs.h"
#include "bxapi/records.h"
#include "model/entity/drawing_element.h"
#include "model/topology/section_plane.h"

using namespace bxapi;

BXEntityHandle BXSectionPlaneToEntity(BXSectionPlaneHandle section_plane) {
  return UpCast<BXEntityHandle>(section_plane);
}

BXDrawingElementHandle BXSectionPlaneToDrawingElement(BXSectionPlaneHandle section_plane) {
  return UpCast<BXDrawingElementHandle>(section_plane);
}

BXSectionPlaneHandle BXSectionPlaneFromEntity(BXEntityHandle entity) {
  return DownCast<BXSectionPlaneHandle>(entity, EntityType::kSectionPlane);
}

BXSectionPlaneHandle BXSectionPlaneFromDrawingElement(BXDrawingElementHandle element) {
  return DownCast<BXSectionPlaneHandle>(element, EntityType::kSectionPlane);
}

BXResult BXSectionPlaneCreate(BXSectionPlaneHandle* section_plane) {
  // Checked before anything is made, so a refused output leaves no section plane without an owner.
  if (const BXResult checked = CheckCreateOutput(section_plane)) return checked;
  return CatchAll([&] {
    // Must be in place before the constructor runs, and lasts until the handle is written.
    const ScopedLooseElements loose;
    *section_plane = Wrap<BXSectionPlaneHandle>(new CSectionPlane);
  });
}

BXResult BXSectionPlaneRelease(BXSectionPlaneHandle* section_plane) {
  if (const BXResult checked = CheckRelease(section_plane)) return checked;
  return CatchAll([&] {
    // The caller's handle is cleared only after this returns; if it throws, the handle keeps its
    // value.
    EraseElement(*Unwrap(*section_plane));
    *section_plane = nullptr;
  });
}

BXResult BXSectionPlaneSetPlane(BXSectionPlaneHandle section_plane, const BXPlane3d* plane) {
  if (!plane) return BX_RESULT_NULL_INPUT;
  if (!section_plane) return BX_RESULT_INVALID_OBJECT;
  // A file cannot keep a plane at an infinite distance, whose section plane its load erases.
  for (const double number : {plane->a, plane->b, plane->c, plane->d}) {
    // One infinite or NaN number refuses the whole plane, and the section plane keeps the one it
    // had.
    if (!std::isfinite(number)) return BX_RESULT_OUT_OF_RANGE;
  }
  // The numbers (0, 0, 2, 4) go in as (0, 0, 1, 2): the same plane, but BXSectionPlaneGetPlane
  // need not return the numbers that were passed.
  return CatchAll([&] { Unwrap(section_plane)->SetPlane(FromRecord(*plane)); });
}

BXResult BXSectionPlaneGetPlane(BXSectionPlaneHandle section_plane, BXPlane3d* plane) {
  if (!plane) return BX_RESULT_NULL_OUTPUT;
  if (!section_plane) return BX_RESULT_INVALID_OBJECT;
  return CatchAll([&] {
    *plane = ToRecord(Unwrap(section_plane)->GetPlane());
    return BX_RESULT_SUCCESS;
  });
}

BXResult BXSectionPlaneIsActive(BXSectionPlaneHandle section_plane, bool* is_active) {
  if (!is_active) return BX_RESULT_NULL_OUTPUT;
  if (!section_plane) return BX_RESULT_INVALID_OBJECT;
  return CatchAll([&] { *is_active = Unwrap(section_plane)->IsActive(); });
}
