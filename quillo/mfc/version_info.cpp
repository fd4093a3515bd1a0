#include "quillo/mfc/version_info.h"

#include <cstdlib>
#include <string>

#include "quillo/mfc/archive.h"

namespace quillo::mfc {
namespace {

CVersionInfo VersionOf(int32_t save_version) {
  if (save_version == kNewestSaveVersion) return {16, 1, 2105};
  return IsValidSaveVersion(save_version) ? CVersionInfo(save_version / 1000, 0, 1) : CVersionInfo(0, 0, 0);
}

CVersionInfo& FileVersion() {
  static CVersionInfo version = VersionOf(kNewestSaveVersion);
  return version;
}

bool Skip(const char*& cursor, char expected) {
  if (*cursor != expected) return false;
  ++cursor;
  return true;
}

/// As "%d", but defined for a number that does not fit: its low 32 bits are kept.
bool ScanNumber(const char*& cursor, int32_t& number) {
  char* end = nullptr;
  const long long scanned = std::strtoll(cursor, &end, 10);
  if (end == cursor) return false;
  cursor = end;
  number = static_cast<int32_t>(scanned);
  return true;
}

/// Each number is stored as soon as it is read.
bool ScanTriple(const char* cursor, int32_t& major, int32_t& minor, int32_t& build) {
  return ScanNumber(cursor, major) && Skip(cursor, '.') && ScanNumber(cursor, minor) && Skip(cursor, '.') &&
         ScanNumber(cursor, build);
}

uint32_t AtMost(int32_t field, uint32_t limit) { return std::min(static_cast<uint32_t>(field), limit); }

}  // namespace

constinit const CRuntimeClass CVersionInfo::kClass = CRuntimeClass::Unversioned<CVersionInfo, CObject>("CVersionInfo");

CVersionInfo::CVersionInfo() : CVersionInfo(VersionOf(GetSaveVersion())) {}

void CVersionInfo::Serialize(CArchive& archive) {
  if (archive.IsStoring()) {
    archive << utils::Format(u"{%d.%d.%d}", major_, minor_, build_);
    return;
  }
  const std::string text = archive.ReadString().ToUTF8();
  const char* cursor = text.c_str();
  if (!Skip(cursor, '{') || !ScanTriple(cursor, major_, minor_, build_)) archive.Fail();
}

uint32_t CVersionInfo::ToNumber() const {
  constexpr uint32_t kFirstMajorWithLongBuilds = 16;
  const uint32_t major = AtMost(major_, 41);
  if (major < kFirstMajorWithLongBuilds) return major * 1'000'000 + AtMost(minor_, 999) * 1'000 + AtMost(build_, 999);
  return (major * 10 + AtMost(minor_, 9)) * 10'000'000 + AtMost(build_, 9'999'999);
}

quillo_ustring CVersionInfo::ToString() const { return utils::Format(u"%d.%d.%d", major_, minor_, build_); }

quillo_ustring CVersionInfo::ToShortString() const { return utils::Format(u"%d.%d", major_, minor_); }

bool CVersionInfo::FromString(const quillo_ustring& text) {
  CVersionInfo scanned;
  if (!ScanTriple(text.ToUTF8().c_str(), scanned.major_, scanned.minor_, scanned.build_)) return false;
  *this = scanned;
  return true;
}

void CVersionInfo::CopyToFileVersion(const CVersionInfo& version) { FileVersion() = version; }

const CVersionInfo& GetFileVersion() { return FileVersion(); }

ScopedFileVersion::ScopedFileVersion(const CVersionInfo& version) : value_(FileVersion(), version) {}

}  // namespace quillo::mfc
