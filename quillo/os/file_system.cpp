#include "quillo/os/file_system.h"

#include <cerrno>
#include <limits>
#include <vector>

#include "platform/environment.h"
#include "platform/process.h"
#include "quillo/os/folder_listing.h"
#include "quillo/os/path.h"
#include "quillo/utils/local_time.h"

namespace quillo::utils {
namespace {

using platform::FileKind;
using platform::FileStatus;
using platform::Visibility;

// Error numbers as platform::File gives them. An errno will not do, since EPERM equals kFileDeleted.
constexpr int32_t kErrorFileNotFound = 2;
constexpr int32_t kErrorAccessDenied = 5;

/// For a missing path, a status in which nothing holds.
FileStatus StatusOf(const quillo_ustring& path) {
  return platform::GetFileStatus(path.ToUTF8()).value_or(FileStatus{});
}

bool SetWritable(const quillo_ustring& path, bool writable) {
  const FileStatus status = StatusOf(path);
  if (status.kind != FileKind::kFile) return false;
  return status.writable == writable || platform::SetReadOnly(path.ToUTF8(), !writable);
}

quillo_ustring WithoutSeparators(quillo_ustring name) {
  name.ReplaceChar(u'/', u'_');
  name.ReplaceChar(u'\\', u'_');
  return name;
}

quillo_ustring FormatTimestamp() {
  const CLocalTime now = CLocalTime::Now();
  const std::tm fields = now.ToLocalTm();
  return Format("%d%d%d%d%d%d", now.GetLocalYear(), fields.tm_mon + 1, fields.tm_mday, fields.tm_hour, fields.tm_min,
                fields.tm_sec);
}

bool SearchTree(const quillo_ustring& folder, const quillo_ustring& name, quillo_ustring& path) {
  if (quillo_ustring candidate = AppendPathOnDisk(folder, name); FileExists(candidate)) {
    path = std::move(candidate);
    return true;
  }
  for (const ListedEntry& entry : ListEntries(folder)) {
    if (entry.is_folder && SearchTree(entry.path, name, path)) return true;
  }
  return false;
}

}  // namespace

bool GetFileStat(const quillo_ustring& path, FileStatus& status) {
  const std::optional<FileStatus> found = platform::GetFileStatus(path.ToUTF8());
  if (found) status = *found;
  return found.has_value();
}

bool FileExists(const quillo_ustring& path) { return platform::GetFileStatus(path.ToUTF8()).has_value(); }

bool IsFile(const quillo_ustring& path) { return StatusOf(path).kind == FileKind::kFile; }

bool IsDirectory(const quillo_ustring& path) { return StatusOf(path).kind == FileKind::kFolder; }

bool IsWritable(const quillo_ustring& path) { return StatusOf(path).writable; }

bool IsReadable(const quillo_ustring& path) { return StatusOf(path).readable; }

int64_t GetFileModificationTime(const quillo_ustring& path) {
  FileStatus status;
  return GetFileStat(path, status) ? status.modification_time : GetTime();
}

int64_t GetFileCreationTime(const quillo_ustring& path) {
  FileStatus status;
  return GetFileStat(path, status) ? status.creation_time : GetTime();
}

bool MakeWritable(const quillo_ustring& path) { return SetWritable(path, true); }

bool MakeReadOnly(const quillo_ustring& path) { return SetWritable(path, false); }

int32_t DeleteFile(const quillo_ustring& path) {
  return !IsFile(path) || platform::RemoveFile(path.ToUTF8()) ? kFileDeleted : kErrorAccessDenied;
}

int32_t MoveToRecycleBin(const quillo_ustring& path) {
  if (!FileExists(path)) return kErrorFileNotFound;
  return platform::MoveToTrash(path.ToUTF8()) ? 0 : kErrorAccessDenied;
}

bool ReplaceFile(const quillo_ustring& source, const quillo_ustring& target) {
  return !target.IsEmpty() && platform::ReplaceFile(source.ToUTF8(), target.ToUTF8());
}

bool RenameFolder(const quillo_ustring& source, const quillo_ustring& target) {
  return !target.IsEmpty() && platform::ReplaceFolder(source.ToUTF8(), target.ToUTF8());
}

bool ChangeExtension(const quillo_ustring& path, const quillo_ustring& extension) {
  const quillo_ustring name = AddExtension(GetFileName(path, false), extension);
  return ReplaceFile(path, AppendPathOnDisk(GetFolderPathOnDisk(path), name));
}

bool CopyFile(const quillo_ustring& source, const quillo_ustring& target, bool fail_if_exists) {
  if (source.IsEmpty() || target.IsEmpty()) return false;
  CreateFolderPath(GetFolderPathOnDisk(target));
  return platform::CopyFile(source.ToUTF8(), target.ToUTF8(), fail_if_exists);
}

bool CreateFolderPath(const quillo_ustring& path) {
  if (path.GetLength() > platform::kMaxPathLength) return false;
  std::vector<quillo_ustring> missing;
  for (quillo_ustring folder = CanonicalizePathOnDisk(path); !IsDirectory(folder);
       folder = GetFolderPathOnDisk(folder)) {
    if (folder.IsEmpty() || (!missing.empty() && folder == missing.back())) return false;
    missing.push_back(folder);
  }
  for (; !missing.empty(); missing.pop_back()) {
    // Another process may have made it meanwhile.
    if (!platform::CreateFolder(missing.back().ToUTF8()) && !IsDirectory(missing.back())) return false;
  }
  return true;
}

bool RemoveFolder(const quillo_ustring& path, bool recursive) {
  if (!IsDirectory(path)) return false;
  // With a final slash a link would stand for the folder that it points to.
  const std::string folder = path.TrimmedRight(u"/").ToUTF8();
  return !folder.empty() && (recursive ? platform::RemoveTree(folder) : platform::RemoveEmptyFolder(folder));
}

bool FindFileInTree(const quillo_ustring& folder, const quillo_ustring& name, quillo_ustring& path) {
  try {
    return !folder.IsEmpty() && SearchTree(folder, name, path);
  } catch (const std::exception&) {
    return false;
  }
}

quillo_ustring FindOnNetworkOrCdDrive(const quillo_ustring& relative_path) {
  if (relative_path.IsEmpty()) return {};
  for (const std::string& root : platform::GetNetworkAndOpticalDrives()) {
    if (quillo_ustring path = root + relative_path.ToUTF8(); FileExists(path)) return path;
  }
  return {};
}

quillo_ustring GetTempFolder() {
  return CanonicalizePathOnDisk(platform::GetSpecialFolder(platform::SpecialFolder::kTemporary));
}

bool GetTempFileName(const quillo_ustring& folder, quillo_ustring& prefix_and_path) {
  constexpr int32_t kPrefixLength = 3;
  const std::string prefix = WithoutSeparators(prefix_and_path.Left(kPrefixLength)).ToUTF8();
  const std::optional<std::string> path = platform::CreateTemporaryFile(folder.ToUTF8(), prefix, Visibility::kPrivate);
  prefix_and_path = CanonicalizePathOnDisk(path.value_or(""));
  return path.has_value();
}

quillo_ustring MakeUniqueTempFilePath(const quillo_ustring& base_name, const quillo_ustring& extension) {
  return MakeUniqueFilePath(GetTempFolder(), WithoutSeparators(base_name), WithoutSeparators(extension));
}

quillo_ustring CreateUniqueTempFile(const quillo_ustring& base_name, const quillo_ustring& extension) {
  while (true) {
    quillo_ustring path = MakeUniqueTempFilePath(base_name, extension);
    const std::string name = path.ToUTF8();
    if (platform::CreateNewFile(name, Visibility::kPrivate)) return path;
    if (errno != EEXIST) return {};
  }
}

quillo_ustring WriteToUniqueTempFile(const void* bytes, size_t size, const quillo_ustring& base_name,
                                     const quillo_ustring& extension) {
  quillo_ustring path = CreateUniqueTempFile(base_name, extension);
  if (platform::AppendToFile(path.ToUTF8(), {static_cast<const char*>(bytes), size})) return path;
  DeleteFile(path);
  return {};
}

bool CreateTimestampFolder(const quillo_ustring& parent, quillo_ustring& prefix_and_path) {
  // The numbers pile up on the name, which many folders in one second would make longer than a name may be.
  constexpr size_t kMaxNumbersLength = 128;
  const quillo_ustring stem = AppendPathOnDisk(parent, prefix_and_path + FormatTimestamp());
  prefix_and_path = stem;
  if (!CreateFolderPath(GetFolderPathOnDisk(stem))) return false;
  for (int32_t number = 0;; ++number) {
    const std::string name = prefix_and_path.ToUTF8();
    if (platform::CreateFolder(name, Visibility::kPrivate)) return true;
    if (errno != EEXIST) return false;
    if (prefix_and_path.GetLength() > stem.GetLength() + kMaxNumbersLength) prefix_and_path = stem;
    prefix_and_path = Format("%s%d", prefix_and_path, number);
  }
}

bool WriteFile(const void* bytes, size_t size, const quillo_ustring& path) {
  return platform::WriteWholeFile(path.ToUTF8(), {static_cast<const char*>(bytes), size});
}

std::unique_ptr<uint8_t[]> ReadFileContents(const quillo_ustring& path, uint32_t* size) {
  auto contents = platform::ReadWholeFile(path.ToUTF8(), std::numeric_limits<uint32_t>::max());
  if (!contents) return nullptr;
  if (size) *size = static_cast<uint32_t>(contents->size);
  return std::move(contents->bytes);
}

bool ReadFileToString(const quillo_ustring& path, std::string& text) {
  text.clear();
  uint32_t size = 0;
  const std::unique_ptr<uint8_t[]> bytes = ReadFileContents(path, &size);
  if (bytes) text.assign(reinterpret_cast<const char*>(bytes.get()), size);
  return bytes != nullptr;
}

platform::Stream OpenFile(const quillo_ustring& path, const quillo_ustring& mode) {
  if (path.IsEmpty() || mode.IsEmpty()) return nullptr;
  return platform::OpenStream(path.ToUTF8(), mode.ToUTF8());
}

}  // namespace quillo::utils
