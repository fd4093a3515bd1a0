/*
 * Draws, blends and composites tiny images and reads single pixels back. Raw colours hold red in
 * the low byte, so 0x0000FF is red, while RGBA buffers list red first. Replacement, fade and shift
 * are set on the image beforehand and take effect when it is drawn.
 */
#include "quillo/bmputils/win_bmp.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>

#include "platform/bitmap_resources.h"
#include "quillo/bmputils/icons.h"
#include "quillo/imageutils/encoded_image.h"
#include "quillo/utils/ustring.h"

namespace quillo::bmputils {
namespace {

using platform::Bitmap;
using utils::CColor;

TEST(WinBmp, AdjustedDrawingKeepsProportionsAndSpendsTheReplacement) {
  CWinBmp image;
  image.CreateSolid(20, 10, 0x0000FF);
  image.SetReplaceColors(utils::kRed, utils::kYellow, utils::kBlack);
  const auto target = Bitmap::Create(8, 8, 24);
  platform::DeviceContext context(*target);
  // Draws the same image twice: the first pass turns red into yellow and uses the replacement up,
  // so the second comes out red.
  for (const platform::ColorRef expected : {0x00FFFF, 0x0000FF}) {
    ASSERT_TRUE(image.DrawAdjusted(context, {0, 0, 8, 8}, true));
    // Fitting 20 x 10 into 8 x 8 scales by 0.4 to 8 x 4. Centred, that fills rows 2 to 5, and the
    // rows above and below keep their 0.
    for (int y = 0; y < 8; ++y) EXPECT_EQ(target->GetPixel(7, y), y >= 2 && y < 6 ? expected : 0) << y;
  }
  ASSERT_TRUE(image.DrawWithRop(context, {-5, -5, 50, 50}, platform::RasterOperation::kSourceXor));
  // XOR with red turns the black row red, and the row that was red already becomes 0.
  EXPECT_EQ(target->GetPixel(0, 0), 0x0000FFu);
  EXPECT_EQ(target->GetPixel(0, 2), 0u);
}

TEST(WinBmp, AFadeAndAShiftChangeOnlyTheDrawnCopy) {
  CWinBmp image;
  image.CreateSolid(2, 2, 0x000000);
  const auto target = Bitmap::Create(2, 2, 24);
  platform::DeviceContext context(*target);
  // The rows are drawn from the bottom up, so the faded corner of the rows lies at the top right.
  image.SetFade(1.0);
  ASSERT_TRUE(image.DrawAdjusted(context, {0, 0, 2, 2}, false));
  EXPECT_EQ(target->GetPixel(1, 0), 0xFFFFFFu);
  EXPECT_EQ(target->GetPixel(0, 0), 0u);
  EXPECT_EQ(target->GetPixel(1, 1), 0u);
  image.SetFade(0.0);
  image.SetColorShift(0, 0.5, 0, false);
  ASSERT_TRUE(image.DrawAdjusted(context, {0, 0, 2, 2}, false));
  // Half of 255 is 127.5, cut down to 127 or 0x7F. The fade was set back to 0 first, so the shift
  // acts alone.
  EXPECT_EQ(target->GetPixel(1, 0), 0x7F7F7Fu);
  EXPECT_EQ(image.GetPixelColor(1, 1), utils::kBlack);
}

TEST(WinBmp, BlendingLaysTheOtherImageOverThisOneByItsAlpha) {
  CWinBmp image;
  image.CreateSolid(2, 1, 0xFFFFFF);
  const uint8_t overlay_pixels[] = {255, 0, 0, 0, 255, 0, 0, 255};  // a clear red pixel, then an opaque one
  CWinBmp overlay;
  overlay.CreateFromRGBA(2, 1, overlay_pixels);
  CWinBmp smaller;
  smaller.CreateSolid(1, 1, 0);
  // The sizes must be equal. The white pixel checked below also shows that the refused black image
  // left no trace.
  EXPECT_FALSE(image.BlendFrom(smaller));
  ASSERT_TRUE(image.BlendFrom(overlay));
  EXPECT_EQ(image.GetPixelColor(0, 0), utils::kWhite);
  EXPECT_EQ(image.GetPixelColor(1, 0), utils::kRed);
  EXPECT_EQ(image.CreateHBITMAP()->GetPixel(1, 0), 0xFF0000FFu);
}

TEST(WinBmp, CompositingMustFit) {
  CWinBmp image;
  CWinBmp overlay;
  image.CreateSolid(2, 2, 0xFFFFFF);
  overlay.CreateSolid(1, 1, 0x0000FF);
  // Besides the places just outside the image, tries the ends of the integer range: INT32_MAX plus
  // the overlay's width of 1 does not fit into 32 bits.
  for (const auto& [x, y] : {std::pair(-1, 0), {0, -1}, {2, 0}, {0, 2}, {INT32_MAX, 0}, {0, INT32_MIN}}) {
    EXPECT_FALSE(image.CompositeAt(overlay, x, y)) << x << ", " << y;
  }
  EXPECT_EQ(image.GetPixelColor(0, 0), utils::kWhite);
  ASSERT_TRUE(image.CompositeAt(overlay, 1, 1));
  EXPECT_EQ(image.GetPixelColor(1, 1), utils::kRed);
  image.MakeDisabledLook(0);
  EXPECT_EQ(image.GetPixelColor(1, 1), CColor(155, 155, 155, 255));
}

TEST(WinBmp, IconsAndCursorsComeOutUpright) {
  // Only the upper pixel is coloured, so an image turned upside down would show.
  const uint8_t red_over_nothing[] = {255, 0, 0, 255, 0, 0, 0, 0};
  CWinBmp image;
  image.CreateFromRGBA(1, 2, red_over_nothing);
  imageutils::EncodedImage png;
  ASSERT_TRUE(png.SetFromImageRep(image, imageutils::ImageType::kPng, 4));
  const quillo_ustring type = u"PNG";
  platform::ResourceModule module;
  // The name "#7" is the text form of the numeric id 7 by which the resource is looked up below.
  module.Add(type.str(), u"#7", {png.GetBytes(), png.GetLength()});

  const auto icon = CreateIconFromResource({7, type, module}, true);
  ASSERT_TRUE(icon);
  EXPECT_EQ(icon->color->GetPixel(0, 0), 0x0000FFu);
  // An icon shows the button face colour where the picture is clear, and its mask is white there
  // and black under the opaque pixel.
  EXPECT_EQ(icon->color->GetPixel(0, 1), platform::kButtonFaceColor);
  ASSERT_TRUE(image.LoadFromHBITMAP(icon->mask.get()));
  EXPECT_EQ(image.GetPixelColor(0, 0), utils::kBlack);
  EXPECT_EQ(image.GetPixelColor(0, 1), utils::kWhite);

  const auto cursor = CreateCursorFromResource({7, type, module}, 0, 16);
  ASSERT_TRUE(cursor);
  EXPECT_EQ(cursor->color->GetPixel(0, 0), 0xFF0000FFu);
  // Row 16 was asked for, but the image has two rows, and the hot spot comes out in the last one.
  EXPECT_EQ(cursor->hot_spot_y, 1);
  EXPECT_FALSE(CreateIconFromResource({8, type, module}, true));
}

}  // namespace
}  // namespace quillo::bmputils
