/*
 * Holds the length and angle options and gives them out by key, by getter or as values derived in
 * inches. A key's text is looked up in one table, and its position there picks the member to read
 * or the setter to call. Each setter stores its value first and then announces the key's name, so
 * a write by key and a direct call notify alike. Resetting is different: it copies the members
 * from the global options and announces nothing here. The derived values at the end build on each
 * other: format and unit give the effective unit, that gives the precision step, and the step
 * bounds the snap length.
 */
#include "model/scenes/units_options.h"

#include <array>
#include <cmath>

#include "model/document/options_manager.h"

namespace {

// The values are positions in kKeys: FindKey() casts one into the other and Announce() goes back
// the same way, so both lists must keep the same order.
enum class UnitsKey : int32_t {
  kLengthPrecision,
  kLengthFormat,
  kLengthUnit,
  kLengthSnapEnabled,
  kLengthSnapLength,
  kAnglePrecision,
  kAngleSnapEnabled,
  kSnapAngle,
  kSuppressUnitsDisplay,
  kForceInchDisplay,
};

// The size is written out, so it must grow with the list. A size larger than the list would leave
// null pointers at the end for FindKey() to compare with.
constexpr std::array<const char16_t*, 10> kKeys = {
    u"LengthPrecision", u"LengthFormat",     u"LengthUnit", u"LengthSnapEnabled",    u"LengthSnapLength",
    u"AnglePrecision",  u"AngleSnapEnabled", u"SnapAngle",  u"SuppressUnitsDisplay", u"ForceInchDisplay"};

// These two formats fix their own unit, whatever length_unit_ holds.
constexpr int32_t kArchitectural = 1;
constexpr int32_t kEngineering = 2;
constexpr int32_t kInches = 0;
constexpr int32_t kFeet = 1;
// The highest number for which GetInchesPerUnit() has a factor.
constexpr int32_t kLastUnit = 4;
/// Lets a snap length that is a hair above a whole number of steps stay at that number.
constexpr double kSnapRounding = 0.99;

/// -1 for a key that is not one of kKeys.
int32_t FindKey(const quillo_ustring& key) {
  for (size_t index = 0; index < kKeys.size(); ++index) {
    if (key == kKeys[index]) return static_cast<int32_t>(index);
  }
  // Cast to UnitsKey, -1 matches no case, so the switches in GetValue() and SetValue() fall
  // through to their last return.
  return -1;
}

}  // namespace

int32_t CUnitsOptions::GetKeyCount() const { return static_cast<int32_t>(kKeys.size()); }

quillo_ustring CUnitsOptions::GetKeyName(int32_t index) const {
  // An index out of range, -1 included, gives an empty name.
  if (index < 0 || index >= GetKeyCount()) return {};
  return kKeys[static_cast<size_t>(index)];
}

CTypedValue CUnitsOptions::GetValue(const quillo_ustring& key) const {
  switch (static_cast<UnitsKey>(FindKey(key))) {
    case UnitsKey::kLengthPrecision:
      return CTypedValue(length_precision_);
    case UnitsKey::kLengthFormat:
      return CTypedValue(length_format_);
    case UnitsKey::kLengthUnit:
      return CTypedValue(length_unit_);
    case UnitsKey::kLengthSnapEnabled:
      return CTypedValue(length_snap_enabled_);
    case UnitsKey::kLengthSnapLength:
      return CTypedValue(length_snap_length_);
    case UnitsKey::kAnglePrecision:
      return CTypedValue(angle_precision_);
    case UnitsKey::kAngleSnapEnabled:
      return CTypedValue(angle_snap_enabled_);
    case UnitsKey::kSnapAngle:
      return CTypedValue(snap_angle_);
    case UnitsKey::kSuppressUnitsDisplay:
      return CTypedValue(suppress_units_display_);
    case UnitsKey::kForceInchDisplay:
      return CTypedValue(force_inch_display_);
  }
  return {};
}

// Converts the value to the type of the option and passes it to the setter, which announces the
// change. An unknown key or a value that cannot be converted returns false and leaves the option
// as it was. True means that the value was stored, even when it equals the former one.
// IsKeyWritable() is not asked here.
bool CUnitsOptions::SetValue(const quillo_ustring& key, const CTypedValue& value) {
  const auto set_int = [&](void (CUnitsOptions::*setter)(int32_t)) {
    int32_t number = 0;
    if (!value.TryGetInt(number)) return false;
    (this->*setter)(number);
    return true;
  };
  const auto set_bool = [&](void (CUnitsOptions::*setter)(bool)) {
    bool flag = false;
    if (!ToFlag(value, flag)) return false;
    (this->*setter)(flag);
    return true;
  };
  const auto set_double = [&](void (CUnitsOptions::*setter)(double)) {
    double number = 0;
    if (!value.TryGetDouble(number)) return false;
    (this->*setter)(number);
    return true;
  };
  switch (static_cast<UnitsKey>(FindKey(key))) {
    case UnitsKey::kLengthPrecision:
      return set_int(&CUnitsOptions::SetLengthPrecision);
    case UnitsKey::kLengthFormat:
      return set_int(&CUnitsOptions::SetLengthFormat);
    case UnitsKey::kLengthUnit:
      return set_int(&CUnitsOptions::SetLengthUnit);
    case UnitsKey::kLengthSnapEnabled:
      return set_bool(&CUnitsOptions::SetLengthSnapEnabled);
    case UnitsKey::kLengthSnapLength:
      return set_double(&CUnitsOptions::SetLengthSnapLength);
    case UnitsKey::kAnglePrecision:
      return set_int(&CUnitsOptions::SetAnglePrecision);
    case UnitsKey::kAngleSnapEnabled:
      return set_bool(&CUnitsOptions::SetAngleSnapEnabled);
    case UnitsKey::kSnapAngle:
      return set_double(&CUnitsOptions::SetSnapAngle);
    case UnitsKey::kSuppressUnitsDisplay:
      return set_bool(&CUnitsOptions::SetSuppressUnitsDisplay);
    case UnitsKey::kForceInchDisplay:
      return set_bool(&CUnitsOptions::SetForceInchDisplay);
  }
  return false;
}

void CUnitsOptions::ResetToDefaults() {
  const COptionsManager* prototype = COptionsManager::GetGlobal();
  const auto* units = prototype ? dynamic_cast<const CUnitsOptions*>(prototype->FindProvider(GetName())) : nullptr;
  // The cast gives null for a provider of another type. When this object is itself the global one
  // there is nothing to copy.
  if (!units || units == this) return;
  // The members are assigned directly, so no key is announced, unlike with the setters.
  length_precision_ = units->length_precision_;
  length_format_ = units->length_format_;
  length_unit_ = units->length_unit_;
  length_snap_enabled_ = units->length_snap_enabled_;
  length_snap_length_ = units->length_snap_length_;
  angle_precision_ = units->angle_precision_;
  angle_snap_enabled_ = units->angle_snap_enabled_;
  snap_angle_ = units->snap_angle_;
  suppress_units_display_ = units->suppress_units_display_;
  force_inch_display_ = units->force_inch_display_;
  force_fraction_display_ = units->force_fraction_display_;
}

bool CUnitsOptions::CopyToGlobal() const { return COptionsManager::CopyToGlobal(*this); }

// Passes on the stored unit, not the effective one: with the architectural format it may still
// name another unit than inches. The snap options are left out.
UnitsSettings CUnitsOptions::GetUnitsSettings() const {
  UnitsSettings settings;
  settings.length_precision = length_precision_;
  settings.length_format = static_cast<LengthFormat>(length_format_);
  settings.length_unit = static_cast<LengthUnit>(length_unit_);
  settings.suppress_units_display = suppress_units_display_;
  settings.force_inch_display = force_inch_display_;
  settings.force_fraction_display = force_fraction_display_;
  settings.angle_precision = angle_precision_;
  return settings;
}

// The setters

void CUnitsOptions::SetLengthPrecision(int32_t precision) {
  length_precision_ = precision;
  Announce(static_cast<int32_t>(UnitsKey::kLengthPrecision));
}

void CUnitsOptions::SetLengthFormat(int32_t format) {
  length_format_ = format;
  Announce(static_cast<int32_t>(UnitsKey::kLengthFormat));
}

// Has no effect on the derived values while the format is architectural or engineering.
void CUnitsOptions::SetLengthUnit(int32_t unit) {
  length_unit_ = unit;
  Announce(static_cast<int32_t>(UnitsKey::kLengthUnit));
}

void CUnitsOptions::SetLengthSnapEnabled(bool enabled) {
  length_snap_enabled_ = enabled;
  Announce(static_cast<int32_t>(UnitsKey::kLengthSnapEnabled));
}

// Keeps the length as given; rounding to precision steps happens when GetEffectiveSnapLength()
// reads it, so a later change of precision starts from the exact length.
void CUnitsOptions::SetLengthSnapLength(double length) {
  length_snap_length_ = length;
  Announce(static_cast<int32_t>(UnitsKey::kLengthSnapLength));
}

void CUnitsOptions::SetAnglePrecision(int32_t precision) {
  angle_precision_ = precision;
  Announce(static_cast<int32_t>(UnitsKey::kAnglePrecision));
}

void CUnitsOptions::SetAngleSnapEnabled(bool enabled) {
  angle_snap_enabled_ = enabled;
  Announce(static_cast<int32_t>(UnitsKey::kAngleSnapEnabled));
}

void CUnitsOptions::SetSnapAngle(double degrees) {
  snap_angle_ = degrees;
  Announce(static_cast<int32_t>(UnitsKey::kSnapAngle));
}

void CUnitsOptions::SetSuppressUnitsDisplay(bool suppress) {
  suppress_units_display_ = suppress;
  Announce(static_cast<int32_t>(UnitsKey::kSuppressUnitsDisplay));
}

void CUnitsOptions::SetForceInchDisplay(bool force) {
  force_inch_display_ = force;
  Announce(static_cast<int32_t>(UnitsKey::kForceInchDisplay));
}

void CUnitsOptions::Announce(int32_t key_index) { PostChanged(GetKeyName(key_index)); }

// Derived values

int32_t CUnitsOptions::GetEffectiveLengthUnit() const {
  // The format goes before the stored unit: format 1 with unit 4 still gives 0, inches.
  if (length_format_ == kArchitectural) return kInches;
  if (length_format_ == kEngineering) return kFeet;
  return length_unit_;
}

// The factors for 2, 3 and 4 are 1 / 25.4, 1 / 2.54 and 1 / 0.0254: millimetres, centimetres and
// metres.
double CUnitsOptions::GetInchesPerUnit(int32_t unit) {
  switch (unit) {
    case 1:
      return 12.0;
    case 2:
      return 0.03937007874015748;
    case 3:
      return 0.39370078740157477;
    case 4:
      return 39.37007874015748;
    default:
      return 1.0;
  }
}

double CUnitsOptions::GetInchesPerDisplayUnit() const {
  const int32_t unit = GetEffectiveLengthUnit();
  // A negative number passes this test and gets 1.0 from the default case.
  return unit > kLastUnit ? 1.0 : GetInchesPerUnit(unit);
}

// The architectural format ignores the unit: precision 4 gives 1/16 = 0.0625 inch, and precision
// 33 wraps to 1 and gives 0.5.
double CUnitsOptions::ComputePrecisionStep(int32_t format, int32_t precision, int32_t unit) {
  // Fractions halve with each step of precision; the count of halvings wraps at 32, as a shift of a word would.
  if (format == kArchitectural) return std::ldexp(1.0, -(precision & 31));
  // Decimal places of the unit, turned into inches: precision 2 in feet gives 0.01 * 12 = 0.12.
  return std::pow(10.0, -precision) * GetInchesPerUnit(unit);
}

double CUnitsOptions::GetPrecisionStep() const {
  return ComputePrecisionStep(length_format_, length_precision_, GetEffectiveLengthUnit());
}

double CUnitsOptions::GetEffectiveSnapLength() const {
  const double step = GetPrecisionStep();
  // Returning the step for a shorter length keeps the result from rounding down to zero.
  if (!length_snap_enabled_ || length_snap_length_ < step) return step;
  // With a step of 0.0625, a length of 0.1 is 1.6 steps; 1.6 + 0.99 has the floor 2, which gives
  // 0.125. A length of 0.0631 is 1.0096 steps and stays at one.
  return std::floor(length_snap_length_ / step + kSnapRounding) * step;
}
