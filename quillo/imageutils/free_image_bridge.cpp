#include "quillo/imageutils/free_image_bridge.h"

#include <FreeImage.h>

#include <algorithm>
#include <span>
#include <utility>

#include "quillo/imageutils/pixel_cursor.h"
#include "quillo/os/file_system.h"
#include "quillo/utils/ustring.h"

namespace quillo::imageutils {
namespace {

static_assert(FI_RGBA_BLUE == kBlueOffset && FI_RGBA_RED == kRedOffset,
              "Pixels are copied to and from FreeImage as is");

constexpr unsigned kDotsPerMeterAt96Dpi = 3780;

constexpr std::pair<ImageType, FREE_IMAGE_FORMAT> kFormats[] = {
    {ImageType::kJpeg, FIF_JPEG},     {ImageType::kBmp, FIF_BMP}, {ImageType::kTiff, FIF_TIFF},
    {ImageType::kPng, FIF_PNG},       {ImageType::kGif, FIF_GIF}, {ImageType::kTarga, FIF_TARGA},
    {ImageType::kPhotoshop, FIF_PSD},
};

/// FreeImage's codecs can throw anything, texts included. An exception gives the result's empty value.
template <typename Action>
auto OrEmpty(Action action) -> decltype(action()) {
  try {
    return action();
  } catch (...) {
    return {};
  }
}

struct StreamCloser {
  void operator()(FIMEMORY* stream) const { FreeImage_CloseMemory(stream); }
};
using MemoryStream = std::unique_ptr<FIMEMORY, StreamCloser>;

/// Null for no bytes. FreeImage never writes to a buffer that it was lent.
MemoryStream OpenForReading(const uint8_t* bytes, uint32_t length) {
  return MemoryStream(bytes && length > 0 ? FreeImage_OpenMemory(const_cast<uint8_t*>(bytes), length) : nullptr);
}

int LoadFlagsFor(FREE_IMAGE_FORMAT format) {
  if (format == FIF_JPEG) return JPEG_FAST;
  return format == FIF_PNG ? PNG_IGNOREGAMMA : 0;
}

/// A damaged header can claim pixels by the gigabyte, and the decoder asks for all of them before it reads one. No
/// picture that a model holds comes near this size once it is decoded, four bytes to a pixel at the least, nor has a
/// side longer than a texture can be; a picture of millions of rows would cost a step for each of them.
constexpr uint64_t kMaxDecodedBytes = uint64_t{512} << 20;
constexpr uint64_t kMaxSide = 65535;

/// Whether a bitmap, or the header of one, is small enough to be decoded and held.
bool IsWithinDecodeLimits(FIBITMAP* bitmap) {
  const uint64_t width = FreeImage_GetWidth(bitmap);
  const uint64_t height = FreeImage_GetHeight(bitmap);
  return width <= kMaxSide && height <= kMaxSide &&
         width * height * std::max(FreeImage_GetBPP(bitmap), 32u) / 8 <= kMaxDecodedBytes;
}

/// Reads the header alone, where the format allows it, and leaves the stream at its start. An unreadable header is
/// left for the full decode to refuse.
bool IsSmallEnoughToDecode(FREE_IMAGE_FORMAT format, FIMEMORY* stream) {
  if (!stream || !FreeImage_FIFSupportsNoPixels(format)) return true;
  const FreeImageBitmap header(FreeImage_LoadFromMemory(format, stream, LoadFlagsFor(format) | FIF_LOAD_NOPIXELS));
  FreeImage_SeekMemory(stream, 0, SEEK_SET);
  return !header || IsWithinDecodeLimits(header.get());
}

/// Null when the format is unknown or cannot hold the bitmap.
MemoryStream Encode(FIBITMAP* bitmap, FREE_IMAGE_FORMAT format, int flags, bool drop_alpha) {
  if (!bitmap || format == FIF_UNKNOWN) return nullptr;
  FreeImageBitmap opaque;
  if (drop_alpha && FreeImage_GetBPP(bitmap) == 32) {
    opaque.reset(FreeImage_ConvertTo24Bits(bitmap));
    bitmap = opaque.get();
  }
  MemoryStream stream(FreeImage_OpenMemory(nullptr, 0));
  if (!bitmap || !stream || !FreeImage_SaveToMemory(format, bitmap, stream.get(), flags)) return nullptr;
  return stream;
}

std::span<const uint8_t> ContentsOf(const MemoryStream& stream) {
  BYTE* bytes = nullptr;
  DWORD length = 0;
  if (!stream || !FreeImage_AcquireMemory(stream.get(), &bytes, &length)) return {};
  return {bytes, length};
}

}  // namespace

void BitmapUnloader::operator()(FIBITMAP* bitmap) const { FreeImage_Unload(bitmap); }

void InitialiseFreeImage() { FreeImage_Initialise(FALSE); }

void DeInitialiseFreeImage() { FreeImage_DeInitialise(); }

int32_t ImageTypeToFreeImageFormat(ImageType type) {
  for (const auto& [known_type, format] : kFormats) {
    if (known_type == type) return format;
  }
  return FIF_UNKNOWN;
}

ImageType FreeImageFormatToImageType(int32_t format) {
  for (const auto& [type, known_format] : kFormats) {
    if (known_format == format) return type;
  }
  return ImageType::kUnknown;
}

ImageType ImageTypeOfMemory(const uint8_t* bytes, uint32_t length) {
  return OrEmpty([&] {
    return FreeImageFormatToImageType(FreeImage_GetFileTypeFromMemory(OpenForReading(bytes, length).get(), 0));
  });
}

int32_t GetFileFormat(const quillo_ustring& path) {
  // FreeImage's wide-path calls work on Windows only.
  const std::string narrow_path = path.ToUTF8();
  const FREE_IMAGE_FORMAT format = FreeImage_GetFileType(narrow_path.c_str(), 0);
  return format != FIF_UNKNOWN ? format : FreeImage_GetFIFFromFilename(narrow_path.c_str());
}

FreeImageBitmap LoadImageFile(const quillo_ustring& path, ImageType& type) {
  type = ImageType::kUnknown;
  return OrEmpty([&] {
    uint32_t length = 0;
    const std::unique_ptr<uint8_t[]> bytes = utils::ReadFileContents(path, &length);
    return DecodeImageFromMemory(bytes.get(), length, type);
  });
}

FreeImageBitmap DecodeImageFromMemory(const uint8_t* bytes, uint32_t length, ImageType& type) {
  type = ImageType::kUnknown;
  return OrEmpty([&] {
    const MemoryStream stream = OpenForReading(bytes, length);
    const FREE_IMAGE_FORMAT format = FreeImage_GetFileTypeFromMemory(stream.get(), 0);
    type = FreeImageFormatToImageType(format);
    if (!IsSmallEnoughToDecode(format, stream.get())) return FreeImageBitmap();
    FreeImageBitmap bitmap(FreeImage_LoadFromMemory(format, stream.get(), LoadFlagsFor(format)));
    // A format whose header cannot be read alone is measured once it is decoded.
    if (bitmap && !IsWithinDecodeLimits(bitmap.get())) return FreeImageBitmap();
    return NormaliseBitmap(std::move(bitmap));
  });
}

FreeImageBitmap NormaliseBitmap(FreeImageBitmap bitmap) {
  if (bitmap && FreeImage_GetImageType(bitmap.get()) != FIT_BITMAP) {
    bitmap.reset(FreeImage_ConvertToType(bitmap.get(), FIT_BITMAP, TRUE));
  }
  if (!bitmap) return nullptr;
  const unsigned depth = FreeImage_GetBPP(bitmap.get());
  if (depth >= 24 && depth <= 32) return bitmap;
  return FreeImageBitmap(FreeImage_IsTransparent(bitmap.get()) ? FreeImage_ConvertTo32Bits(bitmap.get())
                                                               : FreeImage_ConvertTo24Bits(bitmap.get()));
}

bool GetFileBackgroundColor(const quillo_ustring& path, utils::CColor& color) {
  ImageType type = ImageType::kUnknown;
  const FreeImageBitmap bitmap = LoadImageFile(path, type);
  RGBQUAD background{};
  if (!FreeImage_HasBackgroundColor(bitmap.get()) || !FreeImage_GetBackgroundColor(bitmap.get(), &background)) {
    return false;
  }
  color.SetRGBA(background.rgbRed, background.rgbGreen, background.rgbBlue, 255);
  return true;
}

int32_t JpegQualityToSaveFlags(int32_t quality) {
  if (quality == 0) return JPEG_QUALITYBAD;
  if (quality <= 25) return JPEG_QUALITYAVERAGE;
  if (quality <= 50) return JPEG_QUALITYNORMAL;
  return quality <= 75 ? JPEG_QUALITYGOOD : JPEG_QUALITYSUPERB;
}

int32_t PngLevelToSaveFlags(int32_t level) {
  if (level <= 3) return PNG_Z_BEST_SPEED;
  return level <= 8 ? PNG_Z_DEFAULT_COMPRESSION : PNG_Z_BEST_COMPRESSION;
}

int32_t SaveFlagsFor(ImageType type, int32_t quality) {
  if (type == ImageType::kJpeg) return JpegQualityToSaveFlags(std::clamp(quality, 1, 100));
  return type == ImageType::kPng ? PngLevelToSaveFlags(quality) : 0;
}

bool SaveImageFile(FIBITMAP* bitmap, const quillo_ustring& path, int32_t flags) {
  if (!bitmap || path.IsEmpty()) return false;
  return OrEmpty([&] {
    const FREE_IMAGE_FORMAT format = FreeImage_GetFIFFromFilename(path.ToUTF8().c_str());
    FreeImage_SetDotsPerMeterX(bitmap, kDotsPerMeterAt96Dpi);
    FreeImage_SetDotsPerMeterY(bitmap, kDotsPerMeterAt96Dpi);
    // FreeImage's own save would empty an existing file before it knows that it can encode the bitmap.
    const MemoryStream stream = Encode(bitmap, format, flags, format == FIF_BMP || format == FIF_JPEG);
    const std::span<const uint8_t> contents = ContentsOf(stream);
    return !contents.empty() && utils::WriteFile(contents.data(), contents.size(), path);
  });
}

void EncodeImageToMemory(FreeImageBitmap bitmap, ImageType type, int32_t flags, std::unique_ptr<uint8_t[]>& bytes,
                         uint32_t& length) {
  length = 0;
  bytes = OrEmpty([&]() -> std::unique_ptr<uint8_t[]> {
    const auto format = static_cast<FREE_IMAGE_FORMAT>(ImageTypeToFreeImageFormat(type));
    const MemoryStream stream = Encode(bitmap.get(), format, flags, format == FIF_JPEG);
    const std::span<const uint8_t> contents = ContentsOf(stream);
    if (contents.empty()) return nullptr;
    auto copy = std::make_unique_for_overwrite<uint8_t[]>(contents.size());
    std::copy(contents.begin(), contents.end(), copy.get());
    length = static_cast<uint32_t>(contents.size());
    return copy;
  });
}

int32_t GetBitmapWidth(FIBITMAP* bitmap) { return static_cast<int32_t>(FreeImage_GetWidth(bitmap)); }

int32_t GetBitmapHeight(FIBITMAP* bitmap) { return static_cast<int32_t>(FreeImage_GetHeight(bitmap)); }

int32_t GetBitmapPitch(FIBITMAP* bitmap) { return static_cast<int32_t>(FreeImage_GetPitch(bitmap)); }

uint8_t* GetBitmapPixels(FIBITMAP* bitmap) { return FreeImage_GetBits(bitmap); }

int32_t GetBitmapBytesPerPixel(FIBITMAP* bitmap) {
  const auto depth = static_cast<int32_t>(FreeImage_GetBPP(bitmap));
  return depth == 1 ? 1 : depth / 8;
}

bool FlipBitmap(FIBITMAP* bitmap) { return FreeImage_FlipVertical(bitmap); }

FreeImageBitmap RescaleBitmap(FIBITMAP* bitmap, int32_t width, int32_t height, bool box_filter) {
  return OrEmpty([&] {
    return FreeImageBitmap(FreeImage_Rescale(bitmap, width, height, box_filter ? FILTER_BOX : FILTER_BILINEAR));
  });
}

bool SwapBitmapRedAndBlue(FIBITMAP* bitmap) {
  const int32_t step = GetBitmapBytesPerPixel(bitmap);
  if (!FreeImage_HasPixels(bitmap) || (step != 3 && step != 4)) return false;
  for (int32_t y = 0; y < GetBitmapHeight(bitmap); ++y) {
    uint8_t* pixel = FreeImage_GetScanLine(bitmap, y);
    for (int32_t x = GetBitmapWidth(bitmap); x > 0; --x, pixel += step)
      std::swap(pixel[kRedOffset], pixel[kBlueOffset]);
  }
  return true;
}

}  // namespace quillo::imageutils
