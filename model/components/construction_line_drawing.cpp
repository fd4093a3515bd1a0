#include "model/annotations/drawing_helper.h"
#include "model/components/construction_line.h"
#include "model/components/pick_helper.h"
#include "model/components/tavik_view.h"
#include "model/scenes/view_definition.h"
#include "model/topology/section_plane_stack.h"
#include "quillo/geometry/plane3d.h"

namespace {

/// How near the eye must be to the line to see it end-on.
constexpr double kEndOnTolerance = 0.001;
/// How far beyond the near distance the end-on point is drawn, as a factor of it.
constexpr double kBeyondNear = 1.001;
constexpr double kEndOnPointSize = 5.0;
constexpr double kLineWidth = 1.0;
/// The answer of a pick whose section planes cut the whole line away.
constexpr int kClippedAway = 2;

}  // namespace

void CConstructionLine::Draw(ITavikView& view) {
  if (!IsDisplayed(&view) || view.GetDrawMode() == ViewDrawMode::kPick) return;
  const uint16_t pattern = GetDrawStipple();
  const CColor color = GetDrawColor(view);
  ApplyColor(view, color);
  CLineRange3d visible = line_;
  const CSectionPlaneStack* stack = view.GetSectionPlaneStack();
  if (!stack || stack->ClipRange(visible)) {
    if (view.GetLocalEyePoint().DistanceToLine(line_) < kEndOnTolerance) {
      // Guides marked soft show where they pierce the screen.
      if (IsSoft()) DrawEndOn(view, line_);
    } else {
      DrawLineRange(pattern, color, view, line_);
    }
  }
  if (IDrawingHelper* helper = view.GetDrawingHelper()) helper->SetLineStipple(0);
}

void CConstructionLine::DrawLineRange(uint16_t pattern, CColor color, ITavikView& view, const CLineRange3d& line) {
  const bool bounded_start = line.IsStartBounded();
  const bool bounded_end = line.IsEndBounded();
  if (!bounded_start && !bounded_end) {
    view.DrawRay(line, pattern, /*infinite_both_ways=*/true, CColor(), kLineWidth);
  } else if (CLine3d ray; line.GetRay(ray)) {
    view.DrawRay(ray, pattern, /*infinite_both_ways=*/false, CColor(), kLineWidth);
  } else {
    CPoint3d start;
    CPoint3d end;
    line.GetStartPoint(start);
    line.GetEndPoint(end);
    view.DrawLine(start, end, color, kLineWidth, pattern);
  }
}

void CConstructionLine::DrawEndOn(ITavikView& view, const CLineRange3d& line) const {
  const CViewDefinition* camera = view.GetCamera();
  const double near_distance = camera ? camera->GetNear() : 1.0;
  CVector3d direction = view.GetLocalViewDirection();
  if (!direction.NormalizeStrict()) return;
  const CPlane3d screen(view.GetLocalEyePoint().Offset(kBeyondNear * near_distance, direction), direction);
  double along = 0;
  if (!line.IntersectPlaneParameter(screen, along) || along < line.t_min || along > line.t_max) return;
  view.DrawPoint(line.PointAt(along), kEndOnPointSize, CColor());
}

int CConstructionLine::Pick(IPickHelper& pick) {
  if (!pick.BeginElement(this)) return 0;
  if (const CSectionPlaneStack* stack = pick.GetSectionStack()) {
    CLineRange3d visible = line_;
    if (!stack->ClipRange(visible)) return kClippedAway;
  }
  // The helper takes a bounded start at the line's point and a bounded end one direction further on.
  const bool bounded_start = line_.IsStartBounded();
  const bool bounded_end = line_.IsEndBounded();
  CLine3d tested(line_.PointAt(bounded_start ? line_.t_min : bounded_end ? line_.t_max - 1 : 0), line_.direction);
  if (bounded_start && bounded_end) tested.direction = line_.PointAt(line_.t_max) - tested.point;
  return static_cast<int>(pick.TestLine(tested, bounded_start, bounded_end));
}
