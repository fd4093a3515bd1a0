/*
 * Recolours pixels in place, either by shifting their hue, lightness and saturation or by sorting
 * them into two flat colours. ColorShiftBetween derives from two colours a shift that
 * ShiftPixelsHLS can apply to a whole buffer. Both buffer functions hand a small callback to
 * ForEachColorPixel, which alone deals with the memory layout, while ShiftColorHLS does the
 * arithmetic for one pixel.
 */
#include "quillo/imageutils/color_shift.h"

#include <cmath>
#include <cstddef>

#include "quillo/imageutils/pixel_cursor.h"
#include "quillo/utils/near_comparison.h"

namespace quillo::imageutils {
namespace {

using utils::CColor;

constexpr double kFullTurn = 360.0;
constexpr double kMinLightness = 0.01;

struct Hls {
  explicit Hls(CColor color) { color.GetHLS(hue, lightness, saturation); }

  double hue = 0.0;
  double lightness = 0.0;
  double saturation = 0.0;
};

/// Brings a hue that is definitely outside [0, 360] into it.
double WrapHue(double hue) {
  if (!std::isfinite(hue)) return 0.0;
  // Past two turns the remainder is taken at once: 800 becomes 80. At 1e20, subtracting 360
  // changes nothing in a double, so the loops below would never end.
  if (std::abs(hue) > 2 * kFullTurn) hue = std::fmod(hue, kFullTurn);
  while (utils::IsDefinitelyLess(hue, 0.0)) hue += kFullTurn;
  while (utils::IsDefinitelyGreater(hue, kFullTurn)) hue -= kFullTurn;
  return hue;
}

template <typename Visit>
bool ForEachColorPixel(uint8_t* pixels, int32_t width, int32_t height, int32_t bits_per_pixel, int32_t bytes_per_row,
                       Visit visit) {
  if (bits_per_pixel != 24 && bits_per_pixel != 32) return false;
  const ptrdiff_t step = bits_per_pixel / 8;
  // With 0 bytes per row, 5 pixels of 24 bits give a stride of 15.
  const ptrdiff_t stride = bytes_per_row != 0 ? bytes_per_row : width * step;
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      uint8_t* pixel = pixels + y * stride + x * step;
      visit(pixel[kRedOffset], pixel[kGreenOffset], pixel[kBlueOffset]);
    }
  }
  return true;
}

}  // namespace

bool ColorShiftBetween(double& hue, double& lightness, double& saturation, CColor source, CColor target,
                       bool relative) {
  const Hls from(source);
  const Hls to(target);
  lightness = to.lightness - from.lightness;
  if (target.IsGrey()) {
    hue = 0.0;
    // -1 cancels whatever saturation a pixel has, since ShiftColorHLS clamps the sum at 0: 0.4
    // becomes 0, which is grey.
    saturation = source.IsGrey() ? 0.0 : -1.0;
    return true;
  }
  // A grey has no hue to measure a difference from, so the target's own hue is given even when
  // `relative` is set.
  if (source.IsGrey()) {
    hue = to.hue;
    saturation = to.saturation;
    return true;
  }
  // The difference is not wrapped here: from 350 to 10 it is -340, which ShiftColorHLS adds to 350
  // to reach 10.
  hue = relative ? to.hue - from.hue : to.hue;
  saturation = to.saturation - from.saturation;
  return false;
}

void ShiftColorHLS(uint8_t& red, uint8_t& green, uint8_t& blue, const ColorShift& shift, bool relative) {
  double hue = 0.0;
  double lightness = 0.0;
  double saturation = 0.0;
  utils::RgbToHls(red, green, blue, hue, lightness, saturation);
  hue = WrapHue(relative ? hue + shift.hue : shift.hue);
  saturation = utils::Clamp(saturation + shift.saturation, 0.0, 1.0);
  lightness = utils::Clamp(lightness + shift.lightness, kMinLightness, 1.0);
  if (utils::IsNearlyEqual(saturation, 0.0)) {
    red = green = blue = utils::ColorComponentToByte(lightness);
  } else {
    utils::HlsToRgb(hue, lightness, saturation, red, green, blue);
  }
}

bool ShiftPixelsHLS(uint8_t* pixels, int32_t width, int32_t height, int32_t bits_per_pixel, int32_t bytes_per_row,
                    double hue, double lightness, double saturation, bool relative) {
  const ColorShift shift{hue, lightness, saturation};
  const auto recolor = [&](uint8_t& red, uint8_t& green, uint8_t& blue) {
    ShiftColorHLS(red, green, blue, shift, relative);
  };
  return ForEachColorPixel(pixels, width, height, bits_per_pixel, bytes_per_row, recolor);
}

bool ReplaceColorsInPixels(uint8_t* pixels, int32_t width, int32_t height, int32_t bits_per_pixel,
                           int32_t bytes_per_row, CColor match, CColor for_matches, CColor for_others) {
  const auto recolor = [&](uint8_t& red, uint8_t& green, uint8_t& blue) {
    // The match has no tolerance, and every pixel is overwritten, so the buffer ends up with at
    // most two colours.
    const CColor color = CColor(red, green, blue, 0).GetRGB() == match.GetRGB() ? for_matches : for_others;
    red = color.GetRedByte();
    green = color.GetGreenByte();
    blue = color.GetBlueByte();
  };
  return ForEachColorPixel(pixels, width, height, bits_per_pixel, bytes_per_row, recolor);
}

}  // namespace quillo::imageutils
