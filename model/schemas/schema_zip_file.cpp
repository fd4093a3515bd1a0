/*
 * Holds a schema package as one block of bytes with the folder and name it came from, and moves it
 * between disk, model file and copies. The bytes and their length change together: a failed read
 * leaves null and 0. ReadPackageFile and SetPath are separate steps, so reading alone does not
 * change where the package says it came from. Load and Store must keep the same order of folder,
 * name, length and bytes.
 */
#include "model/schemas/schema_zip_file.h"

#include <cstring>
#include <limits>
#include <utility>
#include <vector>

#include "quillo/mfc/archive.h"
#include "quillo/mfc/exception.h"
#include "quillo/os/file_system.h"
#include "quillo/os/path.h"

// Files name the object base as the class's base, so the class tests do not take a package for an entity.
constinit const CRuntimeClass CSchemaZipFile::kClass = CRuntimeClass::Persistent<CSchemaZipFile, CObject>(
    "CSchemaZipFile",
    {1, 1, 1, mfc::kAbsent, mfc::kAbsent, mfc::kAbsent, mfc::kAbsent, mfc::kAbsent, mfc::kAbsent, mfc::kAbsent});

namespace {

// Five bytes take an allocation of six, the sixth being the closing zero, which the length does
// not count. No bytes give null, not an empty block.
std::unique_ptr<uint8_t[]> CopyBytes(const uint8_t* bytes, int32_t length) {
  if (length <= 0 || !bytes) return nullptr;
  auto copy = std::make_unique<uint8_t[]>(static_cast<size_t>(length) + 1);
  std::memcpy(copy.get(), bytes, static_cast<size_t>(length));
  copy[static_cast<size_t>(length)] = 0;
  return copy;
}

}  // namespace

CSchemaZipFile::CSchemaZipFile() = default;

CSchemaZipFile::CSchemaZipFile(const quillo_ustring& path) {
  if (ReadPackageFile(path)) SetPath(path);
}

// The length follows the copy that was made, so a null block is never paired with a positive
// length.
CSchemaZipFile::CSchemaZipFile(const CSchemaZipFile& other)
    : CEntity(other),
      folder_(other.folder_),
      name_(other.name_),
      bytes_(CopyBytes(other.bytes_.get(), other.length_)),
      length_(bytes_ ? other.length_ : 0) {}

CSchemaZipFile::~CSchemaZipFile() = default;

void CSchemaZipFile::Erase() {
  bytes_.reset();
  length_ = 0;
  CEntity::Erase();
}

std::unique_ptr<CEntity> CSchemaZipFile::Clone() const { return std::make_unique<CSchemaZipFile>(*this); }

void CSchemaZipFile::Swap(CEntity& other) {
  auto& package = static_cast<CSchemaZipFile&>(other);
  std::swap(folder_, package.folder_);
  std::swap(name_, package.name_);
  std::swap(bytes_, package.bytes_);
  std::swap(length_, package.length_);
  CEntity::Swap(other);
}

bool CSchemaZipFile::ReadPackageFile(const quillo_ustring& path) {
  bytes_.reset();
  length_ = 0;
  uint32_t size = 0;
  std::unique_ptr<uint8_t[]> bytes = utils::ReadFileContents(path, &size);
  // The length is kept as a signed 32-bit number, so a file above 2147483647 bytes is refused
  // before the size is narrowed.
  if (!bytes || size == 0 || size > static_cast<uint32_t>(std::numeric_limits<int32_t>::max())) return false;
  bytes_ = std::move(bytes);
  length_ = static_cast<int32_t>(size);
  return true;
}

void CSchemaZipFile::SetPath(const quillo_ustring& path) {
  folder_ = utils::GetFolderPath(path);
  name_ = utils::GetFileName(path, false);
}

quillo_ustring CSchemaZipFile::GetPackagePath() const {
  return utils::AddExtension(utils::AppendPath(folder_, name_), "bxc");
}

bool CSchemaZipFile::SaveAs(const quillo_ustring& path, bool adopt) {
  quillo_ustring target = utils::CanonicalizePath(path);
  if (utils::GetFileExtension(target).CompareNoCase(u"bxc") != 0) target = utils::AddExtension(target, "bxc");
  const quillo_ustring folder = utils::GetFolderPath(target);
  // A bare file name has an empty folder and goes straight to the write.
  if (!folder.IsEmpty() && !utils::IsDirectory(folder) && !utils::CreateFolderPath(folder)) return false;
  if (!utils::WriteFile(bytes_.get(), static_cast<size_t>(length_), target)) return false;
  if (adopt) SetPath(target);
  return true;
}

void CSchemaZipFile::Load(CArchive& archive) {
  archive >> folder_ >> name_;
  const int32_t length = archive.ReadInt();
  if (length < 0) archive.Fail(mfc::ArchiveCause::kBadData);
  bytes_.reset();
  length_ = 0;
  if (length == 0) return;
  // The bytes arrive before memory of their count is taken, so a false length ends at the end of the file.
  const std::vector<uint8_t> bytes = archive.ReadBytes(static_cast<size_t>(length));
  bytes_ = CopyBytes(bytes.data(), length);
  length_ = length;
}

void CSchemaZipFile::Store(CArchive& archive) const {
  archive << folder_ << name_;
  // Load reads this count before the bytes. Zero ends the record there, with nothing after it.
  archive.WriteInt(length_);
  if (length_ > 0) archive.Write(bytes_.get(), static_cast<size_t>(length_));
}
