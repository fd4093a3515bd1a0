#include "quillo/os/folder_listing.h"

#include "quillo/os/file_system.h"
#include "quillo/os/path.h"

namespace quillo::utils {
namespace {

void AppendEntries(const quillo_ustring& folder, std::vector<quillo_ustring>& paths, bool recursive) {
  for (ListedEntry& entry : ListEntries(folder)) {
    if (recursive && entry.is_folder) {
      AppendEntries(entry.path, paths, true);
    } else {
      paths.push_back(std::move(entry.path));
    }
  }
}

bool HasExtension(const quillo_ustring& path, const quillo_ustring& extension, bool case_sensitive) {
  const quillo_ustring own = GetFileExtension(path);
  return case_sensitive ? own == extension : own.CompareNoCase(extension) == 0;
}

}  // namespace

std::vector<ListedEntry> ListEntries(const quillo_ustring& folder) {
  quillo_ustring base = CanonicalizePathOnDisk(folder);
  if (base.IsEmpty()) return {};
  if (!base.View().ends_with(u'/')) base += u'/';
  std::vector<ListedEntry> entries;
  for (const platform::FolderEntry& entry : platform::ListFolder(base.ToUTF8())) {
    const quillo_ustring name = entry.name;
    if (!name.IsEmpty()) entries.push_back({base + name, entry.is_folder});
  }
  return entries;
}

void ListFolder(const quillo_ustring& folder, std::vector<quillo_ustring>& paths, bool recursive) {
  try {
    AppendEntries(folder, paths, recursive);
  } catch (const std::exception&) {
    // The caller gets what was found until then.
  }
}

void ListFilesWithExtension(const quillo_ustring& folder, const quillo_ustring& extension,
                            std::vector<quillo_ustring>& paths) {
  for (ListedEntry& entry : ListEntries(folder)) {
    if (HasExtension(entry.path, extension, false)) paths.push_back(std::move(entry.path));
  }
}

void ListFolderFiltered(const quillo_ustring& folder, const quillo_ustring& extension,
                        std::vector<quillo_ustring>& paths, bool recursive, bool case_sensitive) {
  paths.clear();
  ListFolder(folder, paths, recursive);
  if (extension.IsEmpty()) return;
  std::erase_if(paths, [&](const quillo_ustring& path) { return !HasExtension(path, extension, case_sensitive); });
}

bool CopyFolder(const quillo_ustring& source, const quillo_ustring& target, bool fail_if_exists, bool recursive) {
  if (target.IsEmpty()) return false;
  std::vector<quillo_ustring> paths;
  ListFolder(source, paths, recursive);
  const size_t source_length = CanonicalizePathOnDisk(source).TrimmedRight(u"/").GetLength();
  bool all_copied = true;
  for (const quillo_ustring& path : paths) {
    if (IsFile(path) && !CopyFile(path, target + path.Substring(source_length), fail_if_exists)) all_copied = false;
  }
  return all_copied;
}

bool IsFileInFolder::operator()(const quillo_ustring& path) const {
  return IsFile(path) && (GetFolderPath(path) == folder_ || GetFolderPathOnDisk(path) == folder_);
}

}  // namespace quillo::utils
