#include "platform/mutex.h"

#include <pthread.h>

namespace platform {

// A recursive POSIX mutex, since it refuses an unlock by a thread that does not hold it.
struct RecursiveMutex::Handle {
  pthread_mutex_t mutex;
};

std::unique_ptr<RecursiveMutex> RecursiveMutex::Create() {
  auto handle = std::make_unique<Handle>();
  pthread_mutexattr_t attributes;
  if (pthread_mutexattr_init(&attributes) != 0) return nullptr;
  const bool made = pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE) == 0 &&
                    pthread_mutex_init(&handle->mutex, &attributes) == 0;
  pthread_mutexattr_destroy(&attributes);
  if (!made) return nullptr;
  return std::unique_ptr<RecursiveMutex>(new RecursiveMutex(std::move(handle)));
}

RecursiveMutex::RecursiveMutex(std::unique_ptr<Handle> handle) : handle_(std::move(handle)) {}

RecursiveMutex::~RecursiveMutex() { pthread_mutex_destroy(&handle_->mutex); }

bool RecursiveMutex::Lock() { return pthread_mutex_lock(&handle_->mutex) == 0; }

bool RecursiveMutex::Unlock() { return pthread_mutex_unlock(&handle_->mutex) == 0; }

}  // namespace platform
