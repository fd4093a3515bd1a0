#pragma once

/// The wall-clock time in seconds since 1970, to the millisecond.
double GetWallClockSeconds();

/// Measures time by the wall clock, which may jump.
class CWallClockTimer {
 public:
  CWallClockTimer() { Restart(); }

  void Restart() { start_ = GetWallClockSeconds(); }
  /// Seconds since the start.
  double Elapsed() const { return GetWallClockSeconds() - start_; }

 private:
  double start_ = 0;
};
