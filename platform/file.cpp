#include "platform/file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "platform/file_calls.h"
#include "platform/file_system.h"

namespace platform {
namespace {

enum WindowsError : File::Error {
  kFileNotFound = 2,
  kPathNotFound = 3,
  kTooManyOpenFiles = 4,
  kAccessDenied = 5,
  kInvalidHandle = 6,
  kNotEnoughMemory = 8,
  kWriteProtect = 19,
  kGeneralFailure = 31,
  kSharingViolation = 32,
  kInvalidParameter = 87,
  kDiskFull = 112,
  kInvalidName = 123,
  kNegativeSeek = 131,
  kSeekOnDevice = 132,
  kBusy = 170,
  kNameTooLong = 206,
  kIoDevice = 1117,
};

File::Error TranslateErrno() {
  switch (errno) {
    case ENOENT:
      return kFileNotFound;
    case ENOTDIR:
    case ELOOP:
      return kPathNotFound;
    case EMFILE:
    case ENFILE:
      return kTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EBADF:  // The file is open, but not for this kind of transfer.
      return kAccessDenied;
    case ENOMEM:
      return kNotEnoughMemory;
    case EROFS:
      return kWriteProtect;
    case ETXTBSY:
      return kSharingViolation;
    case EINVAL:
      return kInvalidParameter;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return kDiskFull;
    case ESPIPE:
      return kSeekOnDevice;
    case EBUSY:
      return kBusy;
    case ENAMETOOLONG:
      return kNameTooLong;
    case EIO:
      return kIoDevice;
    default:
      return kGeneralFailure;
  }
}

template <typename Call>
auto RetryInterrupted(Call call) {
  auto result = call();
  while (result < 0 && errno == EINTR) result = call();
  return result;
}

int GetOpenFlags(const File::Options& options) {
  // Both access bits together give a descriptor that can neither read nor write.
  int flags = options.write ? (options.read ? O_RDWR : O_WRONLY) : (options.read ? O_RDONLY : O_ACCMODE);
  if (options.creation != File::Creation::kOpenExisting) flags |= O_CREAT;
  if (!options.inheritable) flags |= O_CLOEXEC;
  return flags | O_NOCTTY;
}

File::Error ExplainFailedOpen(const std::string& path) {
  const File::Error error = TranslateErrno();
  return error == kFileNotFound && !GetFileStatus(GetParentFolder(path)) ? kPathNotFound : error;
}

/// A file system without locks lets everybody in.
bool TakeShareLock(int descriptor, const File::Options& options) {
  if (options.others_may_read && options.others_may_write) return true;
  const int kind = !options.write && options.others_may_read ? LOCK_SH : LOCK_EX;
  return RetryInterrupted([&] { return flock(descriptor, kind | LOCK_NB); }) == 0 || errno != EWOULDBLOCK;
}

/// Emptying comes last, so that a refused opener leaves the contents alone.
File::Error Claim(int descriptor, const std::string& path, const File::Options& options) {
  struct stat status {};
  if (fstat(descriptor, &status) != 0) return TranslateErrno();
  const bool empties = options.creation == File::Creation::kCreateOrEmpty;
  const bool read_only = (status.st_mode & S_IWUSR) == 0;
  if (S_ISDIR(status.st_mode) || (read_only && (options.write || empties))) return kAccessDenied;
  if (!S_ISREG(status.st_mode)) return File::kOk;
  if (!TakeShareLock(descriptor, options)) return kSharingViolation;
  const auto empty = [&] { return options.write ? ftruncate(descriptor, 0) : truncate(path.c_str(), 0); };
  return empties && RetryInterrupted(empty) != 0 ? TranslateErrno() : File::kOk;
}

}  // namespace

File::Error File::Open(const std::string& path, const Options& options) {
  constexpr mode_t kUsualPermissions = 0666;
  Close();
  if (path.empty()) return kPathNotFound;
  if (path.find('\0') != std::string::npos) return kInvalidName;
  descriptor_ = RetryInterrupted([&] { return open(path.c_str(), GetOpenFlags(options), kUsualPermissions); });
  if (!IsOpen()) return ExplainFailedOpen(path);
  const Error error = Claim(descriptor_, path, options);
  if (error != kOk) Close();
  return error;
}

File::Error File::Read(void* buffer, size_t count, size_t& bytes_read) {
  bytes_read = 0;
  if (!IsOpen()) return kInvalidHandle;
  while (bytes_read < count) {
    const ssize_t received = RetryInterrupted(
        [&] { return read(descriptor_, static_cast<char*>(buffer) + bytes_read, count - bytes_read); });
    if (received < 0) return TranslateErrno();
    if (received == 0) break;
    bytes_read += static_cast<size_t>(received);
  }
  return kOk;
}

File::Error File::Write(const void* buffer, size_t count) {
  if (!IsOpen()) return kInvalidHandle;
  for (size_t written = 0; written < count;) {
    const ssize_t sent = RetryInterrupted(
        [&] { return file_calls::Write(descriptor_, static_cast<const char*>(buffer) + written, count - written); });
    if (sent < 0) return TranslateErrno();
    if (sent == 0) return kDiskFull;
    written += static_cast<size_t>(sent);
  }
  return kOk;
}

File::Error File::Seek(int64_t offset, Origin origin, int64_t& position) {
  if (!IsOpen()) return kInvalidHandle;
  const int whence = origin == Origin::kBegin ? SEEK_SET : origin == Origin::kCurrent ? SEEK_CUR : SEEK_END;
  position = lseek(descriptor_, offset, whence);
  if (position >= 0) return kOk;
  return errno == EINVAL && offset < 0 ? kNegativeSeek : TranslateErrno();
}

File::Error File::Flush() {
  if (!IsOpen()) return kInvalidHandle;
  // EINVAL comes from a pipe or device, which has no disk to wait for.
  return RetryInterrupted([&] { return file_calls::Sync(descriptor_); }) == 0 || errno == EINVAL ? kOk
                                                                                                 : TranslateErrno();
}

File::Error File::Close() {
  if (!IsOpen()) return kOk;
  return close(std::exchange(descriptor_, -1)) == 0 || errno == EINTR ? kOk : TranslateErrno();
}

bool SetFileTimes(const std::string& path, int64_t access_time, int64_t modification_time) {
  const timespec times[] = {{access_time, 0}, {modification_time, 0}};
  return utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
}

}  // namespace platform
