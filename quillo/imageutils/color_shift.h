#pragma once

#include <cstdint>

#include "quillo/utils/color.h"

// Recolouring of pixel buffers. Mind the order: hue (in degrees), lightness, saturation.
namespace quillo::imageutils {

struct ColorShift {
  double hue = 0.0;
  double lightness = 0.0;
  double saturation = 0.0;
};

/// The shift that turns `source` into `target`. The result is no success flag: it tells whether either is grey.
bool ColorShiftBetween(double& hue, double& lightness, double& saturation, utils::CColor source, utils::CColor target,
                       bool relative);

/// Adds the shift, whose hue replaces the colour's own unless it is `relative`. Lightness stays at 0.01 or above.
void ShiftColorHLS(uint8_t& red, uint8_t& green, uint8_t& blue, const ColorShift& shift, bool relative);

/// These two leave alpha alone and refuse all but 24 or 32 bits per pixel; 0 bytes per row means no padding.
bool ShiftPixelsHLS(uint8_t* pixels, int32_t width, int32_t height, int32_t bits_per_pixel, int32_t bytes_per_row,
                    double hue, double lightness, double saturation, bool relative);
bool ReplaceColorsInPixels(uint8_t* pixels, int32_t width, int32_t height, int32_t bits_per_pixel,
                           int32_t bytes_per_row, utils::CColor match, utils::CColor for_matches,
                           utils::CColor for_others);

}  // namespace quillo::imageutils
