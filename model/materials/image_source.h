#pragma once

#include <cstdint>

#include "model/base_types.h"
#include "quillo/utils/local_time.h"
#include "quillo/utils/ustring.h"

/// How a background image keeps its picture.
enum class ImageStorageMode : int32_t {
  kUnset = 0,
  /// The model keeps the full image.
  kKeepFull = 1,
  /// The model keeps a copy fitted into 128 by 128 pixels; the full image is loaded from the file when it is there.
  kLinked = 2,
};

/// The file of a background image and the bitmaps taken from it. It holds one reference to each bitmap.
class CImageSource {
 public:
  /// The side into which a linked image's reduced copy is fitted.
  static constexpr int32_t kReducedSize = 128;

  CImageSource() = default;
  CImageSource(const CImageSource&) = delete;
  CImageSource& operator=(const CImageSource&) = delete;
  /// Releases both bitmaps.
  ~CImageSource();

  /// Always the newest form.
  void Store(CArchive& archive) const;
  /// The record of version 0 to 3.
  void Load(CArchive& archive, int32_t version);

  const quillo_ustring& GetPath() const { return path_; }
  void SetPath(const quillo_ustring& path) { path_ = path; }
  ImageStorageMode GetMode() const { return mode_; }
  /// -1 counts as 0. Entering kLinked builds the reduced copy from the full image; leaving it drops the copy.
  void SetMode(int32_t mode);
  void SetMode(ImageStorageMode mode) { SetMode(static_cast<int32_t>(mode)); }

  /// May be null.
  CDib* GetOriginalDib() const { return original_; }
  CDib* GetReducedDib() const { return reduced_; }
  /// Moves the reference and takes the size of a bitmap that is not null.
  void SetOriginalDib(CDib* dib);
  /// Moves the reference; the cached size stays.
  void SetReducedDib(CDib* dib);
  /// A new reduced copy of the full image, or none without one.
  void RebuildReducedDib();
  /// False for null; true while no size is cached, or when the bitmap has the cached size.
  bool MatchesSize(const CDib* dib) const;

  int32_t GetWidth() const { return width_; }
  int32_t GetHeight() const { return height_; }
  int32_t GetSpareNumber() const { return spare_number_; }
  void SetSpareNumber(int32_t number) { spare_number_ = number; }
  CLocalTime GetFileTime() const { return file_time_; }
  void SetFileTime(CLocalTime time) { file_time_ = time; }
  /// The file's modification time when the model last looked; not stored.
  CLocalTime GetLastSeenTime() const { return last_seen_time_; }
  void SetLastSeenTime(CLocalTime time) { last_seen_time_ = time; }

  /// Exchanges the paths only.
  void SwapPath(CImageSource& other) { path_.Swap(other.path_); }

  /// The path as stored: ".\" and the rest when it lies in the folder of the model file being written.
  static quillo_ustring ToStoredPath(const quillo_ustring& path, const quillo_ustring& model_folder);
  /// The inverse, for the folder of the model file being read.
  static quillo_ustring FromStoredPath(const quillo_ustring& stored, const quillo_ustring& model_folder);

 private:
  static void Replace(CDib*& field, CDib* dib);
  /// A copy of the full image's pixels fitted into kReducedSize, or null.
  CDib* MakeReducedCopy() const;

  quillo_ustring path_;
  ImageStorageMode mode_ = ImageStorageMode::kUnset;
  CDib* original_ = nullptr;
  CDib* reduced_ = nullptr;
  int32_t width_ = 0;
  int32_t height_ = 0;
  int32_t spare_number_ = 0;
  CLocalTime file_time_;
  CLocalTime last_seen_time_;
};
