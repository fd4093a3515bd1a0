#include "platform/file_system.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "platform/file.h"

namespace platform {
namespace {

constexpr mode_t kAnyoneWrites = S_IWUSR | S_IWGRP | S_IWOTH;

FileKind KindOf(mode_t mode) {
  if (S_ISREG(mode)) return FileKind::kFile;
  if (S_ISDIR(mode)) return FileKind::kFolder;
  return S_ISLNK(mode) ? FileKind::kLink : FileKind::kOther;
}

std::optional<FileStatus> ReadStatus(int descriptor, const char* path, int flags) {
  struct statx found {};
  if (statx(descriptor, path, flags, STATX_BASIC_STATS | STATX_BTIME, &found) != 0) return std::nullopt;
  return FileStatus{
      .kind = KindOf(found.stx_mode),
      .readable = (found.stx_mode & S_IRUSR) != 0,
      .writable = (found.stx_mode & S_IWUSR) != 0,
      .size = found.stx_size,
      .creation_time = (found.stx_mask & STATX_BTIME) ? found.stx_btime.tv_sec : found.stx_ctime.tv_sec,
      .modification_time = found.stx_mtime.tv_sec,
      .access_time = found.stx_atime.tv_sec,
  };
}

mode_t NewFileMode(Visibility visibility) {
  return visibility == Visibility::kPrivate ? S_IRUSR | S_IWUSR : DEFFILEMODE;
}

bool IsOwnFile(int descriptor) {
  struct stat status {};
  return fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) && status.st_uid == geteuid();
}

}  // namespace

std::optional<FileStatus> GetFileStatus(const std::string& path) { return ReadStatus(AT_FDCWD, path.c_str(), 0); }

std::optional<FileStatus> GetFileStatus(std::FILE* stream) { return ReadStatus(fileno(stream), "", AT_EMPTY_PATH); }

std::optional<FileStatus> GetEntryStatus(const std::string& path) {
  return ReadStatus(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW);
}

bool IsSameFile(const std::string& a, const std::string& b) {
  std::error_code ignored;
  return std::filesystem::equivalent(a, b, ignored);
}

bool SetReadOnly(const std::string& path, bool read_only) {
  struct stat status {};
  if (stat(path.c_str(), &status) != 0) return false;
  const mode_t mode = status.st_mode & ALLPERMS;
  return chmod(path.c_str(), read_only ? mode & ~kAnyoneWrites : mode | S_IWUSR) == 0;
}

std::string GetParentFolder(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string ResolveLinks(const std::string& path) {
  std::error_code error;
  const std::filesystem::path resolved = std::filesystem::canonical(path, error);
  return error ? path : resolved.string();
}

std::string ReadLink(const std::string& path) {
  std::error_code ignored;
  return std::filesystem::read_symlink(path, ignored).string();
}

bool CreateNewFile(const std::string& path, Visibility visibility) {
  const int descriptor = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, NewFileMode(visibility));
  return descriptor >= 0 && close(descriptor) == 0;
}

std::optional<std::string> CreateTemporaryFile(const std::string& folder, std::string_view prefix,
                                               Visibility visibility) {
  constexpr int kMaxAttempts = 100;
  if (folder.empty()) return std::nullopt;
  const std::string stem = folder + (folder.ends_with('/') ? "" : "/") + std::string(prefix);
  for (int attempt = 0; attempt < kMaxAttempts; ++attempt) {
    uint32_t number = 0;
    if (getentropy(&number, sizeof number) != 0) break;
    std::string path = stem + std::to_string(number) + ".tmp";
    if (CreateNewFile(path, visibility)) return path;
    if (errno != EEXIST) break;
  }
  return std::nullopt;
}

std::optional<std::string> CreateFileBeside(const std::string& target, std::string_view prefix) {
  return CreateTemporaryFile(GetParentFolder(target), prefix,
                             GetFileStatus(target) ? Visibility::kPrivate : Visibility::kUsual);
}

bool RemoveFile(const std::string& path) { return unlink(path.c_str()) == 0; }

bool AppendToFile(const std::string& path, std::string_view bytes, Visibility visibility) {
  // Without O_NONBLOCK a pipe that somebody planted at the path would hold the caller for ever.
  constexpr int kFlags = O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
  const int descriptor = open(path.c_str(), kFlags, NewFileMode(visibility));
  if (descriptor < 0) return false;
  const Stream stream(IsOwnFile(descriptor) ? fdopen(descriptor, "a") : nullptr);
  if (!stream) {
    close(descriptor);
    errno = EACCES;
    return false;
  }
  if (bytes.empty()) return true;
  return std::fwrite(bytes.data(), 1, bytes.size(), stream.get()) == bytes.size() && std::fflush(stream.get()) == 0;
}

std::optional<FileContents> ReadWholeFile(const std::string& path, uint64_t max_size) {
  const std::optional<FileStatus> status = GetFileStatus(path);
  if (!status) return std::nullopt;
  if (status->kind != FileKind::kFile || status->size > max_size) {
    errno = status->kind == FileKind::kFile ? EFBIG : EINVAL;
    return std::nullopt;
  }
  File file;
  if (file.Open(path, {.read = true, .others_may_write = false}) != File::kOk) return std::nullopt;
  FileContents contents{std::make_unique_for_overwrite<uint8_t[]>(status->size + 1)};
  if (file.Read(contents.bytes.get(), status->size, contents.size) != File::kOk) return std::nullopt;
  contents.bytes[contents.size] = 0;
  return contents;
}

Stream OpenStream(const std::string& path, const std::string& mode) {
  Stream stream(std::fopen(path.c_str(), (mode + 'e').c_str()));
  if (!stream) return nullptr;
  const std::optional<FileStatus> status = GetFileStatus(stream.get());
  if (status && status->kind == FileKind::kFolder) {
    stream.reset();
    errno = EISDIR;
  }
  return stream;
}

}  // namespace platform
