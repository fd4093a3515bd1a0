/*
 * Builds a zip archive through minizip, deflating each file block by block. Open fixes the target
 * and the base folder. AddFile then derives an entry name from the path, opens the entry with the
 * file's own time, copies the data and closes it; AddFolder repeats this over a listing. Close
 * writes the archive's central directory, without which the entries cannot be found.
 */
#include "quillo/zip/zipper.h"

#include <minizip/zip.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <limits>
#include <utility>
#include <vector>

#include "platform/clock.h"
#include "quillo/os/file_system.h"
#include "quillo/os/folder_listing.h"
#include "quillo/os/path.h"

namespace quillo::zip {
namespace {

constexpr size_t kBlockSize = 32768;
constexpr int kMemoryLevel = 8;

zip_fileinfo DescribeEntry(int64_t modification_time) {
  zip_fileinfo info{};
  if (const auto local = platform::ToLocalCalendar(modification_time)) {
    info.tmz_date.tm_sec = local->tm_sec;
    info.tmz_date.tm_min = local->tm_min;
    info.tmz_date.tm_hour = local->tm_hour;
    info.tmz_date.tm_mday = local->tm_mday;
    info.tmz_date.tm_mon = local->tm_mon;
    // std::tm gives 124 for 2024 and minizip takes the full year; ToTime in the unzipper turns it
    // back.
    info.tmz_date.tm_year = local->tm_year + 1900;
  }
  return info;
}

bool OpenEntry(zipFile archive, const std::string& name, std::FILE* source) {
  const auto status = platform::GetFileStatus(source);
  const zip_fileinfo info = status ? DescribeEntry(status->modification_time) : zip_fileinfo{};
  // The choice must be made before any data is written. A size of 4294967295 already needs zip64,
  // because that value in the 32-bit field marks a size stored elsewhere.
  const bool needs_zip64 = status && status->size >= std::numeric_limits<uint32_t>::max();
  // Negative window bits make zlib write bare deflate data, without its own header, as zip entries
  // require.
  return zipOpenNewFileInZip3_64(archive, name.c_str(), &info, nullptr, 0, nullptr, 0, /*comment=*/nullptr, Z_DEFLATED,
                                 Z_DEFAULT_COMPRESSION, /*raw=*/0, -MAX_WBITS, kMemoryLevel, Z_DEFAULT_STRATEGY,
                                 /*password=*/nullptr, 0, needs_zip64) == ZIP_OK;
}

bool CopyIntoEntry(zipFile archive, std::FILE* source) {
  std::array<char, kBlockSize> block;
  while (const size_t count = std::fread(block.data(), 1, block.size(), source)) {
    if (zipWriteInFileInZip(archive, block.data(), static_cast<unsigned>(count)) != ZIP_OK) return false;
  }
  // fread gives 0 both at the end and on an error; only ferror tells them apart.
  return !std::ferror(source);
}

}  // namespace

Zipper::Zipper(const quillo_ustring& target_path, const quillo_ustring& base_folder, bool append)
    : Zipper(target_path, base_folder, append, {}) {}

Zipper::Zipper(const quillo_ustring& target_path, const quillo_ustring& base_folder, bool append,
               std::set<quillo_ustring> excluded_paths)
    : excluded_paths_(std::move(excluded_paths)) {
  Open(target_path, base_folder, append);
}

Zipper::~Zipper() { Close(); }

bool Zipper::Open(const quillo_ustring& target_path, const quillo_ustring& base_folder, bool append) {
  Close();
  if (target_path.IsEmpty()) return false;
  base_folder_ = utils::CanonicalizePathOnDisk(base_folder);
  // The final separator keeps a base folder "/data/in" from matching "/data/inside/x".
  if (!base_folder_.IsEmpty() && !base_folder_.View().ends_with(u'/')) base_folder_ += u'/';
  target_path_ = utils::CanonicalizePathOnDisk(target_path);
  const int mode = append && utils::FileExists(target_path_) ? APPEND_STATUS_ADDINZIP : APPEND_STATUS_CREATE;
  archive_ = zipOpen64(target_path_.ToUTF8().c_str(), mode);
  return IsOpen();
}

// The member is cleared before zipClose runs, so even a failed close is not tried twice.
bool Zipper::Close() { return !IsOpen() || zipClose(std::exchange(archive_, nullptr), nullptr) == ZIP_OK; }

bool Zipper::AddFile(const quillo_ustring& path, bool keep_folders) {
  if (IsExcluded(path)) return true;
  if (!IsOpen()) return false;
  const quillo_ustring source_path = utils::CanonicalizePathOnDisk(path);
  const platform::Stream source = utils::OpenFile(source_path, u"rb");
  // The source is opened first, so an unreadable file leaves no entry behind.
  if (!source || !OpenEntry(archive_, MakeEntryName(source_path, keep_folders), source.get())) return false;
  const bool copied = CopyIntoEntry(archive_, source.get());
  // The close stands to the left of && so that it runs after a failed copy too.
  return zipCloseFileInZip(archive_) == ZIP_OK && copied;
}

bool Zipper::AddFolder(const quillo_ustring& path, bool keep_folders) {
  if (utils::IsFile(path)) return AddFile(path, keep_folders);
  std::vector<quillo_ustring> files;
  if (utils::IsDirectory(path)) utils::ListFolder(path, files, /*recursive=*/true);
  bool added_all = true;
  // The &= evaluates its right side every time, so one failure does not stop the rest.
  for (const quillo_ustring& file : files) added_all &= AddFile(file, keep_folders);
  return added_all;
}

bool Zipper::ZipFolder(const quillo_ustring& folder, const quillo_ustring& base_folder, bool append,
                       bool keep_folders) {
  // The canonical form has no final separator, which would put the archive into the folder being zipped.
  Zipper zipper(utils::CanonicalizePathOnDisk(folder) + u".zip", base_folder, append);
  return zipper.IsOpen() && zipper.AddFolder(folder, keep_folders) && zipper.Close();
}

bool Zipper::IsExcluded(const quillo_ustring& path) const {
  // A lookup in the set would respect case, so the elements are compared one by one.
  return std::any_of(excluded_paths_.begin(), excluded_paths_.end(),
                     [&](const quillo_ustring& excluded) { return utils::ComparePathsNoCase(path, excluded) == 0; });
}

// With the base folder "/data/", "/data/a/b.txt" becomes "a/b.txt", or "b.txt" without folders. An
// empty base folder matches any path and removes nothing.
std::string Zipper::MakeEntryName(quillo_ustring path, bool keep_folders) const {
  if (path.View().starts_with(base_folder_.View())) path.Erase(0, base_folder_.GetLength());
  const quillo_ustring name = utils::GetFileName(path, /*with_extension=*/true);
  if (!keep_folders) return name.ToUTF8();
  // A file outside the base folder would get an absolute name, which cannot be extracted.
  return utils::AppendPath(utils::GetDirectory(path), name).TrimmedLeft(u"/").ToUTF8();
}

}  // namespace quillo::zip
