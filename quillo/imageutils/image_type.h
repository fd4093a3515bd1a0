#pragma once

#include <cstdint>

class quillo_ustring;

namespace quillo::imageutils {

/// The format of an image file. Model files store these values.
enum class ImageType : int32_t { kUnknown, kJpeg, kBmp, kTiff, kPng, kGif, kPict, kTarga, kPhotoshop };

inline constexpr int32_t kDefaultJpegQuality = 70;
inline constexpr int32_t kDefaultPngLevel = 4;

/// The extension has no dot, and may be in any case.
ImageType ImageTypeFromExtension(const quillo_ustring& extension);
ImageType ImageTypeFromFileName(const quillo_ustring& path);
/// Without a dot; empty for PICT and for what is unknown.
quillo_ustring ImageTypeToExtension(ImageType type);

}  // namespace quillo::imageutils
