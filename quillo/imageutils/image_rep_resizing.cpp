/*
 * Resizes pictures by PaintlibScale's weighted filter, by FreeImage's rescaling or by a bilinear
 * warp. Resample() is the filter route that the fitting and scaling methods share, and it refuses
 * grey pictures; Rescale() and ResampleByWarp() build the new picture apart before replacing this
 * one.
 */
#include <algorithm>

#include "quillo/imageutils/free_image_bridge.h"
#include "quillo/imageutils/image_rep.h"
#include "quillo/imageutils/paintlib_scale.h"
#include "quillo/utils/near_comparison.h"
#include "quillo/utils/to_integer.h"

namespace quillo::imageutils {

bool ImageRep::CopyResampled(const ImageRep& other, int32_t width, int32_t height) {
  if (&other == this) return false;
  if (CopyFrom(other)) Resample(width, height);
  return IsValid();
}

bool ImageRep::Resample(int32_t width, int32_t height) {
  return pixel_type_ != PixelType::kGrey && PaintlibScale().Apply(this, width, height);
}

bool ImageRep::ResampleToFit(int32_t max_width, int32_t max_height) {
  if (!IsValid() || max_width < 1 || max_height < 1) return false;
  const double aspect = static_cast<double>(width_) / height_;
  // The bounds are wider in shape than the picture, so the height decides: 200 x 400 within 100 x
  // 100 becomes 50 x 100. Small pictures are enlarged in the same way.
  if (static_cast<double>(max_width) / max_height >= aspect) {
    return Resample(utils::ToInt32(aspect * max_height + 0.5), max_height);
  }
  return Resample(max_width, utils::ToInt32(max_width / aspect + 0.5));
}

bool ImageRep::ScaleBy(double factor) {
  if (utils::IsDefinitelyLess(factor, 0.0)) return false;
  // A factor close to 1 succeeds without touching a pixel.
  return utils::IsNearlyEqual(factor, 1.0) ||
         Resample(utils::ToInt32(factor * width_), utils::ToInt32(factor * height_));
}

bool ImageRep::Rescale(int32_t width, int32_t height, bool box_filter) {
  const FreeImageBitmap original(ToFreeImageBitmap());
  const FreeImageBitmap rescaled = RescaleBitmap(original.get(), width, height, box_filter);
  return rescaled && FromFreeImageBitmap(rescaled.get());
}

bool ImageRep::ResampleByWarp(int32_t width, int32_t height) {
  // The corners run top left, top right, bottom left, bottom right; equal w values mean no
  // perspective.
  static constexpr WarpCorner kWholeImage[] = {{0, 0, 1}, {1, 0, 1}, {0, 1, 1}, {1, 1, 1}};
  ImageRep warped;
  warped.Create(width, height, pixel_type_);
  return warped.WarpFrom(*this, kWholeImage, true, true) && Adopt(warped);
}

}  // namespace quillo::imageutils
