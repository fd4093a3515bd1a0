#include "model/scenes/lazy_mutex.h"

void CLazyMutex::Create() {
  if (!mutex_) mutex_ = platform::RecursiveMutex::Create();
}

bool CLazyMutex::Lock() {
  Create();
  return mutex_ && mutex_->Lock();
}

bool CLazyMutex::Unlock() { return mutex_ && mutex_->Unlock(); }

void CLazyMutex::Destroy() {
  if (!mutex_) return;
  // Every hold of this thread ends first: a mutex is not destroyed while held.
  while (mutex_->Unlock()) {
  }
  mutex_.reset();
}
