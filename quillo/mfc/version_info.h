#pragma once

#include <algorithm>
#include <compare>
#include <cstdint>
#include <tuple>

#include "quillo/mfc/object.h"
#include "quillo/utils/scoped_value.h"
#include "quillo/utils/ustring.h"

namespace quillo::mfc {

inline constexpr int32_t kNewestSaveVersion = kSaveVersions.front();

/// The version of a model file: major, minor and build.
class CVersionInfo : public CObject {
 public:
  static const CRuntimeClass kClass;
  const CRuntimeClass* GetRuntimeClass() const override { return &kClass; }

  /// The triple of the save version in force; 0.0.0 when that is not valid.
  CVersionInfo();
  CVersionInfo(int32_t major, int32_t minor, int32_t build) : major_(major), minor_(minor), build_(build) {}

  /// The record is the text "{major.minor.build}". Loading fewer numbers keeps those and is kBadData.
  void Serialize(CArchive& archive) override;

  int32_t GetMajor() const { return major_; }
  int32_t GetMinor() const { return minor_; }
  int32_t GetBuild() const { return build_; }

  /// The number that the gates of the model file compare: 3.0.1 is 3,000,001 and 16.1.2105 is 1,610,002,105.
  uint32_t ToNumber() const;
  /// "major.minor.build"
  quillo_ustring ToString() const;
  /// "major.minor"
  quillo_ustring ToShortString() const;
  /// Reads "major.minor.build"; false, with nothing changed, unless all three are there.
  bool FromString(const quillo_ustring& text);

  /// A newer version is the greater.
  std::strong_ordering operator<=>(const CVersionInfo& other) const { return AsTuple() <=> other.AsTuple(); }
  bool operator==(const CVersionInfo& other) const { return AsTuple() == other.AsTuple(); }

  /// Sets the version of the file being read.
  static void CopyToFileVersion(const CVersionInfo& version);

 private:
  std::tuple<int32_t, int32_t, int32_t> AsTuple() const { return {major_, minor_, build_}; }

  int32_t major_ = 0;
  int32_t minor_ = 0;
  int32_t build_ = 0;
};

/// The version of the file being read, or of the last one read; the newest version before that.
const CVersionInfo& GetFileVersion();

/// Sets the version of the file being read until the end of the scope.
class [[nodiscard]] ScopedFileVersion {
 public:
  explicit ScopedFileVersion(const CVersionInfo& version);

 private:
  utils::ScopedValue<CVersionInfo> value_;
};

namespace internal {
inline int32_t save_version = kNewestSaveVersion;
}  // namespace internal

/// The file version that records are written in: the newest, except during a save in an older one.
inline int32_t GetSaveVersion() { return internal::save_version; }
inline void SetSaveVersion(int32_t version) { internal::save_version = version; }

/// Sets the save version until the end of the scope.
class [[nodiscard]] ScopedSaveVersion {
 public:
  explicit ScopedSaveVersion(int32_t version) : value_(internal::save_version, version) {}

 private:
  utils::ScopedValue<int32_t> value_;
};

inline bool IsValidSaveVersion(int32_t version = GetSaveVersion()) {
  return std::find(kSaveVersions.begin(), kSaveVersions.end(), version) != kSaveVersions.end();
}

/// The gates of the records. All are false while the save version is not valid.
inline bool IsSaveVersionAtLeast(int32_t version) { return GetSaveVersion() >= version && IsValidSaveVersion(); }
inline bool IsSaveVersion16000() { return GetSaveVersion() == 16000; }
inline bool IsSaveVersionAtLeast15000() { return IsSaveVersionAtLeast(15000); }
inline bool IsSaveVersionAtLeast14000() { return IsSaveVersionAtLeast(14000); }
inline bool IsSaveVersionAtLeast13000() { return IsSaveVersionAtLeast(13000); }
inline bool IsSaveVersionAtLeast8000() { return IsSaveVersionAtLeast(8000); }
inline bool IsSaveVersionAtLeast7000() { return IsSaveVersionAtLeast(7000); }
inline bool IsSaveVersionAtLeast6000() { return IsSaveVersionAtLeast(6000); }
inline bool IsSaveVersionAtLeast5000() { return IsSaveVersionAtLeast(5000); }
inline bool IsSaveVersionAtLeast4000() { return IsSaveVersionAtLeast(4000); }

}  // namespace quillo::mfc
