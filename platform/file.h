#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

/// An open file. Failures are reported as Windows error numbers, which is what the layers above classify.
class File {
 public:
  using Error = int32_t;
  static constexpr Error kOk = 0;

  enum class Creation { kOpenExisting, kOpenOrCreate, kCreateOrEmpty };
  enum class Origin { kBegin, kCurrent, kEnd };

  /// Sharing is advisory, and so binds only those who lock the file too. An opener that shares everything takes no
  /// lock, readers that let others read exist side by side, and every other opener has the file alone.
  struct Options {
    bool read = false;
    bool write = false;
    bool others_may_read = true;
    bool others_may_write = true;
    bool inheritable = false;
    Creation creation = Creation::kOpenExisting;
  };

  File() = default;
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  ~File() { Close(); }

  /// Closes what was open before. Folders are refused, and so is writing to a read-only file, whoever asks.
  [[nodiscard]] Error Open(const std::string& path, const Options& options);
  bool IsOpen() const { return descriptor_ >= 0; }

  /// Reads `count` bytes, or fewer at the end of the file.
  [[nodiscard]] Error Read(void* buffer, size_t count, size_t& bytes_read);
  /// Writes all bytes, or fails.
  [[nodiscard]] Error Write(const void* buffer, size_t count);
  [[nodiscard]] Error Seek(int64_t offset, Origin origin, int64_t& position);
  /// Returns once the contents are on the disk.
  [[nodiscard]] Error Flush();
  /// The file is closed afterwards even when this fails.
  Error Close();

 private:
  int descriptor_ = -1;
};

/// Sets the times of the last access and the last modification, in seconds since 1970.
bool SetFileTimes(const std::string& path, int64_t access_time, int64_t modification_time);

}  // namespace platform
