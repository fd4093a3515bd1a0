#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

namespace platform {

/// A source of the current time.
class Clock {
 public:
  virtual ~Clock() = default;
  /// Seconds since 1970-01-01 00:00 UTC.
  virtual int64_t GetWallTime() const = 0;
  /// The same in whole milliseconds, as seconds.
  virtual double GetWallTimeWithMilliseconds() const { return static_cast<double>(GetWallTime()); }
  /// Seconds since an arbitrary moment; never goes back.
  virtual double GetMonotonicSeconds() const = 0;
};

/// Stands in for the system's clock during its lifetime, and moves only when it is told to.
class ScopedManualClock : public Clock {
 public:
  explicit ScopedManualClock(int64_t wall_time);
  ScopedManualClock(const ScopedManualClock&) = delete;
  ScopedManualClock& operator=(const ScopedManualClock&) = delete;
  ~ScopedManualClock() override;

  void Advance(double seconds) { elapsed_ += seconds; }
  int64_t GetWallTime() const override { return start_ + static_cast<int64_t>(elapsed_); }
  double GetWallTimeWithMilliseconds() const override;
  double GetMonotonicSeconds() const override { return elapsed_; }

 private:
  const Clock* former_;
  int64_t start_;
  double elapsed_ = 0.0;
};

/// Readings of the clock in use.
int64_t GetWallTime();
double GetWallTimeWithMilliseconds();
double GetMonotonicSeconds();

/// Nothing for a moment whose year the fields cannot hold.
std::optional<std::tm> ToUtcCalendar(int64_t time);
std::optional<std::tm> ToLocalCalendar(int64_t time);
/// Fields out of range carry over. Both give -1 on failure.
int64_t FromUtcCalendar(std::tm fields);
int64_t FromLocalCalendar(std::tm fields);

/// The seconds by which the machine's zone lies west of Greenwich, daylight saving aside.
int64_t GetStandardZoneOffset();
/// Whether the machine's zone has daylight saving at some time of the year.
bool ZoneHasDaylightSaving();
bool IsDaylightSavingAt(int64_t time);

/// strftime in the "C" locale. Empty when the result and its final zero exceed `capacity` bytes.
std::string FormatCalendar(const std::tm& fields, const std::string& format, size_t capacity);

}  // namespace platform
