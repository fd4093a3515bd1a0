/*
 * Rounds angle values, writes them as text with a mark when rounding shows, and reads angles back
 * from degrees or a slope. FormatAngleValue clamps the precision before it calls RoundToDecimals,
 * while LocaleNumberFormat::Round passes its precision on unclamped. Writing does not convert
 * units, whereas ParseAngle returns radians.
 */
#include "model/annotations/angle_format.h"

#include <cmath>

#include "model/annotations/locale_number.h"
#include "quillo/os/user_locale.h"

namespace {

constexpr double kRadiansPerDegree = 0.0174532925199433;
constexpr double kLargestUnmarkedChange = 1e-7;

}  // namespace

double RoundToDecimals(double value, int32_t decimals) {
  const double scale = std::pow(10.0, decimals);
  // So many decimals that a double holds them all, or so few that nothing is left.
  if (scale == 0.0) return 0.0;
  // Adding half a unit of the last place and cutting off rounds halves away from zero: with 0
  // decimals, 2.5 becomes trunc(3.0) = 3, and -2.5 becomes -3 because the sign is put back below.
  const double scaled = std::trunc(scale * (std::abs(value) + 0.5 / scale));
  if (!std::isfinite(scaled)) return value;
  const double magnitude = scaled / scale;
  return value < 0.0 ? -magnitude : magnitude;
}

quillo_ustring FormatAngleValue(double value, int32_t decimals) {
  decimals = ClampPrecision(decimals);
  double rounded = RoundToDecimals(value, decimals);
  if (decimals == 0 && rounded == 0.0) rounded = 0.0;  // A whole number has no negative zero.
  const char* mark = std::abs(value - rounded) > kLargestUnmarkedChange ? kApproximationMark : "";
  return WithDecimalSeparator(mark + quillo::utils::Format("%.*lf", decimals, rounded));
}

LocaleNumberFormat LocaleNumberFormat::FromUnitsOptions(const UnitsSettings* options) {
  LocaleNumberFormat format;
  if (options) format.SetPrecision(options->angle_precision);
  return format;
}

LocaleNumberFormat LocaleNumberFormat::FromModel(const CBrixelonModel* model) {
  const UnitsSettings settings = GetUnitsSettingsOf(model);
  return FromUnitsOptions(&settings);
}

bool LocaleNumberFormat::ParseDouble(const quillo_ustring& text, double& value) {
  return quillo::utils::ParseLocaleDouble(WithoutApproximationMark(text), value);
}

bool LocaleNumberFormat::ParseAngle(const quillo_ustring& text, double& radians) {
  const quillo_ustring angle = WithoutApproximationMark(text);
  // The slope goes first because only a text with a colon can be one: "1:2" gives atan2(1, 2),
  // about 0.4636, while "45" falls through to degrees and gives about 0.7854.
  if (ParseSlope(angle, radians)) return true;
  double degrees = 0.0;
  if (!quillo::utils::ParseLocaleDouble(angle, degrees)) return false;
  radians = degrees * kRadiansPerDegree;
  return true;
}

bool LocaleNumberFormat::ParseSlope(const quillo_ustring& text, double& radians) {
  const size_t colon = text.Find(u':');
  if (colon == 0 || colon == quillo_ustring::kNotFound) return false;
  radians = std::atan2(ParseLocaleNumber(text.Substring(0, colon)), text.Substring(colon + 1).ToDouble());
  return true;
}
