/*
 * Checks the operations on raw images: regions, conversions, sampling, resampling, filters, colour
 * shifts and views on foreign memory. Most tests describe an image as a list of grey levels, and
 * Greys and Levels translate between such a list and pixels. The images made by Greys have padded
 * rows, so an operation that takes rows to be contiguous gives wrong levels. Expected numbers
 * often depend on rounding down, and a change in the arithmetic shows up as a difference of one.
 */
#include "quillo/imageutils/image_rep.h"

#include <gmock/gmock.h>

#include <vector>

#include "quillo/imageutils/color_shift.h"
#include "quillo/imageutils/image_bitmap_rep.h"
#include "quillo/imageutils/image_filters.h"
#include "quillo/imageutils/paintlib_scale.h"

namespace quillo::imageutils {
namespace {

using testing::ElementsAre;
using utils::CColor;

/// Opaque greys, in rows with three bytes of padding.
std::unique_ptr<ImageRep> Greys(int width, const std::vector<int>& levels, PixelType type = PixelType::kRGB) {
  auto image = std::make_unique<ImageRep>();
  // The height follows from the number of levels, which therefore has to be a multiple of the
  // width.
  image->CreateFromData(width, static_cast<int>(levels.size()) / width, type, 3, nullptr);
  for (int i = 0; i < std::ssize(levels); ++i) {
    const int level = levels[i];
    image->SetPixelColor(i % width, i / width, CColor(level, level, level, type == PixelType::kGrey ? level : 255));
  }
  return image;
}

std::vector<int> Levels(const ImageRep& image) {
  std::vector<int> levels;
  // The first byte of a pixel is enough, because all colour channels of a grey are equal whatever
  // their order.
  ForEachPixel(image, [&](const uint8_t* pixel) { levels.push_back(*pixel); });
  return levels;
}

TEST(ImageRep, ImpossibleSizesAndSmallBuffersFail) {
  ImageRep image;
  // INT32_MAX pixels of four bytes overflow a 32-bit row size, so the size must be checked before
  // anything is allocated.
  for (const int width : {0, -1, INT32_MAX}) {
    image.Create(width, 2, PixelType::kRGBA);
    EXPECT_FALSE(image.IsValid()) << width;
  }
  uint8_t buffer[6];
  // One RGB pixel takes 3 bytes and its padding another 3, and the copy includes the padding.
  EXPECT_FALSE(Greys(1, {1})->CopyPixelData(buffer, 5));
  EXPECT_TRUE(Greys(1, {1})->CopyPixelData(buffer, 6));
}

TEST(ImageRep, RegionsHonourPaddingAndMirroring) {
  const auto image = Greys(3, {1, 2, 3, 4, 5, 6});
  // Giving the right edge before the left and the bottom before the top mirrors the region both
  // ways. Columns 2 and 1 of row 1 give 6 and 5, those of row 0 give 3 and 2.
  EXPECT_THAT(Levels(*image->ExtractRegion(3, 2, 1, 0)), ElementsAre(6, 5, 3, 2));
  EXPECT_FALSE(image->ExtractRegion(0, 0, 4, 1));
  // The pasted rows are swapped, so 9 lands above 7. The second pasted column would lie beyond the
  // right edge of the image.
  EXPECT_TRUE(image->Paste(Greys(2, {7, 8, 9, 10}).get(), 2, 0, true));
  EXPECT_TRUE(image->Crop(1, 0, 3, 2));
  EXPECT_THAT(Levels(*image), ElementsAre(2, 9, 5, 7));
  EXPECT_THAT(Levels(*image->DifferenceImage(*Greys(2, {3, 3, 3, 3}))), ElementsAre(1, 6, 2, 4));
}

TEST(ImageRep, ConversionsWeighChannelsAndDropPadding) {
  const auto image = Greys(1, {0, 9});
  image->SetPixelColor(0, 0, utils::kRed);
  ASSERT_TRUE(image->ConvertToGrey());
  ASSERT_TRUE(image->EnsureRGBA());
  EXPECT_EQ(image->GetRowPadding(), 0);
  // Red weighs 0.299, and 0.299 * 255 is 76 when rounded down. The average with the other pixel,
  // (76 + 9) / 2, is rounded down to 42.
  EXPECT_EQ(image->GetPixelColor(0, 0), CColor(76, 76, 76, 255));
  EXPECT_EQ(image->AverageColor(), CColor(42, 42, 42, 255));
}

TEST(ImageRep, AnAverageTakesEachChannelOfTheRectangleAlone) {
  for (const PixelType type : {PixelType::kRGB, PixelType::kRGBA, PixelType::kGrey}) {
    SCOPED_TRACE(static_cast<int>(type));
    ImageRep image;
    image.CreateFromData(4, 3, type, 3, nullptr);
    for (int y = 0; y < 3; ++y) {
      // The channels follow different patterns, so mixing two of them up changes the result. The
      // sums below use colours read back from the image, which lets the same check serve types
      // that do not store every channel.
      for (int x = 0; x < 4; ++x) image.SetPixelColor(x, y, CColor(10 * x, 50 * y, 7 + x + y, 30 * x + y));
    }
    // Columns 1 and 2 of rows 1 and 2; each sum is truncated by the count.
    uint64_t sums[4] = {};
    for (int y = 1; y <= 2; ++y) {
      for (int x = 1; x <= 2; ++x) {
        const CColor color = image.GetPixelColor(x, y);
        sums[0] += color.GetRedByte();
        sums[1] += color.GetGreenByte();
        sums[2] += color.GetBlueByte();
        sums[3] += color.GetAlphaByte();
      }
    }
    EXPECT_EQ(image.AverageColor(1, 1, 2, 2), CColor(sums[0] / 4, sums[1] / 4, sums[2] / 4, sums[3] / 4));
    // The left edge lies to the right of the right edge, so the rectangle is empty and there is
    // nothing to divide by.
    EXPECT_EQ(image.AverageColor(2, 1, 1, 2), CColor());
  }
}

TEST(ImageRep, ImagesDerivedFromIntensityAndAlphaFollowTheirFormulas) {
  const auto one = [](CColor color, PixelType type) {
    auto image = std::make_unique<ImageRep>();
    image->Create(1, 1, type);
    image->SetPixelColor(0, 0, color);
    return image;
  };
  const auto from_intensity = one(CColor(30, 60, 90, 255), PixelType::kRGB);
  ASSERT_TRUE(from_intensity->MakeAlphaFromIntensity());
  // The intensity is the plain mean (30 + 60 + 90) / 3 = 60, and the alpha is 255 - 60.
  EXPECT_EQ(from_intensity->GetPixelColor(0, 0), CColor(255, 255, 255, 195));
  const auto from_alpha = one(CColor(1, 2, 3, 40), PixelType::kRGBA);
  ASSERT_TRUE(from_alpha->MakeGrayFromInvertedAlpha());
  EXPECT_EQ(from_alpha->GetPixelColor(0, 0), CColor(215, 215, 215, 255));
  const auto xored = one(CColor(1, 2, 3, 4), PixelType::kRGBA)->XorImage(*one(CColor(3, 2, 1, 4), PixelType::kRGBA));
  ASSERT_NE(xored, nullptr);
  // The alpha takes part as well: 4 xor 4 is 0.
  EXPECT_EQ(xored->GetPixelColor(0, 0), CColor(2, 0, 2, 0));
  EXPECT_EQ(one(CColor(), PixelType::kRGB)->XorImage(*one(CColor(), PixelType::kRGBA)), nullptr);

  // Of a square, only the pixels below the diagonal from the bottom left to the top right fade.
  ImageRep square;
  square.Create(2, 2, PixelType::kRGB);
  square.FadeDiagonalByFraction(1.0);
  EXPECT_EQ(square.GetPixelType(), PixelType::kRGBA);
  EXPECT_EQ(square.GetPixelColor(1, 1), CColor(255, 255, 255, 255));
  for (const auto& [x, y] : {std::pair(0, 0), {1, 0}, {0, 1}}) {
    EXPECT_EQ(square.GetPixelColor(x, y), CColor(0, 0, 0, 255)) << x << ", " << y;
  }
}

TEST(ImageRep, SamplingWrapsOrClamps) {
  const auto image = Greys(2, {0, 101, 200, 255});
  // The position 1 is the far edge. Clamping stays on the last pixel, while wrapping returns to
  // the first.
  EXPECT_EQ(image->SampleColor(1, 1, false, true).GetRedByte(), 255);
  EXPECT_EQ(image->SampleColor(1, 1, false, false).GetRedByte(), 0);
  EXPECT_EQ(image->SampleColor(0, 0, true, true).GetRedByte(), 0);
  // With wrapping, the corner touches all four pixels equally: (0 + 101 + 200 + 255) / 4 = 139.
  EXPECT_NEAR(image->SampleColor(0, 0, true, false).GetRedByte(), 139, 1);
  EXPECT_EQ(image->SampleColor(INFINITY, 0, true, false), CColor());
  EXPECT_EQ(image->AverageColorAlongLine(1, 0, 0, 1).GetRedByte(), 150);

  const auto grey = Greys(1, {0, 255}, PixelType::kGrey);
  ASSERT_TRUE(grey->ResampleByWarp(1, 4));
  // The centres of the four new rows lie at 0, 1/4, 3/4 and 1 between the old ones after clamping,
  // so 63.75 and 191.25 are rounded down.
  EXPECT_THAT(Levels(*grey), ElementsAre(0, 63, 191, 255));
}

TEST(Resampling, UsesIntegerWeightsAlongBothAxes) {
  // The weights add up to 256, which stands for 1. On 0, 100 and 200 they give 25800 / 256, about
  // 100.8, and the result is 101.
  EXPECT_THAT(PaintlibScale().CalcContributions(1, 3)[0].weights, ElementsAre(62, 130, 64));
  // Width 1 puts the three levels in a column and width 3 in a row, so each axis is reduced once.
  for (const int width : {1, 3}) {
    const auto image = Greys(width, {0, 100, 200});
    ASSERT_TRUE(image->Resample(1, 1));
    EXPECT_THAT(Levels(*image), ElementsAre(101));
  }
}

TEST(Resampling, KeepsAConstantImageConstantAndLeavesItAloneForASideOfNone) {
  for (const int width : {200, 399, 1000}) {
    const auto image = Greys(400, std::vector(800, 77), PixelType::kRGBA);
    // The width sets the scale. For 399 the height would be 1.995 and becomes 2.
    ASSERT_TRUE(image->ResampleToFit(width, 100));
    EXPECT_EQ(image->GetWidth(), width);
    EXPECT_EQ(image->GetHeight(), (width + 100) / 200) << "rounded";
    EXPECT_THAT(Levels(*image), testing::Each(77)) << width;
  }
  // 400 × 2 pixels fitted to 7 pixels across, or scaled by a tenth, would keep no row.
  const auto thin = Greys(400, std::vector(800, 77));
  // The new height of 0.035 rounds to 0. The call must fail before it touches the pixels, as the
  // size checks below confirm.
  EXPECT_FALSE(thin->ResampleToFit(7, 100));
  EXPECT_FALSE(thin->ScaleBy(0.1));
  EXPECT_EQ(thin->GetWidth(), 400);
  EXPECT_EQ(thin->GetHeight(), 2);
  ASSERT_TRUE(thin->ScaleBy(0.5));
  EXPECT_EQ(thin->GetWidth(), 200);
  EXPECT_EQ(thin->GetHeight(), 1);
  ImageRep copy;
  EXPECT_TRUE(copy.CopyResampled(*Greys(2, {1, 2}, PixelType::kGrey), 8, 8));
  // The copy keeps the two source pixels and is not stretched to 8 by 8.
  EXPECT_THAT(Levels(copy), ElementsAre(1, 2));
}

TEST(ImageFilters, ChangeAnRgbaPixelAndRefuseWhatTheyCannotHandle) {
  const auto filtered = [](CColor color, ImageRep::Filter&& filter) {
    const auto image = Greys(1, {0}, PixelType::kRGBA);
    image->SetPixelColor(0, 0, color);
    EXPECT_TRUE(image->ApplyFilter(filter));
    return image->GetPixelColor(0, 0);
  };
  // 255 * 0.5 = 127.5 is rounded down.
  EXPECT_EQ(filtered(utils::kRed, ScaleAlpha(0.5)), CColor(255, 0, 0, 127));
  EXPECT_EQ(filtered(utils::kRed, AlphaDropOut(255, 0, 0)), CColor(255, 0, 0, 0));
  // Without a colour the pixel becomes white; with one it takes that colour.
  EXPECT_EQ(filtered(CColor(), ApplyIntensityForAlpha(nullptr, 1)), CColor(255, 255, 255, 0));
  EXPECT_EQ(filtered(utils::kBlack, ApplyIntensityForAlpha(&utils::kRed, 0.5)), CColor(255, 0, 0, 127));
  // An exact blend would leave 127 of the white; the filter's result is one step darker.
  EXPECT_EQ(filtered(CColor(0, 0, 0, 128), BlendIntoBackground(&utils::kWhite)), CColor(126, 126, 126, 255));
  EXPECT_FALSE(Greys(1, {0})->ApplyFilter(ApplyAlpha(1)));
  EXPECT_FALSE(Greys(1, {0}, PixelType::kRGBA)->ApplyFilter(BlendIntoBackground(nullptr)));
}

TEST(ColorShift, TurnsTheSourceIntoTheTargetButNothingBlack) {
  ColorShift shift;
  // The shift values are used below although the call returns false.
  EXPECT_FALSE(
      ColorShiftBetween(shift.hue, shift.lightness, shift.saturation, CColor(0, 0, 255, 255), utils::kRed, true));
  const auto image = Greys(1, {0, 0});
  image->SetPixelColor(0, 1, CColor(0, 0, 255, 255));
  ASSERT_TRUE(image->ShiftHueSaturationLightness(shift.hue, shift.lightness, shift.saturation, true));
  // Black has no hue to turn, so it stays a near-black grey while the blue pixel becomes exactly
  // red.
  EXPECT_EQ(image->GetPixelColor(0, 0), CColor(2, 2, 2, 255));
  EXPECT_EQ(image->GetPixelColor(0, 1), utils::kRed);
}

TEST(ImageBitmapRep, SharesPixelsAndNeverFreesThem) {
  const auto owner = Greys(1, {5});
  {
    ImageBitmapRep view;
    ASSERT_TRUE(view.CopyFrom(*owner));
    view.SetPixelColor(0, 0, utils::kWhite);
    // Converting the view must leave the owner's pixels in place. The view is gone before the
    // check below, so a view that freed the shared memory would break it.
    view.EnsureRGBA();
  }
  EXPECT_THAT(Levels(*owner), ElementsAre(255));
  EXPECT_FALSE(ImageBitmapRep::Create(2, 1, 4, 7, owner->GetPixels())->IsValid());
}

}  // namespace
}  // namespace quillo::imageutils
