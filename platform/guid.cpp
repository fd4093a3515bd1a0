#include "platform/guid.h"

#include <unistd.h>

#include <cerrno>

namespace platform {

int GenerateGuid(GuidBytes& bytes) {
  constexpr size_t kVersionByte = 6;
  constexpr size_t kVariantByte = 8;
  if (getentropy(bytes.data(), bytes.size()) != 0) return errno;
  bytes[kVersionByte] = (bytes[kVersionByte] & 0x0F) | 0x40;
  bytes[kVariantByte] = (bytes[kVariantByte] & 0x3F) | 0x80;
  return 0;
}

}  // namespace platform
