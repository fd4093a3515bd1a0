/*
 * Turns text into contours taken from a font's glyph outlines. A pen walks along the text, moving
 * on by each glyph's advance and down at a line break, and glyphs are placed where it stands. The
 * shift to y = 0 and the alignment of lines follow once the whole text is in, because they depend
 * on its full extent.
 */
#include "model/annotations/bx_font_outline_pc.h"

#include "model/annotations/gl_font_request.h"
#include "platform/system_info.h"

namespace {

using platform::FixedPoint;
using platform::TextAlignment;
using quillo::geometry::CVector2d;
using Point = CBxFontOutline::Point;

constexpr int32_t kPointsPerInch = 72;
/// So large that rounding to pixels does not show in a scaled outline.
constexpr int32_t kMasterHeight = 2048;

/// The height is that of the characters, in pixels or points as the caller goes on.
platform::LogFont MakeOutlineFont(const GLFontSpec& spec, int32_t height) {
  return {.height = height,
          .weight = spec.IsBold() ? platform::kBoldFontWeight : platform::kNormalFontWeight,
          .italic = spec.IsItalic(),
          .character_set = platform::kDefaultCharacterSet,
          .quality = platform::FontQuality::kNotAntialiased,
          .face_name = spec.GetFaceName().str()};
}

Point Place(FixedPoint point, const Point& pen) {
  // A floating-point divisor keeps the fraction of the fixed-point value.
  constexpr double kOne = FixedPoint::kOne;
  return pen + CVector2d(point.x / kOne, point.y / kOne);
}

FixedPoint Halfway(FixedPoint a, FixedPoint b) {
  // Added in 64 bits, since the sum of two coordinates may not fit in 32.
  return {static_cast<int32_t>((int64_t{a.x} + b.x) / 2), static_cast<int32_t>((int64_t{a.y} + b.y) / 2)};
}

/// Adds each quadratic piece as the cubic of the same shape.
void AddSpline(CBxFontOutline& outline, Point start, std::span<const FixedPoint> points, const Point& pen) {
  // The points are controls except for the last, which is the end. Between two controls the curve
  // passes through their midpoint, so A, B, C give two pieces: control A ending halfway to B, then
  // control B ending at C. Fewer than two points add nothing.
  for (size_t index = 0; index + 1 < points.size(); ++index) {
    const Point control = Place(points[index], pen);
    const bool is_last = index + 2 == points.size();
    const Point end = Place(is_last ? points[index + 1] : Halfway(points[index], points[index + 1]), pen);
    // The cubic's controls lie two thirds of the way from either end to the quadratic's control.
    // From (0, 0) over (3, 3) to (6, 0) they are (2, 2) and (4, 2).
    outline.CubicTo(start + (control - start) * (2.0 / 3.0), control + (end - control) * (1.0 / 3.0), end);
    start = end;
  }
}

}  // namespace

bool CBxFontOutlinePC::Build(const quillo_ustring& text, TextAlignment alignment, const GLFontSpec& spec) {
  return BuildFromLogFont(MakeOutlineFont(spec, spec.GetPointSize()), text, alignment);
}

bool CBxFontOutlinePC::BuildFromLogFont(platform::LogFont log_font, const quillo_ustring& text,
                                        TextAlignment alignment) {
  // At 96 dots per inch, 12 points become 12 * -96 / 72 = -16 pixels.
  log_font.height = platform::MulDiv(log_font.height, -platform::kScreenDpi, kPointsPerInch);
  const std::unique_ptr<platform::Font> font = platform::Font::Create(log_font);
  return font && AddText(*font, text, alignment);
}

bool CBxFontOutlinePC::BuildAtHeight(const quillo_ustring& text, TextAlignment alignment, const GLFontSpec& spec,
                                     double height) {
  const std::unique_ptr<platform::Font> font = platform::Font::Create(MakeOutlineFont(spec, -kMasterHeight));
  if (!font) return false;
  const bool complete = AddText(*font, text, alignment);
  // Done even if a glyph was missing, so the others still get the requested size. With an ascent
  // of 1600 and a height of 8 the factor is 0.005. An ascent of zero or less leaves the large
  // size.
  if (const int32_t ascent = font->GetOutlineMetrics().ascent; ascent > 0) Scale(height / ascent);
  return complete;
}

bool CBxFontOutlinePC::AddText(const platform::Font& font, const quillo_ustring& text, TextAlignment alignment) {
  const platform::OutlineMetrics metrics = font.GetOutlineMetrics();
  // The descent is subtracted because it counts as negative below the base line: 1500 + 500 + 100
  // + 50 = 2150 for a descent of -500.
  const double line_height = metrics.ascent - metrics.descent + metrics.internal_leading + metrics.line_gap;
  bool complete = true;
  Point pen;
  double base_line = 0.0;
  std::vector<size_t> line_ends;
  for (std::u16string_view rest = text; !rest.empty();) {
    // Drawn by itself, the carriage return of a line break would show as a placeholder box.
    if (rest.starts_with(u"\r\n")) rest.remove_prefix(1);
    const char32_t character = platform::TakeCharacter(rest);
    if (character == U'\n') {
      base_line -= line_height;
      pen.Set(0.0, base_line);
      // An empty line repeats the index before it and so becomes an empty span in AlignLines.
      line_ends.push_back(GetPoints().size());
    } else if (const std::optional<platform::GlyphOutline> glyph = font.GetGlyphOutline(character)) {
      AddGlyph(*glyph, pen);
      pen = pen + CVector2d(glyph->advance_x, glyph->advance_y);
    } else {
      complete = false;
    }
  }
  // The last line has no break that would record its end.
  line_ends.push_back(GetPoints().size());

  const double lowest = GetBounds().y.min;
  for (Point& point : GetPoints()) point.y -= lowest;
  AlignLines(line_ends, alignment);
  return complete;
}

bool CBxFontOutlinePC::AddGlyph(const platform::GlyphOutline& glyph, const Point& pen) {
  for (const platform::GlyphContour& contour : glyph.contours) {
    MoveTo(Place(contour.start, pen));
    for (const platform::GlyphCurve& curve : contour.curves) {
      if (curve.kind == platform::GlyphCurve::Kind::kPolyline) {
        for (const FixedPoint point : curve.points) LineTo(Place(point, pen));
      } else if (curve.kind == platform::GlyphCurve::Kind::kQuadraticSpline) {
        // The last point added is where this spline starts; MoveTo has put in at least one.
        AddSpline(*this, GetPoints().back(), curve.points, pen);
      } else {
        return false;
      }
    }
    CloseContour();
  }
  return true;
}

void CBxFontOutlinePC::AlignLines(std::span<const size_t> line_ends, TextAlignment alignment) {
  if (alignment != TextAlignment::kRight && alignment != TextAlignment::kCenter) return;
  const double share = alignment == TextAlignment::kRight ? 1.0 : 0.5;
  const double width = GetBounds().GetWidth();
  size_t start = 0;
  for (const size_t end : line_ends) {
    // In a text 100 wide, a line of 60 moves by 40 for right alignment and by 20 for centred. The
    // full width is taken before the loop, as the moves could change it.
    const std::span<Point> line = GetPoints().subspan(start, end - start);
    const double indent = (width - GetBoundsOf(line).GetWidth()) * share;
    for (Point& point : line) point.x += indent;
    start = end;
  }
}
