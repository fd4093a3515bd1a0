#pragma once

#include <sys/types.h>

#include <cstddef>

// The system calls by which a file is written, flushed to disk and moved over another: each behaves as the call that
// it is named for, errno included. They are defined weak, so that a test program can define its own and make any one
// of them fail; the library itself always calls the system's.
namespace platform::file_calls {

ssize_t Write(int descriptor, const void* bytes, size_t count);
int Sync(int descriptor);
int Rename(const char* source, const char* target);

}  // namespace platform::file_calls
