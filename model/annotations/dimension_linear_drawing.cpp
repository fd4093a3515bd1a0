/*
 * Draws and picks a linear dimension and decides where its text goes. GetSideVectors tells which
 * way each extension line leaves its point; DrawGeometry takes its gaps and overshoots from that,
 * and GetTextPlacement uses it to tell the two sides of the line apart. Drawing works in the
 * dimension's local frame, which is pushed on the view once the text is placed, whereas picking
 * maps the line ends out of that frame before testing them. Both stop early when either point's
 * place in the plane is clipped.
 */
#include <algorithm>
#include <cmath>

#include "model/annotations/annotation_drawer.h"
#include "model/annotations/dimension_drawing.h"
#include "model/annotations/dimension_linear.h"
#include "model/annotations/dimension_style.h"
#include "model/components/pick_helper.h"
#include "model/components/tavik_view.h"
#include "model/scenes/rendering_options.h"
#include "quillo/geometry/plane3d.h"
#include "quillo/geometry/tolerance.h"
#include "quillo/geometry/transformation.h"

using annotation_drawing::DrawSegment;
using annotation_drawing::Segment;

namespace {

/// Jittered edges reach this many pixels beyond their ends.
constexpr double kJitterExtension = 10.0;
/// Screen directions shorter than this, in pixels, count as upright.
constexpr double kUpright = 0.1;
/// The box's points for the text above, on and below the dimension line, and beside an end.
constexpr int32_t kBottomCentre = 1;
constexpr int32_t kMiddleLeft = 3;
constexpr int32_t kMiddleCentre = 4;
constexpr int32_t kMiddleRight = 5;
constexpr int32_t kTopCentre = 7;

// GetTextPlacement turns the last two into kAbove or kBelow before it places the text.
enum TextPosition : int32_t { kAbove = 0, kOnLine = 1, kBelow = 2, kBelowWhenApart = 3, kAboveWhenApart = 4 };

/// The pixels by which the rendering options let edges reach beyond their ends.
double EdgeExtension(const CRenderingOptions* options) {
  if (!options) return 0.0;
  // The largest reach wins and the options do not add up: jitter at 10, silhouettes 3 wide and
  // lines extended by 15 give 15.
  double pixels = options->GetJitterEdges() ? kJitterExtension : 0.0;
  if (options->GetDrawSilhouettes()) pixels = std::max(pixels, static_cast<double>(options->GetSilhouetteWidth()));
  if (options->GetExtendLines()) pixels = std::max(pixels, static_cast<double>(options->GetLineExtension()));
  return pixels;
}

// The dimension's plane in local coordinates, so it fits only while the local frame is pushed on
// the view.
const CPlane3d kLocalPlane(CVector3d(0.0, 0.0, 1.0), 0.0);

}  // namespace

void CDimensionLinear::GetSideVectors(CVector3d& first, CVector3d& second) const {
  if (geometry::IsZero(y_position_)) {
    first = second = CVector3d();
    return;
  }
  const CTransformation to_local = GetLocalFrame().Inverse();
  const CPoint3d p1 = to_local * reference1_.GetPosition();
  const CPoint3d p2 = to_local * reference2_.GetPosition();
  const CVector3d y_axis(0.0, 1.0, 0.0);
  // The first point lies at local y 0, so its side is the sign of the offset. With the second
  // point at y 4, an offset of 2 gives +y and -y, as the line runs between the points; an offset
  // of 6 gives +y twice.
  first = y_position_ < p1.y ? -y_axis : y_axis;
  second = y_position_ < p2.y ? -y_axis : y_axis;
}

// Also true for an offset of zero, where both vectors are zero.
bool CDimensionLinear::IsSameSide() const {
  CVector3d first;
  CVector3d second;
  GetSideVectors(first, second);
  return first == second;
}

// Multiplies the dimension's frame in itself, so it has to be called before that frame is pushed
// on the view.
DimensionTextPlacement CDimensionLinear::GetTextPlacement(ITavikView& view) const {
  const CTransformation to_view = view.GetTransformation() * GetLocalFrame();
  const CTransformation frame = GetLocalFrame();
  const CDimensionStyle* style = GetStyle();
  DimensionTextPlacement placement;
  placement.point = GetTextPoint(&view);
  const CPoint3d world_point = to_view * placement.point;
  CVector3d y_axis(0.0, 1.0, 0.0);
  // Text in the plane reads from the screen's up direction.
  CPoint3d origin;
  CPoint3d x_end;
  CPoint3d y_end;
  if (IsTextInPlane() && style && style->GetTextFlag() && view.ProjectToScreen(frame * CPoint3d(), origin) &&
      view.ProjectToScreen(frame * CPoint3d(1.0, 0.0, 0.0), x_end) &&
      view.ProjectToScreen(frame * CPoint3d(0.0, 1.0, 0.0), y_end)) {
    CVector3d x_image = x_end - origin;
    CVector3d y_image = y_end - origin;
    x_image.z = y_image.z = 0.0;
    // The two turns together make y_axis point towards smaller screen y. With images x (100, 0)
    // and y (0, 50) the cross product is positive and y_axis turns once; with x (-100, 0) and y
    // (0, -50) it turns here and back again below.
    if (x_image.Cross(y_image).z > 0.0) y_axis = -y_axis;
    const bool backwards = std::abs(x_image.x) < kUpright ? x_image.y > 0.0 : x_image.x < 0.0;
    if (backwards) y_axis = -y_axis;
  }
  const double line_width = style ? style->GetLineWidth() : 1;
  // At least a few pixels, growing with the line: a width of 1 gives floor(3.0) = 3, a width of 4
  // gives floor(4.5) = 4.
  const double gap = view.GetPixelSize(std::floor(line_width / 2.0 + 2.5), world_point);
  // Both points lie on the side of the line that the text's up direction faces. At offset -2 with
  // y_axis up, kBelowWhenApart becomes kBelow and keeps the text on the far side of the line from
  // the points, while kAboveWhenApart puts it on their side.
  const bool apart = IsSameSide() && y_position_ * y_axis.y < 0.0;
  int32_t position = GetTextPosition();
  if (position == kBelowWhenApart) position = apart ? kBelow : kAbove;
  if (position == kAboveWhenApart) position = apart ? kAbove : kBelow;
  switch (position) {
    case kAbove:
      placement.point = placement.point + y_axis * gap;
      placement.alignment = kBottomCentre;
      break;
    case kOnLine:
      placement.alignment = kMiddleCentre;
      placement.on_line = true;
      break;
    case kBelow:
      placement.point = placement.point - y_axis * gap;
      placement.alignment = kTopCentre;
      break;
    default:
      break;
  }
  if (std::abs(GetXPosition()) < geometry::Tolerance) return placement;
  // Beside an end, the text leans away from the line on the screen.
  CPoint3d first;
  CPoint3d second;
  GetDimensionLine(first, second);
  // Fetched again to undo the gap added above.
  placement.point = GetTextPoint(&view);
  placement.on_line = false;
  const CPoint3d& end = GetXPosition() < 0.0 ? first : second;
  CPoint3d end_image;
  CPoint3d text_image;
  CVector3d towards;
  if (view.ProjectToScreen(frame * end, end_image) && view.ProjectToScreen(frame * placement.point, text_image)) {
    towards = text_image - end_image;
  }
  if (towards.x > kUpright) {
    placement.alignment = kMiddleLeft;
  } else if (towards.x < -kUpright) {
    placement.alignment = kMiddleRight;
  } else {
    // The text runs up or down the screen from the end, or a projection failed and `towards` is
    // zero, which gives kMiddleRight.
    placement.alignment = towards.y < 0.0 ? kMiddleLeft : kMiddleRight;
  }
  return placement;
}

void CDimensionLinear::DrawGeometry(IAnnotationDrawer& drawer, ITavikView& view, bool solid) {
  const CTransformation frame = GetLocalFrame();
  const CTransformation to_local = frame.Inverse();
  const CPoint3d true1 = to_local * reference1_.GetPosition();
  const CPoint3d true2 = to_local * reference2_.GetPosition();
  const CPoint3d p1(true1.x, true1.y, 0.0);
  const CPoint3d p2(true2.x, true2.y, 0.0);
  if (annotation_drawing::IsClipped(view, frame * p1) || annotation_drawing::IsClipped(view, frame * p2)) return;
  CPoint3d d1;
  CPoint3d d2;
  GetDimensionLine(d1, d2);
  const DimensionTextPlacement placement = GetTextPlacement(view);
  const CPoint3d text_point = GetTextPoint(&view);
  // From here on points are passed in local coordinates. The early return above comes before this
  // push, so it needs no pop.
  view.PushTransformation(frame, true);
  const CTransformation to_world = view.GetTransformation();
  const double text_height = GetTextHeightAt(&view, to_world * text_point);
  const double extension = EdgeExtension(view.GetRenderingOptions());
  const auto gap = [&](const CPoint3d& point) {
    return view.GetPixelSize(extension, to_world * point) + text_height / 8.0;
  };
  CVector3d side1;
  CVector3d side2;
  GetSideVectors(side1, side2);
  // With a text height of 8 and no edge extension, an offset of 10 draws from y 1 to y 12: an
  // eighth of the height is left free at the point, and a quarter goes past the dimension line.
  DrawSegment(drawer, p1 + side1 * gap(p1), d1 + side1 * (text_height / 4.0));
  DrawSegment(drawer, p2 + side2 * gap(p2), d2 + side2 * (text_height / 4.0));
  // A point off the plane is joined to its place in it, unless a parallel camera looks straight at the plane.
  annotation_drawing::ViewCamera camera;
  const bool seen_flat = annotation_drawing::GetViewCamera(view, camera) && !camera.perspective &&
                         CUnitVector3d(to_world * CVector3d(0.0, 0.0, 1.0)).IsParallelUnit(camera.direction);
  for (const auto& [projected, actual] : {Segment(p1, true1), Segment(p2, true2)}) {
    // A point in the plane needs no connector, and skipping it keeps a zero difference out of the
    // unit vector below.
    if (seen_flat || std::abs(actual.z) < geometry::Tolerance) continue;
    DrawSegment(drawer, projected, actual - CUnitVector3d(actual - projected) * gap(actual));
  }
  // Each head is given the direction towards the other end, so its body lies along the line and
  // its tip on the extension line.
  DrawArrowAt(drawer, view, kLocalPlane, d1, d2 - d1);
  DrawArrowAt(drawer, view, kLocalPlane, d2, d1 - d2);
  if (GetXPosition() != 0.0) DrawSegment(drawer, GetXPosition() < 0.0 ? d1 : d2, placement.point);
  const DimensionText shown = GetDisplayText(&view);
  if (placement.on_line && view.GetAnnotationMode() != kAnnotationModeWholeLines) {
    // The default frame serves because the view already works in the plane's coordinates.
    const CTransformation plane_frame;
    annotation_drawing::DrawLineAroundText(drawer, view, d1, d2, placement.point, GetFont(), shown.text,
                                           placement.alignment, IsTextInPlane() ? &plane_frame : nullptr);
  } else {
    DrawSegment(drawer, d1, d2);
  }
  DrawText(drawer, view, placement, kLocalPlane, solid);
  view.PopTransformation(true);
}

int CDimensionLinear::Pick(IPickHelper& pick) {
  if (!pick.BeginElement(this)) return 0;
  const CTransformation frame = GetLocalFrame();
  const CTransformation to_local = frame.Inverse();
  const CPoint3d true1 = reference1_.GetPosition();
  const CPoint3d true2 = reference2_.GetPosition();
  const CPoint3d local1 = to_local * true1;
  const CPoint3d local2 = to_local * true2;
  // Flattened in the local frame and mapped back, because no frame is pushed while the lines are
  // tested.
  const CPoint3d p1 = frame * CPoint3d(local1.x, local1.y, 0.0);
  const CPoint3d p2 = frame * CPoint3d(local2.x, local2.y, 0.0);
  if (annotation_drawing::IsClipped(pick, p1) || annotation_drawing::IsClipped(pick, p2)) return 2;
  CPoint3d first;
  CPoint3d second;
  GetDimensionLine(first, second);
  const CPoint3d d1 = frame * first;
  const CPoint3d d2 = frame * second;
  // Handed over as a function, so the text is placed only if PickParts asks for it. Without a view
  // the text cannot be hit.
  const auto pick_text = [&]() -> uint32_t {
    ITavikView* view = pick.GetView();
    if (!view) return 0;
    const DimensionTextPlacement placement = GetTextPlacement(*view);
    view->PushTransformation(frame, true);
    return PickText(pick, *view, placement, true);
  };
  // The segments leave out the gaps and overshoots that are drawn. The true points are in the list
  // as well, so a window has to enclose a point off the plane too.
  return static_cast<int>(
      annotation_drawing::PickParts(pick, {{p1, d1}, {d1, d2}, {p2, d2}}, {p1, p2, d1, d2, true1, true2}, pick_text));
}
