#pragma once

#include <memory>

#include "platform/mutex.h"

/// The lock of a scene or a background image, made when it is first taken. Its holder may take it again.
class CLazyMutex {
 public:
  CLazyMutex() = default;
  CLazyMutex(const CLazyMutex&) = delete;
  CLazyMutex& operator=(const CLazyMutex&) = delete;
  ~CLazyMutex() { Destroy(); }

  /// Back to the state of a new lock.
  void Init() { Destroy(); }
  void Create();
  /// False when no lock could be made; the caller goes on without it. A lock whose holder ended without releasing it
  /// is taken over, as one that was free.
  bool Lock();
  /// False before the lock exists, and for a thread that does not hold it.
  bool Unlock();
  /// Lets go of the lock, if there is one.
  void Destroy();

 private:
  std::unique_ptr<platform::RecursiveMutex> mutex_;
};

/// Holds a CLazyMutex for its lifetime, when it can be taken.
class [[nodiscard]] LazyMutexLock {
 public:
  explicit LazyMutexLock(CLazyMutex& mutex) : mutex_(mutex), locked_(mutex.Lock()) {}
  LazyMutexLock(const LazyMutexLock&) = delete;
  LazyMutexLock& operator=(const LazyMutexLock&) = delete;
  ~LazyMutexLock() {
    if (locked_) mutex_.Unlock();
  }

 private:
  CLazyMutex& mutex_;
  bool locked_;
};
