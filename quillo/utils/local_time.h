#pragma once

#include <compare>
#include <cstdint>
#include <ctime>

#include "quillo/utils/ustring.h"

namespace quillo::utils {

inline constexpr int64_t kSecondsPerMinute = 60;
inline constexpr int64_t kSecondsPerHour = 3600;
inline constexpr int64_t kSecondsPerDay = 86400;

/// Seconds since 1970-01-01 00:00 UTC, now.
int64_t GetTime();

/// A moment, as seconds since 1970-01-01 00:00 UTC. Calendar operations work in UTC unless they say "local", which
/// means the machine's zone. Shadow settings keep a place's wall-clock time in one, as if that were UTC.
class CLocalTime {
 public:
  /// What a conversion from local fields gives for a moment before 1970 or after the year 3000.
  static constexpr int64_t kInvalid = -1;
  /// The daylight flag that leaves the decision to the zone's rules; 0 is standard time and 1 daylight time.
  static constexpr int kDaylightFromZone = -1;

  constexpr CLocalTime() = default;
  constexpr explicit CLocalTime(int64_t seconds) : seconds_(seconds) {}

  static CLocalTime Now() { return CLocalTime(GetTime()); }
  /// From local fields, with months from 0 to 11. Fields out of range carry over.
  static CLocalTime FromCalendar(int year, int month, int day, int hour, int minute, int second,
                                 int daylight = kDaylightFromZone);
  /// From UTC fields, with months from 1 to 12. Fields out of range carry over, and years before 1970 work.
  static CLocalTime FromUTC(int year, int month, int day, int hour, int minute, int second);
  void SetUTC(int year, int month, int day, int hour, int minute, int second) {
    *this = FromUTC(year, month, day, hour, minute, second);
  }
  /// An automation date counts days since 1899-12-30.
  static CLocalTime FromAutomationDate(double days);
  double ToAutomationDate() const;
  /// The length of a span, in seconds. Like AddSeconds(), a span beyond the range wraps around instead of overflowing.
  static constexpr int64_t FromDaysHoursMinutesSeconds(int64_t days, int64_t hours, int64_t minutes, int64_t seconds) {
    const auto wrapped = [](int64_t value) { return static_cast<uint64_t>(value); };
    return static_cast<int64_t>(wrapped(days) * wrapped(kSecondsPerDay) + wrapped(hours) * wrapped(kSecondsPerHour) +
                                wrapped(minutes) * wrapped(kSecondsPerMinute) + wrapped(seconds));
  }

  constexpr int64_t GetSeconds() const { return seconds_; }
  /// The low 32 bits, which is what records store.
  constexpr int32_t LowPart() const { return static_cast<int32_t>(seconds_); }
  constexpr bool operator==(const CLocalTime&) const = default;
  constexpr std::strong_ordering operator<=>(const CLocalTime& other) const { return seconds_ <=> other.seconds_; }

  /// A moment too distant for the calendar gives the fields of the moment 0.
  std::tm ToTm() const;
  std::tm ToLocalTm() const;
  int GetYear() const;
  /// From 1 to 12.
  int GetMonth() const { return ToTm().tm_mon + 1; }
  int GetDay() const { return ToTm().tm_mday; }
  int GetHour() const { return ToTm().tm_hour; }
  int GetMinute() const { return ToTm().tm_min; }
  int GetSecond() const { return ToTm().tm_sec; }
  int GetLocalYear() const;
  int GetMinutesOfDay() const;
  double GetDayFraction() const;

  /// Every fourth year counts, without the rule for centuries; the three operations after it follow suit.
  bool IsLeapYear() const { return GetYear() % 4 == 0; }
  int GetDaysInYear() const { return IsLeapYear() ? 366 : 365; }
  /// 1 for the first of January.
  int GetDayOfYear() const;
  /// The date of a day in this year (month 13, day 1 beyond its end). Returns IsLeapYear().
  bool MonthDayFromDayOfYear(int day_of_year, int& month, int& day) const;
  /// Moves by whole days, and one day back if that leaves the year.
  void SetDayOfYear(int day_of_year);

  void SetLocalHour(int hour);
  void SetLocalMinute(int minute);
  void SetLocalSecond(int second);

  /// The moment a span later. The sum wraps around instead of overflowing.
  [[nodiscard]] constexpr CLocalTime AddSeconds(int64_t span) const {
    return CLocalTime(static_cast<int64_t>(static_cast<uint64_t>(seconds_) + static_cast<uint64_t>(span)));
  }
  /// Moves this moment by the whole seconds of the span, and returns it.
  CLocalTime Advance(double span);

  /// Shift by the machine's zone: its standard offset, and an hour if daylight saving is in force at this moment.
  [[nodiscard]] CLocalTime LocalToUniversal() const;
  [[nodiscard]] CLocalTime UniversalToLocal() const;
  /// Shift by a zone given in hours east of Greenwich, cut to whole minutes.
  [[nodiscard]] CLocalTime ToUTCWithOffset(double zone_hours, bool daylight_saving) const;
  [[nodiscard]] CLocalTime FromUTCWithOffset(double zone_hours, bool daylight_saving) const;

  /// strftime in the "C" locale, where "%#c" is the long date and time. Empty when the result exceeds 99 bytes.
  quillo_ustring Format(const quillo_ustring& format) const;
  quillo_ustring FormatLocal(const quillo_ustring& format) const;
  /// Format(), with "%#c" for an empty format.
  quillo_ustring FormatDateTime(const quillo_ustring& format = {}) const;
  /// Format(), with "%I:%M %p" for an empty format.
  quillo_ustring FormatTime(const quillo_ustring& format = {}) const;
  /// The local time as "Wed Mar  5 10:20:30 2014"; empty for a moment too distant for the calendar.
  quillo_ustring ToLocalText() const;

  /// Reads "2014-03-05T10:20:30" as local time, or as UTC when it ends in "Z". An empty text gives the current time,
  /// and one that does not scan gives kInvalid.
  static CLocalTime ParseIso8601(const quillo_ustring& text);
  /// Reads "Wed, 05 Mar 2014 10:20:30 GMT" as UTC, whatever zone it names. False sets the current time.
  bool ParseInternetDate(const quillo_ustring& text);

 private:
  int64_t seconds_ = 0;
};

}  // namespace quillo::utils
