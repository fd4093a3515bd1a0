#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

#include "quillo/imageutils/encoded_image.h"
#include "quillo/imageutils/image_rep.h"
#include "quillo/mfc/version_map.h"
#include "quillo/utils/color.h"
#include "quillo/utils/notification_center.h"

namespace fixtures {

using quillo::imageutils::EncodedImage;
using quillo::imageutils::ImageRep;
using quillo::imageutils::ImageType;
using quillo::imageutils::PixelType;
using quillo::utils::CColor;

/// An image of one row holding the colours.
inline std::unique_ptr<ImageRep> Row(std::initializer_list<CColor> colors, PixelType type = PixelType::kRGBA) {
  auto image = std::make_unique<ImageRep>();
  image->Create(static_cast<int32_t>(colors.size()), 1, type);
  int32_t x = 0;
  for (const CColor color : colors) image->SetPixelColor(x++, 0, color);
  return image;
}

/// An image of one colour.
inline std::unique_ptr<ImageRep> Plain(int32_t width, int32_t height, CColor color, PixelType type = PixelType::kRGB) {
  auto image = std::make_unique<ImageRep>();
  image->Create(width, height, type);
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) image->SetPixelColor(x, y, color);
  }
  return image;
}

/// The image encoded as a file of the type would hold it.
inline std::vector<uint8_t> Encode(const ImageRep& image, ImageType type, int32_t quality = 90) {
  EncodedImage encoded;
  encoded.SetFromImageRep(image, type, quality);
  return {encoded.GetBytes(), encoded.GetBytes() + encoded.GetLength()};
}

/// A GIF of one red pixel, since GIFs are not encoded here.
inline std::vector<uint8_t> RedPixelGif() {
  return {0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x01, 0x00, 0x01, 0x00, 0x80, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x00, 0x00,
          0xFF, 0x2C, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3B};
}

/// Records are read as in a file whose table gives the class this schema and every other class its newest.
class ReadingSchema {
 public:
  ReadingSchema(const quillo::mfc::CRuntimeClass& runtime_class, int32_t schema)
      : active_(WithSchema(runtime_class, schema)) {}

 private:
  static std::unique_ptr<quillo::mfc::CVersionMap> WithSchema(const quillo::mfc::CRuntimeClass& runtime_class,
                                                              int32_t schema) {
    auto map = std::make_unique<quillo::mfc::CVersionMap>(quillo::mfc::GetVersionMap(16000));
    map->Add(&runtime_class, schema);
    return map;
  }

  quillo::mfc::ScopedVersionMap active_;
};

/// The kinds and materials of the material notifications posted while it lives.
template <typename Notification>
class NotificationRecorder : public quillo::IObserver {
 public:
  explicit NotificationRecorder(const char* name) { registration_.Observe(name); }

  void OnNotification(const char* /*name*/, void* argument) override {
    posted.push_back(*static_cast<const Notification*>(argument));
  }

  std::vector<Notification> posted;

 private:
  quillo::utils::ObserverRegistration registration_{this};
};

}  // namespace fixtures
