#pragma once

#include <cstdint>

/// Measures time by the system's monotonic counter, counted in nanoseconds.
class CHighResTimer {
 public:
  /// Counts per second.
  static constexpr int64_t kFrequency = 1'000'000'000;

  CHighResTimer() { Restart(); }

  void Restart() { start_ = ReadCounter(); }
  /// Seconds since the start.
  double Elapsed() const { return static_cast<double>(ReadCounter() - start_) / kFrequency; }

 private:
  static int64_t ReadCounter();

  int64_t start_ = 0;
};
