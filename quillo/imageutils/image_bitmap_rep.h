#pragma once

#include "quillo/imageutils/image_rep.h"

namespace quillo::imageutils {

/// A view of pixels that belong to somebody else and must outlive it. It never frees them, and it loads nothing.
class ImageBitmapRep : public ImageRep {
 public:
  using ImageRep::Create;
  /// RGB for 3 bytes per pixel, else RGBA. A stride below 1 means rows without padding.
  static std::unique_ptr<ImageBitmapRep> Create(int32_t width, int32_t height, int32_t bytes_per_pixel, int32_t stride,
                                                uint8_t* pixels);

  void SetView(int32_t width, int32_t height, PixelType type, int32_t row_padding, uint8_t* pixels) {
    Borrow(width, height, type, row_padding, pixels);
  }

  /// Becomes a view of the other's pixels.
  bool CopyFrom(const ImageRep& other) override;
  bool CopyResampled(const ImageRep&, int32_t, int32_t) override { return false; }
  bool LoadFromEncoded(const EncodedImage&) override { return false; }
  bool LoadFromEncodedResampled(const EncodedImage&, int32_t, int32_t) override { return false; }
  bool LoadJpegScaled(const EncodedImage&, int32_t, int32_t, bool, int32_t&, int32_t&) override { return false; }
  /// Only empties the view.
  void CreateFromData(int32_t, int32_t, PixelType, int32_t, const uint8_t*) override { Clear(); }
};

}  // namespace quillo::imageutils
