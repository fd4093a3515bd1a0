#pragma once

#include <cstdint>

/// The calls by which a save writes its draft, flushes it and moves it over the target.
enum class FileCall { kWrite, kSync, kRename };

/// While it lives, the program's calls of one kind are counted, and the n-th of them (from 1) fails with the error
/// without doing anything; with n = 0 none fails. One lives at a time.
class FileCallFault {
 public:
  FileCallFault(FileCall call, int failing_call, int error);
  ~FileCallFault();
  FileCallFault(const FileCallFault&) = delete;
  FileCallFault& operator=(const FileCallFault&) = delete;

  /// The calls of the kind so far, the failed one included.
  int GetCallCount() const;
};

/// While it lives, the disk has room for `free_bytes` more bytes: a write that does not fit writes what does, as
/// the system does, and the next one fails with ENOSPC.
class FullDisk {
 public:
  explicit FullDisk(uint64_t free_bytes);
  ~FullDisk();
  FullDisk(const FullDisk&) = delete;
  FullDisk& operator=(const FullDisk&) = delete;
};
