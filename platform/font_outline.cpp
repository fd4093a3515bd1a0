/*
 * Turns a glyph into contours of polylines and quadratic splines in 16.16 fixed point. FreeType
 * walks the outline and calls back for each piece; the collector adds it to the newest contour and
 * remembers where it ended, since the next piece starts there. Cubic curves, which the result
 * cannot express, become pairs of splines. Closing lines and contours without curves are dropped
 * at the end.
 */
#include <algorithm>
#include <new>

#include "platform/font.h"
#include "platform/font_face.h"
#include FT_OUTLINE_H

namespace platform {
namespace {

/// Collects the pieces that FreeType reports of an outline.
class ContourCollector {
 public:
  explicit ContourCollector(std::vector<GlyphContour>& contours) : contours_(contours) {}

  bool Collect(FT_Outline& outline) {
    using Point = const FT_Vector*;
    static constexpr FT_Outline_Funcs kCallbacks = {
        .move_to = Callback<&ContourCollector::MoveTo, Point>::Call,
        .line_to = Callback<&ContourCollector::LineTo, Point>::Call,
        .conic_to = Callback<&ContourCollector::QuadraticTo, Point, Point>::Call,
        .cubic_to = Callback<&ContourCollector::CubicTo, Point, Point, Point>::Call,
        .shift = 0,
        .delta = 0,
    };
    return FT_Outline_Decompose(&outline, &kCallbacks, this) == 0;
  }

 private:
  /// A step as FreeType calls it, through which no exception may pass.
  template <auto Step, typename... Points>
  struct Callback {
    // A shortage of memory becomes an error code, which stops the walk and makes Collect() give
    // false.
    static int Call(Points... points, void* self) try {
      (static_cast<ContourCollector*>(self)->*Step)(*points...);
      return FT_Err_Ok;
    } catch (const std::bad_alloc&) {
      return FT_Err_Out_Of_Memory;
    }
  };

  static FixedPoint ToFixed(FT_Vector point) {
    const auto convert = [](FT_Pos length) {
      // The factor is 65536 / 64 = 1024, so 96 subpixels, or 1.5 pixels, become 98304.
      return static_cast<int32_t>(std::clamp<FT_Pos>(length * (FixedPoint::kOne / kSubpixels), INT32_MIN, INT32_MAX));
    };
    return {convert(point.x), convert(point.y)};
  }
  static FT_Vector Between(FT_Vector from, FT_Vector to, FT_Pos quarters) {
    // Multiplies before dividing to lose less: three quarters of the way from 0 to 10 is 30 / 4 =
    // 7.
    return {from.x + (to.x - from.x) * quarters / 4, from.y + (to.y - from.y) * quarters / 4};
  }
  static FT_Vector Midpoint(FT_Vector a, FT_Vector b) { return Between(a, b, 2); }

  // FreeType begins each contour with a move, so the other steps always find one to add to.
  void MoveTo(FT_Vector point) {
    contours_.push_back({ToFixed(point), {}});
    last_ = point;
  }

  void LineTo(FT_Vector point) {
    std::vector<GlyphCurve>& curves = contours_.back().curves;
    // Lines in a row share one polyline; the first line after a spline starts a new one.
    if (curves.empty() || curves.back().kind != GlyphCurve::Kind::kPolyline) curves.emplace_back();
    curves.back().points.push_back(ToFixed(point));
    last_ = point;
  }

  void QuadraticTo(FT_Vector control, FT_Vector end) { SplineTo({ToFixed(control), ToFixed(end)}, end); }

  /// Each half of a cubic is matched closely by a spline with two control points on its end tangents.
  void CubicTo(FT_Vector first, FT_Vector second, FT_Vector end) {
    // Splits the cubic at its middle by repeated halving. Heights of 0, 64, 64 and 0 give 32 and
    // 48 on the way to a middle of 48, then 48 and 32 on the way down.
    const FT_Vector leaving = Midpoint(last_, first);
    const FT_Vector arriving = Midpoint(second, end);
    const FT_Vector before_middle = Midpoint(leaving, Midpoint(first, second));
    const FT_Vector after_middle = Midpoint(Midpoint(first, second), arriving);
    // Moves last_ to the middle, where the second half starts.
    HalfCubicTo(leaving, before_middle, Midpoint(before_middle, after_middle));
    HalfCubicTo(after_middle, arriving, end);
  }

  void HalfCubicTo(FT_Vector first, FT_Vector second, FT_Vector end) {
    // At three quarters toward the control points, the midpoint that the spline implies falls on
    // the middle of the half cubic.
    SplineTo({ToFixed(Between(last_, first, 3)), ToFixed(Between(end, second, 3)), ToFixed(end)}, end);
  }

  void SplineTo(std::vector<FixedPoint> points, FT_Vector end) {
    contours_.back().curves.push_back({GlyphCurve::Kind::kQuadraticSpline, std::move(points)});
    last_ = end;
  }

  std::vector<GlyphContour>& contours_;
  FT_Vector last_{};
};

/// FreeType spells out the line back to the start, which our contours imply.
void DropClosingLine(GlyphContour& contour) {
  if (contour.curves.empty() || contour.curves.back().kind != GlyphCurve::Kind::kPolyline) return;
  std::vector<FixedPoint>& points = contour.curves.back().points;
  if (points.back().x == contour.start.x && points.back().y == contour.start.y) points.pop_back();
  // A polyline that held only the closing line goes as a whole.
  if (points.empty()) contour.curves.pop_back();
}

}  // namespace

std::optional<GlyphOutline> Font::GetGlyphOutline(char32_t character) const {
  FT_GlyphSlot glyph = face_->LoadGlyph(character);
  if (!glyph) return std::nullopt;
  // Done before collecting, so that outer contours come out clockwise.
  if (FT_Outline_Get_Orientation(&glyph->outline) == FT_ORIENTATION_POSTSCRIPT) FT_Outline_Reverse(&glyph->outline);

  GlyphOutline outline;
  if (!ContourCollector(outline.contours).Collect(glyph->outline)) return std::nullopt;
  for (GlyphContour& contour : outline.contours) DropClosingLine(contour);
  std::erase_if(outline.contours, [](const GlyphContour& contour) { return contour.curves.empty(); });
  outline.advance_x = static_cast<int32_t>(glyph->advance.x / kSubpixels);
  outline.advance_y = static_cast<int32_t>(glyph->advance.y / kSubpixels);
  return outline;
}

}  // namespace platform
