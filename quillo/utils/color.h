#pragma once

#include <algorithm>
#include <concepts>
#include <cstddef>
#include <cstdint>

class quillo_ustring;

namespace quillo::utils {

/// Clamps to [0, 1] and truncates, so 0.5 gives 127. NaN gives 0.
constexpr uint8_t ColorComponentToByte(double fraction) {
  if (fraction >= 1.0) return 255;
  return fraction > 0.0 ? static_cast<uint8_t>(fraction * 255.0) : 0;
}

constexpr float ByteToColorComponent(uint8_t byte) { return static_cast<float>(byte) / 255.0f; }

/// Red, green, blue and alpha bytes in one word, red lowest. Alpha 255 is opaque; the word 0 stands for no colour.
/// Integer arguments are bytes, and floating-point ones are fractions of 1.
class CColor {
 public:
  constexpr CColor() = default;
  constexpr explicit CColor(uint32_t word) : word_(word) {}
  constexpr CColor(std::integral auto red, std::integral auto green, std::integral auto blue, std::integral auto alpha)
      : word_(Place(red, kRedShift) | Place(green, kGreenShift) | Place(blue, kBlueShift) | Place(alpha, kAlphaShift)) {
  }
  constexpr CColor(double red, double green, double blue, double alpha)
      : CColor(ColorComponentToByte(red), ColorComponentToByte(green), ColorComponentToByte(blue),
               ColorComponentToByte(alpha)) {}

  constexpr uint32_t GetWord() const { return word_; }
  /// The word without its alpha.
  constexpr uint32_t GetRGB() const { return word_ & kRgbMask; }
  constexpr uint8_t GetRedByte() const { return static_cast<uint8_t>(word_ >> kRedShift); }
  constexpr uint8_t GetGreenByte() const { return static_cast<uint8_t>(word_ >> kGreenShift); }
  constexpr uint8_t GetBlueByte() const { return static_cast<uint8_t>(word_ >> kBlueShift); }
  constexpr uint8_t GetAlphaByte() const { return static_cast<uint8_t>(word_ >> kAlphaShift); }
  constexpr double GetRed() const { return ByteToColorComponent(GetRedByte()); }
  constexpr double GetGreen() const { return ByteToColorComponent(GetGreenByte()); }
  constexpr double GetBlue() const { return ByteToColorComponent(GetBlueByte()); }
  constexpr double GetAlpha() const { return ByteToColorComponent(GetAlphaByte()); }
  /// Writes four fractions to `out`, or without one to a buffer that the whole process shares, and returns them.
  float* GetRGBAFloats(float* out = nullptr) const;

  /// Takes four bytes or four fractions, and returns the new word.
  constexpr uint32_t SetRGBA(auto red, auto green, auto blue, auto alpha) {
    return word_ = CColor(red, green, blue, alpha).word_;
  }
  /// Clears alpha.
  constexpr void SetRGB(uint32_t rgb) { word_ = rgb & kRgbMask; }
  constexpr uint32_t SetRGBOpaque(uint32_t rgb) { return word_ = rgb | ~kRgbMask; }
  constexpr void SetAlpha(std::integral auto alpha) { word_ = GetRGB() | Place(alpha, kAlphaShift); }
  constexpr void SetAlpha(double alpha) { SetAlpha(ColorComponentToByte(alpha)); }
  void SetRandom();

  /// Compares all four channels.
  constexpr bool operator==(const CColor&) const = default;
  /// Compares this colour without its alpha to the whole of `value`.
  constexpr bool operator==(uint32_t value) const { return GetRGB() == value; }

  constexpr bool IsGrey() const { return GetRedByte() == GetGreenByte() && GetGreenByte() == GetBlueByte(); }
  constexpr double GetMaxComponent() const { return std::max({GetRed(), GetGreen(), GetBlue()}); }
  double GetLuminance() const;
  /// Becomes the opaque grey of its luminance.
  void ToGrey();
  /// Multiplies red, green and blue.
  void Scale(double factor);
  /// Every channel becomes t * this + (1 - t) * other.
  void BlendWith(CColor other, double t);
  /// Writes t * first + (1 - t) * second to `out`, and returns it.
  static CColor& Interpolate(CColor& out, CColor first, CColor second, double t);
  /// Lays this colour, weighted by its alpha, over the other.
  void CompositeOver(CColor other);

  /// Hues are degrees, -1 for a grey. The getters give false, and write nothing, for the word 0.
  bool GetHLS(double& hue, double& lightness, double& saturation) const;
  bool GetHSV(double& hue, double& saturation, double& value) const;
  /// The setters make the colour opaque and always give true.
  bool SetHLS(double hue, double lightness, double saturation);
  bool SetHSV(double hue, double saturation, double value);

  static size_t GetNamedColorCount();
  /// Null for an index beyond the table.
  static const char* GetNamedColorName(size_t index);
  /// The first of the nearest named colours.
  const char* GetNearestName() const;
  /// Takes a colour's name in any case, or what SetFromHexText() takes. False leaves the colour unchanged.
  bool SetFromName(const quillo_ustring& text);
  /// Takes three or six hexadecimal digits after any number of "#". False leaves the colour unchanged.
  bool SetFromHexText(const quillo_ustring& text);

 private:
  static constexpr int kRedShift = 0;
  static constexpr int kGreenShift = 8;
  static constexpr int kBlueShift = 16;
  static constexpr int kAlphaShift = 24;
  static constexpr uint32_t kRgbMask = 0xFFFFFF;

  static constexpr uint32_t Place(std::integral auto channel, int shift) {
    return uint32_t{static_cast<uint8_t>(channel)} << shift;
  }

  uint32_t word_ = 0;
};

inline constexpr CColor kBlack(0, 0, 0, 255);
inline constexpr CColor kGrey(128, 128, 128, 255);
inline constexpr CColor kSilver(192, 192, 192, 255);
inline constexpr CColor kWhite(255, 255, 255, 255);
inline constexpr CColor kRed(255, 0, 0, 255);
inline constexpr CColor kYellow(255, 255, 0, 255);

/// Hues are degrees, -1 for a grey; lightness, saturation and value are fractions.
void RgbToHls(uint8_t red, uint8_t green, uint8_t blue, double& hue, double& lightness, double& saturation);
void HlsToRgb(double hue, double lightness, double saturation, uint8_t& red, uint8_t& green, uint8_t& blue);
void RgbToHsv(uint8_t red, uint8_t green, uint8_t blue, double& hue, double& saturation, double& value);
void HsvToRgb(double hue, double saturation, double value, uint8_t& red, uint8_t& green, uint8_t& blue);

}  // namespace quillo::utils
