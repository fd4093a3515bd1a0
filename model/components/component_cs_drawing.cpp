/*
 * Draws component axes at a fixed pixel size, with an optional shaded opening. Draw() sets the
 * depth and lighting state, pushes the axes' frame, draws each segment through DrawAxisSegment()
 * and then the opening, and puts the state back. Without a drawing helper, only plain lines are
 * drawn.
 */
#include <cmath>

#include "model/annotations/drawing_helper.h"
#include "model/components/component_cs.h"
#include "model/components/tavik_view.h"
#include "model/scenes/camera.h"
#include "model/scenes/view_definition.h"

namespace {

constexpr double kAxisWidth = 3.0;
/// The cross of the glued marker reaches a quarter of the axis length from the origin.
constexpr double kCrossShare = 0.25;
/// The opening is shaded beyond its box by this share of the box's diagonal.
constexpr double kOpeningMargin = 0.1;
constexpr double kOpeningOffset = -2.5;
constexpr int32_t kQuads = 7;
constexpr int32_t kSourceAlpha = 770;
constexpr int32_t kOneMinusSourceAlpha = 771;

const CColor kXColor(0.7, 0.0, 0.0, 1.0);
const CColor kYColor(0.0, 0.7, 0.0, 1.0);
const CColor kZColor(0.0, 0.0, 0.7, 1.0);
// At alpha 0.3, this grey over white gives 0.5 * 0.3 + 1.0 * 0.7 = 0.85.
const CColor kOpeningColor(0.5, 0.5, 0.5, 0.3);

/// The direction towards the viewer at the point, in the coordinates being drawn.
CVector3d TowardViewer(ITavikView& view, const CPoint3d& point) {
  const CViewDefinition* definition = view.GetCamera();
  // A zero vector means no known viewer; thick segments then choose their own facing. The result
  // isn't normalized, as only its direction is used.
  if (!definition) return {};
  const CCamera& camera = definition->GetCamera();
  CVector3d toward = camera.IsPerspective() ? camera.GetEye() - point : -CVector3d(camera.GetDirection());
  if (view.HasTransformation()) toward = view.GetTransformation().Inverse() * toward;
  return toward;
}

}  // namespace

void CComponentCS::Draw(ITavikView& view) {
  if (size_ < 1 || view.GetDrawMode() == ViewDrawMode::kPick) return;
  IDrawingHelper* helper = view.GetDrawingHelper();
  int32_t former_depth_func = IDrawingHelper::kLess;
  bool depth_test_off = false;
  bool was_lit = false;
  if (helper) {
    former_depth_func = helper->GetDepthFunc();
    // Lets axes that lie exactly in a face pass the depth test at equal depth.
    helper->SetDepthFunc(IDrawingHelper::kLessOrEqual);
    if (!depth_tested_ && helper->GetDepthTest()) {
      helper->SetDepthTest(false);
      // Remembers that this call turned the test off, so that a test already off on entry isn't
      // turned on at the end.
      depth_test_off = true;
    }
    was_lit = helper->GetLighting();
    helper->SetLighting(false);
  }
  const CPoint3d& origin = GetOrigin();
  // The length that covers size_ pixels at the origin, so the axes look equally large at any zoom.
  const double length = view.GetPixelSize(size_, origin);
  // The viewer's direction in the axes' coordinates, in which the segments are drawn.
  const CTransformation frame = GetTransformation();
  // Must come before the push below, because TowardViewer() reads the view's current
  // transformation.
  const CVector3d toward = frame.Inverse() * TowardViewer(view, origin);
  view.PushTransformation(frame, true);
  const CPoint3d zero;
  DrawAxisSegment(view, zero, CPoint3d(length, 0, 0), kXColor, toward);
  DrawAxisSegment(view, zero, CPoint3d(0, length, 0), kYColor, toward);
  if (glued_marker_) {
    // For a length of 40 the reach is 10, and the strokes run between corners at -10 and 10 in X
    // and Y.
    const double reach = length * kCrossShare;
    DrawAxisSegment(view, CPoint3d(-reach, -reach, 0), CPoint3d(reach, reach, 0), kZColor, toward);
    DrawAxisSegment(view, CPoint3d(-reach, reach, 0), CPoint3d(reach, -reach, 0), kZColor, toward);
  } else {
    DrawAxisSegment(view, zero, CPoint3d(0, 0, length), kZColor, toward);
  }
  // Restored before the opening is drawn, so the shade is depth-tested even when the axes lie on
  // top.
  if (depth_test_off) helper->SetDepthTest(true);
  // Drawn before the pop, since the opening box is in axes coordinates.
  if (glued_marker_ && draw_opening_) DrawOpening(view);
  if (helper) {
    helper->SetDepthFunc(former_depth_func);
    if (was_lit) helper->SetLighting(true);
  }
  view.PopTransformation(true);
  view.SetLineWidth(1.0);
}

void CComponentCS::DrawAxisSegment(ITavikView& view, const CPoint3d& start, const CPoint3d& end, CColor color,
                                   const CVector3d& toward) const {
  IDrawingHelper* helper = view.GetDrawingHelper();
  if (!thick_lines_ || !helper) {
    view.DrawLine(start, end, color, kAxisWidth, 0);
    return;
  }
  CVector3d along = end - start;
  double segment_length = 0;
  // A segment without length has no direction and draws nothing.
  if (!along.NormalizeWithLength(segment_length)) return;
  // Square to both the segment and the line of sight, which turns the quad's flat side to the
  // viewer.
  CVector3d across = toward.Cross(along);
  // Fails when `toward` is zero or runs along the segment. For the Z axis the fallback crosses
  // with X, as crossing with Z would give zero again.
  if (!across.NormalizeStrict()) {
    // Without a viewer to face, the quad lies across any direction square to the segment.
    across = along.Cross(std::abs(along.z) < 0.9 ? CVector3d(0, 0, 1) : CVector3d(1, 0, 0));
    across.NormalizeStrict();
  }
  // With a length of 30 and a factor of 1/15 this is 2 to each side, a quad 4 wide.
  across *= segment_length * thickness_factor_;
  view.SetColor(color);
  view.SetLineWidth(kAxisWidth);
  helper->Begin(kQuads);
  // The corners go round the outline; another order would make the quad cross itself.
  helper->VertexPoint(start - across);
  helper->VertexPoint(start + across);
  helper->VertexPoint(end + across);
  helper->VertexPoint(end - across);
  helper->End();
}

void CComponentCS::DrawOpening(ITavikView& view) const {
  IDrawingHelper* helper = view.GetDrawingHelper();
  if (!helper) return;
  CBoundingBox3d box = opening_box_;
  // Also gives an empty box a point, so the extents read below are defined.
  box.Add(CPoint3d());
  // Taken before any axis grows, so each gets the same margin: a 30 by 40 flat box has a diagonal
  // of 50 and grows by 5 on each side.
  const double margin = kOpeningMargin * box.GetDiagonal();
  for (int axis = 0; axis < 3; ++axis) {
    if (!box[axis].IsEmpty()) box[axis].Inflate(margin);
  }
  view.PushPolygonOffset(kOpeningOffset, kOpeningOffset);
  // The shade always blends by its alpha, also where blending was on already with another function.
  const bool blended = helper->GetBlend();
  if (!blended) helper->SetBlend(true);
  helper->BlendFunc(kSourceAlpha, kOneMinusSourceAlpha);
  const bool depth_writes = helper->GetDepthWrite();
  // The shade is translucent, so it must not write depth that would hide things drawn later behind
  // it.
  helper->SetDepthWrite(false);
  view.SetColorRGBA(kOpeningColor.GetRedByte(), kOpeningColor.GetGreenByte(), kOpeningColor.GetBlueByte(),
                    kOpeningColor.GetAlphaByte());
  helper->Begin(kQuads);
  helper->Vertex2(box.x.min, box.y.min);
  helper->Vertex2(box.x.max, box.y.min);
  helper->Vertex2(box.x.max, box.y.max);
  helper->Vertex2(box.x.min, box.y.max);
  helper->End();
  helper->SetDepthWrite(depth_writes);
  if (!blended) helper->SetBlend(false);
  view.PopPolygonOffset();
}
