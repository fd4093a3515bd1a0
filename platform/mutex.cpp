#include "platform/mutex.h"

#include <pthread.h>

#include <cerrno>

namespace platform {

// A recursive POSIX mutex, since it refuses an unlock by a thread that does not hold it; robust, so that the system
// hands a lock whose holder ended to the next thread that waits for it.
struct RecursiveMutex::Handle {
  pthread_mutex_t mutex;
};

std::unique_ptr<RecursiveMutex> RecursiveMutex::Create() {
  auto handle = std::make_unique<Handle>();
  pthread_mutexattr_t attributes;
  if (pthread_mutexattr_init(&attributes) != 0) return nullptr;
  const bool made = pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE) == 0 &&
                    pthread_mutexattr_setrobust(&attributes, PTHREAD_MUTEX_ROBUST) == 0 &&
                    pthread_mutex_init(&handle->mutex, &attributes) == 0;
  pthread_mutexattr_destroy(&attributes);
  if (!made) return nullptr;
  return std::unique_ptr<RecursiveMutex>(new RecursiveMutex(std::move(handle)));
}

RecursiveMutex::RecursiveMutex(std::unique_ptr<Handle> handle) : handle_(std::move(handle)) {}

RecursiveMutex::~RecursiveMutex() { pthread_mutex_destroy(&handle_->mutex); }

bool RecursiveMutex::Lock() {
  const int result = pthread_mutex_lock(&handle_->mutex);
  if (result != EOWNERDEAD) return result == 0;
  // Its holder ended without releasing it: this thread holds it once now, and marks it sound again. Released unsound,
  // it would refuse every thread from then on.
  if (pthread_mutex_consistent(&handle_->mutex) == 0) return true;
  pthread_mutex_unlock(&handle_->mutex);
  return false;
}

bool RecursiveMutex::Unlock() { return pthread_mutex_unlock(&handle_->mutex) == 0; }

}  // namespace platform
