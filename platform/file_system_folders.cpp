/*
 * Creates, lists, moves and removes folders. A move first tries a plain rename; only when the
 * system refuses because the target has content or lies on another file system does it go on in
 * steps, through a scratch folder next to the target. Where an operation fails inside
 * std::filesystem, its error is carried over into errno, so that it reaches the caller like that
 * of a system call.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "platform/file_system.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

bool Succeeded(const std::error_code& error) {
  if (error) errno = error.value();
  return !error;
}

bool Rename(const std::string& source, const std::string& target) {
  return std::rename(source.c_str(), target.c_str()) == 0;
}

// The added "/" keeps /a/bc from counting as inside /a/b.
bool IsInside(const std::string& path, const std::string& folder) {
  return ResolveLinks(path).starts_with(ResolveLinks(folder) + '/');
}

/// Replaces a folder that is not empty, or one on another file system, by way of a scratch folder beside it.
bool ReplaceFolderInSteps(const std::string& source, const std::string& target, bool by_copy) {
  std::string scratch = GetParentFolder(target) + "/bxmXXXXXX";
  if (!mkdtemp(scratch.data())) return false;
  const std::string former = scratch + "/former";
  const std::string replacement = by_copy ? scratch + "/copy" : source;

  std::error_code error;
  if (by_copy) fs::copy(source, replacement, fs::copy_options::recursive | fs::copy_options::copy_symlinks, error);
  // The copy is complete before the target is touched.
  const bool set_aside = Succeeded(error) && Rename(target, former);
  // Tried even when nothing was set aside: across file systems there may be no target yet, and the
  // copy still moves in.
  const bool replaced = !error && Rename(replacement, target);
  const int reason = errno;
  // If the former folder cannot go back, the scratch folder stays: it holds the only copy.
  if (!replaced && set_aside && !Rename(former, target)) return false;
  // Takes the former folder with it after a success, and a partial copy after a failure.
  RemoveTree(scratch);
  if (replaced && by_copy) RemoveTree(source);
  errno = reason;
  return replaced;
}

}  // namespace

bool CreateFolder(const std::string& path, Visibility visibility) {
  return mkdir(path.c_str(), visibility == Visibility::kPrivate ? S_IRWXU : ACCESSPERMS) == 0;
}

bool RemoveEmptyFolder(const std::string& path) { return rmdir(path.c_str()) == 0; }

bool RemoveTree(const std::string& path) {
  std::error_code error;
  fs::remove_all(path, error);
  return Succeeded(error);
}

bool ReplaceFolder(const std::string& source, const std::string& target) {
  // "/a/b//" becomes "/a/b", whose parent is "/a"; a path of slashes alone becomes "/".
  if (target.size() > 1 && target.ends_with('/')) {
    return ReplaceFolder(source, target.substr(0, std::max<size_t>(target.find_last_not_of('/') + 1, 1)));
  }
  std::error_code ignored;
  if (!fs::is_directory(source, ignored) || (GetEntryStatus(target) && !fs::is_directory(target, ignored))) {
    errno = ENOTDIR;
    return false;
  }
  if (IsSameFile(source, target) || Rename(source, target)) return true;
  const int reason = errno;
  if (reason != EXDEV && reason != ENOTEMPTY && reason != EEXIST) return false;
  // Setting the target aside would carry the source away with it.
  if (IsInside(source, target)) return Succeeded(std::make_error_code(std::errc::invalid_argument));
  return ReplaceFolderInSteps(source, target, reason == EXDEV);
}

std::vector<FolderEntry> ListFolder(const std::string& folder) {
  std::vector<FolderEntry> entries;
  std::error_code error;
  for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
    std::error_code ignored;
    // The link test comes first because is_directory() follows links.
    entries.push_back({entry->path().filename().string(), !entry->is_symlink(ignored) && entry->is_directory(ignored)});
  }
  std::sort(entries.begin(), entries.end(), [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
  return entries;
}

}  // namespace platform
