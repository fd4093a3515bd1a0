/*
 * Keeps the bytes of a compressed image and decodes them only when its size is asked for. New
 * contents pass through Hold, which empties the object first, so a failed load or copy leaves no
 * old image behind. The type must therefore be set after Hold, as must the size, which comes from
 * the source image or later from ProbeHeader.
 */
#include "quillo/imageutils/encoded_image.h"

#include <algorithm>
#include <new>

#include "quillo/imageutils/free_image_bridge.h"
#include "quillo/imageutils/image_rep.h"
#include "quillo/os/file_system.h"

namespace quillo::imageutils {
namespace {

/// Null for no bytes, and when memory runs out.
std::unique_ptr<const uint8_t[]> CopyBytes(const uint8_t* bytes, uint32_t length) {
  if (!bytes || length == 0) return nullptr;
  std::unique_ptr<uint8_t[]> copy(new (std::nothrow) uint8_t[length]);
  if (copy) std::copy_n(bytes, length, copy.get());
  return copy;
}

}  // namespace

// shape_ keeps its old values, which count for nothing once probed_ is false.
void EncodedImage::Clear() {
  bytes_.reset();
  length_ = 0;
  type_ = ImageType::kUnknown;
  probed_ = false;
}

bool EncodedImage::Hold(std::unique_ptr<const uint8_t[]> bytes, uint32_t length) {
  Clear();
  if (!bytes || length == 0) return false;
  bytes_ = std::move(bytes);
  length_ = length;
  return true;
}

bool EncodedImage::Assign(const EncodedImage& other) {
  if (&other == this) return true;
  quality_ = other.quality_;
  // The copy is made before Hold clears anything. Copying an empty image succeeds and empties this
  // one, while running out of memory gives false.
  if (!Hold(CopyBytes(other.GetBytes(), other.length_), other.length_)) return !other.HasData();
  type_ = other.type_;
  probed_ = other.probed_;
  shape_ = other.shape_;
  return true;
}

bool EncodedImage::IsEqual(const EncodedImage* other) const {
  if (other == this) return true;
  if (!other || !HasData() || !other->HasData()) return false;
  // Shapes are compared only when both are already known, as a cheap way out before the bytes.
  if (probed_ && other->probed_ && shape_ != other->shape_) return false;
  return quality_ == other->quality_ && length_ == other->length_ && type_ == other->type_ &&
         std::equal(GetBytes(), GetBytes() + length_, other->GetBytes());
}

bool EncodedImage::LoadFromFile(const quillo_ustring& path) try {
  uint32_t length = 0;
  std::unique_ptr<uint8_t[]> bytes = utils::ReadFileContents(path, &length);
  return SetFromMemory(length, bytes.release(), true, quality_);
} catch (const std::bad_alloc&) {
  Clear();
  return false;
}

bool EncodedImage::SetFromMemory(uint32_t length, const uint8_t* bytes, bool take_ownership, int32_t quality) {
  quality_ = quality;
  // An owned buffer is freed even when this fails, as with a length of 0, so the caller must not
  // delete it.
  if (!Hold(take_ownership ? std::unique_ptr<const uint8_t[]>(bytes) : CopyBytes(bytes, length), length)) return false;
  type_ = ImageTypeOfMemory(GetBytes(), length_);
  return true;
}

bool EncodedImage::SetFromImageRep(const ImageRep& image, ImageType type, int32_t quality) {
  std::unique_ptr<uint8_t[]> bytes;
  uint32_t length = 0;
  EncodeImageToMemory(FreeImageBitmap(image.ToFreeImageBitmap()), type, SaveFlagsFor(type, quality), bytes, length);
  if (!Hold(std::move(bytes), length)) return false;
  type_ = type;
  shape_ = {image.GetWidth(), image.GetHeight(), image.GetBytesPerPixel()};
  probed_ = true;
  return true;
}

bool EncodedImage::SaveToFile(const quillo_ustring& path) const try {
  if (!HasData() || type_ == ImageType::kUnknown) return false;
  const ImageType named = ImageTypeFromFileName(path);
  // JPEG bytes are refused under a PNG name but written under one of no known type.
  return (named == ImageType::kUnknown || named == type_) && utils::WriteFile(GetBytes(), length_, path);
} catch (const std::bad_alloc&) {
  return false;
}

bool EncodedImage::ProbeHeader() const {
  if (probed_) return true;
  ImageType type = ImageType::kUnknown;
  // The local type is dropped, so type_ stays as it was. Decoding expands palettes, so an 8-bit
  // image counts 3 bytes per pixel, or 4 with transparency.
  const FreeImageBitmap bitmap = DecodeImageFromMemory(GetBytes(), length_, type);
  if (!bitmap) return false;
  shape_ = {GetBitmapWidth(bitmap.get()), GetBitmapHeight(bitmap.get()), GetBitmapBytesPerPixel(bitmap.get())};
  probed_ = true;
  return true;
}

}  // namespace quillo::imageutils
