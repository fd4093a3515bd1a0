#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Files and folders by name. Paths are UTF-8, "/" is their only separator, and they reach the system unchanged.
// An operation that gives false leaves the reason in errno.
namespace platform {

/// No path of more bytes than this reaches a file.
inline constexpr size_t kMaxPathLength = 4095;

enum class FileKind { kFile, kFolder, kLink, kOther };

struct FileStatus {
  FileKind kind = FileKind::kOther;
  /// The owner's permission bits, which also bind a privileged user.
  bool readable = false;
  bool writable = false;
  uint64_t size = 0;
  /// Seconds since 1970. The last change of status stands in where the file system keeps no creation time.
  int64_t creation_time = 0;
  int64_t modification_time = 0;
  int64_t access_time = 0;
};

/// The status of what the path leads to, through links.
std::optional<FileStatus> GetFileStatus(const std::string& path);
std::optional<FileStatus> GetFileStatus(std::FILE* stream);
/// The status of the folder entry itself, which may be a link.
std::optional<FileStatus> GetEntryStatus(const std::string& path);
bool IsSameFile(const std::string& a, const std::string& b);
bool SetReadOnly(const std::string& path, bool read_only);

/// The part before the last "/": "/" for a top-level name, "." for a bare one.
std::string GetParentFolder(const std::string& path);
/// The absolute path without links; the path itself when it leads nowhere.
std::string ResolveLinks(const std::string& path);
/// Where a link points; empty for anything else.
std::string ReadLink(const std::string& path);

/// Whether a new file or folder gets the user's usual permissions or is open to its owner alone.
enum class Visibility { kUsual, kPrivate };

/// Creates an empty file; fails with EEXIST when the name is taken, even by a dangling link.
bool CreateNewFile(const std::string& path, Visibility visibility);
/// Creates an empty file in the folder, named prefix + random digits + ".tmp".
std::optional<std::string> CreateTemporaryFile(const std::string& folder, std::string_view prefix,
                                               Visibility visibility);
/// Creates the empty temporary file in which to prepare a ReplaceFile() of the target: in the target's folder, and
/// private while there is a target whose permissions it will inherit.
std::optional<std::string> CreateFileBeside(const std::string& target, std::string_view prefix = "bxm");
bool RemoveFile(const std::string& path);

/// Moves a file over the target, all or nothing, also across file systems, after flushing it to disk. An existing
/// target passes on its permissions, plus the owner's right to write. A link at the target is itself replaced (pass
/// ResolveLinks(target) to write through it); a folder or device there is refused.
bool ReplaceFile(const std::string& source, const std::string& target);
/// Has `write` fill an empty draft beside the target, which then replaces the target as in ReplaceFile(). When `write`
/// gives false or throws, the draft is removed and the target stays as it was.
bool WriteThenReplace(const std::string& target, const std::function<bool(const std::string& draft)>& write);
/// Copies a file with its modification time, all or nothing, through links. A read-only target is refused.
bool CopyFile(const std::string& source, const std::string& target, bool fail_if_exists);

/// Makes the bytes the whole file, as ReplaceFile() does. Fails while the file is open under a share lock.
bool WriteWholeFile(const std::string& path, std::string_view bytes);
/// Appends to a file of the user's own, creating it when missing. Never follows a link at the path.
bool AppendToFile(const std::string& path, std::string_view bytes, Visibility visibility = Visibility::kPrivate);

struct FileContents {
  /// The bytes and a zero after them.
  std::unique_ptr<uint8_t[]> bytes;
  size_t size = 0;
};
/// Reads a regular file. Fails for one of more than max_size bytes, and while it is open under an exclusive lock.
std::optional<FileContents> ReadWholeFile(const std::string& path, uint64_t max_size);

struct StreamCloser {
  void operator()(std::FILE* stream) const { std::fclose(stream); }
};
using Stream = std::unique_ptr<std::FILE, StreamCloser>;
/// Opens a C stream that child processes do not inherit; null for a folder.
Stream OpenStream(const std::string& path, const std::string& mode);

/// Creates one folder; fails with EEXIST when the name is taken.
bool CreateFolder(const std::string& path, Visibility visibility = Visibility::kUsual);
bool RemoveEmptyFolder(const std::string& path);
/// Removes a folder and all in it. Links are removed, never followed.
bool RemoveTree(const std::string& path);
/// Moves a folder to the target, also across file systems. A folder there is replaced, but survives any failure.
bool ReplaceFolder(const std::string& source, const std::string& target);

struct FolderEntry {
  std::string name;
  /// False for a link to a folder, so that no walk follows one.
  bool is_folder = false;
};
/// The entries but "." and "..", sorted by the bytes of their names; none when the folder cannot be read.
std::vector<FolderEntry> ListFolder(const std::string& folder);

}  // namespace platform
