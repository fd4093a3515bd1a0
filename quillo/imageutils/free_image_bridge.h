#pragma once

#include <cstdint>
#include <memory>

#include "quillo/imageutils/image_type.h"
#include "quillo/utils/color.h"

struct FIBITMAP;

// Image files and encoded bytes through FreeImage. Formats and save flags are FreeImage's numbers, and its bitmaps
// keep their rows bottom-up. Nothing here throws.
namespace quillo::imageutils {

struct BitmapUnloader {
  void operator()(FIBITMAP* bitmap) const;
};
using FreeImageBitmap = std::unique_ptr<FIBITMAP, BitmapUnloader>;

/// FreeImage counts these two, so they must come in pairs.
void InitialiseFreeImage();
void DeInitialiseFreeImage();

/// -1 for a type that FreeImage is not asked to handle.
int32_t ImageTypeToFreeImageFormat(ImageType type);
ImageType FreeImageFormatToImageType(int32_t format);
ImageType ImageTypeOfMemory(const uint8_t* bytes, uint32_t length);
/// By the content, and failing that by the extension.
int32_t GetFileFormat(const quillo_ustring& path);

/// These two go by the content alone, and give 24 or 32 bits per pixel, or null.
FreeImageBitmap LoadImageFile(const quillo_ustring& path, ImageType& type);
FreeImageBitmap DecodeImageFromMemory(const uint8_t* bytes, uint32_t length, ImageType& type);
/// Converts to 32 bits per pixel where there is transparency, else to 24.
FreeImageBitmap NormaliseBitmap(FreeImageBitmap bitmap);
/// The opaque background colour that the file names, if it names one.
bool GetFileBackgroundColor(const quillo_ustring& path, utils::CColor& color);

int32_t JpegQualityToSaveFlags(int32_t quality);
int32_t PngLevelToSaveFlags(int32_t level);
/// One of the two above, the JPEG quality first clamped to 1..100; 0 for other types.
int32_t SaveFlagsFor(ImageType type, int32_t quality);
/// Writes the format that the extension names, at 96 dots per inch, all or nothing. BMP and JPEG lose alpha.
bool SaveImageFile(FIBITMAP* bitmap, const quillo_ustring& path, int32_t flags);
/// JPEG loses alpha. Failure gives null and 0.
void EncodeImageToMemory(FreeImageBitmap bitmap, ImageType type, int32_t flags, std::unique_ptr<uint8_t[]>& bytes,
                         uint32_t& length);

int32_t GetBitmapWidth(FIBITMAP* bitmap);
int32_t GetBitmapHeight(FIBITMAP* bitmap);
int32_t GetBitmapPitch(FIBITMAP* bitmap);
uint8_t* GetBitmapPixels(FIBITMAP* bitmap);
/// 1 for a bitmap of one bit per pixel.
int32_t GetBitmapBytesPerPixel(FIBITMAP* bitmap);
bool FlipBitmap(FIBITMAP* bitmap);
/// With the box filter or the bilinear one.
FreeImageBitmap RescaleBitmap(FIBITMAP* bitmap, int32_t width, int32_t height, bool box_filter);
/// False unless the bitmap has 24 or 32 bits per pixel.
bool SwapBitmapRedAndBlue(FIBITMAP* bitmap);

}  // namespace quillo::imageutils
