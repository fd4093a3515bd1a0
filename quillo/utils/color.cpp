#include "quillo/utils/color.h"

#include "quillo/utils/near_comparison.h"
#include "quillo/utils/random.h"
#include "quillo/utils/to_integer.h"

namespace quillo::utils {
namespace {

constexpr double kUndefinedHue = -1.0;
constexpr double kFullCircle = 360.0;
constexpr double kSector = 60.0;

/// Three channels as fractions, with the largest and the smallest of them.
struct Channels {
  Channels(uint8_t red_byte, uint8_t green_byte, uint8_t blue_byte)
      : red(ByteToColorComponent(red_byte)),
        green(ByteToColorComponent(green_byte)),
        blue(ByteToColorComponent(blue_byte)),
        // Distinct bytes lie further apart than the tolerance, so these comparisons need none.
        max(std::max({red, green, blue})),
        min(std::min({red, green, blue})) {}

  /// Not for a grey.
  double GetHue() const {
    const double red_distance = (max - red) / (max - min);
    const double green_distance = (max - green) / (max - min);
    const double blue_distance = (max - blue) / (max - min);
    double sectors = 4.0 + green_distance - red_distance;
    if (IsNearlyEqual(red, max)) {
      sectors = blue_distance - green_distance;
    } else if (IsNearlyEqual(green, max)) {
      sectors = 2.0 + red_distance - blue_distance;
    }
    const double hue = sectors * kSector;
    return IsDefinitelyLess(hue, 0.0) ? hue + kFullCircle : hue;
  }

  double red, green, blue, max, min;
};

/// One channel of an HLS colour: it rises from `low` to `high`, stays, and falls again as the hue goes round.
double GetChannelAtHue(double low, double high, double hue) {
  if (IsDefinitelyGreater(hue, kFullCircle)) hue -= kFullCircle;
  if (IsDefinitelyLess(hue, 0.0)) hue += kFullCircle;
  if (IsDefinitelyLess(hue, kSector)) return low + (high - low) * hue / kSector;
  if (IsDefinitelyLess(hue, 3 * kSector)) return high;
  if (IsDefinitelyLess(hue, 4 * kSector)) return low + (high - low) * (4 * kSector - hue) / kSector;
  return low;
}

CColor Opaque(double red, double green, double blue) { return {red, green, blue, 1.0}; }

CColor FromHls(double hue, double lightness, double saturation) {
  if (IsNearlyEqual(saturation, 0.0)) return Opaque(lightness, lightness, lightness);
  const double high = IsDefinitelyLess(lightness, 0.5) ? lightness * (1.0 + saturation)
                                                       : lightness + saturation - lightness * saturation;
  const double low = 2.0 * lightness - high;
  return Opaque(GetChannelAtHue(low, high, hue + 2 * kSector), GetChannelAtHue(low, high, hue),
                GetChannelAtHue(low, high, hue - 2 * kSector));
}

CColor FromHsv(double hue, double saturation, double value) {
  const CColor grey = Opaque(value, value, value);
  if (IsNearlyEqual(saturation, 0.0)) return grey;
  const double sectors = IsNearlyEqual(hue, kFullCircle) ? 0.0 : hue / kSector;
  const int32_t sector = ToInt32(sectors);
  const double progress = sectors - sector;
  const double low = value * (1.0 - saturation);
  const double falling = value * (1.0 - progress * saturation);
  const double rising = value * (1.0 - (1.0 - progress) * saturation);
  const CColor by_sector[] = {Opaque(value, rising, low),  Opaque(falling, value, low), Opaque(low, value, rising),
                              Opaque(low, falling, value), Opaque(rising, low, value),  Opaque(value, low, falling)};
  return sector >= 0 && sector < 6 ? by_sector[sector] : grey;
}

void Unpack(CColor color, uint8_t& red, uint8_t& green, uint8_t& blue) {
  red = color.GetRedByte();
  green = color.GetGreenByte();
  blue = color.GetBlueByte();
}

template <typename Mix>
CColor MixChannels(CColor a, CColor b, Mix mix) {
  return {mix(a.GetRed(), b.GetRed()), mix(a.GetGreen(), b.GetGreen()), mix(a.GetBlue(), b.GetBlue()),
          mix(a.GetAlpha(), b.GetAlpha())};
}

}  // namespace

float* CColor::GetRGBAFloats(float* out) const {
  static float shared[4];
  if (!out) out = shared;
  out[0] = ByteToColorComponent(GetRedByte());
  out[1] = ByteToColorComponent(GetGreenByte());
  out[2] = ByteToColorComponent(GetBlueByte());
  out[3] = ByteToColorComponent(GetAlphaByte());
  return out;
}

void CColor::SetRandom() {
  // Braces fix the order of the four draws.
  *this = CColor{RandomDouble(0, 1), RandomDouble(0, 1), RandomDouble(0, 1), RandomDouble(0, 1)};
}

double CColor::GetLuminance() const { return 0.299 * GetRed() + 0.587 * GetGreen() + 0.114 * GetBlue(); }

void CColor::ToGrey() {
  const double luminance = GetLuminance();
  *this = Opaque(luminance, luminance, luminance);
}

void CColor::Scale(double factor) {
  const auto scale = [&](uint8_t byte) {
    return ColorComponentToByte(ByteToColorComponent(byte) * static_cast<float>(factor));
  };
  SetRGBA(scale(GetRedByte()), scale(GetGreenByte()), scale(GetBlueByte()), GetAlphaByte());
}

void CColor::BlendWith(CColor other, double t) { Interpolate(*this, *this, other, t); }

CColor& CColor::Interpolate(CColor& out, CColor first, CColor second, double t) {
  return out = MixChannels(first, second, [t](double a, double b) { return t * a + (1.0 - t) * b; });
}

void CColor::CompositeOver(CColor other) {
  if (GetAlphaByte() == UINT8_MAX) return;
  if (GetAlphaByte() == 0) {
    *this = other;
    return;
  }
  const double clearness = 1.0 - GetAlpha();
  *this = MixChannels(*this, other, [&](double over, double under) { return over + clearness * (under - over); });
}

bool CColor::GetHLS(double& hue, double& lightness, double& saturation) const {
  if (word_ == 0) return false;
  RgbToHls(GetRedByte(), GetGreenByte(), GetBlueByte(), hue, lightness, saturation);
  return true;
}

bool CColor::GetHSV(double& hue, double& saturation, double& value) const {
  if (word_ == 0) return false;
  RgbToHsv(GetRedByte(), GetGreenByte(), GetBlueByte(), hue, saturation, value);
  return true;
}

bool CColor::SetHLS(double hue, double lightness, double saturation) {
  *this = FromHls(hue, lightness, saturation);
  return true;
}

bool CColor::SetHSV(double hue, double saturation, double value) {
  *this = FromHsv(hue, saturation, value);
  return true;
}

void RgbToHls(uint8_t red, uint8_t green, uint8_t blue, double& hue, double& lightness, double& saturation) {
  const Channels channels(red, green, blue);
  lightness = (channels.max + channels.min) / 2.0;
  if (IsNearlyEqual(channels.min, channels.max)) {
    saturation = 0.0;
    hue = kUndefinedHue;
    return;
  }
  const double widest =
      IsLessOrNearlyEqual(lightness, 0.5) ? channels.max + channels.min : 2.0 - channels.max - channels.min;
  saturation = (channels.max - channels.min) / widest;
  hue = channels.GetHue();
}

void HlsToRgb(double hue, double lightness, double saturation, uint8_t& red, uint8_t& green, uint8_t& blue) {
  Unpack(FromHls(hue, lightness, saturation), red, green, blue);
}

void RgbToHsv(uint8_t red, uint8_t green, uint8_t blue, double& hue, double& saturation, double& value) {
  const Channels channels(red, green, blue);
  value = channels.max;
  saturation = IsNearlyEqual(channels.max, 0.0) ? 0.0 : (channels.max - channels.min) / channels.max;
  hue = IsNearlyEqual(saturation, 0.0) ? kUndefinedHue : channels.GetHue();
}

void HsvToRgb(double hue, double saturation, double value, uint8_t& red, uint8_t& green, uint8_t& blue) {
  Unpack(FromHsv(hue, saturation, value), red, green, blue);
}

}  // namespace quillo::utils
