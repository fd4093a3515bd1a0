/*
 * Maps file extensions to image types and back through one table. Lookups by name or extension
 * ignore case and give kUnknown when nothing matches; the way back takes the first entry of a
 * type, so the order of the table matters.
 */
#include "quillo/imageutils/image_type.h"

#include <string_view>

#include "quillo/os/path.h"
#include "quillo/utils/ustring.h"

namespace quillo::imageutils {
namespace {

struct Extension {
  std::u16string_view text;
  ImageType type;
};

// A type's first extension is its usual one.
constexpr Extension kExtensions[] = {
    {u"jpg", ImageType::kJpeg},      {u"jpeg", ImageType::kJpeg}, {u"bmp", ImageType::kBmp},
    {u"tif", ImageType::kTiff},      {u"tiff", ImageType::kTiff}, {u"png", ImageType::kPng},
    {u"gif", ImageType::kGif},       {u"tga", ImageType::kTarga}, {u"pct", ImageType::kPict},
    {u"psd", ImageType::kPhotoshop},
};

}  // namespace

ImageType ImageTypeFromExtension(const quillo_ustring& extension) {
  for (const Extension& known : kExtensions) {
    if (extension.CompareNoCase(known.text) == 0) return known.type;
  }
  return ImageType::kUnknown;
}

ImageType ImageTypeFromFileName(const quillo_ustring& path) {
  // The table holds no dots, so this relies on GetFileExtension() returning none.
  return ImageTypeFromExtension(utils::GetFileExtension(path));
}

quillo_ustring ImageTypeToExtension(ImageType type) {
  // PICT is recognised when read from a name, but no extension is given out for it.
  if (type == ImageType::kPict) return {};
  for (const Extension& known : kExtensions) {
    if (known.type == type) return quillo_ustring(known.text);
  }
  return {};
}

}  // namespace quillo::imageutils
