#include "brixelon/guide_line.h"

#include "bxapi/catch_all.h"
#include "bxapi/element_release.h"
#include "bxapi/outputs.h"
#include "bxapi/records.h"
#include "model/components/construction_line.h"
#include "model/entity/drawing_element.h"

using namespace bxapi;

namespace {

/// Hands out the new line when a file keeps it, and erases it when not: a load erases a line whose direction is no
/// unit vector, as ends that meet or lie too far apart for their difference, or a direction too short or too long to
/// be made one, leave it.
BXResult HandOut(CConstructionLine* line, BXGuideLineHandle* guide_line) {
  if (!line->GetLineRange().IsFinite()) {
    EraseElement(*line);
    return BX_RESULT_FAILED;
  }
  *guide_line = Wrap<BXGuideLineHandle>(line);
  return BX_RESULT_SUCCESS;
}

}  // namespace

BXEntityHandle BXGuideLineToEntity(BXGuideLineHandle guide_line) { return UpCast<BXEntityHandle>(guide_line); }

BXDrawingElementHandle BXGuideLineToDrawingElement(BXGuideLineHandle guide_line) {
  return UpCast<BXDrawingElementHandle>(guide_line);
}

BXGuideLineHandle BXGuideLineFromEntity(BXEntityHandle entity) {
  return DownCast<BXGuideLineHandle>(entity, EntityType::kConstructionLine);
}

BXGuideLineHandle BXGuideLineFromDrawingElement(BXDrawingElementHandle element) {
  return DownCast<BXGuideLineHandle>(element, EntityType::kConstructionLine);
}

BXResult BXGuideLineCreateFinite(BXGuideLineHandle* guide_line, const BXPoint3d* start, const BXPoint3d* end) {
  if (const BXResult checked = CheckCreateOutput(guide_line)) return checked;
  if (!start || !end) return BX_RESULT_NULL_INPUT;
  if (!FromRecord(*start).IsFinite() || !FromRecord(*end).IsFinite()) return BX_RESULT_OUT_OF_RANGE;
  return CatchAll([&] {
    const ScopedLooseElements loose;
    return HandOut(new CConstructionLine(FromRecord(*start), FromRecord(*end)), guide_line);
  });
}

BXResult BXGuideLineCreateInfinite(BXGuideLineHandle* guide_line, const BXPoint3d* point, const BXVector3d* direction) {
  if (const BXResult checked = CheckCreateOutput(guide_line)) return checked;
  if (!point || !direction) return BX_RESULT_NULL_INPUT;
  if (!FromRecord(*point).IsFinite() || !FromRecord(*direction).IsFinite()) return BX_RESULT_OUT_OF_RANGE;
  return CatchAll([&] {
    // The line from the point to the point plus the direction: a line's direction has length 1.
    const CUnitVector3d unit(FromRecord(*direction));
    const ScopedLooseElements loose;
    return HandOut(new CConstructionLine(FromRecord(*point), unit), guide_line);
  });
}

BXResult BXGuideLineRelease(BXGuideLineHandle* guide_line) {
  if (const BXResult checked = CheckRelease(guide_line)) return checked;
  return CatchAll([&] {
    EraseElement(*Unwrap(*guide_line));
    *guide_line = nullptr;
  });
}

// A range open at one end only cannot be made here; it reports its direction as an infinite line does.
BXResult BXGuideLineGetData(BXGuideLineHandle guide_line, BXPoint3d* start, BXVector3d* direction, bool* is_infinite) {
  if (!guide_line) return BX_RESULT_INVALID_OBJECT;
  if (!start || !direction || !is_infinite) return BX_RESULT_NULL_OUTPUT;
  return CatchAll([&] {
    const CLineRange3d& line = Unwrap(guide_line)->GetLineRange();
    CPoint3d end;
    const bool bounded = line.GetEndPoint(end) && line.IsStartBounded();
    *start = ToRecord(line.point);
    *direction = ToRecord(bounded ? end - line.point : line.direction);
    *is_infinite = !bounded;
  });
}
