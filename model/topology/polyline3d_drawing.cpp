/*
 * Draws the polyline as one strip and answers point, window and crossing picks on it, with section
 * clipping done on a copy of the points.
 */
#include "model/annotations/drawing_helper.h"
#include "model/components/pick_helper.h"
#include "model/components/tavik_view.h"
#include "model/topology/polyline3d.h"
#include "model/topology/section_plane_stack.h"

namespace {

constexpr int32_t kLineStrip = 3;
constexpr uint16_t kHiddenStipple = 0x3333;

}  // namespace

void CPolyline3d::Draw(ITavikView& view) {
  if (!IsDisplayed(&view) || points_.size() < 2) return;
  IDrawingHelper* helper = view.GetDrawingHelper();
  if (!helper) return;
  helper->SetLighting(false);
  // The flag is read once so that setting the stipple and clearing it after the strip stay paired.
  const bool hidden = IsHiddenFlagSet();
  if (hidden) helper->SetLineStipple(kHiddenStipple);
  helper->Begin(kLineStrip);
  ApplyDrawColor(view);
  for (const CPoint3d& point : points_) helper->VertexPoint(point);
  helper->End();
  if (hidden) helper->SetLineStipple(0);
}

int CPolyline3d::Pick(IPickHelper& pick) {
  if (points_.size() < 2 || !pick.BeginElement(this)) return 0;
  const PickMode mode = pick.GetMode();
  if (mode == PickMode::kPoint) {
    for (size_t index = 1; index < points_.size(); ++index) {
      // Three points give the segments 0-1 and 1-2; the first one hit settles the pick.
      if ((pick.TestSegment(points_[index - 1], points_[index]) & kPickHit) != 0) return 1;
    }
    return 0;
  }
  if (mode != PickMode::kWindow && mode != PickMode::kCrossing) return 0;
  // ClipPolyline() works on the vector it is given, so it gets a copy and the element keeps its
  // own points.
  std::vector<CPoint3d> points = points_;
  if (const CSectionPlaneStack* stack = pick.GetSectionStack(); stack && !stack->ClipPolyline(points)) return 2;
  uint32_t result = 1;
  for (const CPoint3d& point : points) {
    result = pick.TestPoint(point);
    // One partial answer ends a window pick and becomes its result, while a crossing pick goes on
    // through the remaining points.
    if (mode == PickMode::kWindow && (result & kPickPartial) != 0) break;
  }
  return static_cast<int>(result);
}
