/*
 * Holds an image's pixels and moves, converts, cuts and compares them. Borrow() sets the shape and
 * the pixel pointer, and CreateFromData() allocates, borrows its own block and then records it in
 * storage_ as owned. Conversion, cropping and the removal of padding build a second image and take
 * it over through Adopt() only once it is complete, so a failure leaves the first one intact.
 * Functions that walk rows go through GetRow() or PixelAt(), which step over padding.
 */
#include "quillo/imageutils/image_rep.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <new>

#include "quillo/imageutils/pixel_cursor.h"

namespace quillo::imageutils {
namespace {

constexpr int64_t kMaxInt32 = std::numeric_limits<int32_t>::max();

/// The bytes per row, or 0 where no image has such a shape.
int32_t CheckedBytesPerRow(int32_t width, int32_t height, PixelType type, int32_t row_padding) {
  if (width < 1 || height < 1 || row_padding < 0 || BytesPerPixel(type) == 0) return 0;
  // The sum is 64-bit because 2^30 RGBA pixels need 4294967296 bytes, which would wrap to 0 in 32
  // bits instead of being refused.
  const int64_t bytes = int64_t{width} * BytesPerPixel(type) + row_padding;
  return bytes <= kMaxInt32 ? static_cast<int32_t>(bytes) : 0;
}

size_t UnpaddedRowSize(const ImageRep& image) {
  return static_cast<size_t>(image.GetWidth()) * image.GetBytesPerPixel();
}

/// Null when the size is impossible or memory runs out.
std::unique_ptr<ImageRep> NewImage(int32_t width, int32_t height, PixelType type) {
  std::unique_ptr<ImageRep> image(new (std::nothrow) ImageRep);
  if (!image) return nullptr;
  image->Create(width, height, type);
  return image->IsValid() ? std::move(image) : nullptr;
}

// The types must differ: from grey to grey, the weighted sum would read colour bytes that a grey
// pixel lacks. ConvertTo() returns early for equal types.
void ConvertPixel(const uint8_t* from, PixelType from_type, uint8_t* to, PixelType to_type) {
  // The weights add up to 256, so white stays 255; pure red gives 77 * 255 >> 8 = 76.
  if (to_type == PixelType::kGrey) {
    *to = static_cast<uint8_t>((77 * from[kRedOffset] + 150 * from[kGreenOffset] + 29 * from[kBlueOffset]) >> 8);
    return;
  }
  if (from_type == PixelType::kGrey) {
    std::memset(to, *from, 3);
  } else {
    std::memcpy(to, from, 3);
  }
  if (to_type == PixelType::kRGBA) to[kAlphaOffset] = 255;
}

bool HaveSameShape(const ImageRep& a, const ImageRep& b) {
  return a.GetWidth() == b.GetWidth() && a.GetHeight() == b.GetHeight() && a.GetBytesPerPixel() == b.GetBytesPerPixel();
}

// Alpha is combined like any other channel, so the difference of two opaque RGBA images has alpha
// 0. Two empty images pass the shape check, but then NewImage() gives null.
template <typename Combine>
std::unique_ptr<ImageRep> CombineChannels(const ImageRep& a, const ImageRep& b, Combine combine) {
  if (!HaveSameShape(a, b)) return nullptr;
  std::unique_ptr<ImageRep> result = NewImage(a.GetWidth(), a.GetHeight(), a.GetPixelType());
  if (!result) return nullptr;
  for (int32_t y = 0; y < a.GetHeight(); ++y) {
    std::transform(a.GetRow(y), a.GetRow(y) + UnpaddedRowSize(a), b.GetRow(y), result->GetRow(y), combine);
  }
  return result;
}

}  // namespace

bool ImageRep::IsValid() const { return pixels_ != nullptr; }

void ImageRep::Clear() {
  storage_.reset();
  pixels_ = nullptr;
  width_ = height_ = bytes_per_pixel_ = bytes_per_row_ = 0;
}

void ImageRep::Borrow(int32_t width, int32_t height, PixelType type, int32_t row_padding, uint8_t* pixels) {
  // This frees pixels that the image owns, so `pixels` must not point into its present storage.
  Clear();
  pixel_type_ = type;
  const int32_t bytes_per_row = CheckedBytesPerRow(width, height, type, row_padding);
  if (!pixels || bytes_per_row == 0) return;
  width_ = width;
  height_ = height;
  bytes_per_pixel_ = BytesPerPixel(type);
  bytes_per_row_ = bytes_per_row;
  pixels_ = pixels;
}

bool ImageRep::Adopt(ImageRep& other) {
  if (!other.IsValid()) return false;
  // Borrow() empties storage_, so the ownership can move only after it. Clearing the other image
  // then leaves it no pointer to pixels it has given up. `other` must not be this image, whose
  // pixels would be freed here.
  Borrow(other.width_, other.height_, other.pixel_type_, other.GetRowPadding(), other.pixels_);
  storage_ = std::move(other.storage_);
  other.Clear();
  return true;
}

void ImageRep::CreateFromData(int32_t width, int32_t height, PixelType type, int32_t row_padding, const uint8_t* data) {
  // The old pixels go last, since `data` may point into them.
  std::unique_ptr<uint8_t, Free> storage;
  if (const size_t bytes_per_row = CheckedBytesPerRow(width, height, type, row_padding)) {
    // calloc() gives null if the product overflows or memory runs out; the copy is then skipped,
    // and Borrow() leaves the image empty. `data` must hold every row in full, the last one's
    // padding included.
    storage.reset(static_cast<uint8_t*>(std::calloc(height, bytes_per_row)));
    if (storage && data) std::memcpy(storage.get(), data, height * bytes_per_row);
  }
  Borrow(width, height, type, row_padding, storage.get());
  storage_ = std::move(storage);
}

void ImageRep::Create(int32_t width, int32_t height, PixelType type) {
  CreateFromData(width, height, type, 0, nullptr);
}

bool ImageRep::CopyFrom(const ImageRep& other) {
  if (&other == this) return true;
  if (other.IsValid()) {
    // The copy keeps the padding of the source and owns its pixels even where the source only
    // borrows them.
    CreateFromData(other.width_, other.height_, other.pixel_type_, other.GetRowPadding(), other.pixels_);
  } else {
    Clear();
  }
  return IsValid();
}

bool ImageRep::CopyPixelData(void* buffer, size_t size) const {
  if (size < GetDataSize()) return false;
  std::copy_n(pixels_, GetDataSize(), static_cast<uint8_t*>(buffer));
  return true;
}

bool ImageRep::AttachRowCursor(int32_t y, PixelRGB* cursor) {
  // An empty image has 0 bytes per pixel, so HasRow() must be asked before dividing.
  return cursor && cursor->Attach(GetRow(y), HasRow(y) ? bytes_per_row_ / bytes_per_pixel_ : 0);
}

bool ImageRep::FlipVertical() {
  // Of 5 rows, 0 and 4 then 1 and 3 change places, and the middle one stays.
  for (int32_t y = 0; y < height_ / 2; ++y) {
    std::swap_ranges(GetRow(y), GetRow(y) + bytes_per_row_, GetRow(height_ - 1 - y));
  }
  return IsValid();
}

bool ImageRep::RemoveRowPadding() {
  if (GetRowPadding() == 0) return IsValid();
  // The extracted copy is packed and owned, so a view stops referring to its owner's pixels here,
  // and pointers to the old rows no longer lead to this image.
  const std::unique_ptr<ImageRep> packed = ExtractRegion(0, 0, width_, height_);
  return packed && Adopt(*packed);
}

bool ImageRep::ConvertTo(PixelType type) {
  if (type == pixel_type_) return true;
  ImageRep converted;
  converted.Create(width_, height_, type);
  if (!converted.IsValid()) return false;
  // One running pointer is enough because the new image has no padding. It relies on
  // ForEachPixel() going along each row, from the top row down.
  uint8_t* to = converted.pixels_;
  ForEachPixel(*this, [&to, from_type = pixel_type_, type](const uint8_t* from) {
    ConvertPixel(from, from_type, to, type);
    to += BytesPerPixel(type);
  });
  return Adopt(converted);
}

void ImageRep::CountAlpha(int32_t& opaque, int32_t& transparent, int32_t& translucent) const {
  // Without an alpha channel all pixels count as opaque. The counts are 64-bit, since 65536 by
  // 65536 pixels exceed an int32_t; such a total is reported as 2147483647.
  const int64_t total = int64_t{width_} * height_;
  int64_t invisible = 0;
  int64_t partial = 0;
  if (pixel_type_ == PixelType::kRGBA) {
    ForEachPixel(*this, [&](const uint8_t* pixel) {
      invisible += pixel[kAlphaOffset] == 0;
      partial += pixel[kAlphaOffset] != 0 && pixel[kAlphaOffset] != 255;
    });
  }
  const auto saturated = [](int64_t count) { return static_cast<int32_t>(std::min(count, kMaxInt32)); };
  opaque = saturated(total - invisible - partial);
  transparent = saturated(invisible);
  translucent = saturated(partial);
}

bool ImageRep::Crop(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  // Reversed bounds are refused here because ExtractRegion() would take them as a request to
  // mirror.
  if (x0 >= x1 || y0 >= y1 || pixel_type_ == PixelType::kGrey) return false;
  const std::unique_ptr<ImageRep> kept = ExtractRegion(x0, y0, x1, y1);
  return kept && Adopt(*kept);
}

std::unique_ptr<ImageRep> ImageRep::ExtractRegion(int32_t x0, int32_t y0, int32_t x1, int32_t y1) const {
  // A bound may equal the width or height, as the larger one is exclusive. Equal bounds pass this
  // test but give a side of 0, and so null from NewImage().
  if (std::min({x0, y0, x1, y1}) < 0 || std::max(x0, x1) > width_ || std::max(y0, y1) > height_) return nullptr;
  std::unique_ptr<ImageRep> region = NewImage(std::abs(x1 - x0), std::abs(y1 - y0), pixel_type_);
  if (!region) return nullptr;
  for (int32_t y = 0; y < region->height_; ++y) {
    // Reversed bounds cover the same rows from the far end: y0 = 5 and y1 = 2 read rows 4, 3 and
    // 2. Columns work likewise.
    const int32_t source_y = y1 < y0 ? y0 - 1 - y : y0 + y;
    if (x0 < x1) {
      std::memcpy(region->GetRow(y), PixelAt(x0, source_y), region->bytes_per_row_);
      continue;
    }
    for (int32_t x = 0; x < region->width_; ++x) {
      std::memcpy(region->PixelAt(x, y), PixelAt(x0 - 1 - x, source_y), bytes_per_pixel_);
    }
  }
  return region;
}

bool ImageRep::Paste(const ImageRep* source, int32_t x, int32_t y, bool flip) {
  if (x < 0 || y < 0 || x > width_ || y > height_) return false;
  if (!source || !source->IsValid() || source->pixel_type_ != pixel_type_) return false;
  // Pasting from a copy keeps rows that were already overwritten from being read as source.
  if (source == this) {
    ImageRep copy;
    return copy.CopyFrom(*this) && Paste(&copy, x, y, flip);
  }
  const int32_t rows = std::min(source->height_, height_ - y);
  // At x = 8 in a width of 10, a source 5 wide gives 2 pixels per row; at x = 10 it gives none,
  // and the call still succeeds.
  const size_t row_size = static_cast<size_t>(std::min(source->width_, width_ - x)) * bytes_per_pixel_;
  for (int32_t row = 0; row < rows; ++row) {
    std::memmove(PixelAt(x, y + row), source->GetRow(flip ? source->height_ - 1 - row : row), row_size);
  }
  return true;
}

bool ImageRep::PixelsEqual(const ImageRep* other) const {
  if (other == this) return true;
  if (!other || !HaveSameShape(*this, *other)) return false;
  for (int32_t y = 0; y < height_; ++y) {
    if (std::memcmp(GetRow(y), other->GetRow(y), UnpaddedRowSize(*this)) != 0) return false;
  }
  return true;
}

std::unique_ptr<ImageRep> ImageRep::XorImage(const ImageRep& other) const {
  return CombineChannels(*this, other, std::bit_xor<uint8_t>());
}

std::unique_ptr<ImageRep> ImageRep::DifferenceImage(const ImageRep& other) const {
  // The subtraction is done in int, so 10 and 250 give 240 without wrapping.
  return CombineChannels(*this, other, [](uint8_t a, uint8_t b) { return static_cast<uint8_t>(std::abs(a - b)); });
}

}  // namespace quillo::imageutils
