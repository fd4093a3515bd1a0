#pragma once

#include <cstddef>
#include <cstdint>

namespace quillo::zip {

/// Continues a CRC-32 over more bytes. A null buffer gives 0, which is the value to start from.
uint32_t ComputeCrc32(uint32_t crc, const void* buffer, size_t length);

}  // namespace quillo::zip
