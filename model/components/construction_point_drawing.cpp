/*
 * Clips the guide by the section planes first, then hands what is left to the view for drawing or
 * to the pick helper for testing. Both methods clip copies of the end points, so the stored guide
 * never changes. Drawing also alters state of the shared drawing helper and has to put it back.
 */
#include "model/annotations/drawing_helper.h"
#include "model/components/construction_point.h"
#include "model/components/pick_helper.h"
#include "model/components/tavik_view.h"
#include "model/scenes/view_definition.h"
#include "model/topology/section_plane_stack.h"

namespace {

constexpr uint16_t kLineStipple = 0x0F0F;
/// Half the width of the cross, in pixels.
constexpr double kCrossPixels = 3;
constexpr double kCrossWidth = 2.0;
constexpr int32_t kLines = 1;
/// The answer of a pick whose section planes leave nothing of the guide.
constexpr int kClippedAway = 2;

}  // namespace

void CConstructionPoint::Draw(ITavikView& view) {
  if (!IsDisplayed(&view) || !view.IsDetailPass() || view.GetDrawMode() == ViewDrawMode::kPick) return;
  const CSectionPlaneStack* stack = view.GetSectionPlaneStack();
  const bool position_shown = !stack || stack->IsPointVisible(position_);
  CPoint3d from = from_position_;
  CPoint3d to = position_;
  if (display_as_line_) {
    // With a line, the clipped segment alone decides whether anything is drawn. When a plane hides
    // the position but leaves part of the line, that part appears without the cross.
    if (stack && !stack->ClipSegment(from, to)) return;
  } else if (!position_shown) {
    return;
  }
  IDrawingHelper* helper = view.GetDrawingHelper();
  if (!helper) return;
  // No return follows this line, so lighting that was on is sure to be turned on again at the end.
  const bool lit = helper->GetLighting();
  helper->SetLighting(false);
  if (display_as_line_) {
    ApplyDrawColor(view);
    helper->SetLineStipple(kLineStipple);
    view.DrawSegment(from, to);
    helper->SetLineStipple(0);
  }
  if (position_shown) {
    const CVector3d lengths = view.GetPixelExtent(kCrossPixels, position_);
    ApplyDrawColor(view);
    view.SetLineWidth(kCrossWidth);
    CVector3d across;
    CVector3d up;
    if (const CViewDefinition* camera = view.GetCamera()) {
      // The camera axes go through the inverse of the view's transformation, so the cross keeps
      // facing the screen inside a turned component.
      const CTransformation to_local = view.GetTransformation().Inverse();
      across = to_local * CVector3d(camera->GetXAxis());
      up = to_local * CVector3d(camera->GetYAxis());
    }
    helper->Begin(kLines);
    helper->VertexPoint(position_.Offset(lengths.x, across));
    helper->VertexPoint(position_.Offset(-lengths.x, across));
    helper->VertexPoint(position_.Offset(lengths.y, up));
    helper->VertexPoint(position_.Offset(-lengths.y, up));
    helper->End();
    view.SetLineWidth(1.0);
  }
  if (lit) helper->SetLighting(true);
}

int CConstructionPoint::Pick(IPickHelper& pick) {
  // 0 means the pick did not take up this element at all, unlike the 2 for a guide that was cut
  // away.
  if (!pick.BeginElement(this)) return 0;
  const CSectionPlaneStack* stack = pick.GetSectionStack();
  if (display_as_line_) {
    CPoint3d from = from_position_;
    CPoint3d to = position_;
    if (stack && !stack->ClipSegment(from, to)) return kClippedAway;
    return static_cast<int>(pick.TestSegment(from, to));
  }
  if (stack && !stack->IsPointVisible(position_)) return kClippedAway;
  return static_cast<int>(pick.TestPoint(position_));
}
