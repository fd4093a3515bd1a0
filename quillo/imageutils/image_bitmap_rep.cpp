/*
 * Makes views of pixels held elsewhere, reducing stride or source image to the arguments of
 * SetView(), whose Borrow() decides whether the shape is possible.
 */
#include "quillo/imageutils/image_bitmap_rep.h"

#include <algorithm>

namespace quillo::imageutils {

std::unique_ptr<ImageBitmapRep> ImageBitmapRep::Create(int32_t width, int32_t height, int32_t bytes_per_pixel,
                                                       int32_t stride, uint8_t* pixels) {
  const PixelType type = bytes_per_pixel == 3 ? PixelType::kRGB : PixelType::kRGBA;
  // A width of 5 at 3 bytes with stride 16 leaves 16 - 15 = 1 byte of padding.
  const int64_t bytes_per_row = stride >= 1 ? stride : int64_t{width} * bytes_per_pixel;
  // Rows too short for the pixel type give a negative padding, and so an empty view.
  const int64_t padding = std::clamp<int64_t>(bytes_per_row - int64_t{width} * BytesPerPixel(type), -1, INT32_MAX);
  auto view = std::make_unique<ImageBitmapRep>();
  view->SetView(width, height, type, static_cast<int32_t>(padding), pixels);
  return view;
}

bool ImageBitmapRep::CopyFrom(const ImageRep& other) {
  if (&other != this) {
    // Only the pointer is taken, so writing through this view changes the other image too.
    SetView(other.GetWidth(), other.GetHeight(), other.GetPixelType(), other.GetRowPadding(),
            const_cast<uint8_t*>(other.GetPixelsConst()));
  }
  return IsValid();
}

}  // namespace quillo::imageutils
