/*
 * Checks font metrics, glyph outlines and drawn text, along with the rounding of MulDiv. The face
 * name matches no font, so the fallback decides the glyphs and the pixel checks leave a few pixels
 * of room.
 */
#include "platform/font.h"

#include <gtest/gtest.h>

namespace platform {
namespace {

std::unique_ptr<Font> FontOfHeight(int32_t height) { return Font::Create({.height = height, .face_name = u"No Such"}); }

// Goes column by column from the right, so the first pixel that is not white decides; a blank
// bitmap gives -1.
int32_t RightmostInk(const Bitmap& bitmap) {
  for (int32_t x = bitmap.GetWidth() - 1; x >= 0; --x) {
    for (int32_t y = 0; y < bitmap.GetHeight(); ++y) {
      if (bitmap.GetPixel(x, y) != kWhiteColorRef) return x;
    }
  }
  return -1;
}

TEST(MulDiv, RoundsHalvesAwayFromZeroAndReportsOverflow) {
  // 1056 / 72 is 14.67, hence 15.
  EXPECT_EQ(MulDiv(11, 96, 72), 15);
  EXPECT_EQ(MulDiv(-3, 1, 2), -2);
  EXPECT_EQ(MulDiv(INT32_MAX, 2, 1), -1);
  EXPECT_EQ(MulDiv(1, 1, 0), -1);
}

TEST(Font, AnUnknownFaceFallsBackToARealFont) {
  const auto font = FontOfHeight(-100);
  ASSERT_TRUE(font);
  const TextMetrics metrics = font->GetTextMetrics();
  // A negative height sets the character height without internal leading, a positive one the whole
  // line.
  EXPECT_EQ(metrics.height - metrics.internal_leading, 100);
  EXPECT_LT(font->GetOutlineMetrics().descent, 0);
  const GlyphOutline letter = font->GetGlyphOutline(U'O').value();
  EXPECT_EQ(letter.contours.size(), 2u);
  EXPECT_EQ(font->MeasureText(u"O\r\nOO"), (Rect{0, 0, 2 * letter.advance_x, 2 * metrics.height}));
  EXPECT_NEAR(FontOfHeight(100)->GetTextMetrics().height, 100, 1);
  // INT32_MIN has no positive counterpart.
  EXPECT_FALSE(FontOfHeight(INT32_MIN));
}

TEST(Font, DrawsAlignedAndScaled) {
  const auto font = FontOfHeight(-20);
  const auto bitmap = Bitmap::CreateCompatible(200, 40);
  const auto ink_end = [&](TextAlignment alignment, double scale) {
    bitmap->Fill(kWhiteColorRef);
    font->DrawText(*bitmap, u"H", {0, 0, 200, 40}, alignment, scale);
    return RightmostInk(*bitmap);
  };
  EXPECT_NEAR(ink_end(TextAlignment::kLeft, 1), 13, 5);
  EXPECT_NEAR(ink_end(TextAlignment::kCenter, 1), 105, 5);
  EXPECT_NEAR(ink_end(TextAlignment::kRight, 1), 197, 3);
  // The scale shrinks the rectangle too, so its right side falls at 100.
  EXPECT_NEAR(ink_end(TextAlignment::kRight, 0.5), 98, 2);
}

}  // namespace
}  // namespace platform
