#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "quillo/utils/color.h"

namespace quillo::imageutils {

/// Where each channel lies in a pixel of any image.
enum ChannelOffset : int { kBlueOffset, kGreenOffset, kRedOffset, kAlphaOffset };

/// A cursor over a run of pixels, which reads and writes their channels by name. Callers keep it within the run.
class PixelRGB {
 public:
  virtual ~PixelRGB() = default;
  virtual int32_t GetBytesPerPixel() const { return 3; }

  /// Moves to the first of somebody else's pixels. These two give false, and leave no run, for a count below 1.
  bool Attach(uint8_t* pixels, int32_t count);
  /// Moves to the first of new pixels that the cursor owns.
  bool Allocate(int32_t count);

  /// False, without moving, in a run of a single pixel.
  bool Next() {
    if (count_ <= 1) return false;
    current_ += GetBytesPerPixel();
    return true;
  }
  /// False for a negative index.
  bool SeekTo(int32_t index);
  void Reset() { current_ = start_; }

  uint8_t GetRed() const { return current_[kRedOffset]; }
  uint8_t GetGreen() const { return current_[kGreenOffset]; }
  uint8_t GetBlue() const { return current_[kBlueOffset]; }
  float GetRedFraction() const { return utils::ByteToColorComponent(GetRed()); }
  float GetGreenFraction() const { return utils::ByteToColorComponent(GetGreen()); }
  float GetBlueFraction() const { return utils::ByteToColorComponent(GetBlue()); }
  void GetRGB(uint8_t& red, uint8_t& green, uint8_t& blue) const {
    red = GetRed();
    green = GetGreen();
    blue = GetBlue();
  }
  /// The colour with alpha 255.
  utils::CColor GetOpaqueColor() const { return {GetRed(), GetGreen(), GetBlue(), 255}; }

  void SetRed(uint8_t red) { current_[kRedOffset] = red; }
  void SetGreen(uint8_t green) { current_[kGreenOffset] = green; }
  void SetBlue(uint8_t blue) { current_[kBlueOffset] = blue; }
  void SetRGB(uint8_t red, uint8_t green, uint8_t blue) {
    SetRed(red);
    SetGreen(green);
    SetBlue(blue);
  }
  void SetRGB(utils::CColor color) { SetRGB(color.GetRedByte(), color.GetGreenByte(), color.GetBlueByte()); }

 protected:
  uint8_t* current_ = nullptr;

 private:
  uint8_t* start_ = nullptr;
  std::unique_ptr<uint8_t[]> owned_;
  int32_t count_ = 0;
};

class PixelRGBA : public PixelRGB {
 public:
  int32_t GetBytesPerPixel() const override { return 4; }

  uint8_t GetAlpha() const { return current_[kAlphaOffset]; }
  float GetAlphaFraction() const { return utils::ByteToColorComponent(GetAlpha()); }
  void GetRGBA(uint8_t& red, uint8_t& green, uint8_t& blue, uint8_t& alpha) const {
    GetRGB(red, green, blue);
    alpha = GetAlpha();
  }
  utils::CColor GetColor() const { return {GetRed(), GetGreen(), GetBlue(), GetAlpha()}; }

  void SetAlpha(uint8_t alpha) { current_[kAlphaOffset] = alpha; }
  void SetRGBA(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha) {
    SetRGB(red, green, blue);
    SetAlpha(alpha);
  }
  void SetRGBA(utils::CColor color) {
    SetRGB(color);
    SetAlpha(color.GetAlphaByte());
  }
};

/// Calls `visit` with the address of each pixel of an ImageRep, row by row from the top.
template <typename Image, typename Visit>
void ForEachPixel(Image& image, Visit visit) {
  const size_t step = image.GetBytesPerPixel();
  const size_t row_size = step * image.GetWidth();
  for (int32_t y = 0; y < image.GetHeight(); ++y) {
    auto* const row = image.GetRow(y);
    for (size_t offset = 0; offset < row_size; offset += step) visit(row + offset);
  }
}

}  // namespace quillo::imageutils
