/*
 * Replaces files so that the target's name leads to either the former content or the whole new
 * one. New content is prepared in a draft next to the target, flushed, given the target's
 * permissions and renamed over it; a move within one file system renames the source itself
 * instead. WriteThenReplace() is the shared core, and its callers supply only the way to fill the
 * draft. Cleanup along the way preserves errno, which carries the reason for a failure.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <tuple>

#include "platform/file.h"
#include "platform/file_calls.h"
#include "platform/file_system.h"

namespace platform {
namespace {

bool Fail(int reason) {
  errno = reason;
  return false;
}

// Opens for reading only, since a folder cannot be opened for writing and is flushed here too.
bool FlushToDisk(const std::string& path) {
  const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) return false;
  // EINVAL comes from a file system that has nothing to flush.
  const int reason = file_calls::Sync(descriptor) == 0 || errno == EINVAL ? 0 : errno;
  close(descriptor);
  return reason == 0 || Fail(reason);
}

/// Does what it can: some file systems keep no permissions, and only a privileged user may give a file away.
void GiveOwnerAndMode(const std::string& path, const struct stat& model, mode_t added_rights) {
  constexpr auto kSameOwner = static_cast<uid_t>(-1);
  // An owner who may not give the file away may still pass it to another group of their own.
  if (chown(path.c_str(), model.st_uid, model.st_gid) != 0) std::ignore = chown(path.c_str(), kSameOwner, model.st_gid);
  chmod(path.c_str(), (model.st_mode & ACCESSPERMS) | added_rights);
}

/// Fails with EXDEV across file systems. A source that stays where it was keeps its permissions.
bool RenameOver(const std::string& source, const std::string& target) {
  struct stat source_status {};
  // Flushed before the rename, or a crash could leave the target's name on a file whose bytes
  // never reached the disk.
  if (stat(source.c_str(), &source_status) != 0 || !FlushToDisk(source)) return false;
  struct stat target_status {};
  const bool inherits = stat(target.c_str(), &target_status) == 0 && S_ISREG(target_status.st_mode);
  // Done before the rename, so that the file never appears at the target with other permissions. A
  // target of mode 0444 gives 0644.
  if (inherits) GiveOwnerAndMode(source, target_status, S_IWUSR);
  if (file_calls::Rename(source.c_str(), target.c_str()) != 0) {
    const int reason = errno;
    if (inherits) GiveOwnerAndMode(source, source_status, 0);
    return Fail(reason);
  }
  // The file is in place now, whether or not its folder can be flushed.
  FlushToDisk(GetParentFolder(target));
  return true;
}

bool IsReplaceable(const std::string& target) {
  const std::optional<FileStatus> entry = GetEntryStatus(target);
  if (!entry || entry->kind == FileKind::kFile || entry->kind == FileKind::kLink) return true;
  return Fail(entry->kind == FileKind::kFolder ? EISDIR : EACCES);
}

bool IsRegularFile(const std::string& path) {
  const std::optional<FileStatus> status = GetFileStatus(path);
  return status && (status->kind == FileKind::kFile || Fail(EINVAL));
}

bool CopyBytesAndTime(const std::string& source, const std::string& copy) {
  std::error_code error;
  // The draft already exists, empty, so overwriting has to be allowed.
  if (!std::filesystem::copy_file(source, copy, std::filesystem::copy_options::overwrite_existing, error)) {
    return Fail(error.value());
  }
  const auto modified = std::filesystem::last_write_time(source, error);
  // A time that cannot be set does not fail the copy.
  if (!error) std::filesystem::last_write_time(copy, modified, error);
  return true;
}

bool ReplaceByCopy(const std::string& source, const std::string& target) {
  return WriteThenReplace(target, [&](const std::string& draft) { return CopyBytesAndTime(source, draft); });
}

}  // namespace

bool WriteThenReplace(const std::string& target, const std::function<bool(const std::string& draft)>& write) {
  struct Draft {
    // Runs on each way out, also when `write` throws.
    ~Draft() {
      const int reason = errno;
      if (path) RemoveFile(*path);
      errno = reason;
    }
    std::optional<std::string> path;
  };
  if (target.empty()) return Fail(ENOENT);
  if (!IsReplaceable(target)) return false;
  Draft draft{CreateFileBeside(target)};
  if (!draft.path || !write(*draft.path) || !RenameOver(*draft.path, target)) return false;
  // The rename took the draft's name away, so nothing is left to remove.
  draft.path.reset();
  return true;
}

bool ReplaceFile(const std::string& source, const std::string& target) {
  if (!IsRegularFile(source) || !IsReplaceable(target)) return false;
  if (IsSameFile(source, target) || RenameOver(source, target)) return true;
  if (errno != EXDEV || !ReplaceByCopy(source, target)) return false;
  // Comes last, when the target is complete. A source that cannot be removed stays, and the move
  // still counts as done.
  RemoveFile(source);
  return true;
}

bool CopyFile(const std::string& source, const std::string& target, bool fail_if_exists) {
  if (!IsRegularFile(source)) return false;
  if (const std::optional<FileStatus> existing = GetFileStatus(target)) {
    if (fail_if_exists || IsSameFile(source, target)) return Fail(EEXIST);
    // Checked here because a rename asks for rights on the folder, not on the file it replaces.
    if (!existing->writable) return Fail(EACCES);
  }
  // Without resolving, the replacement would take the place of a link instead of the file behind
  // it.
  return ReplaceByCopy(source, ResolveLinks(target));
}

bool WriteWholeFile(const std::string& path, std::string_view bytes) {
  File lock;
  const File::Options alone{.read = true, .others_may_read = false, .others_may_write = false};
  // The lock is held until the function returns, and so covers the replacement. A missing file has
  // nothing to lock.
  if (IsRegularFile(path) && lock.Open(path, alone) != File::kOk) return false;
  return WriteThenReplace(path, [bytes](const std::string& draft) {
    File file;
    return file.Open(draft, {.write = true}) == File::kOk && file.Write(bytes.data(), bytes.size()) == File::kOk &&
           file.Close() == File::kOk;
  });
}

}  // namespace platform
