/*
 * Holds the place, moment, north and display settings of the shadows and derives the sun
 * direction, sunrise and sunset from them. Setters that touch an input of the sun store it,
 * recompute what depends on it and then post a ShadowChange, so a receiver finds the object
 * consistent. The shadow time is wall-clock time; it is turned into UTC for CSunPositionFinder,
 * and the crossings found are turned back and placed on the shadow day. Copying, loading and
 * resetting to the defaults post nothing. Access by key runs through the same setters, and the
 * derived values are left out of the record and computed again on loading.
 */
#include "model/scenes/shadow_info.h"

#include <array>
#include <cmath>

#include "model/entity/validity_check.h"
#include "model/scenes/sun_position_finder.h"
#include "platform/clock.h"
#include "quillo/mfc/archive.h"
#include "quillo/mfc/archive_operators.h"
#include "quillo/utils/notification_center.h"
#include "quillo/utils/to_integer.h"

// Schema 7 lies above kLastSchemaInMachineTime, so its records load without the zone shift.
constinit const CRuntimeClass CShadowInfo::kClass =
    CRuntimeClass::Persistent<CShadowInfo, CEntity>("CShadowInfo", ClassSchemas::Always(7));

namespace {

using geometry::kDegreesPerRadian;
using geometry::kRadiansPerDegree;
using utils::kSecondsPerDay;
using utils::kSecondsPerHour;

// Serves degrees of longitude, latitude and north as well as hours of zone offset.
constexpr double kSettingTolerance = 0.001;
// The position of 0 in kTimeZones; it has to move if an entry is added before that one.
constexpr int32_t kUtcZoneIndex = 17;
// Callers hold positions in this list, so inserting or reordering entries changes the meaning of
// their indices. The offsets are hours east of UTC.
constexpr std::array<double, 48> kTimeZones = {-12,  -11, -10,  -9.5, -9,   -8.5, -8,   -7,    -6, -5,    -4.5, -4,
                                               -3.5, -3,  -2.5, -2,   -1,   0,    1,    2,     3,  3.5,   4,    4.5,
                                               5,    5.5, 5.75, 6,    6.5,  6.75, 7,    7.5,   8,  8.75,  9,    9.5,
                                               9.75, 10,  10.5, 11,   11.5, 12,   12.5, 12.75, 13, 13.75, 14,   15};

// The schemas from which the record holds each group.
constexpr int32_t kSchemaWithCoordinates = 1;
constexpr int32_t kSchemaWithNorth = 2;
constexpr int32_t kSchemaWithIgnoredFlag = 3;
constexpr int32_t kSchemaWithDisplayFlags = 5;
constexpr int32_t kSchemaWithUseSun = 6;
/// Up to this schema the time was stored in the machine's own zone.
constexpr int32_t kLastSchemaInMachineTime = 6;

// Both ends are allowed: 0 and 100 pass, -1 and 101 do not.
bool IsLight(int32_t value) { return value >= 0 && value <= 100; }

/// The day of a time's UTC breakdown, counted from 1970.
int64_t DayNumber(CLocalTime time) {
  // Integer division cuts toward zero, so a time before 1970 with a remainder needs one day less:
  // -1 second gives 0 - 1 = -1, the last day of 1969.
  const int64_t seconds = time.GetSeconds();
  return seconds / kSecondsPerDay - (seconds % kSecondsPerDay < 0 ? 1 : 0);
}

CLocalTime StartOfDay(CLocalTime time) {
  return CLocalTime::FromUTC(time.GetYear(), time.GetMonth(), time.GetDay(), 0, 0, 0);
}

}  // namespace

void PostShadowNotification(ShadowChangeCode code, CShadowInfo* shadow_info) {
  // The change lives in this stack frame, so a receiver must copy what it wants to keep rather
  // than hold on to the pointer.
  ShadowChange change{static_cast<int32_t>(code), shadow_info};
  utils::PostNotification(kShadowNotification, &change);
}

// Each side is measured from the edge of the zero zone, and the 1 makes the band next to it count
// as one hour. For -105.283 the sum is -97.783 / 15 - 1 = -7.52, which is zone -7 once the
// fraction is dropped.
int32_t TimeZoneFromLongitude(double longitude) {
  int32_t zone = 0;
  if (longitude > 7.5) {
    zone = utils::ToInt32((longitude - 7.5) / 15 + 1);
  } else if (longitude <= -7.5) {
    zone = utils::ToInt32((longitude + 7.5) / 15 - 1);
  }
  // Both sides of the 180 degree line share one zone: 180 gives 12.5 and -180 gives -12.5, and
  // both end as 12.
  return zone == -12 ? 12 : zone;
}

// Construction and copies

CShadowInfo::CShadowInfo()
    : sunrise_(CLocalTime::Now()), sunset_(sunrise_), shadow_time_(sunrise_), north_(geometry::kZAxis) {
  // The initialisers are mere starting values: this call replaces the shadow time and north, and
  // computes sunrise and sunset from them.
  SetDefaults();
}

// The list is written by hand, so a new setting has to be added here, in CopySettings and in Swap,
// and in Store and Load if it is to be kept. Leaving out owner_ gives the copy the null of its
// declaration.
CShadowInfo::CShadowInfo(const CShadowInfo& other)
    : CEntity(other),
      sun_direction_(other.sun_direction_),
      sunrise_(other.sunrise_),
      sunset_(other.sunset_),
      shadow_time_(other.shadow_time_),
      daylight_savings_(other.daylight_savings_),
      city_(other.city_),
      country_(other.country_),
      longitude_(other.longitude_),
      latitude_(other.latitude_),
      tz_offset_(other.tz_offset_),
      north_(other.north_),
      display_shadows_(other.display_shadows_),
      display_north_(other.display_north_),
      display_on_all_faces_(other.display_on_all_faces_),
      display_on_ground_plane_(other.display_on_ground_plane_),
      edges_cast_shadows_(other.edges_cast_shadows_),
      light_(other.light_),
      dark_(other.dark_),
      use_sun_for_all_shading_(other.use_sun_for_all_shading_) {}

CShadowInfo& CShadowInfo::operator=(const CShadowInfo& other) {
  if (&other == this) return *this;
  // The place and zone go first because CopySettings ends by computing the sun from them.
  city_ = other.city_;
  country_ = other.country_;
  longitude_ = other.longitude_;
  latitude_ = other.latitude_;
  tz_offset_ = other.tz_offset_;
  CopySettings(other);
  return *this;
}

void CShadowInfo::CopySettings(const CShadowInfo& other) {
  shadow_time_ = other.shadow_time_;
  daylight_savings_ = other.daylight_savings_;
  sun_direction_ = other.sun_direction_;
  sunrise_ = other.sunrise_;
  sunset_ = other.sunset_;
  north_ = other.north_;
  display_shadows_ = other.display_shadows_;
  display_north_ = other.display_north_;
  display_on_all_faces_ = other.display_on_all_faces_;
  display_on_ground_plane_ = other.display_on_ground_plane_;
  edges_cast_shadows_ = other.edges_cast_shadows_;
  light_ = other.light_;
  dark_ = other.dark_;
  use_sun_for_all_shading_ = other.use_sun_for_all_shading_;
  // Has to come last: the sun values just taken from the other object fit its place and zone,
  // which can differ from the ones kept here.
  ComputeSun();
}

void CShadowInfo::SetDefaults() {
  country_ = GetDefaultCountry();
  city_ = GetDefaultCity();
  // The same three numbers as the static defaults in the class, which IsDefaultLocation compares
  // with; change them together.
  longitude_ = -105.283;
  latitude_ = 40.017;
  tz_offset_ = -7.0;
  daylight_savings_ = false;
  north_ = geometry::kYAxis;
  display_shadows_ = false;
  display_north_ = false;
  display_on_all_faces_ = true;
  display_on_ground_plane_ = true;
  edges_cast_shadows_ = false;
  use_sun_for_all_shading_ = false;
  light_ = 80;
  dark_ = 20;
  // The hour is stored as written, as the clock at the place shows it, whatever zone the machine
  // is in.
  shadow_time_ = CLocalTime::FromUTC(CLocalTime::Now().GetLocalYear(), 6, 21, 13, 30, 0);
  ComputeSun();
}

void CShadowInfo::Swap(CEntity& other) {
  CEntity::Swap(other);
  // The cast is unchecked, so the other entity must be a CShadowInfo. The owners are not
  // exchanged: each object stays with its model.
  auto& that = static_cast<CShadowInfo&>(other);
  using std::swap;
  swap(country_, that.country_);
  swap(city_, that.city_);
  swap(shadow_time_, that.shadow_time_);
  swap(daylight_savings_, that.daylight_savings_);
  swap(display_north_, that.display_north_);
  swap(sun_direction_, that.sun_direction_);
  swap(sunrise_, that.sunrise_);
  swap(sunset_, that.sunset_);
  swap(longitude_, that.longitude_);
  swap(latitude_, that.latitude_);
  swap(tz_offset_, that.tz_offset_);
  swap(north_, that.north_);
  swap(display_shadows_, that.display_shadows_);
  swap(display_on_all_faces_, that.display_on_all_faces_);
  swap(display_on_ground_plane_, that.display_on_ground_plane_);
  swap(edges_cast_shadows_, that.edges_cast_shadows_);
  swap(light_, that.light_);
  swap(dark_, that.dark_);
  swap(use_sun_for_all_shading_, that.use_sun_for_all_shading_);
  // The derived sun values travelled with their inputs, so nothing needs computing. The single
  // notification carries this object, not the other one.
  Post(ShadowChangeCode::kLocation);
}

// An owner set directly wins over the model the base class finds.
CBrixelonModel* CShadowInfo::GetModel() const { return owner_ ? owner_ : CEntity::GetModel(); }

bool CShadowInfo::IsDefaultLocation() const {
  // The names must match exactly, while the numbers may differ by up to kSettingTolerance.
  return country_ == GetDefaultCountry() && city_ == GetDefaultCity() &&
         std::abs(longitude_ - default_longitude_) <= kSettingTolerance &&
         std::abs(latitude_ - default_latitude_) <= kSettingTolerance &&
         std::abs(tz_offset_ - default_tz_offset_) <= kSettingTolerance;
}

// The text is built on the first call and lives until the program ends, so the reference may be
// kept.
const quillo_ustring& CShadowInfo::GetDefaultCity() {
  static const quillo_ustring city("Default City");
  return city;
}

const quillo_ustring& CShadowInfo::GetDefaultCountry() {
  static const quillo_ustring country("USA");
  return country;
}

// The sun

void CShadowInfo::ComputeSun() {
  ComputeSunDirection();
  ComputeSunRise();
  ComputeSunSet();
}

void CShadowInfo::ComputeSunDirection() {
  // The zone and daylight saving enter only through the conversion to UTC; north turns the result
  // into the model's axes.
  sun_direction_ = CSunPositionFinder::GetSunDirection(longitude_, latitude_, GetShadowTimeInUTC(), north_);
}

void CShadowInfo::ComputeSunRise() {
  // Goes in as the moment whose day is searched and comes back as the crossing.
  CLocalTime crossing = GetShadowTimeInUTC();
  if (CSunPositionFinder::FindSunrise(longitude_, latitude_, tz_offset_, crossing)) {
    sunrise_ = ToShadowDay(crossing);
  } else {
    // Without a sunrise on that day, as can happen near the poles, the day counts from 00:00:00.
    // ComputeSunSet ends it at 23:59:59 in the same case, so the two still enclose a range for
    // SetTZOffset.
    sunrise_ = StartOfDay(shadow_time_);
  }
}

void CShadowInfo::ComputeSunSet() {
  CLocalTime crossing = GetShadowTimeInUTC();
  if (CSunPositionFinder::FindSunset(longitude_, latitude_, tz_offset_, crossing)) {
    sunset_ = ToShadowDay(crossing);
  } else {
    sunset_ = StartOfDay(shadow_time_).AddSeconds(kSecondsPerDay - 1);
  }
}

// The search runs on the UTC day of the shadow time, which can be the day before or after the local one: the result
// moves by the difference of the two dates, also across the end of a year.
CLocalTime CShadowInfo::ToShadowDay(CLocalTime crossing) const {
  // Take an offset of -7 and a shadow time of 20:00 on 21 June, which is 03:00 UTC on 22 June. A
  // crossing at 11:30 UTC on 22 June becomes 04:30 on 22 June here, and the day difference of -1
  // moves it to 04:30 on 21 June.
  const CLocalTime local = crossing.FromUTCWithOffset(tz_offset_, daylight_savings_);
  // A damaged shadow time lies days beyond any crossing, and the span wraps like the times themselves.
  return local.AddSeconds(CLocalTime::FromDaysHoursMinutesSeconds(DayNumber(shadow_time_) - DayNumber(local), 0, 0, 0));
}

// Setters

void CShadowInfo::SetDisplayShadows(bool on) {
  // An unchanged value returns before Post, so setting it again causes no notification.
  if (on == display_shadows_) return;
  // Stored before Post, because the receiver gets a pointer to this object and may read the new
  // value from it.
  display_shadows_ = on;
  Post(ShadowChangeCode::kDisplayShadows);
}

void CShadowInfo::SetDisplayNorth(bool on) {
  if (on == display_north_) return;
  display_north_ = on;
  Post(ShadowChangeCode::kDisplayNorth);
}

void CShadowInfo::SetDisplayOnAllFaces(bool on) {
  if (on == display_on_all_faces_) return;
  display_on_all_faces_ = on;
  Post(ShadowChangeCode::kDisplayOnAllFaces);
}

void CShadowInfo::SetDisplayOnGroundPlane(bool on) {
  if (on == display_on_ground_plane_) return;
  display_on_ground_plane_ = on;
  Post(ShadowChangeCode::kDisplayOnGroundPlane);
}

void CShadowInfo::SetEdgesCastShadows(bool on) {
  if (on == edges_cast_shadows_) return;
  edges_cast_shadows_ = on;
  Post(ShadowChangeCode::kEdgesCastShadows);
}

void CShadowInfo::SetUseSunForAllShading(bool on) {
  use_sun_for_all_shading_ = on;
  Post(ShadowChangeCode::kUseSunForAllShading);
}

void CShadowInfo::SetLight(int32_t light) {
  // A value out of range is dropped, not clamped, and posts nothing.
  if (light == light_ || !IsLight(light)) return;
  light_ = light;
  Post(ShadowChangeCode::kLightOrDark);
}

void CShadowInfo::SetDark(int32_t dark) {
  if (dark == dark_ || !IsLight(dark)) return;
  dark_ = dark;
  // Shares its code with SetLight, so a receiver has to read both values.
  Post(ShadowChangeCode::kLightOrDark);
}

void CShadowInfo::SetDaylightSavings(bool on) {
  if (on == daylight_savings_) return;
  daylight_savings_ = on;
  // The wall-clock time stays, but the UTC moment behind it shifts, which changes the direction
  // and both crossings.
  ComputeSun();
  Post(ShadowChangeCode::kTime);
}

void CShadowInfo::SetLongitude(double longitude) {
  // The zone, city and country stay as they are; only SetLocation derives a zone from the
  // longitude.
  longitude_ = longitude;
  ComputeSun();
  Post(ShadowChangeCode::kLocation);
}

void CShadowInfo::SetLatitude(double latitude) {
  latitude_ = latitude;
  ComputeSun();
  Post(ShadowChangeCode::kLocation);
}

void CShadowInfo::SetLocation(const quillo_ustring& country, const quillo_ustring& city, double longitude,
                              double latitude) {
  // The zone is not compared, so giving the same place again keeps an offset chosen through
  // SetTZOffset.
  if (country == country_ && city == city_ && longitude == longitude_ && latitude == latitude_) return;
  country_ = country;
  city_ = city;
  longitude_ = longitude;
  latitude_ = latitude;
  // Replaces any earlier offset by whole hours, so an offset such as 5.5 must be set after the
  // location. The field is written directly, without the move into daylight that SetTZOffset
  // makes.
  tz_offset_ = TimeZoneFromLongitude(longitude);
  ComputeSun();
  Post(ShadowChangeCode::kLocation);
}

void CShadowInfo::SetTZOffset(double hours) {
  if (std::abs(hours - tz_offset_) < kSettingTolerance) return;
  tz_offset_ = hours;
  // Both crossings are needed for the new offset before the shadow time can be checked against
  // them. The direction waits until after that check, since the shadow time may still move.
  ComputeSunRise();
  ComputeSunSet();
  // The shadows stay in daylight.
  if (sunset_.GetDayFraction() < shadow_time_.GetDayFraction()) shadow_time_ = sunset_.AddSeconds(-60);
  // Only the clock parts are compared; ToShadowDay has put the crossings on the shadow day, so the
  // date normally stays. A sunrise at 05:30 moves a shadow time of 05:00 to 05:31.
  if (sunrise_.GetDayFraction() > shadow_time_.GetDayFraction()) shadow_time_ = sunrise_.AddSeconds(60);
  ComputeSunDirection();
  Post(ShadowChangeCode::kTime);
}

int32_t CShadowInfo::GetTZIndex() const {
  for (size_t index = 0; index < kTimeZones.size(); ++index) {
    // Exact comparison works for offsets taken from the list, as quarter hours have an exact
    // binary form. An offset of -7.0005 is not found.
    if (kTimeZones[index] == tz_offset_) return static_cast<int32_t>(index);
  }
  return kUtcZoneIndex;
}

void CShadowInfo::SetTZIndex(int32_t index) {
  const bool known = index >= 0 && index < static_cast<int32_t>(kTimeZones.size());
  // An index outside the list means UTC, the same zone GetTZIndex reports for an offset it does
  // not know.
  SetTZOffset(known ? kTimeZones[static_cast<size_t>(index)] : 0.0);
}

void CShadowInfo::SetShadowTime(CLocalTime time) {
  if (time == shadow_time_) return;
  // Has to be worked out before the assignment below overwrites the old date.
  const bool same_day = time.GetYear() == shadow_time_.GetYear() && time.GetMonth() == shadow_time_.GetMonth() &&
                        time.GetDay() == shadow_time_.GetDay();
  // Any time is accepted here, also one at night; only SetTZOffset moves it into daylight.
  shadow_time_ = time;
  ComputeSunDirection();
  if (!same_day) {
    ComputeSunRise();
    ComputeSunSet();
  }
  Post(ShadowChangeCode::kTime);
}

void CShadowInfo::SetNorth(const CUnitVector3d& north) {
  if (north == north_) return;
  north_ = north;
  // Sunrise and sunset do not depend on north, so the direction alone is computed again.
  ComputeSunDirection();
  Post(ShadowChangeCode::kNorth);
}

double CShadowInfo::GetNorthAngle() const {
  // With x as the first argument the angle starts at the y axis and grows toward x: north along x
  // gives 90.
  double angle = std::atan2(north_.x, north_.y) * kDegreesPerRadian;
  if (std::abs(angle) < kSettingTolerance) return 0;
  // The arc tangent runs from -180 to 180, so north along negative x comes out as -90 and becomes
  // 270.
  if (angle < 0) angle += 360;
  // An angle a hair below the full turn counts as 0, which keeps noise from showing as 359.9999.
  return std::abs(angle - 360) < kSettingTolerance ? 0 : angle;
}

void CShadowInfo::SetNorthAngle(double degrees) {
  // No range check is needed, since sine and cosine repeat: 450 sets the same north as 90. The
  // zero z keeps north horizontal.
  const double radians = degrees * kRadiansPerDegree;
  SetNorth(CUnitVector3d(std::sin(radians), std::cos(radians), 0));
}

// By key

CAccessorMap<CShadowInfo>& CShadowInfo::GetAccessorMap() {
  // One map serves every object; it stays empty until RegisterAccessors fills it.
  static CAccessorMap<CShadowInfo> map;
  return map;
}

void CShadowInfo::RegisterAccessors() {
  using T = CShadowInfo;
  CAccessorMap<T>& map = GetAccessorMap();
  // GetValue and SetValue call this each time, so a filled map must be left alone.
  if (!map.IsEmpty()) return;
  map.Add<&T::GetDaylightSavings, &T::SetDaylightSavings>("DaylightSavings");
  map.Add<&T::GetDisplayShadows, &T::SetDisplayShadows>("DisplayShadows");
  map.Add<&T::GetDisplayOnAllFaces, &T::SetDisplayOnAllFaces>("DisplayOnAllFaces");
  map.Add<&T::GetDisplayOnGroundPlane, &T::SetDisplayOnGroundPlane>("DisplayOnGroundPlane");
  map.Add<&T::GetEdgesCastShadows, &T::SetEdgesCastShadows>("EdgesCastShadows");
  map.Add<&T::GetUseSunForAllShading, &T::SetUseSunForAllShading>("UseSunForAllShading");
  map.Add<&T::GetDisplayNorth, &T::SetDisplayNorth>("DisplayNorth");
  map.Add<&T::GetLight, &T::SetLight>("Light");
  map.Add<&T::GetDark, &T::SetDark>("Dark");
  map.Add<&T::GetLongitude, &T::SetLongitude>("Longitude");
  map.Add<&T::GetLatitude, &T::SetLatitude>("Latitude");
  // Writing this key can move the shadow time, so a caller that sets both should write ShadowTime
  // afterwards.
  map.Add<&T::GetTZOffset, &T::SetTZOffset>("TZOffset");
  map.Add<&T::GetNorthAngle, &T::SetNorthAngle>("NorthAngle");
  // The two name keys store text without computing or posting, unlike the keys around them.
  map.Add<&T::GetCity, &T::SetCityValue>("City");
  map.Add<&T::GetCountry, &T::SetCountryValue>("Country");
  map.Add<&T::GetShadowTime, &T::SetShadowTime>("ShadowTime");
  map.Add<&T::GetShadowTimeLow, &T::SetShadowTimeLow>("ShadowTime_time_t");
  // From here on the keys have no setter, because their values are derived from the settings
  // above.
  map.Add<&T::GetSunRise>("SunRise");
  map.Add<&T::GetSunRiseLow>("SunRise_time_t");
  map.Add<&T::GetSunSet>("SunSet");
  map.Add<&T::GetSunSetLow>("SunSet_time_t");
  map.Add<&T::GetSunDirection>("SunDirection");
  map.Add<&T::GetDayOfYear>("DayOfYear");
}

CTypedValue CShadowInfo::GetValue(std::string_view key) const {
  RegisterAccessors();
  return GetAccessorMap().GetValue(*this, key);
}

bool CShadowInfo::SetValue(std::string_view key, const CTypedValue& value) {
  RegisterAccessors();
  return GetAccessorMap().SetValue(*this, key, value);
}

// Validity and the record

void CShadowInfo::CheckValidity(ValidityCheck& check) {
  CEntity::CheckValidity(check);
  // The tests below add nothing once the base class has found a fault, and a lenient check skips
  // them.
  if (!check.IsClean() || check.IsLenient()) return;
  using geometry::IsFiniteNumber;
  // Each failure returns, so only the first one is reported.
  if (!sun_direction_.IsValid()) {
    return check.Fail(Validity::kInvalid, "The sun direction for %s is not valid\n", this);
  }
  if (!IsFiniteNumber(longitude_) || !IsFiniteNumber(latitude_) || !IsFiniteNumber(tz_offset_)) {
    return check.Fail(Validity::kInvalid, "The longitude, latitude or time zone for %s is not valid\n", this);
  }
  if (!north_.IsValid()) return check.Fail(Validity::kInvalid, "The north direction for %s is not valid\n", this);
  // These are static, so a bad value here fails the check of every shadow settings object.
  if (!IsFiniteNumber(default_longitude_) || !IsFiniteNumber(default_latitude_) ||
      !IsFiniteNumber(default_tz_offset_)) {
    return check.Fail(Validity::kInvalid, "The default longitude, latitude or time zone for %s is not valid\n", this);
  }
}

void CShadowInfo::Store(CArchive& archive) const {
  CEntity::Store(archive);
  // The order is the file format and must match the reads in Load. The shadow switch,
  // display_shadows_, is not part of this record, nor are the sun values.
  archive << shadow_time_ << daylight_savings_ << city_ << country_;
  archive << longitude_ << latitude_ << tz_offset_ << north_;
  archive << display_north_ << display_on_all_faces_ << display_on_ground_plane_ << edges_cast_shadows_;
  archive << light_ << dark_ << use_sun_for_all_shading_;
}

void CShadowInfo::Load(CArchive& archive) {
  CEntity::Load(archive);
  const int32_t schema = GetClassSchema<CShadowInfo>();
  archive >> shadow_time_ >> daylight_savings_ >> city_ >> country_;
  // A record too old for a group leaves those members as they were before loading.
  if (schema >= kSchemaWithCoordinates) archive >> longitude_ >> latitude_ >> tz_offset_;
  if (schema >= kSchemaWithNorth) archive >> north_ >> display_north_;
  if (schema == kSchemaWithIgnoredFlag) {
    // Schema 3 alone has this flag; it is read and dropped so that whatever follows in the archive
    // is read from the right place.
    archive.ReadBool();
  } else if (schema >= kSchemaWithDisplayFlags) {
    archive >> display_on_all_faces_ >> display_on_ground_plane_ >> edges_cast_shadows_ >> light_ >> dark_;
    if (schema >= kSchemaWithUseSun) archive >> use_sun_for_all_shading_;
  }
  if (schema <= kLastSchemaInMachineTime) {
    const int64_t seconds_west = platform::GetStandardZoneOffset();
    // The sign turns seconds west into seconds east, and the division cuts to whole hours: 25200
    // west gives -25200, while -19800 gives 18000 instead of 19800.
    int64_t shift = -seconds_west / kSecondsPerHour * kSecondsPerHour;
    // Asked of the zone alone: the date of the shadow time plays no part, so with 25200 west the
    // shift becomes -21600.
    if (platform::ZoneHasDaylightSaving()) shift += kSecondsPerHour;
    shadow_time_ = shadow_time_.AddSeconds(shift);
  }
  // The sun comes after the shift, since these computations start from the corrected shadow time.
  if (schema >= kSchemaWithCoordinates) ComputeSunDirection();
  ComputeSunRise();
  ComputeSunSet();
}
