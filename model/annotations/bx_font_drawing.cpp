/*
 * Measures, places, draws and picks text whose size is counted in pixels at a point of the view.
 * Drawing renders the text into a cache, sets up a frame in which one unit is one pixel, and draws
 * the cached text there; picking measures the text and tests the box that such a frame gives. The
 * frame follows the current transformation's axes, turned for reading if asked, or faces the
 * screen and can be moved in front of a plane. Once set up, it leaves two transformations on the
 * view's stack, which the caller must pop.
 */
#include <array>
#include <cmath>
#include <optional>

#include "model/annotations/bx_font.h"
#include "model/annotations/bx_font_utils.h"
#include "model/annotations/drawing_helper.h"
#include "model/annotations/gl_text_cache.h"
#include "model/components/pick_helper.h"
#include "model/components/tavik_view.h"
#include "model/scenes/view_definition.h"
#include "quillo/geometry/bounding_box2d.h"
#include "quillo/geometry/bounding_box3d.h"
#include "quillo/geometry/plane3d.h"

namespace {

constexpr int32_t kLineLoop = 2;
/// Pulls the text's pixels in front of what lies in its plane.
constexpr double kTextOffset = -2.5;
/// Below this a line counts as parallel to a plane.
constexpr double kParallel = 1e-12;
/// Nearly upright text reads downwards when its x axis points down the screen by less than this many pixels.
constexpr double kUpright = 0.1;
/// Text kept in front of a plane stops this share of the depth range beyond the near distance.
constexpr double kNearShare = 0.01;

/// The frame with these columns, which need not be orthonormal.
CTransformation FrameOf(const CVector3d& x_axis, const CVector3d& y_axis, const CVector3d& z_axis,
                        const CPoint3d& origin) {
  // The values run column by column. Each axis closes with 0 and the origin with 1, so a vector is
  // turned and scaled while a point is shifted as well.
  const std::array<double, 16> elements = {x_axis.x, x_axis.y, x_axis.z, 0.0, y_axis.x, y_axis.y, y_axis.z, 0.0,
                                           z_axis.x, z_axis.y, z_axis.z, 0.0, origin.x, origin.y, origin.z, 1.0};
  return CTransformation(elements);
}

/// The parameter at which the line meets the plane; none when it runs parallel to it.
std::optional<double> MeetPlane(const CPlane3d& plane, const CPoint3d& start, const CVector3d& direction) {
  // The parameter is a distance when the direction has unit length: a start 3 behind the plane,
  // moving straight along a unit normal, evaluates to -3 and gives 3 / 1 = 3. A negative parameter
  // means that the plane lies behind the start.
  const double along = plane.GetNormal().Dot(direction);
  if (std::abs(along) < kParallel) return std::nullopt;
  return -plane.Evaluate(start) / along;
}

// Works on a copy, so the caller's vector keeps its length.
CVector3d UnitOf(CVector3d vector) {
  vector.NormalizeStrict();
  return vector;
}

GLFontSpec AtSize(const GLFontSpec& spec, int32_t size) {
  return GLFontSpec(spec.GetFaceName(), spec.IsBold(), spec.IsItalic(), size);
}

}  // namespace

// Text caches

void CBxFont::UpdateTextCache(IGLTextCache& cache, IDrawingHelper* helper, const quillo_ustring& text,
                              int32_t alignment, ITavikView& view, const CPoint3d& point) const {
  // The pixel height at this point replaces the size in the font's spec, so the same text may need
  // another image at another point.
  cache.Update(helper, text, alignment, AtSize(spec_, GetPixelHeight(view, point)));
}

void CBxFont::UpdateTextCacheForView(IGLTextCache& cache, const quillo_ustring& text, int32_t alignment,
                                     ITavikView& view, const CPoint3d& point) const {
  UpdateTextCache(cache, view.GetDrawingHelper(), text, alignment, view, point);
}

// Takes the cache over and hands it back if its kind still fits the render mode. One of another
// kind is released through the current helper before its successor is made; null just gives a new
// cache.
std::unique_ptr<IGLTextCache> CBxFont::GetTextCache(std::unique_ptr<IGLTextCache> cache) const {
  if (cache && cache->GetKind() == render_mode_) return cache;
  if (cache) cache->Release(IDrawingHelper::GetCurrent());
  return CreateTextCache(render_mode_);
}

// Measures

CBoundingBox2d CBxFont::GetTextPixelBounds(ITavikView& view, const quillo_ustring& text, const CPoint3d& point) const {
  // A height of zero or less gives empty bounds. If no font can be made, the rectangle stays
  // zeroed and the bounds shrink to the origin.
  const int32_t size = GetPixelHeight(view, point);
  if (size <= 0) return {};
  platform::Rect measured;
  BxFontUtils::MeasureText(text, 0, AtSize(spec_, size), measured);
  CBoundingBox2d bounds;
  bounds.Add({0.0, 0.0});
  bounds.Add({static_cast<double>(measured.Width()), static_cast<double>(measured.Height())});
  return bounds;
}

CBoundingBox2d CBxFont::GetLinesPixelBounds(ITavikView& view, const std::vector<quillo_ustring>& lines,
                                            const CPoint3d& point) const {
  return GetTextPixelBounds(view, JoinTextLines(lines), point);
}

CBoundingBox3d CBxFont::GetTextBounds(ITavikView& view, const quillo_ustring& text, const CPoint3d& anchor,
                                      int32_t alignment) const {
  std::vector<quillo_ustring> lines;
  const int32_t line_count = SplitTextLines(text, lines);
  const CBoundingBox2d pixels = GetLinesPixelBounds(view, lines, anchor);
  // Turns pixel extents into lengths: 150 pixels of size 0.02 make a width of 3.
  const double pixel = view.GetPixelSize(1.0, anchor);
  CVector3d right(1.0, 0.0, 0.0);
  CVector3d up(0.0, 1.0, 0.0);
  if (const CViewDefinition* camera = view.GetCamera()) {
    right = camera->GetXAxis();
    up = camera->GetYAxis();
  }
  // Clamped at zero, so that bounds with a negative extent cannot turn the box round.
  const CVector3d width = right * (std::max(pixels.GetWidth(), 0.0) * pixel);
  const CVector3d height = up * (std::max(pixels.GetHeight(), 0.0) * pixel);
  const CPoint3d corner = anchor + GetAlignmentOffset(width, height, alignment, line_count);
  CBoundingBox3d box;
  for (const CPoint3d& point : {corner, corner + width, corner + height, corner + width + height}) box.Add(point);
  return box;
}

// Placing text

void CBxFont::FlipForReadability(ITavikView& view, const CPoint3d& anchor, double& x_scale, double& y_scale) {
  // The directions come from projecting the anchor and a unit step along x and along y. If one of
  // the three cannot be projected, both scales stay as they are.
  CPoint3d origin;
  CPoint3d x_end;
  CPoint3d y_end;
  if (!view.ProjectToScreen(anchor, origin) || !view.ProjectToScreen(anchor + CVector3d(1.0, 0.0, 0.0), x_end) ||
      !view.ProjectToScreen(anchor + CVector3d(0.0, 1.0, 0.0), y_end)) {
    return;
  }
  // Seen from behind, x may run to (-1, 0) and y to (0, -1). The cross product is then +1, so the
  // y scale is negated; x still runs left, so both are negated. In the end x is reversed and y is
  // as before, and the text reads from left to right.
  const CVector3d x_axis = x_end - origin;
  const CVector3d y_axis = y_end - origin;
  // Window pixels count y downwards, so a plane seen from the front turns x into y clockwise.
  if (x_axis.Cross(y_axis).z > 0.0) y_scale = -y_scale;
  // For a nearly upright line the sign of x says little, so y decides and the text is made to read
  // up the screen. Negating both scales is a half turn, which does not bring back the mirroring
  // settled above.
  const bool backwards = std::abs(x_axis.x) < kUpright ? x_axis.y > 0.0 : x_axis.x < 0.0;
  if (backwards) {
    x_scale = -x_scale;
    y_scale = -y_scale;
  }
}

// Moves the anchor towards the viewer until the box's deepest corner reaches the plane or the near
// limit. False, with the anchor unchanged, means that the corner's line of movement runs parallel
// to the plane.
bool CBxFont::KeepTextInFront(ITavikView& view, const CPlane3d& plane, const CVector3d& width, const CVector3d& height,
                              CPoint3d& anchor) {
  const CViewDefinition* camera = view.GetCamera();
  // Without an eye nothing can lie behind the plane.
  if (!camera) return true;
  const CPoint3d eye = camera->GetCamera().GetEye();
  const bool perspective = camera->GetCamera().IsPerspective();
  const CVector3d view_direction = camera->GetCamera().GetDirection();

  CPlane3d facing = plane;
  // The eye's side counts as the front, whichever way the plane was given.
  if (facing.Evaluate(eye) < 0.0) facing.Reverse();
  const CVector3d normal = facing.GetNormal();
  // Towards the viewer; a box without an area faces the screen.
  CVector3d text_normal = UnitOf(width.Cross(height));
  if (text_normal.SquaredLength() == 0.0) text_normal = -view_direction;
  if (text_normal.Dot(view_direction) > 0.0) text_normal = -text_normal;
  // This is the reversed plane normal without its part along the text normal, so it points within
  // the text's plane to where the box lies deepest. A normal of (0, 1, 0) and a text normal of (0,
  // 0, 1) give (0, -1, 0). If the two are parallel it is zero, and the corners are equally deep.
  const CVector3d deepest = normal.Cross(text_normal).Cross(text_normal);

  CPoint3d corner = anchor;
  // A side that leads deeper is added, which finds the deepest of the four corners without
  // evaluating them one by one.
  if (width.Dot(deepest) >= 0.0) corner += width;
  if (height.Dot(deepest) >= 0.0) corner += height;
  const CVector3d sight = perspective ? UnitOf(eye - corner) : text_normal;
  const std::optional<double> behind = MeetPlane(facing, corner, sight);
  if (!behind) return false;
  // Zero or less asks for no step towards the viewer.
  if (*behind <= 0.0) return true;

  // With near 1 and far 101 the limit lies at 1 + 100 * 0.01 = 2 from the eye.
  const double near_distance = camera->GetNear() + (camera->GetFar() - camera->GetNear()) * kNearShare;
  const CPlane3d near_plane(eye + view_direction * near_distance, view_direction);
  double distance = *behind;
  if (const std::optional<double> nearest = MeetPlane(near_plane, corner, sight)) {
    // A corner that needs 50 to reach the plane but meets the limit after 30 moves by 30. One
    // already past the limit has a negative parameter and moves by 0.
    distance = std::max(std::min(distance, *nearest), 0.0);
  }
  // In perspective the anchor slides along its own line to the eye, which keeps its place on the
  // screen.
  anchor += (perspective ? UnitOf(eye - anchor) : text_normal) * distance;
  return true;
}

// On success the caller owes two pops; on failure the stack is as it was before the call. Width
// and height are in pixels, and the two vectors are set on success alone.
bool CBxFont::PushTextFrame(ITavikView& view, const CPoint3d& anchor, const quillo_ustring& text, int32_t alignment,
                            bool facing, const CPlane3d* plane, bool readable, double width, double height,
                            CVector3d& width_vector, CVector3d& height_vector, CTransformation* frame_out) const {
  std::vector<quillo_ustring> lines;
  const int32_t line_count = SplitTextLines(text, lines);
  const CVector3d width_in_pixels(width, 0.0, 0.0);
  const CVector3d height_in_pixels(0.0, height, 0.0);
  const CVector3d offset = GetAlignmentOffset(width_in_pixels, height_in_pixels, alignment, line_count);

  const double screen_scale = view.GetScreenScale();
  if (screen_scale == 0.0 || !std::isfinite(screen_scale)) return false;
  double x_scale = 1.0 / screen_scale;
  double y_scale = x_scale;
  if (readable && !facing) FlipForReadability(view, anchor, x_scale, y_scale);

  const CTransformation current = view.GetTransformation();
  if (!current.IsInvertible()) return false;
  // The anchor is carried out of the current transformation, which the next push cancels. The
  // frame can then be given in the outer coordinates.
  const CPoint3d origin = current * anchor;
  view.PushTransformation(current.Inverse(), true);

  CVector3d x_axis = current.GetXAxis();
  CVector3d y_axis = current.GetYAxis();
  CVector3d z_axis = current.GetZAxis();
  if (facing) {
    const CViewDefinition* camera = view.GetCamera();
    x_axis = camera ? CVector3d(camera->GetXAxis()) : CVector3d(1.0, 0.0, 0.0);
    y_axis = camera ? CVector3d(camera->GetYAxis()) : CVector3d(0.0, 1.0, 0.0);
    z_axis = x_axis.Cross(y_axis);
  }
  // Scales the axes by a pixel's size at the given point. The offset is applied before the frame,
  // still in pixels, so it is turned and scaled together with the text.
  const auto frame_at = [&](const CPoint3d& at) {
    const double pixel = view.GetPixelSize(1.0, at);
    return FrameOf(x_axis * (pixel * x_scale), y_axis * (pixel * y_scale), z_axis * pixel, at) *
           CTransformation::Translation(offset);
  };
  CTransformation frame = frame_at(origin);

  if (plane && facing) {
    // The box's corner, not the anchor, is what must come out in front.
    const CPoint3d corner = frame * CPoint3d();
    CPoint3d moved = corner;
    if (!KeepTextInFront(view, current.TransformedPlane(*plane), frame * width_in_pixels, frame * height_in_pixels,
                         moved)) {
      view.PopTransformation(true);
      return false;
    }
    // Built anew and not just shifted, because a pixel's size is measured at the point and may
    // differ at the new depth.
    frame = frame_at(origin + (moved - corner));
  }
  if (!frame.IsFinite() || !frame.IsInvertible()) {
    view.PopTransformation(true);
    return false;
  }
  view.PushTransformation(frame, true);
  width_vector = frame * width_in_pixels;
  height_vector = frame * height_in_pixels;
  if (frame_out) *frame_out = frame;
  return true;
}

// Drawing and picking

void CBxFont::DrawTextWithCache(ITavikView& view, const CPoint3d& anchor, const quillo_ustring& text, int32_t alignment,
                                int32_t line_alignment, const CColor* color, bool draw_box, bool draw_text, bool facing,
                                const CPlane3d* plane, bool readable, IGLTextCache* cache) const {
  IDrawingHelper* helper = view.GetDrawingHelper();
  // Rendered without a helper, a text image would keep no textures and never be rendered again.
  if (!helper) return;
  CGLTextImageCache passing;
  // The line alignment goes into the image and sets its lines against one another; the other
  // alignment places the whole box at the anchor.
  IGLTextCache& used = cache ? *cache : passing;
  UpdateTextCache(used, helper, text, line_alignment, view, anchor);
  const double width = used.GetWidth();
  const double height = used.GetHeight();
  CVector3d width_vector;
  CVector3d height_vector;
  if (PushTextFrame(view, anchor, text, alignment, facing, plane, readable, width, height, width_vector,
                    height_vector)) {
    // The box comes before the colour is set, so it takes the colour already in force.
    if (draw_box) {
      helper->Begin(kLineLoop);
      helper->VertexPoint({0.0, 0.0, 0.0});
      helper->VertexPoint({width, 0.0, 0.0});
      helper->VertexPoint({width, height, 0.0});
      helper->VertexPoint({0.0, height, 0.0});
      helper->End();
    }
    if (draw_text) {
      if (color) view.SetColor(*color);
      view.PushPolygonOffset(kTextOffset, kTextOffset);
      used.Draw(helper);
      view.PopPolygonOffset();
    }
    // One pop takes off the frame, the other the inverse beneath it.
    view.PopTransformation(true);
    view.PopTransformation(true);
  }
  // A passing text leaves no textures behind.
  if (!cache) passing.Release(helper);
}

void CBxFont::DrawPlaneText(ITavikView& view, const CPoint3d& anchor, const quillo_ustring& text, int32_t alignment,
                            int32_t line_alignment, const CColor* color, bool draw_box, bool draw_text, bool readable,
                            IGLTextCache* cache) const {
  DrawTextWithCache(view, anchor, text, alignment, line_alignment, color, draw_box, draw_text, false, nullptr, readable,
                    cache);
}

// Readability is off, since a frame along the camera's axes needs no turning.
void CBxFont::DrawFacingText(ITavikView& view, const CPoint3d& anchor, const quillo_ustring& text, int32_t alignment,
                             int32_t line_alignment, const CColor* color, bool draw_box, bool draw_text,
                             const CPlane3d* plane, IGLTextCache* cache) const {
  DrawTextWithCache(view, anchor, text, alignment, line_alignment, color, draw_box, draw_text, true, plane, false,
                    cache);
}

// With `pop` set, one further transformation, pushed before the call, is taken off on success and
// failure alike. Without a view nothing is popped.
uint32_t CBxFont::PickText(IPickHelper& pick, const CPoint3d& anchor, const quillo_ustring& text, int32_t alignment,
                           bool facing, bool readable, bool pop) const {
  ITavikView* view = pick.GetView();
  if (!view) return 0;
  platform::Rect measured;
  BxFontUtils::MeasureText(text, 0, AtSize(spec_, GetPixelHeight(*view, anchor)), measured);
  const double width = measured.Width();
  const double height = measured.Height();
  CVector3d width_vector;
  CVector3d height_vector;
  CTransformation frame;
  if (!PushTextFrame(*view, anchor, text, alignment, facing, nullptr, readable, width, height, width_vector,
                     height_vector, &frame)) {
    if (pop) view->PopTransformation(true);
    return 0;
  }
  const CTransformation placed = pick.GetTestTransformation() * frame;
  // The corners go round the box in order, so that neighbours share a side.
  const std::array<CPoint3d, 4> corners = {placed * CPoint3d(0.0, 0.0, 0.0), placed * CPoint3d(width, 0.0, 0.0),
                                           placed * CPoint3d(width, height, 0.0), placed * CPoint3d(0.0, height, 0.0)};
  view->PopTransformation(true);
  view->PopTransformation(true);
  if (pop) view->PopTransformation(true);
  return pick.TestQuadrilateral(corners);
}
