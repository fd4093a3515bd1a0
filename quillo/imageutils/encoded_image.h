#pragma once

#include <cstdint>
#include <memory>

#include "quillo/imageutils/image_type.h"

namespace quillo::imageutils {

class ImageRep;

/// An image as its file holds it. The type comes from the bytes, never from a name. Nothing here throws.
class EncodedImage {
 public:
  /// Keeps the quality.
  void Clear();
  /// A deep copy.
  bool Assign(const EncodedImage& other);

  bool HasData() const { return bytes_ != nullptr; }
  const uint8_t* GetBytes() const { return bytes_.get(); }
  uint32_t GetLength() const { return length_; }
  ImageType GetType() const { return type_; }
  /// The JPEG quality or PNG level that the bytes are said to have been made with.
  int32_t GetQuality() const { return quality_; }
  bool IsType(const quillo_ustring& extension) const { return ImageTypeFromExtension(extension) == type_; }
  /// Compares the quality too. A buffer without bytes equals only itself.
  bool IsEqual(const EncodedImage* other) const;

  /// Bytes of no known format are kept, with the unknown type.
  bool LoadFromFile(const quillo_ustring& path);
  /// With `take_ownership` the bytes must come from new[]; otherwise they are copied.
  bool SetFromMemory(uint32_t length, const uint8_t* bytes, bool take_ownership, int32_t quality);
  /// Encodes with the given quality, but leaves GetQuality() as it was.
  bool SetFromImageRep(const ImageRep& image, ImageType type, int32_t quality);
  /// Writes the bytes unchanged. False when their type is unknown, or the extension names another.
  bool SaveToFile(const quillo_ustring& path) const;

  /// Learns the size by decoding the whole image, once; a failure is not remembered.
  bool ProbeHeader() const;
  bool IsProbed() const { return probed_; }
  /// These three probe, and give 0 when that fails.
  int32_t GetWidth() const { return ProbeHeader() ? shape_.width : 0; }
  int32_t GetHeight() const { return ProbeHeader() ? shape_.height : 0; }
  int32_t GetBytesPerPixel() const { return ProbeHeader() ? shape_.bytes_per_pixel : 0; }

 private:
  struct Shape {
    int32_t width = 0;
    int32_t height = 0;
    int32_t bytes_per_pixel = 0;

    bool operator==(const Shape&) const = default;
  };

  bool Hold(std::unique_ptr<const uint8_t[]> bytes, uint32_t length);

  std::unique_ptr<const uint8_t[]> bytes_;
  uint32_t length_ = 0;
  ImageType type_ = ImageType::kUnknown;
  int32_t quality_ = kDefaultJpegQuality;
  mutable bool probed_ = false;
  mutable Shape shape_;
};

}  // namespace quillo::imageutils
