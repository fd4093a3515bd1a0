#pragma once

#include <cstdint>

#include "quillo/imageutils/image_rep.h"
#include "quillo/imageutils/pixel_cursor.h"
#include "quillo/utils/color.h"

namespace quillo::imageutils {

/// What ImageRep::ApplyFilter() does to each pixel. A filter overrides the operations of the pixel types it handles.
class ImageRep::Filter {
 public:
  virtual ~Filter() = default;
  virtual void ApplyRGB(PixelRGB&) { handled_ = false; }
  virtual void ApplyRGBA(PixelRGBA&) { handled_ = false; }
  virtual void ApplyGrey(uint8_t&) { handled_ = false; }
  /// False once the filter has met a pixel that it could not handle.
  virtual bool WasHandled() const { return handled_; }

 private:
  bool handled_ = true;
};

/// Lays the pixel over white, then makes it as opaque as it is dark, times `scale`. A colour other than null or 0
/// replaces the pixel's own.
class ApplyIntensityForAlpha : public ImageRep::Filter {
 public:
  ApplyIntensityForAlpha(const utils::CColor* color, double scale)
      : color_(color ? *color : utils::CColor()), scale_(scale) {}
  void ApplyRGBA(PixelRGBA& pixel) override;

 private:
  utils::CColor color_;
  double scale_;
};

/// Lays the pixel over a background. Without one (null or 0) nothing is handled.
class BlendIntoBackground : public ImageRep::Filter {
 public:
  explicit BlendIntoBackground(const utils::CColor* background)
      : background_(background ? *background : utils::CColor()) {}
  void ApplyRGBA(PixelRGBA& pixel) override;

 private:
  utils::CColor background_;
};

class ApplyAlpha : public ImageRep::Filter {
 public:
  explicit ApplyAlpha(uint8_t alpha) : alpha_(alpha) {}
  void ApplyRGBA(PixelRGBA& pixel) override { pixel.SetAlpha(alpha_); }

 private:
  uint8_t alpha_;
};

class ScaleAlpha : public ImageRep::Filter {
 public:
  explicit ScaleAlpha(double factor) : factor_(factor) {}
  void ApplyRGBA(PixelRGBA& pixel) override {
    pixel.SetAlpha(utils::ColorComponentToByte(pixel.GetAlphaFraction() * factor_));
  }

 private:
  double factor_;
};

class ApplyColor : public ImageRep::Filter {
 public:
  explicit ApplyColor(utils::CColor color) : color_(color) {}
  void ApplyRGB(PixelRGB& pixel) override { pixel.SetRGB(color_); }
  void ApplyRGBA(PixelRGBA& pixel) override { pixel.SetRGBA(color_); }

 private:
  utils::CColor color_;
};

/// Makes pixels of the key colour transparent, and all others opaque.
class AlphaDropOut : public ImageRep::Filter {
 public:
  AlphaDropOut(uint8_t red, uint8_t green, uint8_t blue) : key_(red, green, blue, 255) {}
  void ApplyRGBA(PixelRGBA& pixel) override { pixel.SetAlpha(pixel.GetOpaqueColor() == key_ ? 0 : 255); }

 private:
  utils::CColor key_;
};

/// Alpha is compared and replaced only where the image has it.
class ReplaceColor : public ImageRep::Filter {
 public:
  ReplaceColor(utils::CColor from, utils::CColor to) : from_(from), to_(to) {}
  void ApplyRGB(PixelRGB& pixel) override {
    if (pixel.GetOpaqueColor().GetRGB() == from_.GetRGB()) pixel.SetRGB(to_);
  }
  void ApplyRGBA(PixelRGBA& pixel) override {
    if (pixel.GetColor() == from_) pixel.SetRGBA(to_);
  }

 private:
  utils::CColor from_;
  utils::CColor to_;
};

class SwapRedAndBlue : public ImageRep::Filter {
 public:
  void ApplyRGB(PixelRGB& pixel) override { pixel.SetRGB(pixel.GetBlue(), pixel.GetGreen(), pixel.GetRed()); }
  void ApplyRGBA(PixelRGBA& pixel) override { ApplyRGB(pixel); }
};

/// The colour laid over the background by its alpha, and so opaque; for alpha 0, the background as it is.
utils::CColor BlendColorOver(utils::CColor color, utils::CColor background);

}  // namespace quillo::imageutils
