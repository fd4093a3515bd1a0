#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// Bitmaps, drawing contexts and icons. They live in memory, so none of this needs a display.
namespace platform {

/// A colour without alpha: red in the lowest byte, then green, then blue.
using ColorRef = uint32_t;

inline constexpr ColorRef kBlackColorRef = 0x000000;
inline constexpr ColorRef kWhiteColorRef = 0xFFFFFF;
inline constexpr ColorRef kButtonFaceColor = 0xF0F0F0;

/// Pixels from the top-left corner; the right and bottom edges lie outside.
struct Rect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;

  /// These two wrap around where the difference does not fit.
  int32_t Width() const { return static_cast<int32_t>(int64_t{right} - left); }
  int32_t Height() const { return static_cast<int32_t>(int64_t{bottom} - top); }
  bool operator==(const Rect&) const = default;
};

enum class RowOrder { kTopDown, kBottomUp };

/// Somebody else's pixels of 8 (grey), 24 or 32 bits, blue first.
struct PixelBlock {
  const uint8_t* pixels = nullptr;
  int32_t width = 0;
  int32_t height = 0;
  int32_t bits_per_pixel = 0;
  size_t bytes_per_row = 0;
  RowOrder row_order = RowOrder::kTopDown;
};

/// How drawn bits combine with those in place. Bits 16 to 23 are a truth table indexed by 4 * brush + 2 * source +
/// destination, so codes without a name here work too; the brush is white.
enum class RasterOperation : uint32_t {
  kSourceCopy = 0xCC0020,
  kSourceAnd = 0x8800C6,
  kSourceOr = 0xEE0086,
  kSourceXor = 0x660046,
};

/// Rows run from the top and are padded to four bytes; pixels are blue first. A new bitmap is black.
class Bitmap {
 public:
  /// Takes 1, 24 or 32 bits per pixel. Every factory gives null for a side below 1 and when memory runs out.
  static std::unique_ptr<Bitmap> Create(int32_t width, int32_t height, int32_t bits_per_pixel);
  /// Of the screen's depth, which is 32 bits; the fourth byte can hold alpha.
  static std::unique_ptr<Bitmap> CreateCompatible(int32_t width, int32_t height) { return Create(width, height, 32); }
  /// Of one bit per pixel: white stays white, and every other colour turns black.
  static std::unique_ptr<Bitmap> CreateMask(int32_t width, int32_t height) { return Create(width, height, 1); }
  /// A compatible bitmap that shows the pixels.
  static std::unique_ptr<Bitmap> CreateFromPixels(const PixelBlock& source);

  int32_t GetWidth() const { return width_; }
  int32_t GetHeight() const { return height_; }
  int32_t GetBitsPerPixel() const { return bits_per_pixel_; }
  size_t GetBytesPerRow() const { return bytes_per_row_; }
  const uint8_t* GetBits() const { return bits_.data(); }
  /// Copies every row, with its padding, to a buffer of height * bytes per row.
  void ReadRows(uint8_t* buffer, RowOrder order) const;

  /// A pixel's fourth byte is the colour's top byte. Outside the bitmap, reading gives 0 and writing does nothing.
  ColorRef GetPixel(int32_t x, int32_t y) const;
  void SetPixel(int32_t x, int32_t y, ColorRef color);
  void Fill(ColorRef color);

 private:
  Bitmap(int32_t width, int32_t height, int32_t bits_per_pixel);
  bool Contains(int32_t x, int32_t y) const { return x >= 0 && x < width_ && y >= 0 && y < height_; }

  int32_t width_;
  int32_t height_;
  int32_t bits_per_pixel_;
  size_t bytes_per_row_;
  std::vector<uint8_t> bits_;
};

/// Draws into a bitmap, which must outlive it.
class DeviceContext {
 public:
  explicit DeviceContext(Bitmap& target) : target_(target) {}

  Bitmap& GetBitmap() const { return target_; }

  /// Stretches the whole block over `width` by `height` pixels from the corner, each taking the nearest source pixel;
  /// a negative side mirrors. Gives the number of source rows, or 0 for an unusable block or a side of 0.
  int32_t StretchPixels(const PixelBlock& source, int32_t left, int32_t top, int32_t width, int32_t height,
                        RasterOperation operation = RasterOperation::kSourceCopy);

  /// The position where the next line starts.
  void MoveTo(int32_t x, int32_t y);
  /// Draws a black line up to, but without, the given pixel, which becomes the position.
  void LineTo(int32_t x, int32_t y);

 private:
  Bitmap& target_;
  int32_t x_ = 0;
  int32_t y_ = 0;
};

/// An icon or a cursor. The screen shows through where the mask is white.
struct Icon {
  bool is_cursor = false;
  int32_t hot_spot_x = 0;
  int32_t hot_spot_y = 0;
  std::unique_ptr<Bitmap> mask;
  std::unique_ptr<Bitmap> color;
};

}  // namespace platform
