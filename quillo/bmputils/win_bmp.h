#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "platform/bitmap.h"
#include "quillo/imageutils/color_shift.h"
#include "quillo/imageutils/image_rep.h"

namespace platform {
class ResourceModule;
}

namespace quillo::bmputils {

/// The colour laid over the background by its alpha.
platform::ColorRef BlendColorOverCOLORREF(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha,
                                          platform::ColorRef background);

/// An RGBA image that draws itself and makes bitmaps, icons and cursors. Its rows are bottom-up when it was loaded
/// from memory or a resource, and top-down when it came from a file. An invalid one gives false or null.
class CWinBmp : public imageutils::ImageRep {
 public:
  bool CopyFrom(const ImageRep& other) override;
  bool CopyResampled(const ImageRep& other, int32_t width, int32_t height) override;
  bool LoadFromBytes(const uint8_t* bytes, uint32_t length) override;
  bool LoadFromFileResampled(const quillo_ustring& path, int32_t width, int32_t height) override;

  bool SetFromImageRep(const ImageRep& image) { return CopyFrom(image); }
  /// The bytes are red first.
  bool CreateFromRGBA(int32_t width, int32_t height, const uint8_t* bytes);
  bool CreateSolid(int32_t width, int32_t height, platform::ColorRef color);
  bool LoadFromResource(int32_t id, const quillo_ustring& type, const platform::ResourceModule& module);

  int32_t GetBitsPerPixel() const { return GetBytesPerPixel() * 8; }

  /// These three are kept for DrawAdjusted(). A replacement serves one drawing, and waits while there is a shift.
  void SetColorShift(double hue, double lightness, double saturation, bool relative);
  void SetReplaceColors(utils::CColor match, utils::CColor for_matches, utils::CColor for_others);
  void SetFade(double fraction);

  /// Takes the rows as bottom-up. Without `stretch` the image keeps its size, at the rectangle's corner.
  bool Draw(platform::DeviceContext& context, const platform::Rect& rect, bool stretch) const;
  /// Takes the rows as top-down. A pending replacement changes the image itself.
  bool DrawWithRop(platform::DeviceContext& context, const platform::Rect& rect, platform::RasterOperation operation);
  /// Draws a resampled and adjusted copy; with `keep_aspect`, centred in the image's proportions.
  bool DrawAdjusted(platform::DeviceContext& context, const platform::Rect& rect, bool keep_aspect);

  /// Takes the rows as bottom-up.
  std::unique_ptr<platform::Bitmap> CreateHBITMAP() const;
  /// Takes the rows as top-down, and lays translucent pixels over the background.
  std::unique_ptr<platform::Icon> CreateIcon(bool cursor, platform::ColorRef background, int32_t hot_spot_x,
                                             int32_t hot_spot_y) const;
  /// Takes the rows as bottom-up. The hot spot is given in 32nds of the size.
  std::unique_ptr<platform::Icon> CreateCursor(int32_t hot_spot_x, int32_t hot_spot_y) const;

  /// Turns the image pale grey, over the background.
  void MakeDisabledLook(platform::ColorRef background);
  bool BlendIntoBackground(utils::CColor background);
  /// Lays an image of the same size over this one, which becomes opaque.
  bool BlendFrom(const ImageRep& other);
  /// Lays an image over this one; false unless it lies wholly inside. A grey one changes nothing.
  bool CompositeAt(const ImageRep& other, int32_t x, int32_t y);

 private:
  struct Replacement {
    utils::CColor match;
    utils::CColor for_matches;
    utils::CColor for_others;
  };

  bool FinishAsRGBA();
  void SpendReplacementOn(CWinBmp& image);
  platform::PixelBlock AsBlock(platform::RowOrder order) const;

  imageutils::ColorShift shift_;
  bool relative_hue_ = false;
  uint8_t fade_ = 0;
  std::optional<Replacement> replacement_;
};

}  // namespace quillo::bmputils
