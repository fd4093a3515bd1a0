/*
 * Measures text and draws it in black into bitmaps, with glyphs that the face loads through
 * FreeType. Text is split into lines, and a pen walks each line in whole, unscaled pixels;
 * measuring and drawing share this walk, so alignment fits what is drawn. Scale is applied last,
 * to the position and outline of each glyph, which keeps the layout the same at any scale. The
 * face holds one glyph at a time, so each is drawn before the next is loaded.
 */
#include "platform/font.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/font_face.h"
#include FT_OUTLINE_H

namespace platform {
namespace {

int32_t Saturated(int64_t value) { return static_cast<int32_t>(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX)); }

// "a\r\n\nb" gives "a", "" and "b". The lines are views into the caller's text, which has to
// outlive them.
std::vector<std::u16string_view> SplitLines(std::u16string_view text) {
  std::vector<std::u16string_view> lines;
  // A break at the very end starts no further line.
  while (!text.empty()) {
    lines.push_back(text.substr(0, text.find_first_of(u"\r\n")));
    text.remove_prefix(lines.back().size());
    if (text.starts_with(u'\r')) text.remove_prefix(1);
    if (text.starts_with(u'\n')) text.remove_prefix(1);
  }
  return lines;
}

/// Calls `visit` with each readable glyph and its distance from the line's start, and gives the line's width.
template <typename Face, typename Visit>
int64_t WalkLine(Face& face, std::u16string_view line, Visit visit) {
  int64_t pen = 0;
  while (!line.empty()) {
    // Taking the character shortens the line even when its glyph is unreadable, so the loop always
    // ends.
    FT_GlyphSlot glyph = face.LoadGlyph(TakeCharacter(line));
    if (!glyph) continue;
    visit(glyph, pen);
    // LoadGlyph() has rounded the advance to whole pixels, so the division loses nothing.
    pen += glyph->advance.x / kSubpixels;
  }
  return pen;
}

template <typename Face>
int64_t MeasureLine(Face& face, std::u16string_view line) {
  return WalkLine(face, line, [](FT_GlyphSlot, int64_t) {});
}

// The spare width is negative for a line wider than the box: centered with -10, it starts 5 pixels
// left of the box.
int64_t IndentFor(TextAlignment alignment, int64_t spare_width) {
  if (alignment == TextAlignment::kRight) return spare_width;
  return alignment == TextAlignment::kCenter ? spare_width / 2 : 0;
}

uint32_t CoverageAt(const FT_Bitmap& ink, unsigned x, unsigned y) {
  // The cast keeps the product signed, because a pitch may be negative.
  const uint8_t* row = ink.buffer + static_cast<ptrdiff_t>(y) * ink.pitch;
  if (ink.pixel_mode != FT_PIXEL_MODE_MONO) return row[x];
  // One bit for each pixel, the highest first: x = 10 is bit 0x20 of byte 1.
  return row[x / 8] & (0x80 >> (x % 8)) ? 255 : 0;
}

ColorRef Darken(ColorRef color, uint32_t coverage) {
  ColorRef result = color & ~kWhiteColorRef;
  // Blends toward black, rounded to nearest: 200 under a coverage of 128 gives (200 * 127 + 127) /
  // 255 = 100.
  for (const int shift : {0, 8, 16}) result |= ((color >> shift & 0xFF) * (255 - coverage) + 127) / 255 << shift;
  return result;
}

/// Draws the glyph, scaled, with its origin at a position of the bitmap that need not be a whole pixel.
void DrawGlyph(Bitmap& target, FT_GlyphSlot glyph, double x, double y, double scale, bool antialiased) {
  const FT_Fixed factor = std::lround(scale * FixedPoint::kOne);
  const FT_Matrix scaling{factor, 0, 0, factor};
  // Scaled before it is shifted, or the shift would be scaled as well.
  FT_Outline_Transform(&glyph->outline, &scaling);
  // Only the fraction of the position goes into the outline; the whole pixels are added below. For
  // x = 10.25 that is 16 subpixels here and 10 pixels there. The second sign turns because
  // outlines count y upward.
  FT_Outline_Translate(&glyph->outline, std::lround((x - std::floor(x)) * kSubpixels),
                       -std::lround((y - std::floor(y)) * kSubpixels));
  if (FT_Render_Glyph(glyph, antialiased ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_MONO) != 0) return;

  const int64_t left = std::llround(std::floor(x)) + glyph->bitmap_left;
  const int64_t top = std::llround(std::floor(y)) - glyph->bitmap_top;
  for (unsigned row = 0; row < glyph->bitmap.rows; ++row) {
    for (unsigned column = 0; column < glyph->bitmap.width; ++column) {
      const uint32_t coverage = CoverageAt(glyph->bitmap, column, row);
      if (coverage == 0) continue;
      const int32_t pixel_x = Saturated(left + column);
      const int32_t pixel_y = Saturated(top + row);
      target.SetPixel(pixel_x, pixel_y, Darken(target.GetPixel(pixel_x, pixel_y), coverage));
    }
  }
}

}  // namespace

int32_t MulDiv(int32_t value, int32_t numerator, int32_t denominator) {
  if (denominator == 0) return -1;
  const int64_t product = int64_t{value} * numerator;
  const int64_t divisor = std::abs(int64_t{denominator});
  // Works on magnitudes, so that halves go away from zero: -7 * 1 / 2 gives (7 + 1) / 2 = 4, then
  // -4.
  const int64_t magnitude = (std::abs(product) + divisor / 2) / divisor;
  const int64_t result = (product < 0) == (denominator < 0) ? magnitude : -magnitude;
  return result == Saturated(result) ? static_cast<int32_t>(result) : -1;
}

char32_t TakeCharacter(std::u16string_view& text) {
  constexpr char16_t kSurrogateMask = 0xFC00;
  constexpr char16_t kLeading = 0xD800;
  constexpr char16_t kTrailing = 0xDC00;
  const bool is_pair =
      text.size() > 1 && (text[0] & kSurrogateMask) == kLeading && (text[1] & kSurrogateMask) == kTrailing;
  // 0xD83D 0xDE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. An unpaired surrogate comes back as it
  // is.
  const char32_t character = is_pair ? 0x10000 + ((text[0] - kLeading) << 10) + (text[1] - kTrailing) : text[0];
  text.remove_prefix(is_pair ? 2 : 1);
  return character;
}

Font::Font(std::unique_ptr<Face> face) : face_(std::move(face)) {}

// Defined here because the header knows Face only by name, and deleting one needs the whole type.
Font::~Font() = default;

std::unique_ptr<Font> Font::Create(const LogFont& request) {
  // Compared on both sides instead of by magnitude, as INT32_MIN has no positive counterpart.
  if (request.height < -kMaxHeight || request.height > kMaxHeight) return nullptr;
  std::unique_ptr<Face> face = Face::Open(request);
  return std::unique_ptr<Font>(face ? new Font(std::move(face)) : nullptr);
}

TextMetrics Font::GetTextMetrics() const { return face_->GetTextMetrics(); }

OutlineMetrics Font::GetOutlineMetrics() const { return face_->GetOutlineMetrics(); }

Rect Font::MeasureText(std::u16string_view text) const {
  const std::vector<std::u16string_view> lines = SplitLines(text);
  int64_t width = 0;
  for (const std::u16string_view line : lines) width = std::max(width, MeasureLine(*face_, line));
  return {0, 0, Saturated(width), Saturated(std::ssize(lines) * GetTextMetrics().height)};
}

void Font::DrawText(Bitmap& target, std::u16string_view text, const Rect& box, TextAlignment alignment,
                    double scale) const {
  // Written as a negation so that NaN is refused too.
  if (!(scale > 0.0 && scale <= 1.0)) return;
  const TextMetrics metrics = GetTextMetrics();
  int64_t base_line = int64_t{box.top} + metrics.ascent;
  for (const std::u16string_view line : SplitLines(text)) {
    const int64_t start = box.left + IndentFor(alignment, box.Width() - MeasureLine(*face_, line));
    WalkLine(*face_, line, [&](FT_GlyphSlot glyph, int64_t pen) {
      DrawGlyph(target, glyph, static_cast<double>(start + pen) * scale, static_cast<double>(base_line) * scale, scale,
                face_->IsAntialiased());
    });
    base_line += metrics.height;
  }
}

}  // namespace platform
