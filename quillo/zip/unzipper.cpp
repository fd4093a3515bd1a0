/*
 * Unpacks zip archives through minizip, one entry at a time. The archive handle carries a current
 * entry, which the callers position and ExtractCurrent reads: it checks the stored name, makes the
 * folders, then opens, copies and closes the entry. The bytes go to a file or, while stream_ is
 * set, to that stream, through one shared block loop. Result codes pass up unchanged until
 * ExtractAll and ExtractEntry turn them into a count or a bool.
 */
#include "quillo/zip/unzipper.h"

#include <minizip/unzip.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <ostream>
#include <vector>

#include "platform/clock.h"
#include "platform/file.h"
#include "quillo/os/file_system.h"
#include "quillo/os/path.h"
#include "quillo/utils/scoped_value.h"

namespace quillo::zip {
namespace {

// ExtractCurrent returns minizip's codes unconverted, so the constants in the header must keep
// minizip's values.
static_assert(Unzipper::kExtracted == UNZ_OK && Unzipper::kWrongCrc == UNZ_CRCERROR);

constexpr size_t kMaxNameLength = 255;
constexpr size_t kBlockSize = 8192;
// unzLocateFile takes 2 as a comparison that ignores case.
constexpr int kIgnoreCase = 2;
constexpr uLong kReadOnlyAttribute = 1;

// Only a whole component counts: "a..b/c" passes, while "a/../b" is refused even though it would
// end up inside.
bool StaysInsideFolder(const quillo_ustring& name) {
  if (name.IsEmpty() || name.FindOneOf(u"/\\") == 0 || !utils::GetDrive(name).IsEmpty()) return false;
  const std::vector<quillo_ustring> components = name.Split(u"/\\");
  return std::find(components.begin(), components.end(), u"..") == components.end();
}

int64_t ToTime(const tm_unz& date) {
  std::tm fields{};
  fields.tm_sec = static_cast<int>(date.tm_sec);
  fields.tm_min = static_cast<int>(date.tm_min);
  fields.tm_hour = static_cast<int>(date.tm_hour);
  fields.tm_mday = static_cast<int>(date.tm_mday);
  fields.tm_mon = static_cast<int>(date.tm_mon);
  // std::tm counts years from 1900 while minizip reads full ones, so 2024 becomes 124.
  fields.tm_year = static_cast<int>(date.tm_year > 1900 ? date.tm_year - 1900 : date.tm_year);
  // A zip date does not say whether daylight saving time applied, so the conversion has to decide.
  fields.tm_isdst = -1;
  return platform::FromLocalCalendar(fields);
}

/// Hands the open entry to `write` block by block.
template <typename Write>
int32_t CopyEntry(unzFile archive, const unz_file_info64& info, Write write) {
  std::array<char, kBlockSize> block;
  uint64_t size = 0;
  // Zero ends the loop at the end of the data. An error is negative, so it enters the body and is
  // returned there.
  while (const int count = unzReadCurrentFile(archive, block.data(), block.size())) {
    if (count < 0) return count;
    if (!write(block.data(), static_cast<size_t>(count))) return Unzipper::kFailed;
    size += static_cast<uint64_t>(count);
  }
  // minizip compares the CRC only of an entry that reached its stated size.
  return size == info.uncompressed_size ? Unzipper::kExtracted : Unzipper::kWrongCrc;
}

int32_t CopyEntryToStream(unzFile archive, const unz_file_info64& info, std::ostream& stream) {
  return CopyEntry(archive, info, [&](const char* bytes, size_t count) {
    return !stream.write(bytes, static_cast<std::streamsize>(count)).fail();
  });
}

int32_t CopyEntryToFile(unzFile archive, const unz_file_info64& info, const quillo_ustring& path) {
  platform::Stream file = utils::OpenFile(path, u"wb");
  if (!file) return Unzipper::kFailed;
  const int32_t result = CopyEntry(archive, info, [&](const char* bytes, size_t count) {
    return std::fwrite(bytes, 1, count, file.get()) == count;
  });
  if (result != Unzipper::kExtracted) return result;
  // Buffered bytes may reach the disk only here, so a failed close is a failed extraction.
  // Releasing first keeps the stream's destructor from closing the file again.
  return std::fclose(file.release()) == 0 ? Unzipper::kExtracted : Unzipper::kFailed;
}

/// This is where the CRC is compared.
int32_t CloseEntry(unzFile archive) {
  const int result = unzCloseCurrentFile(archive);
  if (result != UNZ_OK) std::printf("error %d with zipfile in unzCloseCurrentFile\n", result);
  return result;
}

// Runs once the file is closed, because a later write would change its time again.
void RestoreAttributes(const unz_file_info64& info, const quillo_ustring& path) {
  const std::string file = path.ToUTF8();
  const int64_t time = ToTime(info.tmu_date);
  platform::SetReadOnly(file, (info.external_fa & kReadOnlyAttribute) != 0);
  platform::SetFileTimes(file, time, time);
}

int32_t ExtractFileEntry(unzFile archive, const unz_file_info64& info, const quillo_ustring& path,
                         std::ostream* stream) {
  if (const int opened = unzOpenCurrentFilePassword(archive, nullptr); opened != UNZ_OK) return opened;
  const int32_t copied = stream ? CopyEntryToStream(archive, info, *stream) : CopyEntryToFile(archive, info, path);
  // Closing comes before the copy's result is looked at, so a failed copy does not leave the entry
  // open. The copy's error then wins over the closing one.
  const int32_t closed = CloseEntry(archive);
  if (copied != Unzipper::kExtracted) return copied;
  if (closed == Unzipper::kExtracted && !stream) RestoreAttributes(info, path);
  return closed;
}

}  // namespace

Unzipper::Unzipper(const quillo_ustring& archive_path, const quillo_ustring& target_folder)
    : archive_path_(archive_path), target_folder_(utils::CanonicalizePathOnDisk(target_folder)) {
  // A failed open leaves null, which minizip's calls answer with an error code, so the extractions
  // need no check of their own.
  archive_ = unzOpen64(archive_path.ToUTF8().c_str());
}

Unzipper::~Unzipper() {
  if (IsOpen()) unzClose(archive_);
}

int32_t Unzipper::ExtractCurrent() {
  unz_file_info64 info{};
  // The extra zeroed byte ends the name when minizip fills all 255 and adds no terminator.
  std::array<char, kMaxNameLength + 1> stored_name{};
  const int described =
      unzGetCurrentFileInfo64(archive_, &info, stored_name.data(), kMaxNameLength, nullptr, 0, nullptr, 0);
  if (described != UNZ_OK) return described;
  const quillo_ustring name = stored_name.data();
  if (!StaysInsideFolder(name)) return kFailed;

  const quillo_ustring destination = utils::AppendPathOnDisk(target_folder_, utils::CanonicalizePath(name));
  // A name ending in a slash is a folder entry and has no data to copy.
  if (name.View().ends_with(u'/')) return utils::CreateFolderPath(destination) ? kExtracted : kFailed;
  if (!target_folder_.IsEmpty() && !utils::CreateFolderPath(utils::GetFolderPathOnDisk(destination))) return kFailed;
  return ExtractFileEntry(archive_, info, destination, stream_);
}

int32_t Unzipper::ExtractAll() {
  unz_global_info64 contents{};
  if (!utils::CreateFolderPath(target_folder_) || !utils::IsFile(archive_path_)) return 0;
  if (unzGetGlobalInfo64(archive_, &contents) != UNZ_OK) return 0;
  for (uint64_t entry = 0; entry < contents.number_entry; ++entry) {
    const int found = entry == 0 ? unzGoToFirstFile(archive_) : unzGoToNextFile(archive_);
    // If the third of five entries fails, the answer is 0 although two are already on disk.
    if (found != UNZ_OK || ExtractCurrent() != kExtracted) return 0;
  }
  return static_cast<int32_t>(contents.number_entry);
}

bool Unzipper::ExtractEntry(const quillo_ustring& entry_name) {
  // minizip refuses to search once the current entry has been lost.
  return unzGoToFirstFile(archive_) == UNZ_OK &&
         unzLocateFile(archive_, entry_name.ToUTF8().c_str(), kIgnoreCase) == UNZ_OK && ExtractCurrent() == kExtracted;
}

bool Unzipper::ExtractEntryToStream(const quillo_ustring& entry_name, std::ostream& stream) {
  // The redirection ends with this call, so later extractions write files again.
  const utils::ScopedValue redirect(stream_, &stream);
  return ExtractEntry(entry_name);
}

bool Unzipper::ExtractEntry(const quillo_ustring& archive_path, const quillo_ustring& entry_name,
                            const quillo_ustring& target_folder) {
  return Unzipper(archive_path, target_folder).ExtractEntry(entry_name);
}

int32_t ExtractArchive(const quillo_ustring& archive_path, const quillo_ustring& target_folder) {
  return Unzipper(archive_path, target_folder).ExtractAll();
}

}  // namespace quillo::zip
