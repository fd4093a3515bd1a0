/*
 * Pins down how seconds since 1970 turn into calendar fields, texts and day numbers and back, with
 * one sample moment as the common yardstick. Calendar getters and formats answer in UTC, while the
 * calls named for local time, and an ISO text without a final Z, go through the process's TZ
 * variable. The fixture therefore fixes a zone before each test, and a test that changes TZ must
 * put it back before it relies on local hours.
 */
#include "quillo/utils/local_time.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/clock.h"

namespace quillo::utils {
namespace {

constexpr CLocalTime kSample(1394014830);  // 2014-03-05 10:20:30 UTC

class LocalTime : public testing::Test {
 protected:
  // The zone is five hours behind UTC and starts summer time on the second Sunday of March, so the
  // sample on 5 March is still standard time: 10:20:30 UTC is 05:20:30 here.
  LocalTime() { setenv("TZ", "EST5EDT,M3.2.0,M11.1.0", 1); }
  ~LocalTime() override { unsetenv("TZ"); }
};

TEST_F(LocalTime, TheCalendarWorksInUtc) {
  EXPECT_EQ(CLocalTime::FromUTC(2014, 3, 5, 10, 20, 30), kSample);
  EXPECT_EQ(kSample.GetDayOfYear(), 64);
  EXPECT_EQ(kSample.FormatDateTime(), "Wednesday, March 05, 2014 10:20:30");
  EXPECT_EQ(kSample.FormatTime(), "10:20 AM");
  // An offset of 5.5 hours plus one hour for the daylight flag takes off 6.5 hours, which is 23400
  // seconds.
  EXPECT_EQ(kSample.ToUTCWithOffset(5.5, true), kSample.AddSeconds(-23400));
  int month = 0, day = 0;
  EXPECT_TRUE(CLocalTime::FromUTC(2100, 1, 1, 0, 0, 0).MonthDayFromDayOfYear(60, month, day));
  EXPECT_EQ(std::pair(month, day), std::pair(2, 29));
  EXPECT_EQ(CLocalTime(INT64_MAX).GetYear(), 1970);
}

TEST_F(LocalTime, AnIsoTextIsLocalUnlessItEndsInZ) {
  for (const char* zone : {"UTC0", "CET-1CEST,M3.5.0,M10.5.0/3", "NZST-12NZDT,M9.5.0,M4.1.0/3", "HST10"}) {
    setenv("TZ", zone, 1);
    EXPECT_EQ(CLocalTime::ParseIso8601("2014-03-05T10:20:30Z"), kSample) << zone;
  }
  // The loop leaves the last zone of its list in TZ, and the local expectations below need the
  // fixture's.
  setenv("TZ", "EST5EDT,M3.2.0,M11.1.0", 1);
  EXPECT_EQ(CLocalTime::ParseIso8601("2014-03-05T10:20:30Z"), kSample);
  EXPECT_EQ(CLocalTime::ParseIso8601("2014-03-05T05:20:30"), kSample);
  EXPECT_EQ(kSample.UniversalToLocal().GetHour(), 5);
  // The local clocks skipped this hour.
  EXPECT_EQ(CLocalTime::ParseIso8601("2014-03-09T02:30:00Z").GetSeconds(), 1394332200);
  EXPECT_EQ(CLocalTime::ParseIso8601("2014-03").GetSeconds(), -1);
}

TEST_F(LocalTime, LocalFieldsAndDaysMoveTheMomentByTheirOwnRules) {
  // The month counts from zero here, unlike in FromUTC, so 2 is March; the hour is local.
  EXPECT_EQ(CLocalTime::FromCalendar(2014, 2, 5, 5, 20, 30), kSample);
  EXPECT_EQ(CLocalTime::FromCalendar(1969, 5, 1, 0, 0, 0).GetSeconds(), CLocalTime::kInvalid);
  // Day 25569 is 1 January 1970, and 0.99999 of a day is 86399.136 seconds, of which the fraction
  // is dropped.
  EXPECT_EQ(CLocalTime::FromAutomationDate(25569.99999).GetSeconds(), 86399);
  EXPECT_EQ(CLocalTime(86400 * 3 / 2).ToAutomationDate(), 25570.5);

  CLocalTime time = kSample;
  time.SetLocalHour(7);
  EXPECT_EQ(time, kSample.AddSeconds(2 * kSecondsPerHour));
  // The fraction is cut toward zero: 7200 - 9000 gives -1800, where rounding down would give
  // -1801.
  EXPECT_EQ(time.Advance(-9000.7), kSample.AddSeconds(-1800));
  EXPECT_EQ(time, kSample.AddSeconds(-1800));

  // Leaving the year, either way, costs one day more.
  for (const auto& [day_of_year, date] : {std::pair(366, CLocalTime::FromUTC(2014, 12, 31, 10, 20, 30)),
                                          std::pair(0, CLocalTime::FromUTC(2013, 12, 30, 10, 20, 30)),
                                          std::pair(200, CLocalTime::FromUTC(2014, 7, 19, 10, 20, 30))}) {
    time = kSample;
    // Counted plainly, day 366 would be 1 January 2015 and day 0 would be 31 December 2013; each
    // lands one day earlier. Day 200 stays within 2014 and is exact.
    time.SetDayOfYear(day_of_year);
    EXPECT_EQ(time, date) << day_of_year;
  }
}

TEST_F(LocalTime, ABadInternetDateGivesTheCurrentTime) {
  // With the clock held at 77, a failed parse can be told from one that leaves the old value.
  const platform::ScopedManualClock clock(77);
  CLocalTime time;
  EXPECT_TRUE(time.ParseInternetDate("Wed, 05 Mar 2014 10:20:30 GMT"));
  EXPECT_EQ(time, kSample);
  EXPECT_FALSE(time.ParseInternetDate("Wed, 05 Mar 2014 10:20:30"));
  EXPECT_FALSE(time.ParseInternetDate("Mo, 05 Mai 2014 10:20:30 GMT"));
  EXPECT_EQ(time.GetSeconds(), 77);
}

}  // namespace
}  // namespace quillo::utils
