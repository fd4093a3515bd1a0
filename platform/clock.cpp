#include "platform/clock.h"

#include <chrono>
#include <cmath>
#include <utility>

#include "platform/c_locale.h"

namespace platform {
namespace {

/// Null while the system's clock is in use.
const Clock* substitute_clock = nullptr;

}  // namespace

ScopedManualClock::ScopedManualClock(int64_t wall_time)
    : former_(std::exchange(substitute_clock, this)), start_(wall_time) {}

ScopedManualClock::~ScopedManualClock() { substitute_clock = former_; }

double ScopedManualClock::GetWallTimeWithMilliseconds() const {
  return static_cast<double>(start_) + std::floor(elapsed_ * 1000) / 1000;
}

int64_t GetWallTime() { return substitute_clock ? substitute_clock->GetWallTime() : std::time(nullptr); }

double GetWallTimeWithMilliseconds() {
  if (substitute_clock) return substitute_clock->GetWallTimeWithMilliseconds();
  const auto milliseconds =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch());
  return static_cast<double>(milliseconds.count()) / 1000;
}

double GetMonotonicSeconds() {
  if (substitute_clock) return substitute_clock->GetMonotonicSeconds();
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::optional<std::tm> ToUtcCalendar(int64_t time) {
  const std::time_t moment = time;
  std::tm fields{};
  if (!gmtime_r(&moment, &fields)) return std::nullopt;
  return fields;
}

std::optional<std::tm> ToLocalCalendar(int64_t time) {
  tzset();  // Unlike mktime, localtime_r need not notice a change of zone.
  const std::time_t moment = time;
  std::tm fields{};
  if (!localtime_r(&moment, &fields)) return std::nullopt;
  return fields;
}

int64_t FromUtcCalendar(std::tm fields) { return timegm(&fields); }

int64_t FromLocalCalendar(std::tm fields) { return std::mktime(&fields); }

int64_t GetStandardZoneOffset() {
  tzset();
  return timezone;
}

bool ZoneHasDaylightSaving() {
  tzset();
  return daylight != 0;
}

bool IsDaylightSavingAt(int64_t time) {
  const std::optional<std::tm> fields = ToLocalCalendar(time);
  return fields && fields->tm_isdst > 0;
}

std::string FormatCalendar(const std::tm& fields, const std::string& format, size_t capacity) {
  const ScopedCLocale c_locale;
  std::string text(capacity, '\0');
  text.resize(std::strftime(text.data(), capacity, format.c_str(), &fields));
  return text;
}

}  // namespace platform
