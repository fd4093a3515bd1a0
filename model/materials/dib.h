#pragma once

#include <cstdint>
#include <memory>

#include "model/base_types.h"
#include "model/entity/entity_type.h"
#include "quillo/imageutils/image_type.h"
#include "quillo/utils/color.h"

namespace quillo::imageutils {
class EncodedImage;
class ImageRep;
}  // namespace quillo::imageutils

namespace quillo::bmputils {
class CWinBmp;
}  // namespace quillo::bmputils

namespace bmputils = quillo::bmputils;
namespace imageutils = quillo::imageutils;

/// The shared picture of textures, watermarks, background images, styles and thumbnails. It keeps the bytes of the
/// image file it came from and writes them into the model file unchanged; its pixels are decoded on first use.
///
/// A new bitmap has no references: each owner calls AddRef() when it takes the bitmap and Release() when it drops it,
/// and the last Release() deletes it. A bitmap whose bytes cannot be decoded answers as if it had no pixels until its
/// picture is replaced.
class CDib : public CObject {
 public:
  static const CRuntimeClass kClass;
  const CRuntimeClass* GetRuntimeClass() const override { return &kClass; }

  CDib();
  /// A deep copy of both forms and the alpha counts, with no references and no Windows bitmap.
  CDib(const CDib& other);
  CDib& operator=(const CDib&) = delete;
  ~CDib() override;

  /// Writes the stored bytes, or reads them without decoding.
  void Serialize(CArchive& archive) override;
  virtual EntityType GetType() const { return EntityType::kDib; }

  // Sharing

  /// Both give the new count.
  int32_t AddRef() { return ++reference_count_; }
  /// Deletes the bitmap when this was the last reference.
  int32_t Release();
  int32_t GetRefCount() const { return reference_count_; }

  // Replacing the picture. Each drops every form first.

  /// Drops the encoded and decoded forms, the Windows bitmap and the counts.
  void Reset();
  /// Takes deep copies of the other's forms and counts. The reference count stays this bitmap's own.
  void CopyFrom(const CDib& other);
  /// The type comes from the content. Nothing is decoded.
  bool LoadFromFile(const quillo_ustring& path);
  /// With `take_ownership` the bytes must come from new[]. True when bytes are held.
  bool SetEncodedBytes(uint32_t length, const uint8_t* bytes, bool take_ownership);
  /// A copy of the buffer; false for null.
  bool SetFromEncodedImage(const imageutils::EncodedImage* encoded);
  /// Keeps a copy of the image and encodes it as asked. True when encoded bytes exist.
  bool SetFromImageRep(const imageutils::ImageRep& image, imageutils::ImageType type, int32_t quality);
  /// Adopts the image and encodes it: as PNG when it has alpha, else as JPEG of quality 70.
  void SetImageRep(std::unique_ptr<imageutils::ImageRep> image);
  /// Pixels of 32, 24 or 8 bits, rows from the top, blue first; any other depth is false. A scale other than 1 resizes.
  bool CreateFromPixels(int32_t width, int32_t height, int32_t bits_per_pixel, const uint8_t* pixels, double scale);

  // Reading. Those that need pixels decode first.

  /// Null when the bytes cannot be decoded.
  imageutils::ImageRep* GetImageRep() const;
  const uint8_t* GetPixels() const;
  /// From the decoded image when there is one, else from the encoded form's probe; 0 without either.
  int32_t GetWidth() const;
  int32_t GetHeight() const;
  int32_t GetBitsPerPixel() const;
  /// kUnknown without an encoded form.
  imageutils::ImageType GetImageType() const;
  /// 0 without an encoded form.
  int32_t GetQuality() const;
  bool HasEncodedImage() const;
  uint32_t GetEncodedLength() const;
  /// May be null.
  const imageutils::EncodedImage* GetEncodedImage() const { return encoded_.get(); }

  /// Whether some pixel has an alpha other than 0 and 255.
  bool HasTranslucentPixels() const;
  bool HasOpaquePixels() const;
  bool HasTransparentPixels() const;
  /// No pixel is transparent or translucent.
  bool IsOpaque() const;
  /// 0 for an image of no pixels.
  double GetTransparentFraction() const;
  double GetOpaqueFraction() const;
  /// 0 when there are no pixels.
  utils::CColor GetAverageColor() const;
  /// The same bitmap, or encoded forms of equal bytes and quality; the pixels are not compared.
  bool IsEqual(const CDib* other) const;
  bool IsEqual(const CDib& other) const { return IsEqual(&other); }
  /// False for a PICT or unknown stored type, or a probed size of 0. Decodes nothing.
  bool IsValid() const;
  /// Made once from the pixels; null when there are none.
  bmputils::CWinBmp* GetWinBitmap() const;

  /// Whether decoding was tried and failed.
  bool HasDecodeFailed() const { return decode_failed_; }
  /// The decoded image as it stands, without decoding.
  imageutils::ImageRep* GetDecodedImage() const { return decoded_.get(); }
  void DiscardDecoded();

  // Changing the pixels. Each is false when there are none, and counts the alpha again.

  /// With `reencode` the encoded form is made anew from the result, in its own type and quality.
  bool Resample(int32_t width, int32_t height, bool reencode);
  bool MakeAlphaFromIntensity();
  bool MakeGrayFromInvertedAlpha();

  // Writing

  /// Writes the stored bytes when the path's extension allows their type, else encodes the pixels.
  bool SaveToFile(const quillo_ustring& path) const;
  bool CanSaveAs(const quillo_ustring& extension) const;
  bool SaveResampledToFile(const quillo_ustring& path, int32_t width, int32_t height) const;
  /// The rows of a resized copy, without padding; null on failure.
  std::unique_ptr<uint8_t[]> GetResampledPixels(int32_t width, int32_t height) const;
  /// A new bitmap without references; null on failure.
  std::unique_ptr<CDib> CreateResampledCopy(int32_t width, int32_t height) const;
  /// The pixel data, with every alpha made 255 unless the image is opaque already; null without pixels.
  std::unique_ptr<uint8_t[]> GetOpaquePixelCopy() const;

 private:
  void Decode() const;
  void CountAlpha() const;
  void EnsureEncoded();
  void Store(CArchive& archive);
  void Load(CArchive& archive);

  std::unique_ptr<imageutils::EncodedImage> encoded_;
  int32_t reference_count_ = 0;
  mutable std::unique_ptr<imageutils::ImageRep> decoded_;
  mutable bool decode_failed_ = false;
  mutable std::unique_ptr<bmputils::CWinBmp> win_bitmap_;
  mutable int32_t opaque_count_ = 0;
  mutable int32_t transparent_count_ = 0;
  mutable int32_t translucent_count_ = 0;
};
