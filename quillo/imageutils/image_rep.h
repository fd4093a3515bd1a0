#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>

#include "quillo/utils/color.h"

class quillo_ustring;
struct FIBITMAP;

namespace platform {
class Bitmap;
}

namespace quillo::imageutils {

class EncodedImage;
class PixelRGB;

enum class PixelType : int32_t { kRGB, kRGBA, kGrey };

/// 3, 4 or 1; 0 for a value without a name.
constexpr int32_t BytesPerPixel(PixelType type) {
  if (type == PixelType::kRGB) return 3;
  if (type == PixelType::kRGBA) return 4;
  return type == PixelType::kGrey ? 1 : 0;
}

/// The position (x / w, y / w) in an image's unit square.
struct WarpCorner {
  double x = 0.0;
  double y = 0.0;
  double w = 1.0;
};

/// An image in memory. Rows run from the top and may be padded; a pixel is blue, green, red and perhaps alpha, or one
/// grey byte. Nothing here throws: failure is false, null or the colour 0, and a failed load leaves the image empty.
class ImageRep {
 public:
  class Filter;

  ImageRep() = default;
  ImageRep(const ImageRep&) = delete;
  ImageRep& operator=(const ImageRep&) = delete;
  virtual ~ImageRep() = default;

  virtual bool IsValid() const;

  /// The extension chooses the format. The quality is 1 to 100 for JPEG and the compression level for PNG.
  virtual bool SaveToFile(const quillo_ustring& path) const;
  virtual bool SaveToFileWithQuality(const quillo_ustring& path, int32_t quality) const;

  virtual bool CopyFrom(const ImageRep& other);
  /// False for the image itself. A copy that cannot be resampled, as a grey one, succeeds at its old size.
  virtual bool CopyResampled(const ImageRep& other, int32_t width, int32_t height);

  /// The content tells the format; the result is RGB or RGBA.
  virtual bool LoadFromFile(const quillo_ustring& path);
  virtual bool LoadFromEncoded(const EncodedImage& encoded);
  virtual bool LoadFromBytes(const uint8_t* bytes, uint32_t length);
  /// These two go on with ResampleToFit() unless a side is 0.
  virtual bool LoadFromFileResampled(const quillo_ustring& path, int32_t width, int32_t height);
  virtual bool LoadFromEncodedResampled(const EncodedImage& encoded, int32_t width, int32_t height);
  /// Makes an image of exactly the bounds, with the picture, reduced to fit, in its top-left corner and zeros around
  /// it. Takes any format, but reduces a JPEG while decoding it.
  virtual bool LoadJpegScaled(const EncodedImage& encoded, int32_t max_width, int32_t max_height, bool want_rgba,
                              int32_t& picture_width, int32_t& picture_height);

  /// Copies `data`, or without any fills with zeros. An impossible size leaves the image empty.
  virtual void CreateFromData(int32_t width, int32_t height, PixelType type, int32_t row_padding, const uint8_t* data);
  virtual void Create(int32_t width, int32_t height, PixelType type);

  virtual int32_t GetHeight() const { return height_; }
  virtual int32_t GetWidth() const { return width_; }
  virtual int32_t GetBytesPerPixel() const { return bytes_per_pixel_; }
  virtual int32_t GetBytesPerRow() const { return bytes_per_row_; }
  virtual int32_t GetRowPadding() const { return bytes_per_row_ - width_ * bytes_per_pixel_; }
  virtual uint8_t* GetPixels() { return pixels_; }
  virtual const uint8_t* GetPixelsConst() const { return pixels_; }
  virtual PixelType GetPixelType() const { return pixel_type_; }

  virtual bool FlipVertical();
  virtual bool RemoveRowPadding();
  /// Keeps the pixel type.
  virtual void Clear();

  size_t GetDataSize() const { return static_cast<size_t>(height_) * static_cast<size_t>(bytes_per_row_); }
  /// Copies the rows with their padding; false, and nothing copied, when the buffer is too small.
  bool CopyPixelData(void* buffer, size_t size) const;
  /// Null for a row that the image does not have.
  uint8_t* GetRow(int32_t y) { return HasRow(y) ? PixelAt(0, y) : nullptr; }
  const uint8_t* GetRow(int32_t y) const { return HasRow(y) ? PixelAt(0, y) : nullptr; }
  bool AttachRowCursor(int32_t y, PixelRGB* cursor);

  /// True for JPEG, BMP, TIFF and PNG.
  static bool IsSupportedSaveExtension(const quillo_ustring& extension);
  /// Reduces the picture to the bounds if it exceeds them; with `pad` the image is as LoadJpegScaled() makes it.
  bool LoadFromEncodedPadded(const EncodedImage& encoded, int32_t max_width, int32_t max_height, bool pad,
                             bool want_rgba, int32_t& picture_width, int32_t& picture_height);
  bool LoadFromHBITMAP(const platform::Bitmap* bitmap);
  /// A copy for the caller to unload; null for an invalid image.
  FIBITMAP* ToFreeImageBitmap() const;
  /// Takes 24 or 32 bits per pixel, or 8 or 1 as grey. Turns the bitmap's rows over in place.
  bool FromFreeImageBitmap(FIBITMAP* bitmap);
  /// Expands grey to RGB, and drops the alpha of a BMP in which it is 0 throughout, as there it means "unused".
  void NormaliseLoaded(bool from_bmp);

  /// A conversion leaves no padding; one that fails changes nothing.
  bool EnsureRGBA() { return ConvertTo(PixelType::kRGBA); }
  bool EnsureRGB() { return ConvertTo(PixelType::kRGB); }
  bool ConvertToGrey() { return ConvertTo(PixelType::kGrey); }
  /// Counts the pixels of alpha 255, of alpha 0, and the rest.
  void CountAlpha(int32_t& opaque, int32_t& transparent, int32_t& translucent) const;

  /// False for a grey image, and for a side below 1, which leave the image as it is.
  bool Resample(int32_t width, int32_t height);
  /// Reduces or enlarges to the largest size of the same proportions within the bounds, each side rounded. A side
  /// that rounds to 0 fails.
  bool ResampleToFit(int32_t max_width, int32_t max_height);
  /// Each side truncated; a side that comes to 0 fails.
  bool ScaleBy(double factor);
  /// These two use FreeImage's filters.
  bool RescaleBilinear(int32_t width, int32_t height) { return Rescale(width, height, false); }
  bool RescaleBox(int32_t width, int32_t height) { return Rescale(width, height, true); }
  bool ResampleByWarp(int32_t width, int32_t height);

  /// Keeps x0 <= x < x1 and y0 <= y < y1. False for a grey image.
  bool Crop(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
  /// A copy of the block, mirrored along each axis whose bounds are reversed; null unless it lies inside.
  std::unique_ptr<ImageRep> ExtractRegion(int32_t x0, int32_t y0, int32_t x1, int32_t y1) const;
  /// Copies as much as fits of an image of the same pixel type; with `flip` from its bottom row upwards.
  bool Paste(const ImageRep* source, int32_t x, int32_t y, bool flip);

  /// 0 outside the image.
  utils::CColor GetPixelColor(int32_t x, int32_t y) const;
  /// A grey image takes the colour's alpha as its intensity.
  void SetPixelColor(int32_t x, int32_t y, utils::CColor color);
  /// The colour at a position of the unit square, beyond which the image repeats unless `clamp` is set.
  utils::CColor SampleColor(double u, double v, bool bilinear, bool clamp) const;
  utils::CColor AverageColor() const { return AverageColor(0, 0, width_ - 1, height_ - 1); }
  /// Both corners are included; 0 unless they lie in order inside the image.
  utils::CColor AverageColor(int32_t x0, int32_t y0, int32_t x1, int32_t y1) const;
  utils::CColor AverageColorAlongLine(int32_t x0, int32_t y0, int32_t x1, int32_t y1) const;
  /// Fills the image from a quadrilateral of a source of the same pixel type. The corners are those that land top
  /// left, top right, bottom left and bottom right.
  bool WarpFrom(const ImageRep& source, std::span<const WarpCorner, 4> corners, bool bilinear, bool clamp);

  /// Every pixel becomes white, and the more opaque the darker it was.
  bool MakeAlphaFromIntensity();
  /// Every pixel becomes opaque, and the darker the more opaque it was.
  bool MakeGrayFromInvertedAlpha();
  /// Moves the lower right half of an RGBA image towards white by `amount` / 255.
  void FadeDiagonal(uint8_t amount);
  /// The same for any image, which becomes RGBA.
  void FadeDiagonalByFraction(double fraction);

  /// These three need equal sizes and bytes per pixel, and ignore padding.
  bool PixelsEqual(const ImageRep* other) const;
  std::unique_ptr<ImageRep> XorImage(const ImageRep& other) const;
  std::unique_ptr<ImageRep> DifferenceImage(const ImageRep& other) const;

  /// False when the filter has no operation for the pixel type.
  bool ApplyFilter(Filter& filter);
  bool ApplyFilter(Filter&& filter) { return ApplyFilter(filter); }
  /// See ShiftPixelsHLS(); three zeros change nothing.
  bool ShiftHueSaturationLightness(double hue, double lightness, double saturation, bool relative_hue);

 protected:
  /// Refers to pixels that stay their owner's. An impossible size leaves the image empty.
  void Borrow(int32_t width, int32_t height, PixelType type, int32_t row_padding, uint8_t* pixels);

 private:
  friend class PaintlibScale;

  struct Free {
    void operator()(uint8_t* pixels) const { std::free(pixels); }
  };

  bool HasRow(int32_t y) const { return y >= 0 && y < height_; }
  bool HasPixel(int32_t x, int32_t y) const { return x >= 0 && x < width_ && HasRow(y); }
  uint8_t* PixelAt(int32_t x, int32_t y) const {
    return pixels_ + static_cast<size_t>(y) * bytes_per_row_ + static_cast<size_t>(x) * bytes_per_pixel_;
  }
  /// Takes over the other's pixels, unless it has none.
  bool Adopt(ImageRep& other);
  bool ConvertTo(PixelType type);
  bool Rescale(int32_t width, int32_t height, bool box_filter);

  // Either all sizes are 0 and there are no pixels, or the image is valid.
  int32_t width_ = 0;
  int32_t height_ = 0;
  int32_t bytes_per_pixel_ = 0;
  int32_t bytes_per_row_ = 0;
  PixelType pixel_type_ = PixelType::kRGBA;
  uint8_t* pixels_ = nullptr;
  /// Null while the pixels are borrowed.
  std::unique_ptr<uint8_t, Free> storage_;
};

}  // namespace quillo::imageutils
