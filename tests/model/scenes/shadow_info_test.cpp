/*
 * Checks the shadow settings of a model: how place, time and zone give the sun's direction,
 * sunrise and sunset, and which notifications the changes post. The fixture holds fresh settings
 * and records the posted codes, so a test calls setters and then reads the derived values, the
 * codes or both. Times are wall-clock numbers kept as though they were UTC, so the machine's zone
 * does not shift them; a record of an old version is converted on loading. Access by key, copying,
 * validity, undo and the stored record are covered too.
 */
#include "model/scenes/shadow_info.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "model/entity/undo_recording.h"
#include "model/entity/validity_check.h"
#include "quillo/mfc/archive_operators.h"
#include "quillo/mfc/version_map.h"
#include "tests/model/scenes/recorded_notifications.h"
#include "tests/support/archive_bytes.h"
#include "tests/support/geometry_matchers.h"
#include "tests/support/scoped_environment.h"

namespace {

using quillo::mfc::CArchive;
using quillo::utils::CLocalTime;
using quillo::utils::CTypedValue;

// The fields read back as they were given: 13:30 stays 13:30 whatever TZ says.
CLocalTime Wall(int year, int month, int day, int hour, int minute, int second = 0) {
  return CLocalTime::FromUTC(year, month, day, hour, minute, second);
}

class ShadowInfo : public testing::Test {
 protected:
  int32_t Code(ShadowChangeCode code) { return static_cast<int32_t>(code); }

  // Declared first, so recording is already off when the settings below are made and stays off
  // until they are gone.
  ScopedUndoRecording recording_{false};
  CShadowInfo& shadows = *new CShadowInfo;
  // Owns the object behind the reference above, which is only a shorthand for the tests. The
  // reference has to come first, as its address is taken here.
  EntityPtr<CShadowInfo> owner_{&shadows};
  // Comes last, so codes posted while the settings are built are not in the list.
  RecordedCodes posted{kShadowNotification};
};

TEST_F(ShadowInfo, FreshSettingsCastShadowsOfMidsummerAfternoon) {
  const CLocalTime time = shadows.GetShadowTime();
  EXPECT_EQ(time.GetYear(), CLocalTime::Now().GetLocalYear());
  // Only the year follows the clock; day and time are fixed.
  EXPECT_EQ(time, Wall(time.GetYear(), 6, 21, 13, 30));
  EXPECT_FALSE(shadows.GetDisplayShadows());
  EXPECT_EQ(shadows.GetLight(), 80);
  EXPECT_EQ(shadows.GetDark(), 20);
  EXPECT_TRUE(shadows.IsDefaultLocation());
  EXPECT_EQ(shadows.GetSunRise().GetDay(), 21);
  EXPECT_LT(shadows.GetSunRise(), time);
  EXPECT_GT(shadows.GetSunSet(), time);
  EXPECT_GT(shadows.GetSunDirection().z, 0);
}

TEST_F(ShadowInfo, SunOfAPlaceAndMoment) {
  // Whatever the machine's own zone.
  const ScopedEnvironment zone("TZ", "NZST-12NZDT");
  shadows.SetLocation(u"USA", u"Somewhere", -90, 45);
  // The zone is derived from the longitude: -90 / 15 = -6.
  EXPECT_EQ(shadows.GetTZOffset(), -6);
  shadows.SetShadowTime(Wall(2024, 6, 21, 13, 30));
  // With zone -6 at longitude -90 solar noon falls close to 12:00. At 13:30 the sun therefore
  // stands to the west, negative x, and at 45 degrees north also to the south, negative y. The z
  // of 0.8828 is a height of about 62 degrees.
  EXPECT_THAT(shadows.GetSunDirection(), VectorNear(-0.3435, -0.3203, 0.8828, 5e-4));
  EXPECT_NEAR(shadows.GetSunRise().GetSeconds(), Wall(2024, 6, 21, 4, 19).GetSeconds(), 60);
  EXPECT_NEAR(shadows.GetSunSet().GetSeconds(), Wall(2024, 6, 21, 19, 45).GetSeconds(), 60);
}

TEST_F(ShadowInfo, SunriseAndSunsetStayOnTheShadowDayAtNewYear) {
  shadows.SetLocation(u"USA", u"Somewhere", -90, 45);
  // 20:00 in zone -6 is already 02:00 UTC on January 1, 2025, so a day taken from UTC would give
  // the wrong date and year.
  shadows.SetShadowTime(Wall(2024, 12, 31, 20, 0));
  EXPECT_EQ(shadows.GetSunRise().GetYear(), 2024);
  EXPECT_EQ(shadows.GetSunRise().GetDay(), 31);
  EXPECT_EQ(shadows.GetSunSet().GetDay(), 31);
  EXPECT_EQ(shadows.GetSunSet().GetMonth(), 12);
}

TEST_F(ShadowInfo, PolarNightLastsTheWholeDay) {
  shadows.SetLatitude(89);
  // The sun does not rise at this latitude in December, so there is no crossing to compute. The
  // times fall back to the first and last second of the day.
  shadows.SetShadowTime(Wall(2024, 12, 21, 12, 0));
  EXPECT_EQ(shadows.GetSunRise(), Wall(2024, 12, 21, 0, 0));
  EXPECT_EQ(shadows.GetSunSet(), Wall(2024, 12, 21, 23, 59, 59));
}

TEST_F(ShadowInfo, LightAndDarkTakeOnlyPercentages) {
  shadows.SetLight(101);
  shadows.SetLight(-1);
  // The two values before this are out of range and refused; 20 is in range but already set. None
  // of the three posts a code. 100 below is the upper end and still accepted.
  shadows.SetDark(20);
  EXPECT_THAT(posted.Codes(), testing::IsEmpty());
  shadows.SetLight(100);
  EXPECT_EQ(shadows.GetLight(), 100);
  EXPECT_THAT(posted.Codes(), testing::ElementsAre(Code(ShadowChangeCode::kLightOrDark)));
}

TEST_F(ShadowInfo, EachSetterAnnouncesItsChangeOnce) {
  shadows.SetDisplayShadows(true);
  shadows.SetDisplayShadows(true);
  shadows.SetUseSunForAllShading(false);
  shadows.SetNorthAngle(0);
  shadows.SetNorthAngle(90);
  shadows.SetDaylightSavings(true);
  shadows.SetTZOffset(-7.0005);
  // Seven calls give four codes. The repeated true and the angle 0 of fresh settings change
  // nothing, and the last two calls together give one time code.
  EXPECT_THAT(posted.Codes(), testing::ElementsAre(Code(ShadowChangeCode::kDisplayShadows),
                                                   Code(ShadowChangeCode::kUseSunForAllShading),
                                                   Code(ShadowChangeCode::kNorth), Code(ShadowChangeCode::kTime)));
}

TEST_F(ShadowInfo, SettingTheSameLocationAnnouncesNothing) {
  shadows.SetLocation(shadows.GetCountry(), shadows.GetCity(), shadows.GetLongitude(), shadows.GetLatitude());
  EXPECT_THAT(posted.Codes(), testing::IsEmpty());
}

TEST(TimeZone, FollowsTheLongitudeInWholeHours) {
  // The zone is longitude / 15 to the nearest hour, with halves going down: 0.5 gives 0 and -0.5
  // gives -1. At -180 the result would be -12 and is given as 12.
  const std::pair<double, int32_t> cases[] = {{7.5, 0}, {-7.5, -1}, {7.6, 1}, {-7.6, -1}, {172.0, 11}, {-180.0, 12}};
  for (const auto& [longitude, zone] : cases) EXPECT_EQ(TimeZoneFromLongitude(longitude), zone) << longitude;
}

TEST_F(ShadowInfo, AZoneThatEndsTheDayEarlierMovesTheShadowsIntoDaylight) {
  shadows.SetShadowTime(Wall(2024, 6, 21, 20, 30));
  // A zone further west puts sunset at an earlier clock time. 20:30 then lies after it and is
  // pulled back to one minute before sunset. This adds no third code: each setter posts one.
  shadows.SetTZOffset(-9);
  EXPECT_EQ(shadows.GetShadowTime(), shadows.GetSunSet().AddSeconds(-60));
  EXPECT_THAT(posted.Codes(), testing::ElementsAre(0, 0));
}

TEST_F(ShadowInfo, ANewHourOfTheSameDayKeepsSunriseAndSunset) {
  shadows.SetShadowTime(Wall(2024, 6, 21, 9, 0));
  const CLocalTime sunrise = shadows.GetSunRise();
  const CUnitVector3d morning_sun = shadows.GetSunDirection();
  // Within one day only the sun's direction changes; the December date below makes sunrise change
  // as well.
  shadows.SetShadowTime(Wall(2024, 6, 21, 16, 0));
  EXPECT_EQ(shadows.GetSunRise(), sunrise);
  EXPECT_NE(shadows.GetSunDirection(), morning_sun);
  shadows.SetShadowTime(Wall(2024, 12, 21, 16, 0));
  EXPECT_NE(shadows.GetSunRise().GetMonth(), sunrise.GetMonth());
}

TEST_F(ShadowInfo, NorthAngleAndTimeZoneIndex) {
  shadows.SetNorth(CUnitVector3d(-1, 0, 0));
  // The angle runs clockwise from positive y, so negative x is at 270 and not at 90.
  EXPECT_DOUBLE_EQ(shadows.GetNorthAngle(), 270);
  shadows.SetNorth(CUnitVector3d(0, 1, 0));
  EXPECT_EQ(shadows.GetNorthAngle(), 0);
  shadows.SetTZOffset(14);
  EXPECT_EQ(shadows.GetTZIndex(), 46);
  shadows.SetTZOffset(1.25);
  EXPECT_EQ(shadows.GetTZIndex(), 17);
  shadows.SetTZIndex(99);
  // An index that stands for no zone gives offset 0 and does not keep the 1.25 set before.
  EXPECT_EQ(shadows.GetTZOffset(), 0);
}

TEST_F(ShadowInfo, KeysReadAndWriteThroughTheSetters) {
  EXPECT_EQ(shadows.GetValue("Light").GetInt(), 80);
  EXPECT_TRUE(shadows.SetValue("Light", CTypedValue(55.9)));
  // The fraction is cut off, not rounded: 55.9 becomes 55.
  EXPECT_EQ(shadows.GetLight(), 55);
  // Sunrise is derived from place and date, so its key can be read but not set.
  EXPECT_FALSE(shadows.SetValue("SunRise", CTypedValue(shadows.GetSunRise())));
  // Keys are case-sensitive. An unknown one is refused on writing and gives an empty value on
  // reading.
  EXPECT_FALSE(shadows.SetValue("light", CTypedValue(50)));
  EXPECT_TRUE(shadows.GetValue("light").IsEmpty());
  EXPECT_EQ(shadows.GetValue("DayOfYear").GetInt(), shadows.GetShadowTime().GetDayOfYear());
  EXPECT_EQ(shadows.GetValue("SunDirection").GetType(), quillo::utils::ValueType::kUnitVector);
  // One day before the start of 1970, so negative seconds have to be accepted.
  EXPECT_TRUE(shadows.SetValue("ShadowTime_time_t", CTypedValue(int32_t{-86400})));
  EXPECT_EQ(shadows.GetShadowTime().GetSeconds(), -86400);
  // A key added to or taken from the map changes this count.
  EXPECT_EQ(CShadowInfo::GetAccessorMap().GetSize(), 23u);
  EXPECT_EQ(CShadowInfo::GetAccessorMap().GetAccessors().begin()->first, "City");
}

TEST_F(ShadowInfo, CopiesTakeTheSettingsAndAssignmentTheLocation) {
  shadows.SetLocation(u"Norway", u"Tromsø", 18.9, 69.6);
  shadows.SetDisplayShadows(true);
  const CShadowInfo copy(shadows);
  EXPECT_EQ(copy.GetCity(), u"Tromsø");
  EXPECT_EQ(copy.GetSunRise(), shadows.GetSunRise());
  EXPECT_EQ(copy.GetOwner(), nullptr);
  EntityPtr<CShadowInfo> other(new CShadowInfo);
  other->CopySettings(shadows);
  // CopySettings leaves the place alone, while the assignment below and the copy constructor above
  // take it along.
  EXPECT_TRUE(other->IsDefaultLocation());
  EXPECT_TRUE(other->GetDisplayShadows());
  *other = shadows;
  EXPECT_EQ(other->GetCountry(), u"Norway");
  EXPECT_EQ(other->GetSunSet(), shadows.GetSunSet());
}

TEST_F(ShadowInfo, ANonFiniteLocationIsInvalidAndNotRepaired) {
  const CheckValidity::EnableChecks checks;
  // The report is shared by all checks, so text from earlier ones has to go before this one is
  // read.
  CheckValidity::ClearReport();
  EXPECT_EQ(Validate(&shadows), Validity::kValid);
  shadows.SetLongitude(std::numeric_limits<double>::quiet_NaN());
  EXPECT_EQ(Validate(&shadows, CheckMode::kRepair), Validity::kInvalid);
  EXPECT_THAT(CheckValidity::GetReport().ToUTF8(), testing::HasSubstr("is not valid\n"));
  // NaN compares unequal to everything, itself included, so isnan is the way to see that repair
  // left it in place.
  EXPECT_TRUE(std::isnan(shadows.GetLongitude()));
}

TEST_F(ShadowInfo, UndoSwapAnnouncesTheLocation) {
  const std::unique_ptr<CEntity> snapshot = shadows.Clone();
  shadows.SetLocation(u"Peru", u"Lima", -77.0, -12.0);
  // Drops the code posted by SetLocation, so that the single code checked below comes from the
  // swap.
  posted.Clear();
  shadows.Swap(*snapshot);
  EXPECT_TRUE(shadows.IsDefaultLocation());
  EXPECT_THAT(posted.Codes(), testing::ElementsAre(Code(ShadowChangeCode::kLocation)));
}

TEST_F(ShadowInfo, RecordRoundTripsWithoutTheShadowDisplay) {
  shadows.SetLocation(u"Chile", u"Santiago", -70.6, -33.4);
  shadows.SetShadowTime(Wall(2023, 3, 1, 10, 15));
  shadows.SetDisplayShadows(true);
  shadows.SetLight(42);
  const Bytes bytes = StoreToBytes([&](CArchive& archive) { shadows.Serialize(archive); });
  EntityPtr<CShadowInfo> loaded(new CShadowInfo);
  EXPECT_EQ(LoadFromBytes(bytes, [&](CArchive& archive) { loaded->Serialize(archive); }), 0u);
  EXPECT_EQ(loaded->GetCity(), u"Santiago");
  EXPECT_EQ(loaded->GetShadowTime(), shadows.GetShadowTime());
  EXPECT_EQ(loaded->GetSunRise(), shadows.GetSunRise());
  EXPECT_EQ(loaded->GetLight(), 42);
  // On was stored and off comes back, because the record does not carry this setting.
  EXPECT_FALSE(loaded->GetDisplayShadows());
}

TEST_F(ShadowInfo, OldRecordsHoldTheTimeInTheMachinesZone) {
  const ScopedEnvironment zone("TZ", "EST5EDT");
  auto map = std::make_unique<quillo::mfc::CVersionMap>();
  // Makes the class read its record in the layout of version 3. The map has to stay in force until
  // loading is done.
  map->Add(&CShadowInfo::kClass, 3);
  const quillo::mfc::ScopedVersionMap versions(std::move(map));
  const CLocalTime stored = Wall(2020, 5, 1, 12, 0);
  // The old record is written field by field, so the order and types here must match what
  // Serialize reads for that version.
  const Bytes bytes = StoreToBytes([&](CArchive& archive) {
    archive << stored.LowPart() << false << quillo_ustring(u"City") << quillo_ustring(u"Land");
    archive << 10.0 << 50.0 << 1.0;
    archive << CUnitVector3d(1, 0, 0) << true << true;
  });
  EntityPtr<CShadowInfo> loaded(new CShadowInfo);
  EXPECT_EQ(LoadFromBytes(bytes, [&](CArchive& archive) { loaded->Serialize(archive); }), 0u);
  // New York is four hours behind UTC in May, so the stored 12:00 becomes a wall time of 08:00.
  EXPECT_EQ(loaded->GetShadowTime(), stored.AddSeconds(int64_t{-4} * 3600));
  EXPECT_THAT(loaded->GetNorth(), VectorNear(1, 0, 0));
  EXPECT_TRUE(loaded->GetDisplayNorth());
}

}  // namespace
