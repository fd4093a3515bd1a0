/*
 * Draws the symbol of a section plane and the cut it makes, and builds that cut on demand. Draw()
 * settles visibility and colour, refreshes the rectangle and hands over to DrawSymbol(), which
 * works in the plane's own frame and pads the rectangle without storing the result. DrawCut() is a
 * separate path that depends on the rendering options and the cached cut, not on the symbol. The
 * view and its helper are shared with whatever is drawn next, so stipple, polygon mode, depth
 * writing and the blend switch are put back or cleared after use.
 */
#include <array>
#include <utility>

#include "model/annotations/drawing_helper.h"
#include "model/components/component.h"
#include "model/components/tavik_view.h"
#include "model/operations/section_plane_slice.h"
#include "model/scenes/rendering_options.h"
#include "model/topology/drawing_options.h"
#include "model/topology/section_plane.h"
#include "quillo/geometry/point2d.h"
#include "quillo/geometry/tolerance.h"
#include "quillo/geometry/transformation.h"

namespace {

// The graphics library's numbers.
constexpr int32_t kLines = 1;
constexpr int32_t kTriangles = 4;
constexpr int32_t kQuads = 7;
constexpr int32_t kPolygonLines = 6913;
constexpr int32_t kSourceAlpha = 770;
constexpr int32_t kOneMinusSourceAlpha = 771;
constexpr int32_t kOne = 1;

constexpr uint16_t kHiddenPlaneStipple = 0x3333;

// The pieces of each side of the rectangle, as fractions from its start: three short dashes at its middle.
constexpr std::array<std::pair<double, double>, 5> kSidePieces = {
    {{0, 0.4125}, {0.4375, 0.4625}, {0.4875, 0.5125}, {0.5375, 0.5625}, {0.5875, 1}}};

// Measures shared by the four corner arrows, in units of the plane's frame: `length` runs from the
// rectangle to the tip, and the half widths spread the base of the head along x and y.
struct Arrows {
  double length = 0;
  double half_width_x = 0;
  double half_width_y = 0;
};

// The arrow rises along z, which is the plane's normal in this frame. With a length of 10 the
// shaft ends at z = 5 and the head goes on to z = 10.
void DrawArrow(IDrawingHelper& helper, double x, double y, const Arrows& arrows) {
  const double base = arrows.length / 2;
  helper.Begin(kLines);
  helper.Vertex3(x, y, 0);
  helper.Vertex3(x, y, base);
  helper.End();
  const std::array<CPoint3d, 4> base_points = {
      CPoint3d(x - arrows.half_width_x, y, base), CPoint3d(x + arrows.half_width_x, y, base),
      CPoint3d(x, y - arrows.half_width_y, base), CPoint3d(x, y + arrows.half_width_y, base)};
  helper.Begin(kTriangles);
  // Each base point forms a triangle with the axis of the head, so the head is two flat blades
  // that cross at right angles and not a closed cone.
  for (const CPoint3d& point : base_points) {
    helper.VertexPoint(point);
    helper.Vertex3(x, y, base);
    helper.Vertex3(x, y, arrows.length);
  }
  helper.End();
}

}  // namespace

bool CSectionPlane::IsDisplayed(ITavikView* view) const {
  // A refusal by the base class is final; being selected overrides only the rendering option read
  // below.
  if (!CDrawingElement::IsDisplayed(view)) return false;
  const CRenderingOptions* options = view ? view->GetRenderingOptions() : nullptr;
  // Without a view or its options the planes count as shown.
  const bool shown = options ? options->GetDisplaySectionPlanes() : true;
  return shown || IsSelected();
}

CBoundingBox2d CSectionPlane::PadRectangle(const CTransformation& frame, const CBoundingBox2d& rectangle,
                                           ITavikView* view) {
  CBoundingBox2d padded = rectangle;
  const bool narrow = padded.x.GetLength() < geometry::Tolerance;
  const bool low = padded.y.GetLength() < geometry::Tolerance;
  // The pixel size comes from the view, so without one a degenerate side is left to the general
  // growth below.
  if ((narrow || low) && view) {
    const CPoint2d center = padded.GetCenter();
    const double size = view->GetPixelSize(100, frame * CPoint3d(center.x, center.y, 0));
    // The side spreads around its own position: with a size of 8, an x range from 3 to 3 becomes
    // -1 to 7.
    if (narrow) padded.x = {padded.x.min - size / 2, padded.x.max + size / 2};
    if (low) padded.y = {padded.y.min - size / 2, padded.y.max + size / 2};
  }
  // Both directions grow by the same amount. A rectangle of 30 by 10 has a mean size of 20, so
  // each side moves out by 2 and the result is 34 by 14.
  const double grow = (padded.x.GetLength() + padded.y.GetLength()) / 2 / 10;
  padded.x = {padded.x.min - grow, padded.x.max + grow};
  padded.y = {padded.y.min - grow, padded.y.max + grow};
  return padded;
}

void CSectionPlane::Draw(ITavikView& view) {
  if (view.GetDrawMode() == ViewDrawMode::kPick || !IsDisplayed(&view)) return;
  IDrawingHelper* helper = view.GetDrawingHelper();
  if (!helper) return;
  const CRenderingOptions& options = DrawingOptionsOf(view);
  helper->SetLineWidth(2.0);
  const bool active = IsActiveIn(view);
  CColor color;
  // Selection, or a place in the selected instance while hidden geometry is shown, outranks the
  // active state. Within that case a lock outranks the highlight.
  if (IsSelected() || (CRenderingOptions::IsShowingHiddenGeometry() && IsInSelectedInstance(view))) {
    color = IsLocked() || IsInLockedInstance(view) ? options.GetLockedColor() : options.GetHighlightColor();
  } else {
    color = active ? options.GetSectionActiveColor() : options.GetSectionInactiveColor();
  }
  view.SetColor(color);
  if (IsHiddenFlagSet()) helper->SetLineStipple(kHiddenPlaneStipple);
  view.SetLighting(false);
  // The rectangle follows the component's bounds, which this class does not watch, so it is worked
  // out anew before DrawSymbol() reads it.
  ComputeBounds();
  DrawSymbol(view, active);
  if (IsHiddenFlagSet()) helper->SetLineStipple(0);
}

int32_t CSectionPlane::DrawSymbol(ITavikView& view, bool active) {
  IDrawingHelper* helper = view.GetDrawingHelper();
  if (!helper) return view.FinishElement(this);
  const CRenderingOptions& options = DrawingOptionsOf(view);
  const CTransformation frame = GetFrame();
  // Kept in a variable so that the pop at the end matches the push exactly.
  const bool pushed = !frame.IsIdentity();
  if (pushed) view.PushTransformation(frame, true);

  const CBoundingBox2d rectangle = PadRectangle(frame, bounds_, &view);
  const double x0 = rectangle.x.min;
  const double x1 = rectangle.x.max;
  const double y0 = rectangle.y.min;
  const double y1 = rectangle.y.max;
  const std::array<CPoint3d, 4> corners = {CPoint3d(x0, y0, 0), CPoint3d(x1, y0, 0), CPoint3d(x1, y1, 0),
                                           CPoint3d(x0, y1, 0)};

  helper->Begin(kLines);
  for (size_t side = 0; side < 4; ++side) {
    const CPoint3d& from = corners[side];
    const CVector3d along = corners[(side + 1) % 4] - from;
    // The pieces scale with the side: on a side of length 80 the first runs from 0 to 33 and the
    // next from 35 to 37.
    for (const auto& [start, end] : kSidePieces) {
      helper->VertexPoint(from + along * start);
      helper->VertexPoint(from + along * end);
    }
  }
  helper->End();

  Arrows arrows;
  const CPoint2d center = rectangle.GetCenter();
  const CVector3d extent = view.GetPixelExtent(30, CPoint3d(center.x, center.y, 0));
  const double diagonal = CVector3d(x1 - x0, y1 - y0, 0).Length();
  // The length follows the pixel extent until the rectangle gets small: with a diagonal of 50 an
  // arrow is at most 5 long.
  arrows.length = std::min(extent.z, diagonal / 10);
  // Guards the divisions. With a z extent of 0 the length is 0 too, and each arrow shrinks to its
  // corner. An extent of (2, 2, 4) and a length of 4 give half widths of 1.
  if (extent.z != 0) {
    arrows.half_width_x = arrows.length * 0.5 * extent.x / extent.z;
    arrows.half_width_y = arrows.length * 0.5 * extent.y / extent.z;
  }
  const auto draw_arrows = [&] {
    for (const CPoint3d& corner : corners) DrawArrow(*helper, corner.x, corner.y, arrows);
  };
  // An active plane gets its arrows twice: first in the colour chosen by Draw() and the polygon
  // mode in force, then as lines in the foreground colour. An inactive plane gets only the lines,
  // in the colour from Draw().
  if (active) {
    draw_arrows();
    view.SetColor(options.GetForegroundColor());
  }
  view.SetLineWidth(1.0);
  const int32_t polygon_mode = helper->GetPolygonMode();
  helper->SetPolygonMode(kPolygonLines);
  draw_arrows();
  helper->SetPolygonMode(polygon_mode);

  view.SetFillMode(0);
  view.SetColor(options.GetTranslucentColor());
  const bool was_blending = helper->GetBlend();
  if (!was_blending) helper->SetBlend(true);
  helper->BlendFuncSeparate(kSourceAlpha, kOneMinusSourceAlpha, kSourceAlpha, kOne);
  const bool was_writing_depth = helper->GetDepthWrite();
  // If the translucent fill wrote depth, geometry drawn later behind it would be hidden instead of
  // showing through.
  helper->SetDepthWrite(false);
  helper->Begin(kQuads);
  for (const CPoint3d& corner : corners) helper->VertexPoint(corner);
  helper->End();
  helper->SetDepthWrite(was_writing_depth);
  if (!was_blending) helper->SetBlend(false);

  if (pushed) view.PopTransformation(true);
  return view.FinishElement(this);
}

void CSectionPlane::EnsureCut(ITavikView& view) {
  // Stale cuts must go first, because the next line accepts any cut that is present. A cut that is
  // kept serves whichever view asks next.
  if (cached_cut_ && cached_cut_->IsStale()) cached_cut_.reset();
  if (cached_cut_) return;
  CComponent* component = GetOwningComponent();
  if (!component) return;
  cached_cut_ = std::make_unique<CSectionPlaneSlice>(component);
  cached_cut_->Update(plane_, view);
}

CSectionPlaneSlice* CSectionPlane::GetCut(ITavikView& view, bool rebuild) {
  if (rebuild) cached_cut_.reset();
  EnsureCut(view);
  return cached_cut_.get();
}

void CSectionPlane::DrawCut(ITavikView& view) {
  const CRenderingOptions& options = DrawingOptionsOf(view);
  if (!options.GetDisplaySectionCuts() || !options.GetSectionCutDrawEdges()) return;
  view.SetLineWidth(options.GetSectionCutWidth());
  view.SetLighting(false);
  ApplyColor(view, GetDefaultColor(options));
  EnsureCut(view);
  if (cached_cut_) cached_cut_->Draw(view);
  view.SetLineWidth(1.0);
}
