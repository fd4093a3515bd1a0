/*
 * Turns one shared generator state into fractions, ranged numbers and booleans; each draw advances
 * that state, so it shifts what later callers get.
 */
#include "quillo/utils/random.h"

#include "quillo/utils/local_time.h"
#include "quillo/utils/to_integer.h"

namespace quillo::utils {
namespace {

uint32_t state = 1;

double NextFraction() { return static_cast<double>(NextRandom()) / kRandomMax; }

}  // namespace

void SeedRandom(uint32_t seed) { state = seed; }

void SeedRandomFromTime() { SeedRandom(static_cast<uint32_t>(GetTime())); }

int32_t NextRandom() {
  // A linear congruential generator, whose low bits are too regular to use.
  state = state * 1103515245u + 12345u;
  // Keeps bits 16 to 30, so the result is never negative.
  return static_cast<int32_t>(state >> 16) & kRandomMax;
}

double RandomDouble(double a, double b) { return a + NextFraction() * (b - a); }

int32_t RandomInt(int32_t a, int32_t b) {
  // Subtracting in double avoids overflow when the ends are far apart.
  return static_cast<int32_t>(a + ToInt64(NextFraction() * (static_cast<double>(b) - a)));
}

bool RandomBool() { return NextRandom() % 2 == 0; }

}  // namespace quillo::utils
