#include "platform/file_calls.h"

#include <unistd.h>

#include <cstdio>

namespace platform::file_calls {

[[gnu::weak]] ssize_t Write(int descriptor, const void* bytes, size_t count) { return write(descriptor, bytes, count); }

[[gnu::weak]] int Sync(int descriptor) { return fsync(descriptor); }

[[gnu::weak]] int Rename(const char* source, const char* target) { return std::rename(source, target); }

}  // namespace platform::file_calls
