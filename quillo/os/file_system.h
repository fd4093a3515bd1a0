#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/file_system.h"
#include "quillo/utils/ustring.h"

// Testing, creating, copying, moving and deleting files and folders. An empty path is never touched, and failure is
// told by the result alone.
namespace quillo::utils {

bool GetFileStat(const quillo_ustring& path, platform::FileStatus& status);
/// True for a file or a folder.
bool FileExists(const quillo_ustring& path);
bool IsFile(const quillo_ustring& path);
bool IsDirectory(const quillo_ustring& path);
/// By the owner's permission bits, whoever asks.
bool IsWritable(const quillo_ustring& path);
bool IsReadable(const quillo_ustring& path);
/// Seconds since 1970; the current time when there is no such path.
int64_t GetFileModificationTime(const quillo_ustring& path);
int64_t GetFileCreationTime(const quillo_ustring& path);

/// False for anything but a file, and when the change fails.
bool MakeWritable(const quillo_ustring& path);
bool MakeReadOnly(const quillo_ustring& path);

/// What DeleteFile() gives when it deleted the file or found none.
inline constexpr int32_t kFileDeleted = 1;
/// Deletes a file, even a read-only one. Gives kFileDeleted or the system's error number.
int32_t DeleteFile(const quillo_ustring& path);
/// Gives 0 on success.
int32_t MoveToRecycleBin(const quillo_ustring& path);
/// Moves a file over the target, even a read-only one, which passes on its permissions and survives any failure.
bool ReplaceFile(const quillo_ustring& source, const quillo_ustring& target);
/// Moves a folder. A folder at the target is replaced, but survives any failure.
bool RenameFolder(const quillo_ustring& source, const quillo_ustring& target);
/// Renames the file to the extension, which may lack its dot, replacing a file of that name.
bool ChangeExtension(const quillo_ustring& path, const quillo_ustring& extension);
/// Copies a file, all or nothing, creating the target's folder first.
bool CopyFile(const quillo_ustring& source, const quillo_ustring& target, bool fail_if_exists);

/// Creates a folder and its missing parents; true if it exists already. A relative path must start in an existing
/// folder, so a bare name is refused.
bool CreateFolderPath(const quillo_ustring& path);
/// Removes an empty folder, or with `recursive` a whole tree; true when it was a folder and no longer is.
bool RemoveFolder(const quillo_ustring& path, bool recursive);
/// Looks for the name in the folder, then depth first in its sub-folders.
bool FindFileInTree(const quillo_ustring& folder, const quillo_ustring& name, quillo_ustring& path);
/// The first network or optical drive's root + relative path that exists; else empty.
quillo_ustring FindOnNetworkOrCdDrive(const quillo_ustring& relative_path);

/// Canonical, so without a trailing slash.
quillo_ustring GetTempFolder();
/// Creates an empty private file in the folder, named after the first three characters of `prefix_and_path`, which
/// receives its path (empty on failure).
bool GetTempFileName(const quillo_ustring& folder, quillo_ustring& prefix_and_path);
/// A free path directly in the temporary folder: separators in the name become underscores. Others can foresee it,
/// so use CreateUniqueTempFile() for a file that is about to be written.
quillo_ustring MakeUniqueTempFilePath(const quillo_ustring& base_name, const quillo_ustring& extension);
/// Claims MakeUniqueTempFilePath() by creating it empty and private; empty on failure.
quillo_ustring CreateUniqueTempFile(const quillo_ustring& base_name, const quillo_ustring& extension);
/// Gives the path of the new private file; empty on failure.
quillo_ustring WriteToUniqueTempFile(const void* bytes, size_t size, const quillo_ustring& base_name,
                                     const quillo_ustring& extension);
/// Creates a new private folder named `prefix_and_path` + the local time; `prefix_and_path` receives its path.
bool CreateTimestampFolder(const quillo_ustring& parent, quillo_ustring& prefix_and_path);

/// Makes the bytes the whole file, all or nothing. Its folder must exist.
bool WriteFile(const void* bytes, size_t size, const quillo_ustring& path);
/// The file's bytes and a zero after them; null on failure and when the size does not fit 32 bits.
std::unique_ptr<uint8_t[]> ReadFileContents(const quillo_ustring& path, uint32_t* size = nullptr);
/// On failure the text is left empty.
bool ReadFileToString(const quillo_ustring& path, std::string& text);
/// Opens a C stream with a mode such as "rb"; null on failure.
platform::Stream OpenFile(const quillo_ustring& path, const quillo_ustring& mode);

}  // namespace quillo::utils
