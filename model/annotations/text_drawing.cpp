/*
 * Places a text in a view, decides whether it shows, draws it and answers picks. Drawing and
 * picking both take their points from ArrangeText, so what the user can hit lies where the text is
 * drawn. Render asks IsDisplayed before it touches the drawer, then draws the leader in world
 * coordinates and the text in those of its component. The text cache is filled while drawing and
 * has to be released through a drawing helper before the text goes away.
 */
#include <cmath>

#include "model/annotations/annotation_drawer.h"
#include "model/annotations/bx_font.h"
#include "model/annotations/dimension_drawing.h"
#include "model/annotations/drawing_helper.h"
#include "model/annotations/gl_text_cache.h"
#include "model/annotations/text.h"
#include "model/components/component_instance.h"
#include "model/components/pick_helper.h"
#include "model/components/tavik_view.h"
#include "model/scenes/rendering_options.h"
#include "model/scenes/view_definition.h"
#include "model/topology/face.h"
#include "quillo/geometry/plane3d.h"
#include "quillo/geometry/tolerance.h"
#include "quillo/geometry/transformation.h"
#include "quillo/os/system_info.h"

using annotation_drawing::DrawSegment;
using annotation_drawing::ViewCamera;

namespace {

/// A text to the right of its leader keeps the arrangement's first codes: 9, lines aligned left.
constexpr int32_t kBesideToTheLeft = 10;
constexpr int32_t kLinesRight = 2;
/// The extension before the text is one text height long, and the text starts half of it further on.
constexpr double kTextShare = 1.5;
constexpr double kPointsPerInch = 72.0;
/// The depth at which a screen text's pixel is taken back into the model.
constexpr double kScreenTextDepth = 0.1;
/// Texts that hide from other views show within this cosine of the view they were placed in.
constexpr double kOtherViewLimit = 0.6;
constexpr double kArrowShare = 0.5;
constexpr int32_t kDepthAlways = IAnnotationDrawer::kDepthAlways;
constexpr int32_t kDepthLess = IAnnotationDrawer::kDepthLess;
/// Window depths run from 0 to 1; an anchor this far behind what was drawn at its pixel is covered.
constexpr double kCoveredDepth = 1.0 / 100.0;

/// The point nearest to the line's start on the segment from `start` to `end`.
CPoint3d NearestOnSegment(const CPoint3d& start, const CPoint3d& end, const CLine3d& line) {
  // Minimises the distance between two infinite lines, then clamps to the segment; the distance
  // grows steadily away from the minimum, so the clamped end is the nearest point. For a segment
  // from (0,0,0) to (4,0,0) and a line through (1,0,5) along (0,0,-1), a=16, b=0, c=1, d=-4 and
  // e=5, so t = 4/16 = 0.25 and the result is (1,0,0).
  const CVector3d along = end - start;
  const CVector3d direction = line.direction;
  const CVector3d offset = start - line.point;
  const double a = along.Dot(along);
  const double b = along.Dot(direction);
  const double c = direction.Dot(direction);
  const double d = along.Dot(offset);
  const double e = direction.Dot(offset);
  const double denominator = a * c - b * b;
  double t = 0.0;
  // A segment of zero length keeps t at 0 and yields its start. With parallel lines the
  // denominator is 0 and every t is equally near, so the line's own point is projected onto the
  // segment instead.
  if (a > 0.0) t = std::abs(denominator) > 0.0 ? (b * e - c * d) / denominator : -d / a;
  return start + along * std::clamp(t, 0.0, 1.0);
}

bool InViewport(const CViewDefinition& camera, const CPoint3d& screen) {
  // Points on the border count as inside, and the depth in z is not looked at.
  const CViewDefinition::Viewport& viewport = camera.GetViewport();
  return screen.x >= viewport.x && screen.x <= viewport.x + viewport.width && screen.y >= viewport.y &&
         screen.y <= viewport.y + viewport.height;
}

}  // namespace

CText::~CText() {
  // Has to run before the unique_ptr member destroys the cache, since its graphics are given back
  // through a helper.
  if (text_cache_) text_cache_->Release(IDrawingHelper::GetCurrent());
}

void CText::InvalidateCaches(IDrawingHelper* helper) {
  if (text_cache_) text_cache_->Release(helper ? helper : IDrawingHelper::GetCurrent());
}

void CText::Draw(ITavikView& view) {
  if (IAnnotationDrawer* drawer = view.GetAnnotationDrawer()) Render(view, *drawer);
}

CText::Arrangement CText::ArrangeText(ITavikView& view) const {
  Arrangement arrangement;
  const CTransformation current = view.GetTransformation();
  const CTransformation to_local = current.Inverse();
  if (!HasLeader()) {
    int32_t x = 0;
    int32_t y = 0;
    CPoint3d point;
    // A screen position implies a camera, which is why GetCamera() can be used below without a
    // null test. The view's own conversion already gives component coordinates; the camera's gives
    // world coordinates and needs to_local.
    if (GetScreenPosition(view, x, y)) {
      const CPoint3d pixel(x, y, kScreenTextDepth);
      CPoint3d world;
      if (!view.UnprojectFromScreen(pixel, point) && view.GetCamera()->UnprojectPoint(pixel, world)) {
        point = to_local * world;
      }
    }
    arrangement.attached = arrangement.leader_end = arrangement.extension_end = arrangement.text_point = point;
    return arrangement;
  }
  const CPoint3d attached = anchor_.GetPosition();
  arrangement.attached = arrangement.leader_end = arrangement.extension_end = arrangement.text_point = attached;
  // Without a usable leader all four points stay on the anchor and the alignment keeps its
  // defaults.
  if (GetLeaderVector(&view).Length() < geometry::Tolerance) return arrangement;
  const CPoint3d end = GetLeaderEnd(&view);
  arrangement.leader_end = arrangement.extension_end = arrangement.text_point = end;
  const CVector3d screen_leader = GetScreenLeaderVector(&view);
  // An explicit side wins over the leader's direction. With kExtensionFromLeader a screen leader
  // of (-3,2,0) goes left, giving alignment 10 and line alignment 2, while a vertical one with x =
  // 0 goes right.
  const bool right =
      leader_extension_ == kExtensionRight || (leader_extension_ == kExtensionFromLeader && screen_leader.x >= 0.0);
  if (!right) {
    arrangement.alignment = kBesideToTheLeft;
    arrangement.line_alignment = kLinesRight;
  }
  ViewCamera camera;
  const CBxFont* font = GetFont();
  // The side is already chosen here, so a text without a font or camera still aligns correctly at
  // the leader's end, just without an extension.
  if (!screen_leader.IsNonZero() || !font || !annotation_drawing::GetViewCamera(view, camera)) return arrangement;
  // The extension is a text height long on the screen, along the screen's horizontal.
  const CPoint3d world_end = current * end;
  const double screen_scale = view.GetScreenScale();
  // Converts a height in points to pixels: 12 at a screen scale of 1 and 96 dpi gives 12 / 1 * 96
  // / 72 = 16 pixels. A scale of 0 would divide by zero and gives 0 pixels instead.
  const double pixels = screen_scale != 0.0 ? font->GetPixelHeight(view, world_end) / screen_scale *
                                                  utils::GetScreenDpi() / kPointsPerInch
                                            : 0.0;
  const CVector3d horizontal = right ? CVector3d(camera.x_axis) : -CVector3d(camera.x_axis);
  const CVector3d extension = to_local * (horizontal * view.GetPixelSize(pixels, world_end));
  arrangement.extension_end = end + extension;
  // If the extension is 2 units long, the text starts 3 units from the leader's end, which leaves
  // a gap of 1.
  arrangement.text_point = end + extension * kTextShare;
  return arrangement;
}

bool CText::IsDisplayed(ITavikView* view) const {
  if (!CDrawingElement::IsDisplayed(view)) return false;
  // Without a view the base class's answer is final, as every test below depends on one.
  if (!view) return true;
  const CRenderingOptions* options = view->GetRenderingOptions();
  if (options && !options->GetDisplayText()) return false;
  const CTransformation current = view->GetTransformation();
  const CPoint3d anchor = current * anchor_.GetPosition();
  ViewCamera camera;
  const bool has_camera = annotation_drawing::GetViewCamera(*view, camera);
  if (has_camera && anchor == camera.eye) return false;
  if (anchor_.GetEntity()) {
    // What the anchor hangs on must show, and the instances that lead to it.
    for (CEntity* instance : anchor_.GetPath()) {
      const auto* element = DynamicDownCast<CDrawingElement>(instance);
      if (element && !element->IsDisplayed(view)) return false;
    }
    const CDrawingElement* entity = anchor_.GetDrawingElement();
    if (entity && !entity->IsDisplayed(view)) return false;
    const auto* face = DynamicDownCast<CFace>(anchor_.GetEntity());
    if (leader_type_ == kScreenLeader && face && anchor_.GetKind() == AnnotationAnchor::kFacePoint && has_camera) {
      // The plane is taken to world coordinates because the eye is given there. A text placed with
      // face_side_ true disappears once the eye gives a value of 0 or less, and one placed with
      // false shows just then.
      const CPlane3d plane = current.TransformedPlane(anchor_.GetPlane());
      const bool front_seen = plane.Evaluate(camera.eye) > 0.0;
      if (front_seen != face_side_) return false;
    }
  }
  if (!HasLeader() || view->GetAnnotationMode() == kAnnotationModeAllTexts) return true;
  const CViewDefinition* definition = view->GetCamera();
  if (!definition) return true;
  // A leader text shows while its anchor, and the leader's end when the leader shows, lie in the viewport.
  CPoint3d anchor_pixel;
  // ProjectToScreen gets the position in component coordinates, unlike the eye and plane tests
  // above, which use the transformed ones.
  if (!view->ProjectToScreen(anchor_.GetPosition(), anchor_pixel) || !InViewport(*definition, anchor_pixel)) {
    return false;
  }
  if (show_leader_) {
    CPoint3d end_pixel;
    if (!view->ProjectToScreen(GetLeaderEnd(view), end_pixel) || !InViewport(*definition, end_pixel)) {
      return false;
    }
  }
  // A text fixed to the screen, or without its leader, hides when what it points at is covered.
  if ((leader_type_ == kScreenLeader || !show_leader_) && anchor_.GetKind() != AnnotationAnchor::kFreePoint) {
    double depth = 0.0;
    if (view->ReadDepth(static_cast<int32_t>(anchor_pixel.x), static_cast<int32_t>(anchor_pixel.y), depth) &&
        anchor_pixel.z > depth + kCoveredDepth) {
      return false;
    }
  }
  return true;
}

void CText::Render(ITavikView& view, IAnnotationDrawer& drawer) {
  if (view.GetDrawMode() == ViewDrawMode::kPick || (view.GetStyleFlags() & kViewDrawsAnnotations) == 0 ||
      !IsDisplayed(&view)) {
    return;
  }
  ViewCamera camera;
  const bool has_camera = annotation_drawing::GetViewCamera(view, camera);
  const CRenderingOptions* options = view.GetRenderingOptions();
  bool dashed = false;
  // The absolute value lets the text show from the opposite direction too. A camera turned by 45
  // degrees gives about 0.71 and passes; one turned by 60 degrees gives 0.5 and the text is
  // dropped or dashed.
  if (hide_from_other_views_ && has_camera &&
      std::abs(original_view_direction_.Dot(camera.direction)) < kOtherViewLimit) {
    if (!options || !options->GetDrawHidden()) return;
    dashed = true;
  }
  // The last early return; the drawer's state changes only after it, so none of the exits above
  // has anything to restore.
  if (HasLeader() && annotation_drawing::IsClipped(view, anchor_.GetPosition())) return;
  const bool stippled = IsHiddenFlagSet() || dashed;
  if (stippled) {
    drawer.LineStipple(IAnnotationDrawer::kDashedStipple);
    view.SetLineWidth(1.0);
  } else {
    view.SetLineWidth(line_width_);
  }
  view.PrepareAnnotationDepth(0, nullptr);
  view.SetColor(GetDrawColor(view));
  const bool always_in_front = leader_type_ == kScreenLeader || !show_leader_;
  if (always_in_front) drawer.DepthFunc(kDepthAlways);
  const Arrangement arrangement = ArrangeText(view);
  CBxFont* font = GetFont();
  if (HasLeader() && show_leader_) {
    // The leader is drawn in world coordinates, its arrowhead facing the camera.
    const CTransformation current = view.GetTransformation();
    const CPoint3d attached = current * arrangement.attached;
    const CPoint3d leader_end = current * arrangement.leader_end;
    const CPoint3d extension_end = current * arrangement.extension_end;
    // Pushing the inverse cancels the component's transformation, so world points can be drawn
    // directly. It must be popped before the text is drawn, because text_point is in component
    // coordinates.
    view.PushTransformation(current.Inverse(), true);
    DrawSegment(drawer, attached, leader_end);
    DrawSegment(drawer, leader_end, extension_end);
    const CVector3d facing = has_camera ? -CVector3d(camera.direction) : CVector3d(0.0, 0.0, 1.0);
    // The arrowhead is half as large as the text: a model height of 4 gives 2. Without a font the
    // size is 0.
    const double size = font ? kArrowShare * font->GetModelHeight(&view, attached) : 0.0;
    annotation_drawing::DrawArrowhead(drawer, view, CPlane3d(attached, facing), attached, leader_end - attached,
                                      arrow_type_, size, 1.0);
    view.PopTransformation(true);
  }
  if (font) {
    const bool has_plane = HasLeader() && anchor_.HasPlane();
    const CPlane3d plane = anchor_.GetPlane();
    view.PrepareAnnotationDepth(0, has_plane ? &plane : nullptr);
    // Screen text is drawn with the depth test off, and the previous setting is put back
    // afterwards since it belongs to the caller.
    const bool depth_test = drawer.GetDepthTest();
    if (!HasLeader()) drawer.SetDepthTest(false);
    // Comes before DrawText, which is handed the raw pointer of the cache prepared here.
    drawer.PrepareTextCache(text_cache_, font, false);
    drawer.DrawText(&view, font, arrangement.text_point, text_, arrangement.alignment, arrangement.line_alignment,
                    nullptr, dashed, !dashed, true, has_plane ? &plane : nullptr, false, text_cache_.get());
    if (!HasLeader()) drawer.SetDepthTest(depth_test);
  }
  // The depth function, stipple and line width go back to fixed values, not to saved ones, so code
  // that needs others has to set them after this call.
  if (always_in_front) drawer.DepthFunc(kDepthLess);
  if (stippled) drawer.LineStipple(IAnnotationDrawer::kNoStipple);
  view.SetLineWidth(1.0);
}

bool CText::GetDistanceRange(IPickHelper& pick, double& nearest, double& farthest) {
  if (!HasLeader()) {
    nearest = farthest = -1.0;
    return true;
  }
  CPoint3d origin;
  CVector3d direction;
  pick.GetPickRay(origin, direction);
  const CPoint3d attached = anchor_.GetPosition();
  const CPoint3d end = GetLeaderEnd(pick.GetView());
  // Both distances are the same single value, measured to the leader itself; the extension and the
  // text's box do not count.
  nearest = farthest = origin.DistanceTo(NearestOnSegment(attached, end, CLine3d(origin, direction)));
  return true;
}

int CText::Pick(IPickHelper& pick) {
  ITavikView* view = pick.GetView();
  if (!view || !pick.BeginElement(this)) return 0;
  if (!HasLeader() && view->GetAnnotationMode() == kAnnotationModeAllTexts) return 0;
  const Arrangement arrangement = ArrangeText(*view);
  std::vector<annotation_drawing::Segment> segments;
  std::vector<CPoint3d> points;
  // For screen text both lists stay empty, which leaves the text's box as the one thing to hit.
  if (HasLeader()) {
    segments = {{arrangement.attached, arrangement.leader_end}, {arrangement.leader_end, arrangement.extension_end}};
    points = {arrangement.attached, arrangement.leader_end, arrangement.extension_end};
  }
  const CBxFont* font = GetFont();
  const auto pick_text = [&]() -> uint32_t {
    // Uses the same point and alignment as Render, so the box must change together with the
    // drawing; without a font there is no box and the answer is 0.
    return font ? font->PickText(pick, arrangement.text_point, text_, arrangement.alignment, true, false, false) : 0;
  };
  return static_cast<int>(annotation_drawing::PickParts(pick, segments, points, pick_text));
}
