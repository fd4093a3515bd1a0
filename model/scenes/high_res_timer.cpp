/*
 * Turns the platform's monotonic seconds into whole counts, rounded to the nearest.
 */
#include "model/scenes/high_res_timer.h"

#include <cmath>

#include "platform/clock.h"
#include "quillo/utils/to_integer.h"

int64_t CHighResTimer::ReadCounter() {
  return quillo::utils::ToInt64(std::round(platform::GetMonotonicSeconds() * kFrequency));
}
