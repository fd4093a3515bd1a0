/*
 * Changes the colours of a whole picture in place, by a caller's filter, a shift of hue,
 * saturation and lightness, an exchange between intensity and alpha, or a fade towards white. The
 * exchanges and FadeDiagonalByFraction() convert to RGBA first, while FadeDiagonal() leaves other
 * pixel types as they are.
 */
#include <cstring>

#include "quillo/imageutils/color_shift.h"
#include "quillo/imageutils/image_filters.h"
#include "quillo/imageutils/image_rep.h"
#include "quillo/utils/to_integer.h"

namespace quillo::imageutils {
namespace {

template <typename Cursor>
void FilterRows(ImageRep& image, ImageRep::Filter& filter, void (ImageRep::Filter::*apply)(Cursor&)) {
  Cursor cursor;
  const int32_t width = image.GetWidth();
  // There is no test of the height: the loop ends when AttachRowCursor() refuses a row.
  for (int32_t y = 0; image.AttachRowCursor(y, &cursor); ++y) {
    for (int32_t x = 0; x < width; ++x, cursor.Next()) (filter.*apply)(cursor);
  }
}

void SetGreyAndAlpha(uint8_t* pixel, int grey, int alpha) {
  std::memset(pixel, grey, 3);
  pixel[kAlphaOffset] = static_cast<uint8_t>(alpha);
}

}  // namespace

bool ImageRep::ApplyFilter(Filter& filter) {
  switch (pixel_type_) {
    case PixelType::kRGBA:
      FilterRows(*this, filter, &Filter::ApplyRGBA);
      break;
    case PixelType::kRGB:
      FilterRows(*this, filter, &Filter::ApplyRGB);
      break;
    case PixelType::kGrey:
      ForEachPixel(*this, [&](uint8_t* grey) { filter.ApplyGrey(*grey); });
      break;
  }
  // The result is the filter's own verdict, not a sign that pixels were visited.
  return filter.WasHandled();
}

bool ImageRep::ShiftHueSaturationLightness(double hue, double lightness, double saturation, bool relative_hue) {
  if (hue == 0.0 && lightness == 0.0 && saturation == 0.0) return true;
  return ShiftPixelsHLS(pixels_, width_, height_, bytes_per_pixel_ * 8, bytes_per_row_, hue, lightness, saturation,
                        relative_hue);
}

bool ImageRep::MakeAlphaFromIntensity() {
  if (!IsValid() || !EnsureRGBA()) return false;
  ForEachPixel(*this, [](uint8_t* pixel) {
    // Dark becomes opaque and the colour turns white: black gets alpha 255, white gets 0, and a
    // grey of 100 gets 155.
    SetGreyAndAlpha(pixel, 255, 255 - (pixel[kRedOffset] + pixel[kGreenOffset] + pixel[kBlueOffset]) / 3);
  });
  return true;
}

bool ImageRep::MakeGrayFromInvertedAlpha() {
  if (!IsValid() || !EnsureRGBA()) return false;
  ForEachPixel(*this, [](uint8_t* pixel) { SetGreyAndAlpha(pixel, 255 - pixel[kAlphaOffset], 255); });
  return true;
}

void ImageRep::FadeDiagonal(uint8_t amount) {
  if (pixel_type_ != PixelType::kRGBA) return;
  const double fraction = amount / 255.0;
  for (int32_t y = 0; y < height_; ++y) {
    // Each row starts at the diagonal from top right to bottom left: in a 100 x 100 picture, row
    // 25 starts at column 75 and row 0 has no pixels to fade. The 64-bit product cannot overflow.
    for (auto x = static_cast<int32_t>(int64_t{height_ - y} * width_ / height_); x < width_; ++x) {
      for (uint8_t& channel : std::span(PixelAt(x, y), 3)) {
        // With an amount of 51 the fraction is 0.2, and a channel of 55 moves to 95. Alpha is left
        // alone.
        channel = static_cast<uint8_t>(utils::ToInt32((255 - channel) * fraction + channel));
      }
    }
  }
}

void ImageRep::FadeDiagonalByFraction(double fraction) {
  if (IsValid() && fraction != 0.0 && EnsureRGBA()) FadeDiagonal(static_cast<uint8_t>(utils::ToInt32(fraction * 255)));
}

}  // namespace quillo::imageutils
