#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "model/entity/entity.h"
#include "model/scenes/accessor_map.h"
#include "quillo/geometry/unit_vector3d.h"
#include "quillo/utils/local_time.h"
#include "quillo/utils/ustring.h"

class CShadowInfo;

/// Posted with a ShadowChange by every shadow settings object, whether or not it belongs to a model.
inline constexpr char kShadowNotification[] = "ShadowNotification";

/// What a ShadowChange reports.
enum class ShadowChangeCode : int32_t {
  kTime = 0,  ///< shadow time, daylight saving or time zone
  kDisplayShadows = 1,
  kLightOrDark = 2,
  kLocation = 3,
  kNorth = 4,
  kDisplayNorth = 5,
  kSettingsCopied = 6,  ///< the model took whole settings in
  kUseSunForAllShading = 7,
  kEdgesCastShadows = 8,
  kDisplayOnGroundPlane = 9,
  kDisplayOnAllFaces = 10,
};

struct ShadowChange {
  int32_t code;
  CShadowInfo* shadow_info;
};

void PostShadowNotification(ShadowChangeCode code, CShadowInfo* shadow_info);

/// The zone of a longitude in whole hours: 0 from -7.5 to 7.5, then one hour for each 15 degrees, with 12 for -12.
int32_t TimeZoneFromLongitude(double longitude);

/// The sun and shadows of a model or a scene: a place on the earth with its time zone, the moment of the shadows, the
/// direction of north, and how shadows are shown. The three times hold the place's wall-clock time as if it were UTC.
/// The sun direction, sunrise and sunset follow every change of place, zone, daylight saving, day or north.
class CShadowInfo : public CEntity {
 public:
  static const CRuntimeClass kClass;
  const CRuntimeClass* GetRuntimeClass() const override { return &kClass; }

  /// The defaults, with the shadows of 21 June of this year at 13:30.
  CShadowInfo();
  /// Takes every value as it is, the derived ones included; the copy has no owner.
  CShadowInfo(const CShadowInfo& other);
  /// The place, then CopySettings().
  CShadowInfo& operator=(const CShadowInfo& other);

  std::unique_ptr<CEntity> Clone() const override { return std::make_unique<CShadowInfo>(*this); }
  /// Announces kLocation.
  void Swap(CEntity& other) override;
  CBrixelonModel* GetModel() const override;
  void CheckValidity(ValidityCheck& check) override;
  EntityType GetType() const override { return EntityType::kShadowInfo; }

  /// Silently; the owner stays.
  void SetDefaults();
  /// All but the place, silently, and recomputes the sun.
  void CopySettings(const CShadowInfo& other);
  bool IsDefaultLocation() const;

  CBrixelonModel* GetOwner() const { return owner_; }
  void SetOwner(CBrixelonModel* owner) { owner_ = owner; }

  static const quillo_ustring& GetDefaultCity();
  static const quillo_ustring& GetDefaultCountry();
  static double GetDefaultLongitude() { return default_longitude_; }
  static double GetDefaultLatitude() { return default_latitude_; }
  static double GetDefaultTZOffset() { return default_tz_offset_; }

  // By key: the keys of RegisterAccessors(), in byte order.

  static CAccessorMap<CShadowInfo>& GetAccessorMap();
  static void RegisterAccessors();
  CTypedValue GetValue(std::string_view key) const;
  bool SetValue(std::string_view key, const CTypedValue& value);

  // The place

  const quillo_ustring& GetCity() const { return city_; }
  const quillo_ustring& GetCountry() const { return country_; }
  /// Store the text alone.
  void SetCityValue(const quillo_ustring& city) { city_ = city; }
  void SetCountryValue(const quillo_ustring& country) { country_ = country; }
  double GetLongitude() const { return longitude_; }
  double GetLatitude() const { return latitude_; }
  /// Both recompute and announce even an unchanged value.
  void SetLongitude(double longitude);
  void SetLatitude(double latitude);
  /// Also takes the zone of the longitude.
  void SetLocation(const quillo_ustring& country, const quillo_ustring& city, double longitude, double latitude);
  /// Hours east of UTC.
  double GetTZOffset() const { return tz_offset_; }
  /// Keeps the shadow time between the new sunrise and sunset.
  void SetTZOffset(double hours);
  /// The place in the list of 48 zones; 17, the zone of UTC, for an offset that is not in it.
  int32_t GetTZIndex() const;
  void SetTZIndex(int32_t index);
  bool GetDaylightSavings() const { return daylight_savings_; }
  void SetDaylightSavings(bool on);

  // The moment and the sun

  CLocalTime GetShadowTime() const { return shadow_time_; }
  /// Recomputes sunrise and sunset only when the day changes.
  void SetShadowTime(CLocalTime time);
  CLocalTime GetSunRise() const { return sunrise_; }
  CLocalTime GetSunSet() const { return sunset_; }
  const CUnitVector3d& GetSunDirection() const { return sun_direction_; }
  const CUnitVector3d& GetNorth() const { return north_; }
  void SetNorth(const CUnitVector3d& north);
  /// Degrees clockwise from the model's y axis, in [0, 360).
  double GetNorthAngle() const;
  void SetNorthAngle(double degrees);

  // The 32-bit forms of the times, for the keys; a set takes the value with its sign.
  int32_t GetShadowTimeLow() const { return shadow_time_.LowPart(); }
  void SetShadowTimeLow(int32_t seconds) { SetShadowTime(CLocalTime(seconds)); }
  int32_t GetSunRiseLow() const { return sunrise_.LowPart(); }
  int32_t GetSunSetLow() const { return sunset_.LowPart(); }
  int32_t GetDayOfYear() const { return shadow_time_.GetDayOfYear(); }

  // Display

  virtual bool GetDisplayShadows() const { return display_shadows_; }
  void SetDisplayShadows(bool on);
  bool GetDisplayNorth() const { return display_north_; }
  void SetDisplayNorth(bool on);
  bool GetDisplayOnAllFaces() const { return display_on_all_faces_; }
  void SetDisplayOnAllFaces(bool on);
  bool GetDisplayOnGroundPlane() const { return display_on_ground_plane_; }
  void SetDisplayOnGroundPlane(bool on);
  bool GetEdgesCastShadows() const { return edges_cast_shadows_; }
  void SetEdgesCastShadows(bool on);
  /// Announces even an unchanged value.
  bool GetUseSunForAllShading() const { return use_sun_for_all_shading_; }
  void SetUseSunForAllShading(bool on);
  /// 0 to 100; other values are ignored.
  int32_t GetLight() const { return light_; }
  void SetLight(int32_t light);
  int32_t GetDark() const { return dark_; }
  void SetDark(int32_t dark);

  // Silent stores, for the holders' own records and for display overrides
  void SetDisplayShadowsRaw(bool on) { display_shadows_ = on; }
  void SetDisplayNorthRaw(bool on) { display_north_ = on; }
  void SetDisplayOnAllFacesRaw(bool on) { display_on_all_faces_ = on; }
  void SetDisplayOnGroundPlaneRaw(bool on) { display_on_ground_plane_ = on; }
  void SetEdgesCastShadowsRaw(bool on) { edges_cast_shadows_ = on; }
  void SetLightRaw(int32_t light) { light_ = light; }
  void SetDarkRaw(int32_t dark) { dark_ = dark; }
  void SetUseSunForAllShadingRaw(bool on) { use_sun_for_all_shading_ = on; }

 protected:
  void Load(CArchive& archive) override;
  void Store(CArchive& archive) const override;

 private:
  void Post(ShadowChangeCode code) { PostShadowNotification(code, this); }
  CLocalTime GetShadowTimeInUTC() const { return shadow_time_.ToUTCWithOffset(tz_offset_, daylight_savings_); }
  void ComputeSunDirection();
  void ComputeSunRise();
  void ComputeSunSet();
  void ComputeSun();
  /// A crossing of the horizon as wall-clock time on the shadow day.
  CLocalTime ToShadowDay(CLocalTime crossing) const;

  static inline double default_longitude_ = -105.283;
  static inline double default_latitude_ = 40.017;
  static inline double default_tz_offset_ = -7.0;

  CUnitVector3d sun_direction_;
  CLocalTime sunrise_;
  CLocalTime sunset_;
  CLocalTime shadow_time_;
  bool daylight_savings_ = false;
  quillo_ustring city_;
  quillo_ustring country_;
  double longitude_ = 0;
  double latitude_ = 0;
  double tz_offset_ = 0;
  CUnitVector3d north_;
  bool display_shadows_ = false;
  bool display_north_ = false;
  bool display_on_all_faces_ = true;
  bool display_on_ground_plane_ = true;
  bool edges_cast_shadows_ = false;
  int32_t light_ = 80;
  int32_t dark_ = 20;
  bool use_sun_for_all_shading_ = false;
  CBrixelonModel* owner_ = nullptr;
};
