#include "model/schemas/schema_file.h"

#include <algorithm>
#include <vector>

#include "quillo/mfc/archive.h"
#include "quillo/mfc/exception.h"

constinit const CRuntimeClass CSchemaFile::kClass = CRuntimeClass::Persistent<CSchemaFile, CObject>(
    "CSchemaFile",
    {1, 1, 1, mfc::kAbsent, mfc::kAbsent, mfc::kAbsent, mfc::kAbsent, mfc::kAbsent, mfc::kAbsent, mfc::kAbsent});
constinit const CRuntimeClass CSchemaFilterFile::kClass = CRuntimeClass::Persistent<CSchemaFilterFile, CObject>(
    "CSchemaFilterFile",
    {0, 0, 0, mfc::kAbsent, mfc::kAbsent, mfc::kAbsent, mfc::kAbsent, mfc::kAbsent, mfc::kAbsent, mfc::kAbsent});

namespace {

/// A stored length: negative is bad data, and the bytes must arrive before memory of their count is taken.
std::vector<uint8_t> ReadCountedBytes(CArchive& archive) {
  const int32_t length = archive.ReadInt();
  if (length < 0) archive.Fail(mfc::ArchiveCause::kBadData);
  if (length == 0) return {};
  return archive.ReadBytes(static_cast<size_t>(length));
}

/// Reads a stored list of nested files and drops them.
void SkipNestedFiles(CArchive& archive) {
  const int32_t count = archive.ReadInt();
  if (count < 0) archive.Fail(mfc::ArchiveCause::kBadData);
  for (int32_t i = 0; i < count; ++i) {
    // A dropped file may be named again by a later reference, so the archive frees a new one when the load ends.
    const uint32_t first = archive.GetMapCount();
    CSchemaFile* nested = archive.ReadObject<CSchemaFile>();
    const std::vector<CObject*> created = archive.GetCreatedObjects(first);
    if (std::find(created.begin(), created.end(), nested) != created.end()) archive.AddDeferredObject(nested);
  }
}

}  // namespace

void CSchemaFilterFile::Serialize(CArchive& archive) {
  if (archive.IsStoring()) return;
  archive >> text_;
  bytes_ = ReadCountedBytes(archive);
}

CSchemaFile::~CSchemaFile() = default;

void CSchemaFile::Serialize(CArchive& archive) {
  if (archive.IsStoring()) return;
  archive >> first_text_ >> second_text_;
  bytes_ = ReadCountedBytes(archive);
  SkipNestedFiles(archive);
  SkipNestedFiles(archive);
  if (GetClassSchema<CSchemaFile>() > 0 && archive.ReadBool()) {
    filter_.reset(archive.ReadNewObject<CSchemaFilterFile>());
  }
}
