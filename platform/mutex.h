#pragma once

#include <memory>

namespace platform {

/// A lock that its holder may take again, and that only its holder can release.
class RecursiveMutex {
 public:
  /// Null when the system cannot make one.
  static std::unique_ptr<RecursiveMutex> Create();
  RecursiveMutex(const RecursiveMutex&) = delete;
  RecursiveMutex& operator=(const RecursiveMutex&) = delete;
  ~RecursiveMutex();

  /// Waits without a time-out. A lock whose holder ended without releasing it passes to this thread, held once.
  bool Lock();
  /// False for a thread that does not hold it.
  bool Unlock();

 private:
  struct Handle;
  explicit RecursiveMutex(std::unique_ptr<Handle> handle);

  std::unique_ptr<Handle> handle_;
};

}  // namespace platform
