/*
 * Keeps a background image's path, mode and two bitmaps, and moves them to and from an archive.
 * Bitmap fields change through Replace, which holds one reference per field. The mode decides
 * which bitmap is stored, the reduced copy for kLinked and otherwise the full one, so Load must
 * read the mode before the bitmap. Paths inside the model file's folder are shortened on writing
 * and completed again on reading.
 */
#include "model/materials/image_source.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "model/document/brixelon_model.h"
#include "model/materials/dib.h"
#include "quillo/mfc/archive.h"
#include "quillo/mfc/archive_operators.h"
#include "quillo/utils/to_integer.h"

namespace {

constexpr int32_t kVersionWithSize = 1;
constexpr int32_t kVersionWithTime = 2;
constexpr int32_t kVersionWithMode = 3;
constexpr std::u16string_view kHere = u".\\";

/// The drive and folder of a model file's path, with backslashes and a final backslash.
quillo_ustring NormalisedFolder(const quillo_ustring& model_path) {
  // "c:/work/house.x" gives "c:\work\". A path without a separator gives an empty folder, and both
  // path conversions then return their input as it is.
  const size_t separator = model_path.FindLastOf(u"\\/");
  if (separator == quillo_ustring::kNotFound) return {};
  quillo_ustring folder = model_path.Substring(0, separator + 1);
  folder.ReplaceChar(u'/', u'\\');
  return folder;
}

bool StartsWithNoCase(const quillo_ustring& text, std::u16string_view start) {
  return text.GetLength() >= start.size() && text.Substring(0, start.size()).CompareNoCase(start) == 0;
}

/// A bitmap without encoded bytes stands for nothing. Others may hold it still, so it is freed only once the archive
/// ends, and only when nobody took it.
void DropEmptyDib(CArchive& archive, CDib* dib) {
  archive.AddDeferredObject(dib, [](CObject* object) {
    if (static_cast<CDib*>(object)->GetRefCount() == 0) delete object;
  });
}

}  // namespace

CImageSource::~CImageSource() {
  Replace(original_, nullptr);
  Replace(reduced_, nullptr);
}

// The new bitmap gains its reference before the old one loses its own, so putting the same bitmap
// back cannot free it in between.
void CImageSource::Replace(CDib*& field, CDib* dib) {
  if (dib) dib->AddRef();
  if (field) field->Release();
  field = dib;
}

void CImageSource::SetMode(int32_t mode) {
  if (mode == -1) mode = 0;
  const auto new_mode = static_cast<ImageStorageMode>(mode);
  if (new_mode == mode_) return;
  mode_ = new_mode;
  if (mode_ == ImageStorageMode::kLinked) {
    RebuildReducedDib();
  } else {
    Replace(reduced_, nullptr);
  }
}

void CImageSource::SetOriginalDib(CDib* dib) {
  Replace(original_, dib);
  // A null bitmap leaves the cached size in place, so MatchesSize can still compare a bitmap that
  // is loaded later.
  if (!dib) return;
  width_ = dib->GetWidth();
  height_ = dib->GetHeight();
}

void CImageSource::SetReducedDib(CDib* dib) { Replace(reduced_, dib); }

void CImageSource::RebuildReducedDib() { Replace(reduced_, MakeReducedCopy()); }

CDib* CImageSource::MakeReducedCopy() const {
  if (!original_) return nullptr;
  const int32_t width = original_->GetWidth();
  const int32_t height = original_->GetHeight();
  if (width <= 0 || height <= 0) return nullptr;
  // The longer side becomes 128: 400 by 200 gives aspect 2 and a copy of 128 by 64. Smaller images
  // are enlarged the same way. For 1000 by 2 the height rounds to 0 and is raised to 1.
  const double aspect = static_cast<double>(width) / height;
  int32_t reduced_width = kReducedSize;
  int32_t reduced_height = kReducedSize;
  if (aspect <= 1.0) {
    reduced_width = std::max(1, utils::ToInt32(std::round(aspect * kReducedSize)));
  } else {
    reduced_height = std::max(1, utils::ToInt32(std::round(kReducedSize / aspect)));
  }
  // The raw pointer leaves the smart pointer's care here; the caller must hand it to Replace,
  // which adds the reference.
  return original_->CreateResampledCopy(reduced_width, reduced_height).release();
}

bool CImageSource::MatchesSize(const CDib* dib) const {
  if (!dib) return false;
  if (width_ == 0 && height_ == 0) return true;
  return dib->GetWidth() == width_ && dib->GetHeight() == height_;
}

quillo_ustring CImageSource::ToStoredPath(const quillo_ustring& path, const quillo_ustring& model_path) {
  const quillo_ustring folder = NormalisedFolder(model_path);
  // With the model at "c:\work\house.x", "C:\Work\img\a.png" is stored as ".\img\a.png", since
  // case is ignored.
  if (folder.IsEmpty() || !StartsWithNoCase(path, folder.View())) return path;
  return quillo_ustring(kHere) + path.Substring(folder.GetLength());
}

quillo_ustring CImageSource::FromStoredPath(const quillo_ustring& stored, const quillo_ustring& model_path) {
  const quillo_ustring folder = NormalisedFolder(model_path);
  if (folder.IsEmpty()) return stored;
  quillo_ustring path = stored;
  path.ReplaceChar(u'/', u'\\');
  if (!StartsWithNoCase(path, kHere)) return path;
  return folder + path.Substring(kHere.size());
}

void CImageSource::Store(CArchive& archive) const {
  archive << ToStoredPath(path_, GetPathBeingSerialized());
  archive << static_cast<int32_t>(mode_);
  archive.WriteObject(mode_ == ImageStorageMode::kLinked ? reduced_ : original_);
  archive << width_ << height_ << spare_number_ << file_time_;
}

void CImageSource::Load(CArchive& archive, int32_t version) {
  path_ = FromStoredPath(archive.ReadString(), GetPathBeingSerialized());
  if (version >= kVersionWithMode) {
    mode_ = static_cast<ImageStorageMode>(archive.ReadInt());
  } else {
    // Before version 3 the mode was a single flag: true for the full image, false for a linked
    // one.
    mode_ = archive.ReadBool() ? ImageStorageMode::kKeepFull : ImageStorageMode::kLinked;
  }
  CDib* dib = archive.ReadObject<CDib>();
  if (mode_ == ImageStorageMode::kLinked) {
    Replace(reduced_, dib);
  } else if (dib && dib->HasEncodedImage()) {
    SetOriginalDib(dib);
  } else if (dib) {
    DropEmptyDib(archive, dib);
  }
  // These values replace the size that SetOriginalDib has just taken from the bitmap; a version 0
  // record keeps the bitmap's own.
  if (version >= kVersionWithSize) archive >> width_ >> height_ >> spare_number_;
  if (version >= kVersionWithTime) archive >> file_time_;
}
