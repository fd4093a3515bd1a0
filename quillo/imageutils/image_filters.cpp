/*
 * Works out the pixel arithmetic of the two filters that lay a pixel over another colour, both of
 * which keep the colour they were given by value.
 */
#include "quillo/imageutils/image_filters.h"

#include "quillo/utils/to_integer.h"

namespace quillo::imageutils {

using utils::CColor;

CColor BlendColorOver(CColor color, CColor background) {
  if (color.GetAlphaByte() == 0) return background;
  if (color.GetAlphaByte() == 255) return color;
  const auto blend = [seen_through = 1.0 - color.GetAlpha()](double front, double back) {
    // With alpha 0.25, front 1 and back 0 this gives 1 + 0.75 * (0 - 1) = 0.25.
    return front + seen_through * (back - front);
  };
  return {blend(color.GetRed(), background.GetRed()), blend(color.GetGreen(), background.GetGreen()),
          blend(color.GetBlue(), background.GetBlue()), 1.0};
}

void ApplyIntensityForAlpha::ApplyRGBA(PixelRGBA& pixel) {
  CColor seen = pixel.GetColor();
  if (seen.GetAlphaByte() != 255) seen.CompositeOver(utils::kWhite);
  // The brightest component decides: black becomes opaque, while pure blue, with a component of
  // 1.0, becomes wholly transparent.
  uint8_t alpha = utils::ColorComponentToByte(1.0 - seen.GetMaxComponent());
  if (scale_ != 1.0) alpha = static_cast<uint8_t>(utils::ToInt32(alpha / 255.0 * scale_ * 255.0));
  pixel.SetRGB(color_.GetWord() != 0 ? color_ : seen);
  pixel.SetAlpha(alpha);
}

void BlendIntoBackground::ApplyRGBA(PixelRGBA& pixel) {
  if (background_.GetWord() == 0) return Filter::ApplyRGBA(pixel);
  pixel.SetRGBA(BlendColorOver(pixel.GetColor(), background_));
}

}  // namespace quillo::imageutils
