#pragma once

#include <cstdint>

#include "platform/file_system.h"
#include "quillo/utils/ustring.h"

namespace quillo::utils {

/// Reads a text file line by line: as UTF-16 or UTF-8 when a byte-order mark says so, else as plain UTF-8 text.
/// Without an open file every operation gives false or 0.
class CTextFile {
 public:
  virtual ~CTextFile() = default;

  /// False also for a file of fewer than two bytes.
  bool Open(const quillo_ustring& path);
  /// Gives 0 on success.
  int Close();

  /// The next line with its line end, or the next piece of a line of more than 4,095 units; false at the end of the
  /// file. In plain text CR LF becomes LF, and in UTF-16 so does U+2028.
  bool ReadLine(quillo_ustring& line);

  int32_t Tell() const;
  bool Seek(int32_t position);
  /// Goes to the first character after the byte-order mark.
  bool SeekToText();

  /// Seconds since 1970.
  int64_t GetCreationTime() const { return GetStatus().creation_time; }
  int64_t GetModificationTime() const { return GetStatus().modification_time; }

 private:
  enum class Encoding : int32_t { kPlain, kUtf8, kUtf16 };

  platform::FileStatus GetStatus() const;
  bool ReadByteLine(quillo_ustring& line);
  bool ReadUtf16Line(quillo_ustring& line);

  platform::Stream file_;
  Encoding encoding_ = Encoding::kPlain;
  bool swap_bytes_ = false;
};

}  // namespace quillo::utils
