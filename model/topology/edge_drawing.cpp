/*
 * Decides whether and how an edge is drawn, and draws it. Draw() chooses a mask of passes,
 * DrawEdge() drops edges that are not to be shown, and DrawEdgeLine() draws the plain line for bit
 * 0 and then, for bit 1, settles width and style. From there the line goes to DrawEdgeSegment()
 * directly, or first through DrawEdgeEffects() for depth cue, jitter and line ends. The profile
 * tests at the end walk the ring of uses and tell the styled pass which edges are outlines. The
 * drawing steps rely on IsDisplayed() having found both vertices set.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "model/annotations/drawing_helper.h"
#include "model/components/tavik_view.h"
#include "model/scenes/npr_edge_settings.h"
#include "model/scenes/rendering_options.h"
#include "model/scenes/view_definition.h"
#include "model/topology/curve.h"
#include "model/topology/drawing_options.h"
#include "model/topology/edge.h"
#include "model/topology/edge_use.h"
#include "model/topology/face.h"
#include "model/topology/section_plane_stack.h"
#include "model/topology/vertex.h"
#include "quillo/geometry/transformation.h"
#include "quillo/utils/random.h"

namespace {

// The line patterns of edges.
constexpr uint16_t kSolidStipple = 0x0000;
constexpr uint16_t kHiddenEdgeStipple = 0x3333;
constexpr uint16_t kSoftEdgeStipple = 0x0F0F;

// The styles of DrawEdgeSegment().
constexpr int kPlainStyle = 0;
constexpr int kHiddenStyle = 1;
constexpr int kSoftStyle = 2;

// Any one of these effects is enough for Draw() to ask for the styled pass.
constexpr int32_t kAllEdgeEffects = kEdgeEffectSilhouettes | kEdgeEffectExtensions | kEdgeEffectJitter |
                                    kEdgeEffectDepthQue | kEdgeEffectLineEnds | kEdgeEffectSketchy;

// The edge type that draws only the styled strokes.
constexpr int32_t kStrokesOnlyEdgeType = 1;

// An edge seen nearly end-on, or a corner sharper than this, counts as along the direction.
constexpr double kAlongCosine = 0.707;

// Faces seen edge-on take no part in the silhouette test.
constexpr double kEdgeOnSquaredSine = 1e-6;

bool IsPickPass(ITavikView& view) { return view.GetDrawMode() == ViewDrawMode::kPick; }

bool StylesEdges(ITavikView& view) { return (view.GetStyleFlags() & kViewStylesEdges) != 0; }

void SetLineStipple(ITavikView& view, uint16_t pattern) {
  if (IDrawingHelper* helper = view.GetDrawingHelper()) helper->SetLineStipple(pattern);
}

// The sign is dropped so that Scaled() takes its sense from the direction alone. An extent of -2
// along x and a direction of -1 would otherwise give +2, which points the wrong way.
CVector3d AbsoluteExtent(ITavikView& view, double pixels, const CPoint3d& point) {
  const CVector3d extent = view.GetPixelExtent(pixels, point);
  return {std::abs(extent.x), std::abs(extent.y), std::abs(extent.z)};
}

// Multiplies axis by axis; this is no dot product. An extent of (2, 2, 2) along (0.6, 0.8, 0)
// gives (1.2, 1.6, 0), which is 2 long and parallel to the direction.
CVector3d Scaled(const CVector3d& extent, const CVector3d& direction) {
  return {extent.x * direction.x, extent.y * direction.y, extent.z * direction.z};
}

CVector3d UnitDirection(const CPoint3d& from, const CPoint3d& to) {
  const CVector3d along = to - from;
  const double length = along.Length();
  // Coincident points give the zero vector instead of a division by zero, so whatever is scaled by
  // it has no length.
  return length > 0 ? along / length : CVector3d();
}

// The width that the depth cue gives to a line at the relative depth, for a widest width of at least 2: the nearest
// band takes the widest width and each band further out one less.
int32_t DepthCueWidth(int32_t widest, double depth) {
  static constexpr double kBounds10[] = {0.05, 0.1, 0.15, 0.2, 0.25, 0.3, 0.4, 0.5, 0.6};
  static constexpr double kBounds9[] = {0.1, 0.15, 0.2, 0.25, 0.3, 0.35, 0.4, 0.5};
  static constexpr double kBounds8[] = {0.1, 0.2, 0.25, 0.3, 0.35, 0.4, 0.5};
  static constexpr double kBounds7[] = {0.1, 0.17, 0.25, 0.32, 0.4, 0.5};
  static constexpr double kBounds6[] = {0.1, 0.2, 0.3, 0.4, 0.5};
  static constexpr double kBounds5[] = {0.15, 0.25, 0.35, 0.5};
  static constexpr double kBounds4[] = {0.15, 0.35, 0.5};
  static constexpr double kBounds3[] = {0.25, 0.5};
  std::span<const double> bounds;
  int32_t nearest_width = widest;
  // Widths above 10 use the table for 10. Each table holds one bound fewer than its widest width,
  // so the bands run down to width 2 and whatever lies beyond the last bound gets 1.
  switch (std::min(widest, 10)) {
    case 10:
      bounds = kBounds10;
      nearest_width = 10;
      break;
    case 9:
      bounds = kBounds9;
      break;
    case 8:
      bounds = kBounds8;
      break;
    case 7:
      bounds = kBounds7;
      break;
    case 6:
      bounds = kBounds6;
      break;
    case 5:
      bounds = kBounds5;
      break;
    case 4:
      bounds = kBounds4;
      break;
    default:
      bounds = kBounds3;
      nearest_width = 3;
      break;  // 2 draws as 3 does
  }
  for (size_t band = 0; band < bounds.size(); ++band) {
    // For a widest width of 6 and a depth of 0.25, the first bound above the depth is 0.3 in band
    // 2, which gives 6 - 2 = 4. A depth equal to a bound belongs to the next band out.
    if (depth < bounds[band]) return nearest_width - static_cast<int32_t>(band);
  }
  return 1;
}

// A random factor of -1, 0 or 1, each about as likely.
double RandomUnitStep() { return std::min(utils::RandomInt(-1, 2), 1); }

CPoint3d Jittered(const CPoint3d& point, const CVector3d& offset) {
  // Each axis takes its own random step, so two calls for one point usually differ, and the point
  // may also stay where it is.
  return {point.x + offset.x * RandomUnitStep(), point.y + offset.y * RandomUnitStep(),
          point.z + offset.z * RandomUnitStep()};
}

// The length of the segment on the screen, in pixels.
double GetScreenLength(const CPoint3d& start, const CPoint3d& end, ITavikView& view) {
  CPoint3d screen_start;
  CPoint3d screen_end;
  if (view.ProjectToScreen(start, screen_start) && view.ProjectToScreen(end, screen_end)) {
    const double scale = view.GetScreenScale();
    const double length = std::hypot(screen_end.x - screen_start.x, screen_end.y - screen_start.y);
    // Divides the screen scale out of the length: 300 at a scale of 2 counts as 150. A scale of 0
    // or less leaves the length as projected.
    return scale > 0 ? length / scale : length;
  }
  // Without a projection, the model length in pixels of the size they have at the midpoint.
  const double pixel = view.GetPixelSize(1, geometry::Midpoint(start, end));
  // With a pixel size of 0.5, a segment 40 long counts as 80 pixels. An unusable pixel size gives
  // 0, for which DrawJitteredLine() draws nothing.
  return pixel > 0 ? start.DistanceTo(end) / pixel : 0;
}

}  // namespace

void CEdge::Draw(ITavikView& view) {
  const CRenderingOptions& options = DrawingOptionsOf(view);
  int32_t mode = 1;
  if (options.HasEdgeEffects(kAllEdgeEffects)) mode = StylesEdges(view) ? 3 : 1;
  // Comes last because it overrides the choice above: this edge type drops the plain pass even
  // where the view does not style edges.
  if (options.GetEdgeType() == kStrokesOnlyEdgeType) mode = 2;
  DrawEdge(view, mode);
}

void CEdge::DrawEdge(ITavikView& view, int32_t mode) {
  const CRenderingOptions& options = DrawingOptionsOf(view);
  // This test precedes IsDisplayed(), so in this mode even a selected edge is left out when a loop
  // uses it.
  if (options.GetEdgeDisplayMode() == 2 && HasUses()) return;
  if (!IsDisplayed(&view)) return;
  DrawEdgeLine(view, start_->GetPosition(), end_->GetPosition(), mode);
}

bool CEdge::IsDisplayed(ITavikView* view) const {
  if (!CDrawingElement::IsDisplayed(view) || !start_ || !end_) return false;
  // Selection overrides only the option tests below; the element's own display test and the need
  // for both vertices hold for a selected edge too.
  if (IsSelected()) return true;
  const CRenderingOptions* options = view ? view->GetRenderingOptions() : nullptr;
  // The options are read from the view itself, since the view may be null here; without options
  // the edge is shown.
  if (!options) return true;
  const int32_t render_mode = options->GetRenderMode();
  return render_mode == 0 || render_mode == 1 || options->GetEdgeDisplayMode() != 0 || options->GetDrawSilhouettes();
}

bool CEdge::IsVisibleInView(ITavikView& view) const {
  return !view.IsExcluded(this) && !IsLayerHidden(&view) && start_ && end_;
}

CColor CEdge::GetDrawColor(ITavikView& view) const {
  const CRenderingOptions& options = DrawingOptionsOf(view);
  switch (options.GetEdgeColorMode()) {
    case 1:
      return options.GetForegroundColor();
    case 2:
      if (start_ && end_) return view.GetAxisColor(start_->GetPosition(), end_->GetPosition());
      return CDrawingElement::GetDrawColor(view);
    default:
      return CDrawingElement::GetDrawColor(view);
  }
}

// The ends are taken by value because the styled pass may extend them. The plain line is drawn
// before that and keeps the true ends.
void CEdge::DrawEdgeLine(ITavikView& view, CPoint3d start, CPoint3d end, int32_t mode) {
  const CRenderingOptions& options = DrawingOptionsOf(view);
  // The section cut draws a line that lies in a section plane.
  if (const CSectionPlaneStack* stack = view.GetSectionPlaneStack();
      stack && stack->GetLevelCount() != 0 && stack->LevelsContainingSegment(start, end) != 0) {
    return;
  }
  const bool soft = IsSoft(&options);
  if ((mode & 1) != 0) {
    // Drawing hidden geometry brings in every edge. Otherwise a soft edge gets no plain line, and
    // neither does any edge while the display mode is 0.
    if ((!soft && options.GetEdgeDisplayMode() != 0) || options.GetDrawHidden()) view.DrawSegment(start, end);
    if (mode == 1) return;
  }

  double width = 1.0;
  int style = IsHiddenFlagSet() || IsInHiddenInstancePath(view) ? kHiddenStyle : kPlainStyle;
  if (!StylesEdges(view)) {
    if (soft && IsSelected()) style = kSoftStyle;
  } else if (!ChooseStyledLine(view, start, end, width, style)) {
    return;
  }

  const bool in_selected_instance = CRenderingOptions::IsShowingHiddenGeometry() && IsInSelectedInstance(view);
  const bool highlight = IsSelected() || in_selected_instance;
  const bool locked = highlight && (IsLocked() || IsInLockedInstance(view));
  // The effects are for unhighlighted solid lines in the detail pass. A selected, hidden or soft
  // edge is drawn as one segment, so that its highlight or dashes stay readable.
  if (view.IsDetailPass() && !highlight && style == kPlainStyle && options.GetEdgeType() != kStrokesOnlyEdgeType) {
    DrawEdgeEffects(view, start, end, width);
  } else {
    DrawEdgeSegment(view, start, end, width, style, highlight, locked, in_selected_instance);
  }
}

bool CEdge::ChooseStyledLine(ITavikView& view, CPoint3d& start, CPoint3d& end, double& width, int& style) const {
  const CRenderingOptions& options = DrawingOptionsOf(view);
  if (options.GetExtendLines() && options.GetEdgeType() != kStrokesOnlyEdgeType) ExtendEndpoints(view, start, end);

  const bool profiles_only = options.GetDrawSilhouettes() && options.GetEdgeDisplayMode() == 0;
  // Unset means not yet tested, which differs from tested and found false. The test walks the ring
  // of uses, so it is made only when its answer can matter, and at most once.
  std::optional<bool> profile;
  double silhouette_width = 1.0;
  // The second condition counts only in a pick pass: when profiles alone are drawn, picking has to
  // leave out the same edges as drawing does.
  if ((options.GetDrawSilhouettes() && !IsPickPass(view)) || profiles_only) {
    silhouette_width = options.GetSilhouetteWidth();
    // A silhouette width of 1 looks like the plain width, so the answer is needed only when it
    // decides whether the edge is drawn at all.
    if (silhouette_width != 1.0 || profiles_only) profile = IsProfileEdge(view);
  }
  const auto draw_as_profile = [&] {
    SetLineStipple(view, kSolidStipple);
    if (!IsPickPass(view)) width = silhouette_width;
    return true;
  };
  if (profile.value_or(false)) return draw_as_profile();
  if (profiles_only && !IsSelected()) return false;
  if (options.GetFirstEdgeFlag() && CDrawingElement::IsSoft()) {
    if (!profile) profile = IsProfileEdge(view);
    // Without the silhouettes the soft outline keeps the plain width.
    if (*profile) return draw_as_profile();
    // A soft edge inside the outline is drawn only when selected or when hidden geometry is shown,
    // and its soft style then replaces a hidden style chosen earlier.
    if (!IsSelected() && !options.GetDrawHidden()) return false;
    style = kSoftStyle;
  }
  return true;
}

void CEdge::DrawEdgeSegment(ITavikView& view, const CPoint3d& start, const CPoint3d& end, double width, int style,
                            bool highlight, bool locked, bool in_selected_instance) {
  const CRenderingOptions& options = DrawingOptionsOf(view);
  const ViewDrawMode draw_mode = view.GetDrawMode();
  // A pick pass keeps the current colour and the width it was given, whether or not the edge is
  // highlighted.
  if (highlight && draw_mode != ViewDrawMode::kPick) {
    view.SetColor(locked ? options.GetLockedColor() : options.GetHighlightColor());
    if (in_selected_instance) {
      width = 1.0;
    } else {
      width = 2.0;
      if (options.GetDrawSilhouettes() && options.GetSilhouetteWidth() > width) width = options.GetSilhouetteWidth();
      // Jitter sets the silhouette width even when that is narrower. With silhouettes on and a
      // width of 5 the result is 5 either way; with a width of 1 it is 2 without jitter and 1 with
      // it.
      if (options.GetJitterEdges()) width = options.GetSilhouetteWidth();
    }
  }
  if (view.UsesStrokeTextures()) {
    quillo::NPREdgeSettings* settings = view.GetNprEdgeSettings();
    if (draw_mode == ViewDrawMode::kStyledStrokes && style == kPlainStyle) {
      if (settings) settings->BeginDraw();
      DrawStrokes(view, width);
      if (settings && !settings->IsDrawingStrokes()) settings->EndDraw();
      return;
    }
    // With stroke textures, hidden and soft edges are not drawn for picking, and in the stroke
    // pass they are passed over once the settings have begun.
    if (draw_mode == ViewDrawMode::kPick && style != kPlainStyle) return;
    if (draw_mode == ViewDrawMode::kStyledStrokes && settings && settings->HasBegun()) return;
  }
  // Set for solid lines as well, so that the dashes of an earlier line do not carry over to this
  // one.
  SetLineStipple(view, style == kHiddenStyle ? kHiddenEdgeStipple
                       : style == kSoftStyle ? kSoftEdgeStipple
                                             : kSolidStipple);
  view.SetLineWidth(width);
  view.DrawSegment(start, end);
}

void CEdge::DrawStrokes(ITavikView& view, double width) const {
  // The stroke runs through the curve's vertices in chain order, or through the edge's own two.
  std::vector<CPoint3d> points;
  if (curve_) {
    std::vector<CVertex*> vertices;
    curve_->GetPoints(vertices);
    for (const CVertex* vertex : vertices) {
      if (vertex) points.push_back(vertex->GetPosition());
    }
  }
  // A curve that yields fewer than two positions falls back to the edge's own ends. The loop below
  // needs two points to draw anything, and n points give n - 1 strokes.
  if (points.size() < 2) points = {start_->GetPosition(), end_->GetPosition()};
  const bool wide = width != 1.0;
  for (size_t index = 1; index < points.size(); ++index) view.DrawStroke(points[index - 1], points[index], wide);
}

void CEdge::DrawEdgeEffects(ITavikView& view, const CPoint3d& start, const CPoint3d& end, double width) {
  const CRenderingOptions& options = DrawingOptionsOf(view);
  double cue_width = 1;
  const int32_t widest = options.GetDepthQueWidth();
  const CViewDefinition* camera = view.GetCamera();
  if (options.GetDrawDepthQue() && widest >= 2 && camera) {
    CPoint3d middle = geometry::Midpoint(start, end);
    // The eye is compared with the midpoint after the view's transformation, so the distance is
    // right for an edge inside a transformed instance.
    if (view.HasTransformation()) middle = view.GetTransformation() * middle;
    const double range = camera->GetFar() - camera->GetNear();
    // 0 is the near plane and 1 the far one. With near at 10, far at 110 and the midpoint 35 from
    // the eye, the depth is 25 / 100 = 0.25.
    const double depth = (camera->GetCamera().GetEye().DistanceTo(middle) - camera->GetNear()) / range;
    cue_width = DepthCueWidth(widest, depth);
  }
  // The wider of the two wins: a silhouette of width 5 is not thinned by a depth cue of 4.
  width = std::max(cue_width, width);
  const auto draw_line = [&](const CPoint3d& from, const CPoint3d& to, double line_width) {
    if (options.GetJitterEdges()) {
      DrawJitteredLine(view, from, to, line_width);
    } else {
      DrawEdgeSegment(view, from, to, line_width, kPlainStyle, false, false, false);
    }
  };
  draw_line(start, end, width);

  if (!options.GetDrawLineEnds()) return;
  const double end_width = width + 2;
  // A closed curve has no ends to mark.
  if (curve_ && curve_->IsClosed(true)) return;
  const CVector3d direction = UnitDirection(start, end);
  const double longest = start.DistanceTo(end) / 3;
  // A line end is a short wider line from the edge's end inwards, at most a third of the edge long.
  const auto draw_line_end = [&](const CPoint3d& at, const CVector3d& inward) {
    CVector3d along = Scaled(AbsoluteExtent(view, options.GetLineEndWidth(), at), inward);
    const double length = along.Length();
    // Limiting each line end to a third keeps the two from meeting: on an edge 9 long, a line end
    // of 4 is cut to 3 and the middle third stays bare.
    if (length > longest && length > 0) along *= longest / length;
    draw_line(at, at + along, end_width);
  };
  // On an open curve only the outer ends are marked, the start of its first edge and the end of
  // its last, so the joints between its edges stay plain. An edge without a curve gets both.
  if (!curve_ || IsFirstInCurve()) draw_line_end(start, direction);
  if (!curve_ || IsLastInCurve()) draw_line_end(end, -direction);
}

void CEdge::DrawJitteredLine(ITavikView& view, const CPoint3d& start, const CPoint3d& end, double width) {
  const double length = GetScreenLength(start, end, view);
  if (length < 1) return;
  const int32_t bands = static_cast<int32_t>(length / 10);
  // Lines under 10 pixels are not jittered, and some are dropped at random. Up to 2 pixels none is
  // drawn, and the longer the line, the likelier it is to appear.
  if (bands == 0) {
    if (utils::RandomDouble(0, length) > 2) DrawEdgeSegment(view, start, end, width, kPlainStyle, false, false, false);
    return;
  }
  // The amplitude is 1 below 20 pixels and 2 from there on. It is both the reach of the offsets in
  // pixels and the least number of strokes, so a line of 50 pixels gets 2 or 3 strokes.
  const int32_t amplitude = std::min(bands, 2);
  // Measured at each end separately, because a pixel can cover different model lengths at the two
  // ends.
  const CVector3d start_offset = view.GetPixelExtent(amplitude, start);
  const CVector3d end_offset = view.GetPixelExtent(amplitude, end);
  const int32_t strokes = amplitude + (utils::RandomDouble(0, length) > 10 ? 1 : 0);
  view.SetLighting(false);
  const CColor color = GetDrawColor(view);
  for (int32_t stroke = 0; stroke < strokes; ++stroke) {
    // New offsets for each stroke make the strokes diverge; shared ones would draw the same line
    // again.
    const CPoint3d from = Jittered(start, start_offset);
    const CPoint3d to = Jittered(end, end_offset);
    view.DrawLine(from, to, color, width, kSolidStipple);
  }
}

void CEdge::ExtendEndpoints(ITavikView& view, CPoint3d& start, CPoint3d& end) const {
  const CRenderingOptions& options = DrawingOptionsOf(view);
  const CVector3d direction = UnitDirection(start, end);
  if (const CViewDefinition* camera = view.GetCamera()) {
    CVector3d seen = direction;
    if (view.HasTransformation()) {
      const CTransformation transformation = view.GetTransformation();
      seen = UnitDirection(transformation * start, transformation * end);
    }
    // The absolute value treats looking along the edge and against it alike. Within about 45
    // degrees of the view direction the edge is foreshortened, and an extension would look out of
    // proportion.
    if (std::abs(seen.Dot(camera->GetCamera().GetDirection())) > kAlongCosine) return;
  }
  const double pixels = options.GetLineExtension();
  const double length = start.DistanceTo(end);
  // Leaves out edges shorter than both extensions together: at 6 pixels of 0.5 each, those under 6
  // in model length.
  if (length < 2 * pixels * view.GetPixelSize(1, start)) return;
  const double limit = length / 2;

  // The first edge at the vertex, in its list order, that turns through more than 45 degrees from this one.
  const auto has_corner = [&](const CVertex* vertex) {
    if (CVertex::GetEdgeCount(vertex) < 2) return false;
    for (const CEdge* other : vertex->GetEdges()) {
      // Neighbours in the same curve are skipped, so that the joints within a curve do not count
      // as corners.
      if (!other || other == this || (curve_ && other->GetCurve() == curve_)) continue;
      CPoint3d point;
      CVector3d other_direction;
      other->GetLine(point, other_direction);
      // The absolute value makes the sense of the other edge irrelevant: a straight continuation
      // gives 1 or -1 and is no corner, while a right angle gives 0 and is one.
      if (std::abs(other_direction.Dot(direction)) < kAlongCosine) return true;
    }
    return false;
  };
  // Both ends are measured before either moves: an extension past the limit at one end leaves both ends alone.
  const bool at_start = (!curve_ || IsFirstInCurve()) && has_corner(start_);
  const bool at_end = (!curve_ || IsLastInCurve()) && has_corner(end_);
  const CVector3d backward = at_start ? Scaled(AbsoluteExtent(view, pixels, start), direction) : CVector3d();
  const CVector3d forward = at_end ? Scaled(AbsoluteExtent(view, pixels, end), direction) : CVector3d();
  if (backward.Length() > limit || forward.Length() > limit) return;
  start -= backward;
  end += forward;
}

bool CEdge::IsProfileEdge(ITavikView& view) const {
  if (GetUseCount() < 2) return true;
  const CViewDefinition* camera = view.GetCamera();
  const bool perspective = camera && camera->GetCamera().IsPerspective();
  // In perspective the line of sight differs from edge to edge, so it is taken from the eye to the
  // midpoint; in a parallel view one direction serves all edges.
  const CVector3d direction = perspective ? GetMidpoint() - view.GetLocalEyePoint() : view.GetLocalViewDirection();
  return IsSilhouetteFor(direction);
}

bool CEdge::IsSilhouetteFor(const CVector3d& direction) const {
  if (GetUseCount() < 2) return true;
  // Compares squares to avoid a root. For a direction 1000 long the limit is 1, so with a unit
  // normal a face is skipped when its dot product lies between -1 and 1, a cosine under 0.001.
  const double edge_on = direction.SquaredLength() * kEdgeOnSquaredSine;
  int sides = 0;
  const CEdgeUse* use = first_use_;
  const int count = GetUseCount();
  // The count ends the walk, since a closed ring of partners never comes to null.
  for (int index = 0; index < count && use; ++index, use = use->GetPartner()) {
    const CFace* face = use->GetFace();
    if (!face) continue;
    const double facing = direction.Dot(face->GetPlane().GetNormal());
    if (facing * facing < edge_on) continue;
    // Neighbouring faces of one orientation use the edge in opposite senses. If both have a
    // negative dot product, the unreversed use gives 1 and the reversed one 2, so the edge is no
    // outline. If the reversed use's face has a positive one, both give 1 and it is.
    sides |= use->IsReversed() != (facing < 0) ? 1 : 2;
    if (sides == 3) return false;
  }
  // Also reached when every face was missing or seen edge-on: the edge then counts as an outline.
  return true;
}
