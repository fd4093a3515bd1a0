/*
 * Places, draws and picks the radial dimension on the screen. DrawGeometry and Pick both start
 * from GetLeaderPoints, apply the same clipping test and take the text's place from
 * GetTextPlacement, so that what is picked matches what is drawn. Text that lies in the plane is
 * handled in a frame whose origin is the text point, while other text keeps its point in the
 * dimension's own coordinates.
 */
#include <cmath>

#include "model/annotations/annotation_drawer.h"
#include "model/annotations/dimension_drawing.h"
#include "model/annotations/dimension_radial.h"
#include "model/components/pick_helper.h"
#include "model/components/tavik_view.h"
#include "quillo/geometry/arc3d.h"
#include "quillo/geometry/plane3d.h"
#include "quillo/geometry/tolerance.h"
#include "quillo/geometry/transformation.h"

using annotation_drawing::DrawSegment;
using annotation_drawing::IsClipped;
using annotation_drawing::Segment;

namespace {

constexpr int32_t kMiddleLeft = 3;
constexpr int32_t kMiddleCentre = 4;
constexpr int32_t kMiddleRight = 5;
constexpr int32_t kLinesLeft = 0;
constexpr int32_t kLinesCentred = 1;
constexpr int32_t kLinesRight = 2;

}  // namespace

DimensionTextPlacement CDimensionRadial::GetTextPlacement(ITavikView& view) const {
  const LeaderPoints points = GetLeaderPoints();
  DimensionTextPlacement placement;
  placement.point = points.text;
  // The text sits on the diameter's own line within the circle, so it is centred there and needs
  // no side or extra segment.
  if (is_diameter_ && ratio_ >= 0.0 && ratio_ <= 1.0) {
    placement.alignment = kMiddleCentre;
    placement.line_alignment = kLinesCentred;
    return placement;
  }
  CPoint3d arrow_image;
  CPoint3d text_image;
  // The images are compared only once both points have reached the screen; if either fails, the
  // text counts as being on the right. With the arrow at x 300 and the text at 200, the text is on
  // the left and is aligned right, so that it runs away from the arrow.
  const bool left = annotation_drawing::ToScreen(view, points.arrow, arrow_image) &&
                    annotation_drawing::ToScreen(view, points.text, text_image) && text_image.x < arrow_image.x;
  placement.alignment = left ? kMiddleRight : kMiddleLeft;
  placement.line_alignment = left ? kLinesRight : kLinesLeft;
  placement.on_line = true;
  annotation_drawing::ViewCamera camera;
  // Without a camera the text stays at the leader's end, with the alignment already chosen.
  if (!annotation_drawing::GetViewCamera(view, camera)) return placement;
  // The text goes a text height along the screen's horizontal, as it lies in the arc's plane seen from the eye.
  const CTransformation to_local = view.GetTransformation().Inverse();
  CVector3d horizontal = to_local * CVector3d(camera.x_axis);
  if (left) horizontal = -horizontal;
  CPlane3d plane = GetPlane();
  if (plane.Evaluate(to_local * camera.eye) < 0.0) plane.Reverse();
  const CVector3d normal = plane.GetNormal();
  // The two cross products drop the part of the horizontal along the normal. For normal (0, 0, 1)
  // and horizontal (1, 0, 1), across is (0, 1, 0) and along is (1, 0, 0).
  const CVector3d across = normal.Cross(horizontal);
  // The horizontal is parallel to the normal and has no direction within the plane, so there is
  // nothing to make a unit vector from.
  if (across == CVector3d()) return placement;
  const CUnitVector3d along(across.Cross(normal));
  placement.point = points.text + along * GetTextHeightAt(&view, view.GetTransformation() * points.text);
  return placement;
}

void CDimensionRadial::DrawGeometry(IAnnotationDrawer& drawer, ITavikView& view, bool solid) {
  const LeaderPoints points = GetLeaderPoints();
  // One clipped arrow point hides the whole dimension, its text included.
  if (IsClipped(view, points.arrow) || (is_diameter_ && IsClipped(view, points.far))) return;
  const DimensionTextPlacement placement = GetTextPlacement(view);
  const CPlane3d plane = GetPlane();
  const CTransformation text_frame(placement.point, plane.GetNormal());
  if (is_diameter_) {
    if (view.GetAnnotationMode() == kAnnotationModeWholeLines) {
      DrawSegment(drawer, points.arrow, points.far);
    } else {
      annotation_drawing::DrawLineAroundText(drawer, view, points.arrow, points.far, placement.point, GetFont(),
                                             GetDisplayText(&view).text, placement.alignment,
                                             IsTextInPlane() ? &text_frame : nullptr);
    }
    // Each arrowhead gets the vector from its tip towards the other end, hence the opposite signs.
    DrawArrowAt(drawer, view, plane, points.arrow, points.far - points.arrow);
    DrawArrowAt(drawer, view, plane, points.far, points.arrow - points.far);
    // Set when the text stands beside the leader's end: the line is carried on from the circle to
    // the text point and then along to the text.
    if (placement.on_line) {
      DrawSegment(drawer, points.text, points.arrow);
      DrawSegment(drawer, points.text, placement.point);
    }
  } else {
    DrawSegment(drawer, points.text, points.arrow);
    DrawArrowAt(drawer, view, plane, points.arrow, points.text - points.arrow);
    if (placement.on_line) DrawSegment(drawer, points.text, placement.point);
  }
  if (!IsTextInPlane()) return DrawText(drawer, view, placement, plane, solid);
  // Text in the plane lies in a frame of the plane at the text point.
  view.PushTransformation(text_frame, true);
  // The pushed frame already carries the text point, so keeping it in the placement would shift
  // the text twice.
  DimensionTextPlacement at_origin = placement;
  at_origin.point = CPoint3d();
  DrawText(drawer, view, at_origin, CPlane3d(CVector3d(0.0, 0.0, 1.0), 0.0), solid);
  view.PopTransformation(true);
}

int CDimensionRadial::Pick(IPickHelper& pick) {
  if (!pick.BeginElement(this)) return 0;
  const LeaderPoints points = GetLeaderPoints();
  if (IsClipped(pick, points.arrow) || (is_diameter_ && IsClipped(pick, points.far))) return 2;
  // For a diameter with its text within the circle, this segment lies on the diameter's line and
  // adds no new place to pick.
  std::vector<Segment> segments = {{points.text, points.arrow}};
  std::vector<CPoint3d> corners = {points.text, points.arrow};
  if (is_diameter_) {
    segments.emplace_back(points.arrow, points.far);
    corners.push_back(points.far);
  }
  const auto pick_text = [&]() -> uint32_t {
    ITavikView* view = pick.GetView();
    // With no view the text cannot be placed, so only the lines can be picked.
    if (!view) return 0;
    DimensionTextPlacement placement = GetTextPlacement(*view);
    if (!IsTextInPlane()) return PickText(pick, *view, placement, false);
    view->PushTransformation(CTransformation(placement.point, GetPlane().GetNormal()), true);
    placement.point = CPoint3d();
    return PickText(pick, *view, placement, true);
  };
  return static_cast<int>(annotation_drawing::PickParts(pick, segments, corners, pick_text));
}
