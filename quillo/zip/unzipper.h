#pragma once

#include <cstdint>
#include <iosfwd>

#include "quillo/utils/ustring.h"

namespace quillo::zip {

/// Extracts the entries of a zip archive, with their times. An entry whose name is absolute, has a drive or has a ".."
/// component is refused. A failed extraction leaves what it has written so far.
class Unzipper {
 public:
  /// Results of ExtractCurrent. Any other is an error code of minizip, which is negative.
  static constexpr int32_t kExtracted = 0;
  static constexpr int32_t kFailed = -1;
  static constexpr int32_t kWrongCrc = -105;

  /// When the archive cannot be opened, every extraction fails.
  explicit Unzipper(const quillo_ustring& archive_path, const quillo_ustring& target_folder = {});
  Unzipper(const Unzipper&) = delete;
  Unzipper& operator=(const Unzipper&) = delete;
  ~Unzipper();

  bool IsOpen() const { return archive_ != nullptr; }

  /// Extracts the current entry, which at first is the archive's first.
  int32_t ExtractCurrent();
  /// Creates the target folder and gives the number of entries extracted into it; 0 on any failure.
  int32_t ExtractAll();
  /// These find the entry without regard to case.
  bool ExtractEntry(const quillo_ustring& entry_name);
  bool ExtractEntryToStream(const quillo_ustring& entry_name, std::ostream& stream);

  static bool ExtractEntry(const quillo_ustring& archive_path, const quillo_ustring& entry_name,
                           const quillo_ustring& target_folder);

 private:
  void* archive_ = nullptr;
  quillo_ustring archive_path_;
  quillo_ustring target_folder_;
  std::ostream* stream_ = nullptr;  ///< takes the place of the file during ExtractEntryToStream
};

/// Unzipper::ExtractAll of the archive.
int32_t ExtractArchive(const quillo_ustring& archive_path, const quillo_ustring& target_folder);

}  // namespace quillo::zip
