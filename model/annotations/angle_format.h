#pragma once

#include <cstdint>

#include "model/annotations/units_settings.h"
#include "quillo/utils/ustring.h"

class CBrixelonModel;

/// Halves round away from zero.
double RoundToDecimals(double value, int32_t decimals);
/// Writes the value as it is given, without a degree sign, after "~ " if rounding has changed it.
quillo_ustring FormatAngleValue(double value, int32_t decimals);

/// Writes and reads angles and plain numbers in the user's locale.
class LocaleNumberFormat {
 public:
  /// Null gives the default.
  static LocaleNumberFormat FromUnitsOptions(const UnitsSettings* options);
  /// The angle precision of the model, else of the current model; the default without either.
  static LocaleNumberFormat FromModel(const CBrixelonModel* model);

  /// The number of decimals.
  int32_t GetPrecision() const { return precision_; }
  void SetPrecision(int32_t precision) { precision_ = precision; }

  quillo_ustring Format(double value) const { return FormatAngleValue(value, precision_); }
  double Round(double value) const { return RoundToDecimals(value, precision_); }

  /// A leading "~" is ignored.
  static bool ParseDouble(const quillo_ustring& text, double& value);
  /// Takes degrees or a slope; a leading "~" is ignored.
  static bool ParseAngle(const quillo_ustring& text, double& radians);
  /// Takes "rise:run". The run is always written with ".".
  static bool ParseSlope(const quillo_ustring& text, double& radians);

 private:
  int32_t precision_ = UnitsSettings().angle_precision;
};
