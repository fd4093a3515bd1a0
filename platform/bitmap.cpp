/*
 * Holds images in memory at 1, 24 or 32 bits per pixel and draws into them with stretched pixel
 * blocks and lines. Source blocks may have 8, 24 or 32 bits; their pixels become ColorRef values,
 * are combined with the target's by a raster operation and are written through SetPixel, which
 * converts to the target's depth. Rows are stored top first and padded to four bytes. A
 * DeviceContext draws on a bitmap it refers to and keeps a current position between MoveTo and
 * LineTo calls.
 */
#include "platform/bitmap.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <exception>

namespace platform {
namespace {

/// Reads a pixel of 8, 24 or 32 bits.
ColorRef ReadColor(const uint8_t* row, size_t x, int32_t bits_per_pixel) {
  const uint8_t* pixel = row + x * (bits_per_pixel / 8);
  // A grey byte is repeated in the three colour bytes: 0x40 becomes 0x404040.
  if (bits_per_pixel == 8) return *pixel * ColorRef{0x010101};
  const ColorRef top_byte = bits_per_pixel == 32 ? pixel[3] : 0;
  // The byte order must match the one SetPixel writes, or colours would change when read back.
  return top_byte << 24 | pixel[0] << 16 | pixel[1] << 8 | pixel[2];
}

/// A mask's leftmost pixel is the highest bit of its byte.
uint8_t MaskBit(int32_t x) { return static_cast<uint8_t>(0x80 >> (x % 8)); }

// Padding after a row is allowed, a short row is not: 5 pixels of 24 bits need at least 15 bytes
// per row.
bool IsUsable(const PixelBlock& block) {
  const int32_t depth = block.bits_per_pixel;
  return block.pixels && block.width > 0 && block.height > 0 && (depth == 8 || depth == 24 || depth == 32) &&
         block.bytes_per_row >= static_cast<size_t>(block.width) * (depth / 8);
}

// Bits 20 to 23 of the operation code form a truth table, indexed by 2 * source bit + destination
// bit and applied to all 32 bits at once. A table of binary 1100 gives the source whatever the
// destination holds.
ColorRef Combine(RasterOperation operation, ColorRef source, ColorRef destination) {
  constexpr int kWhiteBrushTableShift = 20;
  const uint32_t table = static_cast<uint32_t>(operation) >> kWhiteBrushTableShift;
  ColorRef result = 0;
  if (table & 1) result |= ~source & ~destination;
  if (table & 2) result |= ~source & destination;
  if (table & 4) result |= source & ~destination;
  if (table & 8) result |= source & destination;
  return result;
}

/// One axis of a stretch, clipped to the target.
class StretchAxis {
 public:
  // A negative length mirrors the axis and runs back from the start: start 10 with length -4
  // covers pixels 6 to 9, and pixel 9 shows the beginning of the source.
  StretchAxis(int64_t start, int64_t length, int64_t source_size, int64_t target_size)
      : start_(start), length_(length), source_size_(source_size), target_size_(target_size) {}

  int32_t Begin() const { return Clip(std::min(start_, start_ + length_)); }
  int32_t End() const { return Clip(std::max(start_, start_ + length_)); }
  /// The source pixel under the middle of a target pixel.
  size_t SourceOf(int32_t position) const {
    const int64_t offset = length_ > 0 ? position - start_ : start_ - 1 - position;
    // Doubling keeps the half pixel in whole numbers. Two source pixels stretched over four give
    // 0, 0, 1, 1; four shrunk to two give 1 and 3. The length must not be zero, and positions
    // within the stretch stay below the source size.
    return (2 * offset + 1) * source_size_ / (2 * std::abs(length_));
  }

 private:
  // A stretch wholly outside the target gets the same begin and end, so its loop does not run.
  int32_t Clip(int64_t position) const { return static_cast<int32_t>(std::clamp<int64_t>(position, 0, target_size_)); }

  int64_t start_;
  int64_t length_;
  int64_t source_size_;
  int64_t target_size_;
};

}  // namespace

// Row bits are rounded up to whole groups of 32: 5 pixels of 24 bits are 120 bits, which take 16
// bytes. The size of bits_ is read from bytes_per_row_, so the class must declare that member
// first.
Bitmap::Bitmap(int32_t width, int32_t height, int32_t bits_per_pixel)
    : width_(width),
      height_(height),
      bits_per_pixel_(bits_per_pixel),
      bytes_per_row_((static_cast<size_t>(width) * bits_per_pixel + 31) / 32 * 4),
      bits_(bytes_per_row_ * height) {}

// Unsupported sizes and depths as well as a failed allocation all end in null, so callers have one
// result to check.
std::unique_ptr<Bitmap> Bitmap::Create(int32_t width, int32_t height, int32_t bits_per_pixel) try {
  if (width < 1 || height < 1 || (bits_per_pixel != 1 && bits_per_pixel != 24 && bits_per_pixel != 32)) return nullptr;
  return std::unique_ptr<Bitmap>(new Bitmap(width, height, bits_per_pixel));
} catch (const std::exception&) {
  return nullptr;
}

std::unique_ptr<Bitmap> Bitmap::CreateFromPixels(const PixelBlock& source) {
  std::unique_ptr<Bitmap> bitmap = IsUsable(source) ? CreateCompatible(source.width, source.height) : nullptr;
  // Stretching to the source's own size maps each pixel to itself and also brings bottom-up blocks
  // into top-down order.
  if (bitmap) DeviceContext(*bitmap).StretchPixels(source, 0, 0, source.width, source.height);
  return bitmap;
}

// The buffer must hold height times bytes per row, since the padding is copied too.
void Bitmap::ReadRows(uint8_t* buffer, RowOrder order) const {
  for (int32_t y = 0; y < height_; ++y) {
    const int32_t row = order == RowOrder::kTopDown ? y : height_ - 1 - y;
    std::copy_n(&bits_[row * bytes_per_row_], bytes_per_row_, buffer + y * bytes_per_row_);
  }
}

ColorRef Bitmap::GetPixel(int32_t x, int32_t y) const {
  if (!Contains(x, y)) return 0;
  const uint8_t* row = &bits_[y * bytes_per_row_];
  if (bits_per_pixel_ == 1) return row[x / 8] & MaskBit(x) ? kWhiteColorRef : kBlackColorRef;
  return ReadColor(row, x, bits_per_pixel_);
}

void Bitmap::SetPixel(int32_t x, int32_t y, ColorRef color) {
  if (!Contains(x, y)) return;
  uint8_t* row = &bits_[y * bytes_per_row_];
  if (bits_per_pixel_ == 1) {
    // A mask has no nearest colour: a colour that lacks even one of white's bits is stored as
    // black.
    const bool white = (color & kWhiteColorRef) == kWhiteColorRef;
    row[x / 8] = white ? row[x / 8] | MaskBit(x) : row[x / 8] & ~MaskBit(x);
    return;
  }
  uint8_t* pixel = row + static_cast<size_t>(x) * (bits_per_pixel_ / 8);
  pixel[0] = static_cast<uint8_t>(color >> 16);
  pixel[1] = static_cast<uint8_t>(color >> 8);
  pixel[2] = static_cast<uint8_t>(color);
  if (bits_per_pixel_ == 32) pixel[3] = static_cast<uint8_t>(color >> 24);
}

void Bitmap::Fill(ColorRef color) {
  for (int32_t x = 0; x < width_; ++x) SetPixel(x, 0, color);
  // The first row, already in the bitmap's own format, serves as the pattern for the rest at any
  // depth.
  for (int32_t y = 1; y < height_; ++y) std::copy_n(bits_.data(), bytes_per_row_, &bits_[y * bytes_per_row_]);
}

int32_t DeviceContext::StretchPixels(const PixelBlock& source, int32_t left, int32_t top, int32_t width, int32_t height,
                                     RasterOperation operation) {
  // Turning away zero lengths here also keeps SourceOf from dividing by zero.
  if (!IsUsable(source) || width == 0 || height == 0) return 0;
  const StretchAxis columns(left, width, source.width, target_.GetWidth());
  const StretchAxis rows(top, height, source.height, target_.GetHeight());
  for (int32_t y = rows.Begin(); y < rows.End(); ++y) {
    const size_t from_top = rows.SourceOf(y);
    // A bottom-up block stores its lowest row first: of 4 rows, the top one is row 3.
    const size_t row_index = source.row_order == RowOrder::kTopDown ? from_top : source.height - 1 - from_top;
    const uint8_t* row = source.pixels + row_index * source.bytes_per_row;
    for (int32_t x = columns.Begin(); x < columns.End(); ++x) {
      const ColorRef color = ReadColor(row, columns.SourceOf(x), source.bits_per_pixel);
      target_.SetPixel(x, y, Combine(operation, color, target_.GetPixel(x, y)));
    }
  }
  // The result is the full source height, even when clipping left out part or all of the block.
  return source.height;
}

void DeviceContext::MoveTo(int32_t x, int32_t y) {
  x_ = x;
  y_ = y;
}

// Steps once per pixel along the longer axis and leaves out the end point, which only becomes the
// new position. From (0,0) to (4,2) it draws (0,0), (1,1), (2,1) and (3,2). A line to the current
// position draws nothing. Pixels outside the target are dropped by SetPixel.
void DeviceContext::LineTo(int32_t x, int32_t y) {
  const int64_t dx = int64_t{x} - x_;
  const int64_t dy = int64_t{y} - y_;
  const int64_t steps = std::max(std::abs(dx), std::abs(dy));
  for (int64_t step = 0; step < steps; ++step) {
    const double along = static_cast<double>(step) / static_cast<double>(steps);
    target_.SetPixel(static_cast<int32_t>(x_ + std::llround(along * static_cast<double>(dx))),
                     static_cast<int32_t>(y_ + std::llround(along * static_cast<double>(dy))), kBlackColorRef);
  }
  MoveTo(x, y);
}

}  // namespace platform
