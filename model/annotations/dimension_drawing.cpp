/*
 * Draws and picks dimensions. Render() decides whether a dimension shows and whether it is dashed,
 * sets colour, stipple and line width, readies the text cache and then calls DrawGeometry(), from
 * which a kind can use DrawArrowAt(), DrawText() and the helpers in annotation_drawing. The
 * helpers work on the view's transformation stack and line width, which are shared with whatever
 * else is drawn there, so a push needs its pop and a changed width has to be set back.
 */
#include "model/annotations/dimension_drawing.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include "model/annotations/annotation_drawer.h"
#include "model/annotations/bx_font.h"
#include "model/annotations/dimension.h"
#include "model/annotations/dimension_style.h"
#include "model/annotations/drawing_helper.h"
#include "model/annotations/gl_text_cache.h"
#include "model/components/pick_helper.h"
#include "model/components/tavik_view.h"
#include "model/entity/validity_check.h"
#include "model/materials/material.h"
#include "model/scenes/camera.h"
#include "model/scenes/rendering_options.h"
#include "model/scenes/view_definition.h"
#include "model/topology/section_plane_stack.h"
#include "quillo/geometry/bounding_box2d.h"
#include "quillo/geometry/plane3d.h"
#include "quillo/geometry/point2d.h"
#include "quillo/geometry/tolerance.h"
#include "quillo/geometry/transformation.h"

namespace annotation_drawing {

namespace {

/// The angle between the corners of the dot.
constexpr double kDotStep = 0.6283185307179586;
// Ten steps of 0.6283 make a full turn, so a change to this count needs kDotStep changed with it.
constexpr int kDotCorners = 10;
/// Filled arrowheads are drawn a little in front of the lines they end.
constexpr double kFilledOffset = -2.5;
/// The text's box is grown by this many pixels on every side before the line is broken around it.
constexpr double kTextMargin = 3.0;
// In the units of the box, which are pixels in the window and lengths in the plane.
constexpr double kBoxTolerance = 0.001;
// Compared with a cross product that is not normalized, so it also catches a segment of no length.
constexpr double kParallelLimit = 1e-10;

/// Where a coordinate lies against an interval: 0 inside, 1 below, 2 above.
int Classify(double value, double low, double high) {
  // The tolerance counts a point just off the edge as inside: between 10 and 20, the value 9.9995
  // gives 0, 9.9 gives 1 and 20.1 gives 2.
  if (value < low - kBoxTolerance) return 1;
  if (value > high + kBoxTolerance) return 2;
  return 0;
}

// Zero for parallel vectors; the sign tells which way `a` turns to reach `b`.
double Cross2d(const CVector2d& a, const CVector2d& b) { return a.x * b.y - a.y * b.x; }

/// The parameter along the segment from `a` to `b` at which it meets the segment from `p` to `q`; false when the two
/// are parallel or do not meet.
bool MeetSegment(const CPoint2d& a, const CPoint2d& b, const CPoint2d& p, const CPoint2d& q, double& t) {
  const CVector2d along = b - a;
  const CVector2d edge = q - p;
  const double cross = Cross2d(along, edge);
  if (std::abs(cross) < kParallelLimit) return false;
  const CVector2d offset = p - a;
  // Solves a + t * along = p + u * edge; the cross product with one direction removes that
  // direction's unknown. From (0,0) to (10,0) against (4,-1) to (4,1), the cross product is 20, t
  // is 8 / 20 = 0.4 and u is 10 / 20 = 0.5. Meeting exactly at an end counts. `t` is written even
  // when the answer is false.
  t = Cross2d(offset, edge) / cross;
  const double u = Cross2d(offset, along) / cross;
  return t >= 0.0 && t <= 1.0 && u >= 0.0 && u <= 1.0;
}

/// The part of the segment from `a` to `b` that the box covers, as parameters along it. False when the box leaves the
/// whole segment to be drawn; `none` tells that nothing is to be drawn.
bool CoveredPart(const CPoint2d& a, const CPoint2d& b, const CPoint2d& low, const CPoint2d& high, double& first,
                 double& last, bool& none) {
  none = false;
  const int ax = Classify(a.x, low.x, high.x);
  const int ay = Classify(a.y, low.y, high.y);
  const int bx = Classify(b.x, low.x, high.x);
  const int by = Classify(b.y, low.y, high.y);
  // With an end inside the box the whole segment is dropped, not only its covered part.
  if ((ax == 0 && ay == 0) || (bx == 0 && by == 0)) {
    none = true;
    return false;
  }
  // Both ends beyond the same side cannot reach the box, which spares the four edge tests. Ends
  // beyond different sides may still pass a corner by, so those go on.
  if ((ax != 0 && ax == bx) || (ay != 0 && ay == by)) return false;
  // Listed around the box, so that each corner and the next one, the last wrapping to the first,
  // bound an edge.
  const std::array<CPoint2d, 4> corners = {low, CPoint2d(high.x, low.y), high, CPoint2d(low.x, high.y)};
  // Starting from an empty range makes the final comparison false when no edge is met. For (0,5)
  // to (20,5) and a box from (8,0) to (12,10), the two upright edges give 0.4 and 0.6.
  first = std::numeric_limits<double>::infinity();
  last = -first;
  for (size_t index = 0; index < corners.size(); ++index) {
    double t = 0.0;
    if (!MeetSegment(a, b, corners[index], corners[(index + 1) % corners.size()], t)) continue;
    first = std::min(first, t);
    last = std::max(last, t);
  }
  return first <= last;
}

CPoint3d Between(const CPoint3d& start, const CPoint3d& end, double t) { return start + (end - start) * t; }

}  // namespace

// Without a camera definition the answer is false and `camera` stays as the caller left it.
bool GetViewCamera(ITavikView& view, ViewCamera& camera) {
  const CViewDefinition* definition = view.GetCamera();
  if (!definition) return false;
  const CCamera& own = definition->GetCamera();
  camera.eye = own.GetEye();
  camera.direction = own.GetDirection();
  camera.x_axis = definition->GetXAxis();
  camera.y_axis = definition->GetYAxis();
  camera.perspective = own.IsPerspective();
  camera.near_distance = definition->GetNear();
  camera.far_distance = definition->GetFar();
  return true;
}

bool IsClipped(ITavikView& view, const CPoint3d& point) {
  const CSectionPlaneStack* stack = view.GetSectionPlaneStack();
  // A view without a section plane stack clips nothing.
  return stack && !stack->IsPointVisible(point);
}

bool IsClipped(IPickHelper& pick, const CPoint3d& point) {
  const CSectionPlaneStack* stack = pick.GetSectionStack();
  return stack && !stack->IsPointVisible(point);
}

bool ToScreen(ITavikView& view, const CPoint3d& point, CPoint3d& screen) { return view.ProjectToScreen(point, screen); }

void DrawSegment(IAnnotationDrawer& drawer, const CPoint3d& start, const CPoint3d& end) {
  drawer.Begin(IAnnotationDrawer::kLines);
  drawer.VertexPoint(start);
  drawer.VertexPoint(end);
  drawer.End();
}

void DrawArrowhead(IAnnotationDrawer& drawer, ITavikView& view, const CPlane3d& plane, const CPoint3d& point,
                   const CVector3d& direction, int32_t type, double size, double line_width) {
  if (type == kNoArrow || !direction.IsNonZero()) return;
  // Tip, normal and direction are taken through the current transformation here, since the
  // arrowhead is drawn in a frame of its own below.
  const CTransformation current = view.GetTransformation();
  const CPoint3d tip = current * point;
  const CUnitVector3d z_axis(current.TransformedPlane(plane).GetNormal());
  // The body lies in the plane, along the direction as far as the plane lets it.
  CVector3d along = current * direction;
  // Takes out the part along the normal: with the normal (0,0,1), the direction (3,0,4) becomes
  // (3,0,0). A direction straight along the normal leaves nothing to point along, and nothing is
  // drawn.
  along = along - z_axis * z_axis.Dot(along);
  if (!along.IsNonZero()) return;
  const CUnitVector3d x_axis(along);
  const CVector3d y_axis = z_axis.Cross(x_axis);
  // The inverse cancels the current transformation, so that the second frame stands in the
  // coordinates of `tip` and the axes, and `size` is not scaled once more. In that frame the tip
  // is the origin and the body runs along positive x.
  view.PushTransformation(current.Inverse(), true);
  view.PushTransformation(CTransformation(x_axis, y_axis, z_axis, tip), true);
  const double s = size;
  const double w = line_width;
  switch (type) {
    case kSlash: {
      // The slash leans the same way on the screen whichever way the frame turns.
      double lean = 1.0;
      ViewCamera camera;
      if (GetViewCamera(view, camera)) {
        // Each frame axis that points against the camera's flips the lean. Two flips cancel out,
        // as they should for a half turn, which leaves a slash looking the same.
        if (x_axis.Dot(camera.x_axis) < 0.0) lean = -lean;
        if (y_axis.Dot(camera.y_axis) < 0.0) lean = -lean;
      }
      view.SetLineWidth(2.0 * w);
      drawer.Begin(IAnnotationDrawer::kLineStrip);
      drawer.VertexPoint({-s / 2.0, -lean * s / 2.0, 0.0});
      drawer.VertexPoint({0.0, 0.0, 0.0});
      drawer.VertexPoint({s / 2.0, lean * s / 2.0, 0.0});
      drawer.End();
      // The thick stroke ends here; the thin line then runs on from the tip for half the size, on
      // the side away from the body.
      view.SetLineWidth(w);
      DrawSegment(drawer, {0.0, 0.0, 0.0}, {-s / 2.0, 0.0, 0.0});
      break;
    }
    // Centred on the point, with a radius of a third of the size: size 6 puts the first corner at
    // (2,0).
    case kDot:
      view.PushPolygonOffset(kFilledOffset, kFilledOffset);
      drawer.Begin(IAnnotationDrawer::kPolygon);
      for (int corner = 0; corner < kDotCorners; ++corner) {
        const double angle = corner * kDotStep;
        drawer.VertexPoint({s / 3.0 * std::cos(angle), s / 3.0 * std::sin(angle), 0.0});
      }
      drawer.End();
      view.PopPolygonOffset();
      break;
    // As long as the size and two thirds as wide: size 6 gives (0,0), (6,-2) and (6,2).
    case kClosedArrow:
      view.PushPolygonOffset(kFilledOffset, kFilledOffset);
      drawer.Begin(IAnnotationDrawer::kPolygon);
      drawer.VertexPoint({0.0, 0.0, 0.0});
      drawer.VertexPoint({s, -s / 3.0, 0.0});
      drawer.VertexPoint({s, s / 3.0, 0.0});
      drawer.End();
      view.PopPolygonOffset();
      break;
    // Two strokes at 45 degrees to the body: size 4 runs from (3,-3) through the tip to (3,3).
    case kOpenArrow:
      view.SetLineWidth(2.0 * w);
      drawer.Begin(IAnnotationDrawer::kLineStrip);
      drawer.VertexPoint({0.75 * s, -0.75 * s, 0.0});
      drawer.VertexPoint({0.0, 0.0, 0.0});
      drawer.VertexPoint({0.75 * s, 0.75 * s, 0.0});
      drawer.End();
      view.SetLineWidth(w);
      break;
    default:
      break;
  }
  // Undoes the two pushes above. The cases leave by break, not by return, so that every type gets
  // here.
  view.PopTransformation(true);
  view.PopTransformation(true);
}

// Works out the gap in two dimensions, in the plane of `plane_frame` or, when that is null, in the
// window. If the text cannot be measured there, the line is drawn unbroken.
void DrawLineAroundText(IAnnotationDrawer& drawer, ITavikView& view, const CPoint3d& start, const CPoint3d& end,
                        const CPoint3d& anchor, const CBxFont* font, const quillo_ustring& text, int32_t alignment,
                        const CTransformation* plane_frame) {
  const CTransformation current = view.GetTransformation();
  const CPoint3d world_anchor = current * anchor;
  // The three points in the coordinates where the box is measured: the plane's, or the window's.
  CPoint3d a;
  CPoint3d b;
  CPoint3d at;
  double scale = 1.0;
  bool measured = font != nullptr;
  if (plane_frame) {
    const CTransformation to_plane = plane_frame->Inverse();
    a = to_plane * start;
    b = to_plane * end;
    at = to_plane * anchor;
    const double screen_scale = view.GetScreenScale();
    // Turns the font's pixels into lengths in the plane. A screen scale of 0 gives 0, which
    // shrinks the box and its margin to a point.
    scale = screen_scale != 0.0 ? view.GetPixelSize(1.0, world_anchor) / screen_scale : 0.0;
  } else {
    // A null font skips the projections, and one point that cannot be projected is enough to give
    // up the gap.
    measured = measured && ToScreen(view, start, a) && ToScreen(view, end, b) && ToScreen(view, anchor, at);
  }
  if (!measured) {
    DrawSegment(drawer, start, end);
    return;
  }
  // An empty measure spans nothing, and leaves the margin.
  const CBoundingBox2d pixels = font->GetTextPixelBounds(view, text, world_anchor);
  const double width = std::max(0.0, pixels.x.max - pixels.x.min) * scale;
  const double height = std::max(0.0, pixels.y.max - pixels.y.min) * scale;
  // The box where the font puts it for the alignment. It rises up the plane's y, or up the screen, which is down the
  // window's y.
  std::vector<quillo_ustring> lines;
  // Only the number of lines is used, for the offset of the alignment.
  const int32_t line_count = CBxFont::SplitTextLines(text, lines);
  const CVector3d rise(0.0, plane_frame ? height : -height, 0.0);
  const CPoint3d corner = at + font->GetAlignmentOffset(CVector3d(width, 0.0, 0.0), rise, alignment, line_count);
  const double margin = kTextMargin * scale;
  // The rise may be negative, so the lower and upper edges are sorted out here. In the window, a
  // corner at y 100 with a height of 20 spans 80 to 100, and 77 to 103 with the margin.
  const CPoint2d low(corner.x - margin, std::min(corner.y, corner.y + rise.y) - margin);
  const CPoint2d high(corner.x + width + margin, std::max(corner.y, corner.y + rise.y) + margin);
  double first = 0.0;
  double last = 0.0;
  bool none = false;
  if (!CoveredPart({a.x, a.y}, {b.x, b.y}, low, high, first, last, none)) {
    // No gap was found: either the text covers an end and nothing is drawn, or the box misses the
    // line.
    if (!none) DrawSegment(drawer, start, end);
    return;
  }
  // The cuts, back in the coordinates being drawn: through the window's depth when the view maps it back, else along
  // the line.
  const auto cut = [&](double t) {
    CPoint3d point;
    // Under perspective, equal shares on the screen are not equal shares of the line: with ends at
    // distances 1 and 3 from the eye, the middle on the screen lies a quarter of the way along. In
    // the plane the shares agree, and `t` can be used directly.
    if (!plane_frame && view.UnprojectFromScreen(Between(a, b, t), point)) return point;
    return Between(start, end, t);
  };
  drawer.Begin(IAnnotationDrawer::kLines);
  // Two separate segments, from the start to the first cut and from the last cut to the end.
  drawer.VertexPoint(start);
  drawer.VertexPoint(cut(first));
  drawer.VertexPoint(cut(last));
  drawer.VertexPoint(end);
  drawer.End();
}

// In window mode every point and then the text must hit; otherwise the first segment that hits
// decides, and the text is tried last. `pick_text` is not called once a point has missed or a
// segment has hit.
uint32_t PickParts(IPickHelper& pick, const std::vector<Segment>& segments, const std::vector<CPoint3d>& points,
                   const std::function<uint32_t()>& pick_text) {
  if (pick.GetMode() == PickMode::kWindow) {
    // Starts as a hit, so with no points the text alone decides. Of several misses, the code of
    // the last is returned.
    uint32_t result = kPickHit;
    for (const CPoint3d& point : points) {
      const uint32_t code = pick.TestPoint(point);
      if ((code & kPickHit) == 0) result = code;
    }
    if ((result & kPickHit) == 0) return result;
    const uint32_t text = pick_text();
    return (text & kPickHit) != 0 ? result : text;
  }
  for (const auto& [start, end] : segments) {
    const uint32_t code = pick.TestSegment(start, end);
    if ((code & kPickHit) != 0) return code;
  }
  return pick_text();
}

}  // namespace annotation_drawing

using annotation_drawing::ViewCamera;

namespace {

/// A plane seen this nearly edge-on hides its dimension.
constexpr double kEdgeOnLimit = 1.0 - (1.0 - 0.001);
constexpr int32_t kDashedStipple = IAnnotationDrawer::kDashedStipple;
constexpr int32_t kNoStipple = IAnnotationDrawer::kNoStipple;
// The arrowhead's size as a share of the text height: text 8 high gives size 6.
constexpr double kArrowShare = 0.75;

int32_t LineWidthOf(const CDimensionStyle* style) { return style ? style->GetLineWidth() : 1; }

}  // namespace

CDimension::~CDimension() {
  if (text_cache_) text_cache_->Release(IDrawingHelper::GetCurrent());
}

void CDimension::InvalidateCaches(IDrawingHelper* helper) {
  // Only the graphics go; the cache object stays with the dimension.
  if (text_cache_) text_cache_->Release(helper ? helper : IDrawingHelper::GetCurrent());
}

void CDimension::CheckValidity(ValidityCheck& check) {
  CDrawingElement::CheckValidity(check);
  // The cache is looked at only when nothing has failed so far and the check is not lenient.
  if (!check.IsClean() || check.IsLenient()) return;
  if (text_cache_ && !text_cache_->IsValid()) {
    check.Fail(Validity::kInvalid, "The image cache for %s is not valid\n", this);
  }
}

void CDimension::Draw(ITavikView& view) {
  if (IAnnotationDrawer* drawer = view.GetAnnotationDrawer()) Render(view, *drawer);
}

bool CDimension::IsDisplayed(ITavikView* view) const {
  if (!CDrawingElement::IsDisplayed(view)) return false;
  // Without a view, the element's own answer is all there is to go by.
  if (!view) return true;
  const CRenderingOptions* options = view->GetRenderingOptions();
  if (options && !options->GetDisplayDims()) return false;
  ViewCamera camera;
  if (!annotation_drawing::GetViewCamera(*view, camera)) return true;
  // A plane seen edge-on shows nothing of the dimension.
  const CTransformation current = view->GetTransformation();
  const CUnitVector3d normal(current.TransformedPlane(GetPlane()).GetNormal());
  const CUnitVector3d towards(camera.eye, current * GetReferencePoint());
  // The product is 0 when the eye lies in the plane, and its sign only tells the side. The limit
  // of 0.001 hides the dimension when the line of sight is within about 0.06 degrees of the plane.
  return std::abs(normal.Dot(towards)) > kEdgeOnLimit;
}

bool CDimension::GetDistanceRange(IPickHelper& pick, double& nearest, double& farthest) {
  CPoint3d origin;
  CVector3d direction;
  pick.GetPickRay(origin, direction);
  CPoint3d hit;
  // The plane has no bounds here, so a distance also comes back where the ray passes beside the
  // lines and the text. A ray that does not meet the plane leaves both distances untouched.
  if (!GetPlane().IntersectLine(CLine3d(origin, direction), hit)) return false;
  nearest = farthest = origin.DistanceTo(hit);
  return true;
}

CColor CDimension::GetDrawColor(ITavikView& view) const {
  const CDimensionStyle* style = GetStyle();
  const CRenderingOptions* options = view.GetRenderingOptions();
  CColor color;
  if (IsSelected() || (CRenderingOptions::IsShowingHiddenGeometry() && IsInSelectedInstance(view))) {
    // Without rendering options the colour stays 0 and falls through to the style's below.
    if (options)
      color = IsLocked() || IsInLockedInstance(view) ? options->GetLockedColor() : options->GetHighlightColor();
  } else {
    if (const CMaterial* material = GetEffectiveMaterial(view)) color = material->GetDisplayColor();
    // Comes after the material so that the mark wins; a forced display keeps the material's
    // colour.
    if (style && style->MarksProblems() && !IsAttached() && !force_display_) color = style->GetMarkColor();
  }
  // A colour word of 0 stands for no colour chosen.
  if (color.GetWord() == 0 && style) color = style->GetDimensionColor();
  return color;
}

void CDimension::Render(ITavikView& view, IAnnotationDrawer& drawer) {
  if ((view.GetStyleFlags() & kViewDrawsAnnotations) == 0 || !IsDisplayed(&view)) return;
  if (view.GetDrawMode() == ViewDrawMode::kPick) return;
  ViewCamera camera;
  if (!annotation_drawing::GetViewCamera(view, camera)) return;
  const CDimensionStyle* style = GetStyle();
  const CRenderingOptions* options = view.GetRenderingOptions();
  const bool lenient = (options && options->GetDrawHidden()) || force_display_;
  const CUnitVector3d normal(view.GetTransformation().TransformedPlane(GetPlane()).GetNormal());
  // Text that faces the screen counts as face-on whatever the plane; text in the plane does so
  // only when the camera looks straight along the normal, from either side.
  const bool face_on = !text_in_plane_ || normal == camera.direction || normal == -camera.direction;
  bool dashed = false;
  // The style hides dimensions seen at a slant or too small to read; a view that shows hidden things dashes them.
  const bool slanted = style && style->HidesOutOfPlane() &&
                       std::abs(normal.Dot(camera.direction)) < 1.0 - style->GetHideOutOfPlaneValue();
  // A length equal to the minimum still shows. The base answers 0, so a kind without its own
  // GetScreenLength() is small for any minimum above 0.
  const bool small = style && style->HidesSmall() && GetScreenLength(view) < style->GetMinScreenLength();
  // For the slant, a style value of 0.1 puts the limit at 0.9: a normal 20 degrees off the view
  // direction gives 0.94 and shows, one 30 degrees off gives 0.87 and does not.
  if (slanted || small) {
    if (!lenient) return;
    dashed = true;
  }
  view.PrepareAnnotation();
  view.SetColor(GetDrawColor(view));
  view.PrepareAnnotationDepth(0, nullptr);
  const bool stippled = IsHiddenFlagSet() || dashed;
  if (stippled) {
    drawer.LineStipple(kDashedStipple);
    // Dashed lines are drawn at width 1, whatever the style's width.
    view.SetLineWidth(1.0);
  } else {
    view.SetLineWidth(LineWidthOf(style));
  }
  // Has to come before DrawGeometry(), because DrawText() hands this cache to the drawer.
  drawer.PrepareTextCache(text_cache_, GetFont(), !face_on);
  DrawGeometry(drawer, view, !dashed);
  // Stipple and width would otherwise carry over to whatever is drawn next.
  if (stippled) drawer.LineStipple(kNoStipple);
  view.SetLineWidth(1.0);
}

void CDimension::DrawArrowAt(IAnnotationDrawer& drawer, ITavikView& view, const CPlane3d& plane, const CPoint3d& point,
                             const CVector3d& direction) const {
  // The height is asked for at the transformed point, while DrawArrowhead() gets the point as it
  // is and transforms it itself. Without a font the size is 0.
  const double size = kArrowShare * GetTextHeightAt(&view, view.GetTransformation() * point);
  annotation_drawing::DrawArrowhead(drawer, view, plane, point, direction, arrow_type_, size, LineWidthOf(GetStyle()));
}

void CDimension::DrawText(IAnnotationDrawer& drawer, ITavikView& view, const DimensionTextPlacement& placement,
                          const CPlane3d& plane, bool solid) {
  const DimensionText shown = GetDisplayText(&view);
  const CColor mark = GetMarkColor(shown.replaced);
  const CDimensionStyle* style = GetStyle();
  // A mark colour of 0 is passed as null, which leaves the text's colour alone. The pointer is to
  // a local and holds only during the call.
  drawer.DrawText(&view, GetFont(), placement.point, shown.text, placement.alignment, placement.line_alignment,
                  mark.GetWord() != 0 ? &mark : nullptr, !solid, solid, !text_in_plane_, &plane,
                  style && style->GetTextFlag(), text_cache_.get());
}

uint32_t CDimension::PickText(IPickHelper& pick, ITavikView& view, const DimensionTextPlacement& placement,
                              bool pop) const {
  const CBxFont* font = GetFont();
  if (!font) {
    // The font's PickText() is given `pop` and sees to it otherwise; with no font the caller's
    // transformation has to be popped here, or it would stay on the view.
    if (pop) view.PopTransformation(true);
    return 0;
  }
  const CDimensionStyle* style = GetStyle();
  return font->PickText(pick, placement.point, GetDisplayText(&view).text, placement.alignment, !text_in_plane_,
                        style && style->GetTextFlag(), pop);
}
