/*
 * Forwards to zlib's crc32_z, whose length is a full size_t.
 */
#include "quillo/zip/crc32.h"

#include <zlib.h>

namespace quillo::zip {

uint32_t ComputeCrc32(uint32_t crc, const void* buffer, size_t length) {
  return static_cast<uint32_t>(crc32_z(crc, static_cast<const Bytef*>(buffer), length));
}

}  // namespace quillo::zip
