#include "tests/hardening/file_call_faults.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <optional>

#include "platform/file_calls.h"

namespace {

struct Fault {
  FileCall call;
  int failing_call;
  int error;
  int calls = 0;
};

std::optional<Fault> active_fault;
std::optional<uint64_t> free_bytes;

/// Whether the call of the kind is the one to fail; errno is set when it is.
bool Fails(FileCall call) {
  if (!active_fault || active_fault->call != call) return false;
  if (++active_fault->calls != active_fault->failing_call) return false;
  errno = active_fault->error;
  return true;
}

}  // namespace

FileCallFault::FileCallFault(FileCall call, int failing_call, int error) {
  active_fault = Fault{.call = call, .failing_call = failing_call, .error = error};
}

FileCallFault::~FileCallFault() { active_fault.reset(); }

int FileCallFault::GetCallCount() const { return active_fault->calls; }

FullDisk::FullDisk(uint64_t bytes) { free_bytes = bytes; }

FullDisk::~FullDisk() { free_bytes.reset(); }

// The test program's own definitions, which stand in for the library's weak ones.
namespace platform::file_calls {

ssize_t Write(int descriptor, const void* bytes, size_t count) {
  if (Fails(FileCall::kWrite)) return -1;
  if (free_bytes && count > 0) {
    if (*free_bytes == 0) {
      errno = ENOSPC;
      return -1;
    }
    count = static_cast<size_t>(std::min<uint64_t>(count, *free_bytes));
  }
  const ssize_t written = write(descriptor, bytes, count);
  if (free_bytes && written > 0) *free_bytes -= static_cast<uint64_t>(written);
  return written;
}

int Sync(int descriptor) { return Fails(FileCall::kSync) ? -1 : fsync(descriptor); }

int Rename(const char* source, const char* target) {
  return Fails(FileCall::kRename) ? -1 : std::rename(source, target);
}

}  // namespace platform::file_calls
