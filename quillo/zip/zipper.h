#pragma once

#include <set>
#include <string>

#include "quillo/utils/ustring.h"

namespace quillo::zip {

/// Writes files into a zip archive, under UTF-8 names relative to a base folder and with their modification times.
class Zipper {
 public:
  /// These call Open; when that fails, so does every AddFile. Excluded paths are compared without regard to case.
  Zipper(const quillo_ustring& target_path, const quillo_ustring& base_folder, bool append);
  Zipper(const quillo_ustring& target_path, const quillo_ustring& base_folder, bool append,
         std::set<quillo_ustring> excluded_paths);
  Zipper(const Zipper&) = delete;
  Zipper& operator=(const Zipper&) = delete;
  /// Closes the archive and drops any failure: call Close to learn of it.
  virtual ~Zipper();

  /// Closes the former archive. A file at the target is replaced, unless `append` asks to add to its entries.
  bool Open(const quillo_ustring& target_path, const quillo_ustring& base_folder, bool append);
  bool IsOpen() const { return archive_ != nullptr; }
  /// Completes the archive. True also when none is open.
  bool Close();

  /// The entry is named by the path below the base folder, or without `keep_folders` by the file's name alone.
  /// An excluded file gives true and an unreadable one false; neither adds an entry.
  bool AddFile(const quillo_ustring& path, bool keep_folders);
  /// Adds a file, or every file below a folder, going on after a failure. A path that names neither gives true.
  bool AddFolder(const quillo_ustring& path, bool keep_folders);

  /// Zips the folder into its own path plus ".zip".
  static bool ZipFolder(const quillo_ustring& folder, const quillo_ustring& base_folder, bool append,
                        bool keep_folders);

 private:
  bool IsExcluded(const quillo_ustring& path) const;
  std::string MakeEntryName(quillo_ustring path, bool keep_folders) const;

  quillo_ustring target_path_;
  quillo_ustring base_folder_;  ///< empty, or ends in "/"
  void* archive_ = nullptr;
  std::set<quillo_ustring> excluded_paths_;
};

}  // namespace quillo::zip
