#pragma once

#include <utility>
#include <vector>

#include "quillo/utils/ustring.h"

// Listings are sorted by name and hold paths as CanonicalizePathOnDisk() gives them. They follow no link and skip
// names that are not UTF-8.
namespace quillo::utils {

struct ListedEntry {
  quillo_ustring path;
  bool is_folder = false;
};
std::vector<ListedEntry> ListEntries(const quillo_ustring& folder);

/// Appends the folder's entries. With `recursive` a sub-folder's entries stand in place of the sub-folder itself.
void ListFolder(const quillo_ustring& folder, std::vector<quillo_ustring>& paths, bool recursive);
/// Appends the folder's own entries with that extension (without its dot), ignoring case.
void ListFilesWithExtension(const quillo_ustring& folder, const quillo_ustring& extension,
                            std::vector<quillo_ustring>& paths);
/// Replaces `paths` by the entries with that extension; an empty extension takes them all.
void ListFolderFiltered(const quillo_ustring& folder, const quillo_ustring& extension,
                        std::vector<quillo_ustring>& paths, bool recursive, bool case_sensitive);
/// Copies every listed file to the same place under the target; true when all were copied.
bool CopyFolder(const quillo_ustring& source, const quillo_ustring& target, bool fail_if_exists, bool recursive);

/// Tells whether a path is a file directly in a folder, which is given in canonical form.
class IsFileInFolder {
 public:
  explicit IsFileInFolder(quillo_ustring folder) : folder_(std::move(folder)) {}
  bool operator()(const quillo_ustring& path) const;

 private:
  quillo_ustring folder_;
};

}  // namespace quillo::utils
