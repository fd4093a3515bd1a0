#include "quillo/bmputils/win_bmp.h"

#include <span>

#include "platform/bitmap_resources.h"
#include "quillo/imageutils/image_filters.h"
#include "quillo/utils/to_integer.h"
#include "quillo/utils/ustring.h"

namespace quillo::bmputils {
namespace {

using imageutils::PixelType;
using platform::ColorRef;
using utils::CColor;

CColor Opaque(ColorRef rgb) {
  CColor color;
  color.SetRGBOpaque(rgb);
  return color;
}

CColor DisabledColor(CColor color, CColor background) {
  if (color.GetAlphaByte() == 0) return background;
  const int32_t luminance =
      utils::ToInt32(0.71516 * color.GetGreenByte() + 0.212671 * color.GetRedByte() + 0.072169 * color.GetBlueByte());
  int32_t grey = luminance / 2 + 128;
  if (color.GetAlphaByte() != 255) {
    const double seen_through = 1.0 - color.GetAlphaByte() / 255.0;
    grey = utils::ColorComponentToByte(grey / 255.0 + seen_through * (background.GetRedByte() / 255.0 - grey / 255.0));
  }
  return {grey, grey, grey, 255};
}

void LayOver(imageutils::ImageRep& image, const imageutils::ImageRep& overlay, int32_t left, int32_t top) {
  for (int32_t y = 0; y < overlay.GetHeight(); ++y) {
    for (int32_t x = 0; x < overlay.GetWidth(); ++x) {
      const CColor below = Opaque(image.GetPixelColor(left + x, top + y).GetRGB());
      image.SetPixelColor(left + x, top + y, imageutils::BlendColorOver(overlay.GetPixelColor(x, y), below));
    }
  }
}

}  // namespace

ColorRef BlendColorOverCOLORREF(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha, ColorRef background) {
  return imageutils::BlendColorOver(CColor(red, green, blue, alpha), CColor(background)).GetRGB();
}

bool CWinBmp::FinishAsRGBA() {
  if (!EnsureRGBA()) Clear();
  return IsValid();
}

bool CWinBmp::CopyFrom(const ImageRep& other) { return ImageRep::CopyFrom(other) && FinishAsRGBA(); }

bool CWinBmp::CopyResampled(const ImageRep& other, int32_t width, int32_t height) {
  ImageRep::CopyResampled(other, width, height);
  return FinishAsRGBA();
}

bool CWinBmp::LoadFromBytes(const uint8_t* bytes, uint32_t length) {
  return ImageRep::LoadFromBytes(bytes, length) && FlipVertical() && FinishAsRGBA();
}

bool CWinBmp::LoadFromFileResampled(const quillo_ustring& path, int32_t width, int32_t height) {
  return ImageRep::LoadFromFileResampled(path, width, height) && FinishAsRGBA();
}

bool CWinBmp::CreateFromRGBA(int32_t width, int32_t height, const uint8_t* bytes) {
  CreateFromData(width, height, PixelType::kRGBA, 0, bytes);
  return IsValid() && ApplyFilter(imageutils::SwapRedAndBlue());
}

bool CWinBmp::CreateSolid(int32_t width, int32_t height, ColorRef color) {
  Create(width, height, PixelType::kRGBA);
  return IsValid() && ApplyFilter(imageutils::ApplyColor(Opaque(color)));
}

bool CWinBmp::LoadFromResource(int32_t id, const quillo_ustring& type, const platform::ResourceModule& module) {
  const std::span<const uint8_t> bytes = module.Find(type.str(), utils::Format(u"#%d", id).str());
  return LoadFromBytes(bytes.data(), static_cast<uint32_t>(bytes.size()));
}

void CWinBmp::SetColorShift(double hue, double lightness, double saturation, bool relative) {
  shift_ = {hue, lightness, saturation};
  relative_hue_ = relative;
}

void CWinBmp::SetReplaceColors(CColor match, CColor for_matches, CColor for_others) {
  replacement_ = Replacement{match, for_matches, for_others};
}

void CWinBmp::SetFade(double fraction) { fade_ = static_cast<uint8_t>(utils::ToInt32(fraction * 255)); }

void CWinBmp::MakeDisabledLook(ColorRef background) {
  for (int32_t y = 0; y < GetHeight(); ++y) {
    for (int32_t x = 0; x < GetWidth(); ++x)
      SetPixelColor(x, y, DisabledColor(GetPixelColor(x, y), CColor(background)));
  }
}

bool CWinBmp::BlendIntoBackground(CColor background) {
  return IsValid() && ApplyFilter(imageutils::BlendIntoBackground(&background));
}

bool CWinBmp::BlendFrom(const ImageRep& other) {
  if (!IsValid() || other.GetWidth() != GetWidth() || other.GetHeight() != GetHeight()) return false;
  LayOver(*this, other, 0, 0);
  return true;
}

bool CWinBmp::CompositeAt(const ImageRep& other, int32_t x, int32_t y) {
  if (!IsValid() || !other.IsValid()) return false;
  if (x < 0 || y < 0 || x > GetWidth() - other.GetWidth() || y > GetHeight() - other.GetHeight()) return false;
  if (other.GetPixelType() != PixelType::kGrey) LayOver(*this, other, x, y);
  return true;
}

}  // namespace quillo::bmputils
