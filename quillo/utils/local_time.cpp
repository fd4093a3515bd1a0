#include "quillo/utils/local_time.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <optional>
#include <string>

#include "platform/clock.h"
#include "quillo/utils/to_integer.h"

namespace quillo::utils {
namespace {

constexpr int kTmBaseYear = 1900;
constexpr int kMonthsPerYear = 12;
constexpr int64_t kEndOfYear3000 = 32535215999;
/// The automation date of 1970-01-01.
constexpr double kAutomationEpoch = 25569.0;
constexpr size_t kFormatCapacity = 100;

/// Wraps around for numbers that no calendar holds, which a text or a file can still bring.
int WrappingSum(int a, int b) { return static_cast<int>(int64_t{a} + b); }

std::tm MakeFields(int year, int month_from_0, int day, int hour, int minute, int second) {
  std::tm fields{};
  fields.tm_year = WrappingSum(year, -kTmBaseYear);
  fields.tm_mon = month_from_0;
  fields.tm_mday = day;
  fields.tm_hour = hour;
  fields.tm_min = minute;
  fields.tm_sec = second;
  return fields;
}

CLocalTime InvalidUnlessInRange(int64_t seconds) {
  return CLocalTime(seconds >= 0 && seconds <= kEndOfYear3000 ? seconds : CLocalTime::kInvalid);
}

CLocalTime FromLocalFields(const std::tm& fields) { return InvalidUnlessInRange(platform::FromLocalCalendar(fields)); }

CLocalTime WithLocalField(CLocalTime time, int std::tm::*field, int value) {
  std::tm fields = time.ToLocalTm();
  fields.*field = value;
  return FromLocalFields(fields);
}

int GetMonthLength(int month, bool leap_year) {
  constexpr int kLengths[kMonthsPerYear] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return kLengths[month - 1] + (month == 2 && leap_year ? 1 : 0);
}

int64_t GetMachineSecondsEast(CLocalTime time) {
  return (platform::IsDaylightSavingAt(time.GetSeconds()) ? kSecondsPerHour : 0) - platform::GetStandardZoneOffset();
}

int64_t GetSecondsEast(double zone_hours, bool daylight_saving) {
  return ToInt32(zone_hours * 60.0) * kSecondsPerMinute + (daylight_saving ? kSecondsPerHour : 0);
}

/// Spells out the "#" flag, which asks for the long form of a date and for other numbers without leading zeros.
std::string ExpandAlternateForms(std::string_view format) {
  constexpr std::string_view kLongDate = "%A, %B %d, %Y";
  std::string expanded;
  while (!format.empty()) {
    size_t length = format.starts_with("%%") ? 2 : 1;
    if (format.starts_with("%#c") || format.starts_with("%#x")) {
      expanded.append(kLongDate).append(format[2] == 'c' ? " %H:%M:%S" : "");
      length = 3;
    } else if (format.starts_with("%#")) {
      expanded += "%-";
      length = 2;
    } else {
      expanded += format.substr(0, length);
    }
    format.remove_prefix(length);
  }
  return expanded;
}

quillo_ustring FormatFields(const std::tm& fields, const quillo_ustring& format) {
  return platform::FormatCalendar(fields, ExpandAlternateForms(format.ToUTF8()), kFormatCapacity);
}

/// From 1 to 12.
std::optional<int> FindMonth(const quillo_ustring& name) {
  constexpr std::u16string_view kNames[] = {u"Jan", u"Feb", u"Mar", u"Apr", u"May", u"Jun",
                                            u"Jul", u"Aug", u"Sep", u"Oct", u"Nov", u"Dec"};
  const auto* found = std::find(std::begin(kNames), std::end(kNames), name.View());
  if (found == std::end(kNames)) return std::nullopt;
  return static_cast<int>(found - kNames) + 1;
}

}  // namespace

int64_t GetTime() { return platform::GetWallTime(); }

CLocalTime CLocalTime::FromCalendar(int year, int month, int day, int hour, int minute, int second, int daylight) {
  std::tm fields = MakeFields(year, month, day, hour, minute, second);
  fields.tm_isdst = daylight;
  return FromLocalFields(fields);
}

CLocalTime CLocalTime::FromUTC(int year, int month, int day, int hour, int minute, int second) {
  return CLocalTime(platform::FromUtcCalendar(MakeFields(year, WrappingSum(month, -1), day, hour, minute, second)));
}

CLocalTime CLocalTime::FromAutomationDate(double days) {
  return CLocalTime(ToInt64((days - kAutomationEpoch) * kSecondsPerDay));
}

double CLocalTime::ToAutomationDate() const {
  return static_cast<double>(seconds_) / kSecondsPerDay + kAutomationEpoch;
}

std::tm CLocalTime::ToTm() const {
  const std::optional<std::tm> fields = platform::ToUtcCalendar(seconds_);
  return fields ? *fields : platform::ToUtcCalendar(0).value();
}

std::tm CLocalTime::ToLocalTm() const {
  const std::optional<std::tm> fields = platform::ToLocalCalendar(seconds_);
  return fields ? *fields : platform::ToLocalCalendar(0).value();
}

int CLocalTime::GetYear() const { return WrappingSum(ToTm().tm_year, kTmBaseYear); }

int CLocalTime::GetLocalYear() const { return WrappingSum(ToLocalTm().tm_year, kTmBaseYear); }

int CLocalTime::GetMinutesOfDay() const {
  const std::tm fields = ToTm();
  return fields.tm_hour * 60 + fields.tm_min;
}

double CLocalTime::GetDayFraction() const {
  const std::tm fields = ToTm();
  return fields.tm_hour / 24.0 + fields.tm_min / 1440.0 + fields.tm_sec / 86400.0;
}

int CLocalTime::GetDayOfYear() const {
  const std::tm fields = ToTm();
  const bool leap_year = IsLeapYear();
  int day = fields.tm_mday;
  for (int month = 1; month <= fields.tm_mon; ++month) day += GetMonthLength(month, leap_year);
  return day;
}

bool CLocalTime::MonthDayFromDayOfYear(int day_of_year, int& month, int& day) const {
  const bool leap_year = IsLeapYear();
  day = day_of_year;
  for (month = 1; month <= kMonthsPerYear; ++month) {
    if (day <= GetMonthLength(month, leap_year)) return leap_year;
    day -= GetMonthLength(month, leap_year);
  }
  day = 1;
  return leap_year;
}

void CLocalTime::SetDayOfYear(int day_of_year) {
  const int year = GetYear();
  *this = AddSeconds((int64_t{day_of_year} - GetDayOfYear()) * kSecondsPerDay);
  if (GetYear() != year) *this = AddSeconds(-kSecondsPerDay);
}

void CLocalTime::SetLocalHour(int hour) { *this = WithLocalField(*this, &std::tm::tm_hour, hour); }

void CLocalTime::SetLocalMinute(int minute) { *this = WithLocalField(*this, &std::tm::tm_min, minute); }

void CLocalTime::SetLocalSecond(int second) { *this = WithLocalField(*this, &std::tm::tm_sec, second); }

CLocalTime CLocalTime::Advance(double span) { return *this = AddSeconds(ToInt64(span)); }

CLocalTime CLocalTime::LocalToUniversal() const { return AddSeconds(-GetMachineSecondsEast(*this)); }

CLocalTime CLocalTime::UniversalToLocal() const { return AddSeconds(GetMachineSecondsEast(*this)); }

CLocalTime CLocalTime::ToUTCWithOffset(double zone_hours, bool daylight_saving) const {
  return AddSeconds(-GetSecondsEast(zone_hours, daylight_saving));
}

CLocalTime CLocalTime::FromUTCWithOffset(double zone_hours, bool daylight_saving) const {
  return AddSeconds(GetSecondsEast(zone_hours, daylight_saving));
}

quillo_ustring CLocalTime::Format(const quillo_ustring& format) const { return FormatFields(ToTm(), format); }

quillo_ustring CLocalTime::FormatLocal(const quillo_ustring& format) const { return FormatFields(ToLocalTm(), format); }

quillo_ustring CLocalTime::FormatDateTime(const quillo_ustring& format) const {
  return Format(format.IsEmpty() ? "%#c" : format);
}

quillo_ustring CLocalTime::FormatTime(const quillo_ustring& format) const {
  return Format(format.IsEmpty() ? "%I:%M %p" : format);
}

quillo_ustring CLocalTime::ToLocalText() const {
  const std::optional<std::tm> fields = platform::ToLocalCalendar(seconds_);
  return fields ? FormatFields(*fields, "%a %b %e %H:%M:%S %Y") : quillo_ustring();
}

CLocalTime CLocalTime::ParseIso8601(const quillo_ustring& text) {
  if (text.IsEmpty()) return Now();
  const std::string bytes = text.ToUTF8();
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  // The widths keep the numbers within an int.
  if (std::sscanf(bytes.c_str(), "%9d-%9d-%9dT%9d:%9d:%9d", &year, &month, &day, &hour, &minute, &second) != 6) {
    return CLocalTime(kInvalid);
  }
  if (bytes.ends_with('Z')) return InvalidUnlessInRange(FromUTC(year, month, day, hour, minute, second).seconds_);
  return FromCalendar(year, month - 1, day, hour, minute, second);
}

bool CLocalTime::ParseInternetDate(const quillo_ustring& text) {
  enum Token { kWeekday, kDay, kMonth, kYear, kHour, kMinute, kSecond, kZone, kTokenCount };
  const std::vector<quillo_ustring> tokens = text.Split(u", :-");
  const std::optional<int> month = tokens.size() == kTokenCount ? FindMonth(tokens[kMonth]) : std::nullopt;
  if (!month) {
    *this = Now();
    return false;
  }
  const CLocalTime time = FromUTC(tokens[kYear].ToInt(), *month, tokens[kDay].ToInt(), tokens[kHour].ToInt(),
                                  tokens[kMinute].ToInt(), tokens[kSecond].ToInt());
  *this = InvalidUnlessInRange(time.seconds_);
  return true;
}

}  // namespace quillo::utils
