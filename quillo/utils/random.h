#pragma once

#include <cstdint>

/// The library's own pseudo-random sequence; the host's generator is never touched. It starts from the seed 1.
namespace quillo::utils {

inline constexpr int32_t kRandomMax = 32767;

void SeedRandom(uint32_t seed);
void SeedRandomFromTime();

/// The next number, from 0 to kRandomMax.
int32_t NextRandom();
/// Both ends can occur.
double RandomDouble(double a, double b);
/// `b` itself occurs only for the draw kRandomMax.
int32_t RandomInt(int32_t a, int32_t b);
bool RandomBool();

}  // namespace quillo::utils
