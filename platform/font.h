#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bitmap.h"

// The installed fonts: their metrics, their glyph outlines, and text drawn into bitmaps. Lengths are pixels.
namespace platform {

/// value * numerator / denominator with halves rounded away from zero; -1 for a denominator of 0 and on overflow.
int32_t MulDiv(int32_t value, int32_t numerator, int32_t denominator);

inline constexpr int32_t kNormalFontWeight = 400;
inline constexpr int32_t kBoldFontWeight = 700;
inline constexpr uint8_t kDefaultCharacterSet = 1;

enum class FontQuality : uint8_t { kDefault = 0, kNotAntialiased = 3, kAntialiased = 4 };

/// A request for a font.
struct LogFont {
  /// Negative: the height of the characters (the em). Positive: that of the cell. 0: a default.
  int32_t height = 0;
  /// From 1 to 1000; 0 is normal.
  int32_t weight = 0;
  bool italic = false;
  /// Has no effect, since every font is addressed by Unicode.
  uint8_t character_set = 0;
  FontQuality quality = FontQuality::kDefault;
  std::u16string face_name;
};

struct TextMetrics {
  /// The cell: ascent + descent, both counted away from the base line.
  int32_t height = 0;
  int32_t ascent = 0;
  int32_t descent = 0;
  /// How much higher than the em the cell is.
  int32_t internal_leading = 0;
  /// The space that the designer asks for between cells.
  int32_t external_leading = 0;
};

/// The typographic extents, which are tighter than the cell.
struct OutlineMetrics {
  int32_t ascent = 0;
  /// Negative below the base line.
  int32_t descent = 0;
  int32_t line_gap = 0;
  int32_t internal_leading = 0;
};

/// A position in 16.16 fixed point from the glyph's origin, with y up.
struct FixedPoint {
  static constexpr int32_t kOne = 65536;

  int32_t x = 0;
  int32_t y = 0;
};

/// Continues a contour from the point before it.
struct GlyphCurve {
  enum class Kind : int32_t {
    kPolyline = 1,
    /// Control points and then the end point. The curve passes midway between each two control points.
    kQuadraticSpline = 2,
  };

  Kind kind = Kind::kPolyline;
  std::vector<FixedPoint> points;
};

/// Closed by a line back to its start. Outer contours run clockwise, holes the other way.
struct GlyphContour {
  FixedPoint start;
  std::vector<GlyphCurve> curves;
};

struct GlyphOutline {
  /// None for a blank.
  std::vector<GlyphContour> contours;
  int32_t advance_x = 0;
  int32_t advance_y = 0;
};

enum class TextAlignment : int32_t { kLeft, kCenter, kRight };

/// Takes the first character, which may be a surrogate pair, off a text that is not empty.
char32_t TakeCharacter(std::u16string_view& text);

/// A scalable font at one size. Bold and italic are imitated where the family lacks them.
class Font {
 public:
  /// The nearest installed font stands in for an unknown face. Null when there is none, or the height is beyond
  /// kMaxHeight.
  static std::unique_ptr<Font> Create(const LogFont& request);
  ~Font();

  /// Keeps outlines within the range of a FixedPoint.
  static constexpr int32_t kMaxHeight = 16384;

  TextMetrics GetTextMetrics() const;
  OutlineMetrics GetOutlineMetrics() const;
  /// A character that the font lacks gives its placeholder glyph; nothing comes back when the glyph is unreadable.
  std::optional<GlyphOutline> GetGlyphOutline(char32_t character) const;

  /// The rectangle from (0, 0) that DrawText() fills: the widest line by one cell for each line; empty for no text.
  /// Lines end at "\r\n", "\n" or "\r".
  Rect MeasureText(std::u16string_view text) const;
  /// Draws black lines of text from the top of `box`, aligned between its sides and not clipped to it. The text and
  /// the box are both multiplied by `scale`, which must be above 0 and at most 1.
  void DrawText(Bitmap& target, std::u16string_view text, const Rect& box, TextAlignment alignment,
                double scale = 1.0) const;

 private:
  class Face;

  explicit Font(std::unique_ptr<Face> face);

  std::unique_ptr<Face> face_;
};

}  // namespace platform
