/*
 * Carries pictures between files, encoded data, FreeImage bitmaps, platform bitmaps and the
 * image's own pixel buffer. A load decodes into a FreeImage bitmap, copies that through
 * FromFreeImageBitmap(), settles the pixel type in NormaliseLoaded() and then resamples if a size
 * was given; a failed load leaves the image empty. LoadJpegScaled() tries libjpeg's reduced
 * decoding before the full route. Saving goes the other way through a temporary bitmap, in the
 * format that the file name's extension gives.
 */
#include <FreeImage.h>

#include "platform/bitmap.h"
#include "quillo/imageutils/encoded_image.h"
#include "quillo/imageutils/free_image_bridge.h"
#include "quillo/imageutils/image_rep.h"
#include "quillo/imageutils/jpeg_decoder.h"

namespace quillo::imageutils {
namespace {

bool FillFromLoaded(ImageRep& image, FreeImageBitmap bitmap, ImageType type) {
  image.FromFreeImageBitmap(bitmap.get());
  bitmap.reset();
  image.NormaliseLoaded(type == ImageType::kBmp);
  return image.IsValid();
}

bool FitIfAsked(ImageRep& image, int32_t width, int32_t height) {
  // Zero on either side means that no size was asked for. A negative size does reach
  // ResampleToFit(), which refuses it, and the load then fails.
  return width == 0 || height == 0 || image.ResampleToFit(width, height);
}

bool ReduceToFit(ImageRep& image, int32_t max_width, int32_t max_height) {
  // ResampleToFit() alone would also enlarge. Within 100 x 100, an 80 x 50 picture stays as it is,
  // and a 200 x 100 one becomes 100 x 50.
  return (image.GetWidth() <= max_width && image.GetHeight() <= max_height) ||
         image.ResampleToFit(max_width, max_height);
}

}  // namespace

bool ImageRep::LoadFromFile(const quillo_ustring& path) { return LoadFromFileResampled(path, 0, 0); }

bool ImageRep::LoadFromEncoded(const EncodedImage& encoded) { return LoadFromEncodedResampled(encoded, 0, 0); }

bool ImageRep::LoadFromBytes(const uint8_t* bytes, uint32_t length) {
  Clear();
  ImageType type = ImageType::kUnknown;
  FreeImageBitmap bitmap = DecodeImageFromMemory(bytes, length, type);
  return FillFromLoaded(*this, std::move(bitmap), type);
}

bool ImageRep::LoadFromFileResampled(const quillo_ustring& path, int32_t width, int32_t height) {
  Clear();
  ImageType type = ImageType::kUnknown;
  FreeImageBitmap bitmap = LoadImageFile(path, type);
  if (!FillFromLoaded(*this, std::move(bitmap), type) || !FitIfAsked(*this, width, height)) Clear();
  return IsValid();
}

bool ImageRep::LoadFromEncodedResampled(const EncodedImage& encoded, int32_t width, int32_t height) {
  if (!LoadFromBytes(encoded.GetBytes(), encoded.GetLength()) || !FitIfAsked(*this, width, height)) Clear();
  return IsValid();
}

// The fallback serves other formats, JPEG data that the decoder refuses, and pictures still too
// large at 1/8. Within 100 x 100, an 800 x 800 JPEG is decoded straight to 100 x 100, but a 1000 x
// 1000 one comes out at 125 x 125 and is decoded again in full and resampled.
bool ImageRep::LoadJpegScaled(const EncodedImage& encoded, int32_t max_width, int32_t max_height, bool want_rgba,
                              int32_t& picture_width, int32_t& picture_height) {
  const JpegRequest request{.max_width = max_width, .max_height = max_height, .pad = true, .want_rgba = want_rgba};
  if (encoded.GetType() == ImageType::kJpeg &&
      DecodeJpegMemoryScaled(encoded, request, *this, picture_width, picture_height) && picture_width <= max_width &&
      picture_height <= max_height) {
    return true;
  }
  return LoadFromEncodedPadded(encoded, max_width, max_height, true, want_rgba, picture_width, picture_height);
}

bool ImageRep::LoadFromEncodedPadded(const EncodedImage& encoded, int32_t max_width, int32_t max_height, bool pad,
                                     bool want_rgba, int32_t& picture_width, int32_t& picture_height) {
  Clear();
  ImageRep unpadded;
  // With padding, this image becomes the canvas, so the picture needs a place of its own until it
  // is pasted.
  ImageRep& picture = pad ? unpadded : *this;
  if (!picture.LoadFromEncoded(encoded) || !ReduceToFit(picture, max_width, max_height)) {
    Clear();
    return false;
  }
  picture_width = picture.width_;
  picture_height = picture.height_;
  if (pad) {
    Create(max_width, max_height, picture.pixel_type_);
    Paste(&picture, 0, 0, false);
  }
  if (!ConvertTo(want_rgba ? PixelType::kRGBA : PixelType::kRGB)) Clear();
  return IsValid();
}

bool ImageRep::LoadFromHBITMAP(const platform::Bitmap* bitmap) {
  // Null changes nothing; the result then tells whether the image already held a picture.
  if (!bitmap) return IsValid();
  FreeImageBitmap copy(FreeImage_Allocate(bitmap->GetWidth(), bitmap->GetHeight(), bitmap->GetBitsPerPixel()));
  if (copy) {
    bitmap->ReadRows(GetBitmapPixels(copy.get()), platform::RowOrder::kBottomUp);
    // Only a mask has a palette, and its set bits are white.
    if (RGBQUAD* palette = FreeImage_GetPalette(copy.get())) palette[1] = {255, 255, 255, 0};
  }
  // Passing the BMP type lets NormaliseLoaded() drop an alpha channel that is zero throughout.
  return FillFromLoaded(*this, std::move(copy), ImageType::kBmp);
}

void ImageRep::NormaliseLoaded(bool from_bmp) {
  if (pixel_type_ == PixelType::kGrey) {
    if (!EnsureRGB()) Clear();
  } else if (from_bmp && IsValid()) {
    int32_t opaque = 0;
    int32_t transparent = 0;
    int32_t translucent = 0;
    CountAlpha(opaque, transparent, translucent);
    // Alpha that is zero everywhere is taken as unused, since the picture would otherwise be
    // invisible. A single opaque or translucent pixel keeps the channel.
    if (opaque == 0 && translucent == 0) EnsureRGB();
  }
}

bool ImageRep::SaveToFile(const quillo_ustring& path) const {
  const bool is_png = ImageTypeFromFileName(path) == ImageType::kPng;
  return SaveToFileWithQuality(path, is_png ? kDefaultPngLevel : kDefaultJpegQuality);
}

bool ImageRep::SaveToFileWithQuality(const quillo_ustring& path, int32_t quality) const {
  const FreeImageBitmap bitmap(ToFreeImageBitmap());
  return SaveImageFile(bitmap.get(), path, SaveFlagsFor(ImageTypeFromFileName(path), quality));
}

bool ImageRep::IsSupportedSaveExtension(const quillo_ustring& extension) {
  const ImageType type = ImageTypeFromExtension(extension);
  return type == ImageType::kJpeg || type == ImageType::kBmp || type == ImageType::kTiff || type == ImageType::kPng;
}

// The caller owns the result. The pixels are copied, and the final TRUE says that these rows run
// from the top down. The zero masks matter only for 16-bit pixels.
FIBITMAP* ImageRep::ToFreeImageBitmap() const {
  if (!IsValid()) return nullptr;
  return FreeImage_ConvertFromRawBits(pixels_, width_, height_, bytes_per_row_, bytes_per_pixel_ * 8, 0, 0, 0, TRUE);
}

// The caller's bitmap is left turned over, unless it had 1 bit per pixel and a copy was used
// instead.
bool ImageRep::FromFreeImageBitmap(FIBITMAP* bitmap) {
  Clear();
  FreeImageBitmap unpacked;
  // The pixel types below take whole bytes, so packed bits are first widened to 8-bit grey.
  if (bitmap && FreeImage_GetBPP(bitmap) == 1) {
    unpacked.reset(FreeImage_ConvertToGreyscale(bitmap));
    bitmap = unpacked.get();
  }
  if (!FreeImage_HasPixels(bitmap)) return false;

  // The bitmap's rows run from the bottom up, the picture's from the top down; the library turns them over in place.
  if (!FlipBitmap(bitmap)) return false;
  for (const PixelType type : {PixelType::kRGB, PixelType::kRGBA, PixelType::kGrey}) {
    // The type is chosen by pixel size alone. A size that matches none of the three leaves the
    // image empty.
    if (BytesPerPixel(type) != GetBitmapBytesPerPixel(bitmap)) continue;
    // FreeImage pads rows to a multiple of 4 bytes: 5 pixels of 3 bytes fill 15 of 16, so the
    // padding is 1.
    const int32_t padding = static_cast<int32_t>(FreeImage_GetPitch(bitmap) - FreeImage_GetLine(bitmap));
    CreateFromData(GetBitmapWidth(bitmap), GetBitmapHeight(bitmap), type, padding, GetBitmapPixels(bitmap));
  }
  return IsValid();
}

}  // namespace quillo::imageutils
