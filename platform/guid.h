#pragma once

#include <array>
#include <cstdint>

namespace platform {

/// A GUID's bytes, in the order of its canonical text.
using GuidBytes = std::array<uint8_t, 16>;

/// Makes a random (version 4) GUID. Returns 0, or the system's error number.
int GenerateGuid(GuidBytes& bytes);

}  // namespace platform
