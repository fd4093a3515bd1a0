#include <algorithm>
#include <new>

#include "quillo/bmputils/win_bmp.h"
#include "quillo/os/system_info.h"
#include "quillo/utils/near_comparison.h"
#include "quillo/utils/to_integer.h"

namespace quillo::bmputils {
namespace {

using platform::Bitmap;
using platform::DeviceContext;
using platform::Icon;
using platform::Rect;
using platform::RowOrder;

/// Gives the sides from `low` to `high` a new length about the same middle.
void Recenter(int32_t& low, int32_t& high, double length) {
  const int64_t new_length = std::max(utils::ToInt32(length), 1);
  const int64_t new_low = low + (int64_t{high} - low - new_length) / 2;
  low = static_cast<int32_t>(new_low);
  high = static_cast<int32_t>(new_low + new_length);
}

Rect WithProportions(Rect rect, double width, double height) {
  if (width < height) {
    Recenter(rect.left, rect.right, width / height * rect.Height());
  } else {
    Recenter(rect.top, rect.bottom, height / width * rect.Width());
  }
  return rect;
}

bool IsNoticeable(const imageutils::ColorShift& shift) {
  return !utils::IsNearlyEqual(shift.hue, 0.0) || !utils::IsNearlyEqual(shift.lightness, 0.0) ||
         !utils::IsNearlyEqual(shift.saturation, 0.0);
}

/// Only the systems known to be older than Windows 2000 lack them.
bool HasAlphaCursors() {
  const utils::OSKind kind = utils::GetOSKind();
  return kind == utils::OSKind::kUnknown || kind >= utils::OSKind::kWindows2000;
}

/// Both of its bitmaps are black; null when they cannot be made.
std::unique_ptr<Icon> NewIcon(int32_t width, int32_t height, bool cursor, int32_t hot_spot_x, int32_t hot_spot_y) {
  std::unique_ptr<Icon> icon(new (std::nothrow) Icon{cursor, hot_spot_x, hot_spot_y, Bitmap::CreateMask(width, height),
                                                     Bitmap::CreateCompatible(width, height)});
  return icon && icon->mask && icon->color ? std::move(icon) : nullptr;
}

}  // namespace

platform::PixelBlock CWinBmp::AsBlock(RowOrder order) const {
  return {GetPixelsConst(), GetWidth(), GetHeight(), GetBitsPerPixel(), static_cast<size_t>(GetBytesPerRow()), order};
}

void CWinBmp::SpendReplacementOn(CWinBmp& image) {
  if (!replacement_) return;
  imageutils::ReplaceColorsInPixels(image.GetPixels(), image.GetWidth(), image.GetHeight(), image.GetBitsPerPixel(),
                                    image.GetBytesPerRow(), replacement_->match, replacement_->for_matches,
                                    replacement_->for_others);
  replacement_.reset();
}

bool CWinBmp::Draw(DeviceContext& context, const Rect& rect, bool stretch) const {
  if (!IsValid()) return false;
  context.StretchPixels(AsBlock(RowOrder::kBottomUp), rect.left, rect.top, stretch ? rect.Width() : GetWidth(),
                        stretch ? rect.Height() : GetHeight());
  return true;
}

bool CWinBmp::DrawWithRop(DeviceContext& context, const Rect& rect, platform::RasterOperation operation) {
  if (!IsValid()) return false;
  SpendReplacementOn(*this);
  const platform::PixelBlock block = AsBlock(RowOrder::kTopDown);
  return context.StretchPixels(block, rect.left, rect.top, rect.Width(), rect.Height(), operation) > 0;
}

bool CWinBmp::DrawAdjusted(DeviceContext& context, const Rect& rect, bool keep_aspect) {
  if (!IsValid() || rect.Width() < 1 || rect.Height() < 1) return false;
  const Rect place = keep_aspect ? WithProportions(rect, GetWidth(), GetHeight()) : rect;
  CWinBmp adjusted;
  if (!adjusted.CopyFrom(*this) || !adjusted.Resample(place.Width(), place.Height())) return false;
  if (IsNoticeable(shift_)) {
    adjusted.ShiftHueSaturationLightness(shift_.hue, shift_.lightness, shift_.saturation, relative_hue_);
  } else {
    SpendReplacementOn(adjusted);
  }
  if (fade_ != 0) adjusted.FadeDiagonal(fade_);
  return adjusted.Draw(context, place, false);
}

std::unique_ptr<Bitmap> CWinBmp::CreateHBITMAP() const {
  return Bitmap::CreateFromPixels(AsBlock(RowOrder::kBottomUp));
}

std::unique_ptr<Icon> CWinBmp::CreateIcon(bool cursor, platform::ColorRef background, int32_t hot_spot_x,
                                          int32_t hot_spot_y) const {
  std::unique_ptr<Icon> icon = NewIcon(GetWidth(), GetHeight(), cursor, hot_spot_x, hot_spot_y);
  if (!icon) return nullptr;
  for (int32_t y = 0; y < GetHeight(); ++y) {
    for (int32_t x = 0; x < GetWidth(); ++x) {
      const utils::CColor pixel = GetPixelColor(x, y);
      const bool transparent = pixel.GetAlphaByte() == 0;
      if (transparent) icon->mask->SetPixel(x, y, platform::kWhiteColorRef);
      // A cursor's colour would invert the screen where the mask lets it through, so there it stays black.
      if (transparent && cursor) continue;
      icon->color->SetPixel(x, y,
                            BlendColorOverCOLORREF(pixel.GetRedByte(), pixel.GetGreenByte(), pixel.GetBlueByte(),
                                                   pixel.GetAlphaByte(), background));
    }
  }
  return icon;
}

std::unique_ptr<Icon> CWinBmp::CreateCursor(int32_t hot_spot_x, int32_t hot_spot_y) const {
  constexpr double kHotSpotUnits = 32.0;
  const int32_t x = utils::ToInt32(GetWidth() * (hot_spot_x / kHotSpotUnits));
  const int32_t y = utils::ToInt32(GetHeight() * (hot_spot_y / kHotSpotUnits));
  if (!HasAlphaCursors()) return CreateIcon(true, platform::kWhiteColorRef, x, y);

  std::unique_ptr<Icon> cursor = NewIcon(GetWidth(), GetHeight(), true, x, y);
  if (!cursor) return nullptr;
  DeviceContext context(*cursor->color);
  Draw(context, Rect(), false);
  return cursor;
}

}  // namespace quillo::bmputils
