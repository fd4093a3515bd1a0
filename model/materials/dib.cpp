/*
 * Keeps one picture as encoded file bytes, as decoded pixels and as a Windows bitmap, and derives
 * the later forms from the earlier ones on demand. Readers that need pixels go through
 * GetImageRep(), which decodes into mutable members, so a const call may allocate and change the
 * alpha counts. Methods that replace the picture pass through Reset(), and those that alter the
 * pixels drop the Windows bitmap and count the alpha again. Saving works from the encoded bytes
 * and makes them first if only pixels exist; loading takes the bytes without decoding them.
 */
#include "model/materials/dib.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "quillo/bmputils/win_bmp.h"
#include "quillo/imageutils/encoded_image.h"
#include "quillo/imageutils/image_filters.h"
#include "quillo/imageutils/image_rep.h"
#include "quillo/mfc/archive.h"
#include "quillo/mfc/exception.h"
#include "quillo/mfc/version_info.h"

using imageutils::EncodedImage;
using imageutils::ImageRep;
using imageutils::ImageType;
using imageutils::PixelType;

namespace {

constexpr int32_t kSchemaWithType = 2;
constexpr int32_t kSchemaWithQuality = 3;
// IsValid() rejects type values above this one, so an image type added after it in the enum counts
// as invalid until this constant moves.
constexpr int32_t kLastImageType = static_cast<int32_t>(ImageType::kPhotoshop);

std::unique_ptr<ImageRep> CopyImage(const ImageRep& image) {
  auto copy = std::make_unique<ImageRep>();
  if (!copy->CopyFrom(image) || !copy->IsValid()) return nullptr;
  return copy;
}

std::unique_ptr<EncodedImage> CopyEncoded(const EncodedImage& encoded) {
  auto copy = std::make_unique<EncodedImage>();
  if (!copy->Assign(encoded)) return nullptr;
  return copy;
}

/// The form in which a bitmap keeps pixels that were given to it: alpha needs PNG, the rest takes lossy JPEG.
std::unique_ptr<EncodedImage> EncodeForKeeping(const ImageRep& image) {
  auto encoded = std::make_unique<EncodedImage>();
  // Four bytes per pixel count as alpha even when every alpha is 255, so an opaque RGBA image is
  // still kept as PNG.
  const bool has_alpha = image.GetBytesPerPixel() == 4;
  const bool done = has_alpha ? encoded->SetFromImageRep(image, ImageType::kPng, imageutils::kDefaultPngLevel)
                              : encoded->SetFromImageRep(image, ImageType::kJpeg, imageutils::kDefaultJpegQuality);
  if (!done) return nullptr;
  return encoded;
}

/// Files before 6000 know neither GIF nor Targa images.
bool NeedsPngForOldFile(int32_t save_version, ImageType type) {
  return save_version <= 5000 && (type == ImageType::kGif || type == ImageType::kTarga);
}

// Copies row by row, so any padding that the image keeps between its rows is left out. An RGB
// image 5 pixels wide has rows of 15 bytes here, and row 2 starts at byte 30. A failed allocation
// gives null instead of an exception.
std::unique_ptr<uint8_t[]> CopyTightRows(const ImageRep& image) {
  const size_t row_bytes = static_cast<size_t>(image.GetWidth()) * static_cast<size_t>(image.GetBytesPerPixel());
  const size_t height = static_cast<size_t>(image.GetHeight());
  std::unique_ptr<uint8_t[]> pixels(new (std::nothrow) uint8_t[row_bytes * height]);
  if (!pixels) return nullptr;
  for (int32_t y = 0; y < image.GetHeight(); ++y) {
    std::memcpy(pixels.get() + static_cast<size_t>(y) * row_bytes, image.GetRow(y), row_bytes);
  }
  return pixels;
}

}  // namespace

constinit const CRuntimeClass CDib::kClass =
    CRuntimeClass::Persistent<CDib, CObject>("CDib", {3, 3, 3, 3, 3, 3, 3, 2, 2, 2});

CDib::CDib() = default;

// The failure flag is not copied, so the copy makes its own attempt at decoding when it has bytes
// but no pixels.
CDib::CDib(const CDib& other)
    : CObject(other),
      opaque_count_(other.opaque_count_),
      transparent_count_(other.transparent_count_),
      translucent_count_(other.translucent_count_) {
  if (other.encoded_) encoded_ = CopyEncoded(*other.encoded_);
  if (other.decoded_) decoded_ = CopyImage(*other.decoded_);
}

CDib::~CDib() = default;

int32_t CDib::Release() {
  // The count before the decrement decides. Only a step from 1 to 0 deletes; a bitmap that never
  // had a reference goes to -1 and lives on. After the delete no member may be touched, hence the
  // literal 0.
  const int32_t before = reference_count_--;
  if (before == 1) {
    delete this;
    return 0;
  }
  return reference_count_;
}

void CDib::Reset() {
  encoded_.reset();
  decoded_.reset();
  win_bitmap_.reset();
  opaque_count_ = transparent_count_ = translucent_count_ = 0;
  // A new picture deserves a new attempt at decoding.
  decode_failed_ = false;
}

void CDib::CopyFrom(const CDib& other) {
  // Without this test Reset() would wipe the source before it is copied.
  if (&other == this) return;
  Reset();
  if (other.encoded_) encoded_ = CopyEncoded(*other.encoded_);
  if (other.decoded_) decoded_ = CopyImage(*other.decoded_);
  opaque_count_ = other.opaque_count_;
  transparent_count_ = other.transparent_count_;
  translucent_count_ = other.translucent_count_;
}

bool CDib::LoadFromFile(const quillo_ustring& path) {
  Reset();
  encoded_ = std::make_unique<EncodedImage>();
  if (encoded_->LoadFromFile(path)) return true;
  // The old picture is gone even when loading fails. Dropping the empty buffer makes the type
  // answer kUnknown and the sizes 0.
  encoded_.reset();
  return false;
}

bool CDib::SetEncodedBytes(uint32_t length, const uint8_t* bytes, bool take_ownership) {
  Reset();
  encoded_ = std::make_unique<EncodedImage>();
  return encoded_->SetFromMemory(length, bytes, take_ownership, -1);
}

bool CDib::SetFromEncodedImage(const EncodedImage* encoded) {
  // The argument must not be this bitmap's own encoded form, because Reset() frees that before the
  // copy is made.
  Reset();
  if (!encoded) return false;
  encoded_ = CopyEncoded(*encoded);
  return HasEncodedImage();
}

bool CDib::SetFromImageRep(const ImageRep& image, ImageType type, int32_t quality) {
  Reset();
  decoded_ = CopyImage(image);
  if (!decoded_) return false;
  CountAlpha();
  encoded_ = std::make_unique<EncodedImage>();
  encoded_->SetFromImageRep(*decoded_, type, quality);
  // The result of the encoding is judged by whether bytes exist. On false after this point the
  // decoded copy is still held, and only the encoded bytes are lacking.
  return HasEncodedImage();
}

void CDib::SetImageRep(std::unique_ptr<ImageRep> image) {
  // When the caller passes the image that this bitmap already holds, two owners point to one
  // object. Releasing the argument leaves decoded_ as the only owner and prevents a second delete.
  if (image.get() == decoded_.get()) {
    static_cast<void>(image.release());
    return;
  }
  Reset();
  decoded_ = std::move(image);
  if (!decoded_ || !decoded_->IsValid()) {
    decoded_.reset();
    return;
  }
  CountAlpha();
  // If encoding fails this is null while the pixels stay, and EnsureEncoded() tries again when the
  // bitmap is stored.
  encoded_ = EncodeForKeeping(*decoded_);
}

bool CDib::CreateFromPixels(int32_t width, int32_t height, int32_t bits_per_pixel, const uint8_t* pixels,
                            double scale) {
  // The old picture is dropped before the arguments are checked, so a depth such as 16 returns
  // false and leaves the bitmap empty.
  Reset();
  PixelType type;
  switch (bits_per_pixel) {
    case 32:
      type = PixelType::kRGBA;
      break;
    case 24:
      type = PixelType::kRGB;
      break;
    case 8:
      type = PixelType::kGrey;
      break;
    default:
      return false;
  }
  auto image = std::make_unique<ImageRep>();
  image->CreateFromData(width, height, type, 0, pixels);
  if (!image->IsValid()) return false;
  if (scale != 1.0) image->ScaleBy(scale);
  SetImageRep(std::move(image));
  return true;
}

// Does nothing when pixels exist, when there are no bytes, or when an earlier attempt failed.
// Remembering the failure keeps each later pixel query from decoding the same broken bytes again;
// Reset() clears it.
void CDib::Decode() const {
  if (decoded_ || decode_failed_ || !HasEncodedImage()) return;
  auto image = std::make_unique<ImageRep>();
  if (image->LoadFromEncoded(*encoded_) && image->IsValid()) {
    decoded_ = std::move(image);
    CountAlpha();
  } else {
    decode_failed_ = true;
  }
}

void CDib::CountAlpha() const {
  opaque_count_ = transparent_count_ = translucent_count_ = 0;
  if (decoded_) decoded_->CountAlpha(opaque_count_, transparent_count_, translucent_count_);
}

ImageRep* CDib::GetImageRep() const {
  Decode();
  return decoded_.get();
}

const uint8_t* CDib::GetPixels() const {
  const ImageRep* image = GetImageRep();
  return image ? image->GetPixelsConst() : nullptr;
}

int32_t CDib::GetWidth() const {
  // The decoded size goes first because Resample() without re-encoding leaves the encoded form at
  // its old size. A picture of 100 by 100 shrunk that way to 50 by 50 reports 50, though its bytes
  // still say 100.
  if (decoded_) return decoded_->GetWidth();
  return encoded_ ? encoded_->GetWidth() : 0;
}

int32_t CDib::GetHeight() const {
  if (decoded_) return decoded_->GetHeight();
  return encoded_ ? encoded_->GetHeight() : 0;
}

int32_t CDib::GetBitsPerPixel() const {
  if (decoded_ && decoded_->GetBytesPerPixel() != 0) return 8 * decoded_->GetBytesPerPixel();
  return encoded_ ? 8 * encoded_->GetBytesPerPixel() : 0;
}

ImageType CDib::GetImageType() const { return encoded_ ? encoded_->GetType() : ImageType::kUnknown; }

int32_t CDib::GetQuality() const { return encoded_ ? encoded_->GetQuality() : 0; }

bool CDib::HasEncodedImage() const { return encoded_ && encoded_->HasData(); }

uint32_t CDib::GetEncodedLength() const { return encoded_ ? encoded_->GetLength() : 0; }

bool CDib::HasTranslucentPixels() const {
  if (!GetImageRep()) return false;
  const int64_t area = int64_t{decoded_->GetWidth()} * decoded_->GetHeight();
  // A pixel that is neither fully transparent nor fully opaque is translucent. With 100 pixels, 60
  // transparent and 30 opaque, 90 is below 100 and the answer is true. The sums use 64 bits
  // because the area of a large image, say 50000 by 50000, does not fit into 32.
  return int64_t{transparent_count_} + opaque_count_ < area;
}

// GetImageRep() has to stand first: it is the call that decodes and fills the counts.
bool CDib::HasOpaquePixels() const { return GetImageRep() && opaque_count_ > 0; }

bool CDib::HasTransparentPixels() const { return GetImageRep() && transparent_count_ > 0; }

// A bitmap without pixels counts as opaque, since both tests are false for it.
bool CDib::IsOpaque() const { return !HasTransparentPixels() && !HasTranslucentPixels(); }

double CDib::GetTransparentFraction() const {
  if (!GetImageRep()) return 0.0;
  const double area = static_cast<double>(decoded_->GetWidth()) * decoded_->GetHeight();
  return area < 1.0 ? 0.0 : transparent_count_ / area;
}

double CDib::GetOpaqueFraction() const {
  if (!GetImageRep()) return 0.0;
  const double area = static_cast<double>(decoded_->GetWidth()) * decoded_->GetHeight();
  return area < 1.0 ? 0.0 : opaque_count_ / area;
}

utils::CColor CDib::GetAverageColor() const {
  const ImageRep* image = GetImageRep();
  return image ? image->AverageColor() : utils::CColor();
}

bool CDib::IsEqual(const CDib* other) const {
  if (!other) return false;
  if (other == this) return true;
  // Without an encoded form only the same object is equal, so two bitmaps that hold nothing but
  // pixels differ even when those pixels match.
  return encoded_ && encoded_->IsEqual(other->encoded_.get());
}

// An empty bitmap is valid. The size is judged only once the encoded form has been probed; until
// then a type within range is enough.
bool CDib::IsValid() const {
  if (!encoded_) return true;
  const auto type = static_cast<int32_t>(encoded_->GetType());
  if (type == static_cast<int32_t>(ImageType::kPict) || type < 0 || type > kLastImageType) return false;
  if (!encoded_->IsProbed()) return true;
  return encoded_->GetWidth() != 0 && encoded_->GetHeight() != 0 && encoded_->GetBytesPerPixel() != 0;
}

// The bitmap stays the owner, and the pointer holds until the picture is replaced or its pixels
// are changed. A failed conversion is not remembered, so the next call tries again.
bmputils::CWinBmp* CDib::GetWinBitmap() const {
  if (win_bitmap_) return win_bitmap_.get();
  const ImageRep* image = GetImageRep();
  if (!image) return nullptr;
  auto bitmap = std::make_unique<bmputils::CWinBmp>();
  if (!bitmap->SetFromImageRep(*image)) return nullptr;
  win_bitmap_ = std::move(bitmap);
  return win_bitmap_.get();
}

// The next pixel query decodes the stored bytes again, so changes made to the pixels without
// re-encoding are lost here. Without encoded bytes the pixels do not come back.
void CDib::DiscardDecoded() { decoded_.reset(); }

bool CDib::Resample(int32_t width, int32_t height, bool reencode) {
  if (!GetImageRep()) return false;
  // The Windows bitmap shows the old pixels and must go before they change; GetWinBitmap() makes a
  // new one.
  win_bitmap_.reset();
  const bool resampled = decoded_->Resample(width, height);
  if (reencode && HasEncodedImage()) {
    // A copy keeps the quality, and the old bytes stay when the new ones cannot be made.
    std::unique_ptr<EncodedImage> encoded = CopyEncoded(*encoded_);
    if (encoded && encoded->SetFromImageRep(*decoded_, encoded_->GetType(), encoded_->GetQuality())) {
      encoded_ = std::move(encoded);
    }
  }
  CountAlpha();
  return resampled;
}

bool CDib::MakeAlphaFromIntensity() {
  if (!GetImageRep()) return false;
  win_bitmap_.reset();
  const bool done = decoded_->MakeAlphaFromIntensity();
  CountAlpha();
  return done;
}

bool CDib::MakeGrayFromInvertedAlpha() {
  if (!GetImageRep()) return false;
  win_bitmap_.reset();
  const bool done = decoded_->MakeGrayFromInvertedAlpha();
  CountAlpha();
  return done;
}

// Any exception during decoding or writing turns into false. The pixels are asked for first, so a
// picture that cannot be decoded is not saved even if its bytes match the extension.
bool CDib::SaveToFile(const quillo_ustring& path) const {
  bool saved = false;
  const bool ran = mfc::RunCatchingAll([&] {
    const ImageRep* image = GetImageRep();
    if (!image) return;
    const ImageType type = GetImageType();
    const ImageType named = imageutils::ImageTypeFromFileName(path);
    // A held JPEG is written byte for byte to a name of JPEG type or one whose type is unknown,
    // while a PNG name makes the pixels be encoded anew.
    if (HasEncodedImage() && type != ImageType::kUnknown && (named == ImageType::kUnknown || named == type)) {
      saved = encoded_->SaveToFile(path);
      return;
    }
    saved = image->SaveToFile(path);
  });
  return ran && saved;
}

bool CDib::CanSaveAs(const quillo_ustring& extension) const {
  if (GetImageRep() && ImageRep::IsSupportedSaveExtension(extension)) return true;
  return encoded_ && encoded_->IsType(extension);
}

bool CDib::SaveResampledToFile(const quillo_ustring& path, int32_t width, int32_t height) const {
  const ImageRep* image = GetImageRep();
  if (!image) return false;
  // The resizing works on a copy because this bitmap may be shared and its own pixels must stay.
  std::unique_ptr<ImageRep> copy = CopyImage(*image);
  if (!copy || !copy->Resample(width, height)) return false;
  return copy->SaveToFile(path);
}

std::unique_ptr<uint8_t[]> CDib::GetResampledPixels(int32_t width, int32_t height) const {
  const ImageRep* image = GetImageRep();
  if (!image) return nullptr;
  std::unique_ptr<ImageRep> copy = CopyImage(*image);
  if (!copy || !copy->Resample(width, height)) return nullptr;
  return CopyTightRows(*copy);
}

std::unique_ptr<CDib> CDib::CreateResampledCopy(int32_t width, int32_t height) const {
  std::unique_ptr<uint8_t[]> pixels = GetResampledPixels(width, height);
  if (!pixels) return nullptr;
  auto copy = std::make_unique<CDib>();
  // The depth is that of the decoded image, which the call above has brought about. The new bitmap
  // gets its own encoding by the PNG or JPEG rule, whatever the type of this one.
  if (!copy->CreateFromPixels(width, height, GetBitsPerPixel(), pixels.get(), 1.0)) return nullptr;
  return copy;
}

// An opaque image is copied in its own depth, while any other comes back as RGBA, so the size of
// the buffer depends on the picture.
std::unique_ptr<uint8_t[]> CDib::GetOpaquePixelCopy() const {
  const ImageRep* image = GetImageRep();
  if (!image) return nullptr;
  std::unique_ptr<ImageRep> copy;
  if (!IsOpaque()) {
    copy = CopyImage(*image);
    if (!copy || !copy->EnsureRGBA() || !copy->ApplyFilter(imageutils::ApplyAlpha(255))) return nullptr;
    image = copy.get();
  }
  std::unique_ptr<uint8_t[]> pixels(new (std::nothrow) uint8_t[image->GetDataSize()]);
  if (!pixels || !image->CopyPixelData(pixels.get(), image->GetDataSize())) return nullptr;
  return pixels;
}

void CDib::EnsureEncoded() {
  if (encoded_ || !decoded_) return;
  encoded_ = EncodeForKeeping(*decoded_);
}

void CDib::Serialize(CArchive& archive) {
  if (archive.IsStoring()) {
    Store(archive);
  } else {
    Load(archive);
  }
}

void CDib::Store(CArchive& archive) {
  EnsureEncoded();
  const int32_t version = mfc::GetSaveVersion();
  const EncodedImage* written = encoded_.get();
  // Declared out here because `written` may point into it until the last field is written. The
  // bitmap's own encoded form is not changed by the conversion.
  std::unique_ptr<EncodedImage> converted;
  if (written && NeedsPngForOldFile(version, written->GetType()) && GetImageRep()) {
    converted = std::make_unique<EncodedImage>();
    // An image that cannot be decoded keeps its own bytes.
    if (converted->SetFromImageRep(*decoded_, ImageType::kPng, imageutils::kDefaultPngLevel)) written = converted.get();
  }
  const bool has_bytes = written && written->HasData();
  const ImageType type = has_bytes ? written->GetType() : ImageType::kUnknown;
  archive << static_cast<int32_t>(type);
  if (mfc::IsValidSaveVersion(version)) {
    archive << static_cast<int32_t>(has_bytes ? written->GetLength() : 0);
    if (has_bytes) archive.Write(written->GetBytes(), written->GetLength());
  }
  // Load() expects a quality after the bytes only for a JPEG, so the type written above and this
  // test must agree.
  if (mfc::IsSaveVersionAtLeast6000() && type == ImageType::kJpeg) archive << written->GetQuality();
}

void CDib::Load(CArchive& archive) {
  Reset();
  const int32_t schema = GetClassSchema<CDib>();
  if (schema == 0) return;
  // Schema 1 stored no type. Taking it as PNG means that no quality is looked for below.
  const int32_t type = schema >= kSchemaWithType ? archive.ReadInt() : static_cast<int32_t>(ImageType::kPng);
  const int32_t length = archive.ReadInt();
  std::vector<uint8_t> bytes;
  if (length > 0) bytes = archive.ReadBytes(static_cast<size_t>(length));
  int32_t quality = 0;
  if (schema >= kSchemaWithQuality && type == static_cast<int32_t>(ImageType::kJpeg)) quality = archive.ReadInt();
  // This return comes after every field has been read, so the archive stands at the end of the
  // record even when the picture is dropped.
  if (type == static_cast<int32_t>(ImageType::kPict) || bytes.empty()) return;
  // The stored type only chose the fields; the bytes tell their own.
  encoded_ = std::make_unique<EncodedImage>();
  if (!encoded_->SetFromMemory(static_cast<uint32_t>(bytes.size()), bytes.data(), false, quality)) encoded_.reset();
}
