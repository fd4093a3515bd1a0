/*
 * Turns lengths in inches, and areas and volumes in square and cubic inches, into text in four
 * formats. FormatLength() rounds the magnitude to the step of the format, writes the mark of a
 * rounded value and the sign, and leaves the digits to FormatLengthNumber(), after
 * FormatFeetAndInches() has split off the feet in the architectural format. Areas and volumes
 * share one path and differ in the Measure passed along it. Numbers are built with a "." that
 * becomes the user's separator last, so trimming before that step looks for ".", and
 * FormatLengthTrimmed(), which works on finished text, looks for the user's separator.
 */
#include "model/annotations/length_formatter.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>

#include "model/annotations/locale_number.h"

namespace {

/// Differences below this are not shown.
constexpr double kDisplayTolerance = 0.001;
/// Keeps a value that arithmetic has left just below a whole number from losing one.
constexpr double kTruncationSlack = 1e-6;
/// Sixty-fourths are tried at any precision.
constexpr int32_t kLeastFractionSearch = 6;

struct UnitFacts {
  const char* name;
  const char* suffix;
  // A count of units in one inch, so lengths are multiplied by it. The next two are the size of
  // one unit in square or cubic inches, so areas and volumes are divided by them: 288 / 144 is 2
  // square feet.
  double per_inch;
  double square_inches;
  double cubic_inches;
};

/// In the order of LengthUnit.
constexpr UnitFacts kUnits[] = {
    {"Inches", "\"", 1.0, 1.0, 1.0},
    {"Feet", "'", 1.0 / kInchesPerFoot, 144.0, 1728.0},
    {"Millimeters", "mm", 25.4, 0.0015500031000062, 0.00006102374409473229},
    {"Centimeters", "cm", 2.54, 0.15500031000062, 0.06102374409473229},
    {"Meters", "m", 0.0254, 1550.0031000062002, 61023.74409473229},
};

const UnitFacts& GetFacts(LengthUnit unit) {
  // The unsigned index lets one comparison catch values past either end of the table; they count
  // as inches.
  const auto index = static_cast<size_t>(unit);
  return kUnits[index < std::size(kUnits) ? index : 0];
}

double FromInches(double inches, LengthUnit unit) {
  // Feet are divided by 12 because the stored factor 1/12 is itself rounded; 36 inches give
  // exactly 3.
  return unit == LengthUnit::kFeet ? inches / kInchesPerFoot : inches * GetUnitFactor(unit);
}

double RoundToMultiple(double value, double step) {
  // Halves go up, also below zero: with a step of 1, 2.5 becomes 3 and -2.5 becomes -2. A step of
  // 0 must not reach the division.
  return step == 0.0 ? value : std::floor(value / step + 0.5) * step;
}

/// Whole numbers stay doubles, since a length need not fit an integer.
quillo_ustring FormatWhole(double whole) { return quillo::utils::Format("%.0f", whole == 0.0 ? 0.0 : whole); }

quillo_ustring FormatFixed(double value, int32_t decimals) { return quillo::utils::Format("%.*f", decimals, value); }

/// A magnitude as its whole and fractional parts.
struct MixedNumber {
  // With 5.9999999 the slack makes the whole part 6 and leaves a fraction of -0.0000001, so a
  // fraction can be slightly negative.
  MixedNumber(double value, int32_t precision)
      : whole(std::trunc(value + kTruncationSlack)), fraction(precision == 0 ? 0.0 : value - whole) {}

  // True from just below one step: for 1/16, which is 0.0625, a fraction of 0.062 passes and 0.06
  // does not.
  bool HasFractionOf(double step) const { return fraction - step > -kDisplayTolerance; }

  // Declared before the fraction, whose initialiser reads it.
  double whole;
  double fraction;
};

/// Such as "6 1/2", in the coarsest fraction that comes within a step; nothing when none does.
std::optional<quillo_ustring> FormatWithFraction(double value, int32_t precision, bool force_fraction) {
  const MixedNumber number(value, precision);
  const double step = std::ldexp(1.0, -precision);
  if (!force_fraction && !number.HasFractionOf(step)) return FormatWhole(number.whole);

  // Goes from halves to finer parts, so the first match is the coarsest. At precision 4, 0.375
  // leaves 0.75 of a half and 0.5 of a quarter, both above the step of 0.0625, then makes exactly
  // 3/8. Callers clamp the precision to 15, which keeps the shift in range.
  for (int32_t power = 1; power <= std::max(precision, kLeastFractionSearch); ++power) {
    const int32_t denominator = 1 << power;
    // A slightly negative fraction gives a negative zero here; it still compares equal to 0, and
    // FormatWhole() writes it without a sign.
    const double numerator = std::trunc(denominator * number.fraction);
    if (denominator * number.fraction - numerator >= step) continue;
    // The finest steps are smaller than the display tolerance, which lets whole numbers come this far.
    if (numerator == 0.0 && !force_fraction) return FormatWhole(number.whole);
    const quillo_ustring fraction = quillo::utils::Format("%s/%d", FormatWhole(numerator), denominator);
    // A whole part of 0 is left out: 0.5 is "1/2", not "0 1/2". A forced fraction on 6 gives "6
    // 0/2".
    return number.whole < 1.0 ? fraction : FormatWhole(number.whole) + u' ' + fraction;
  }
  return std::nullopt;
}

quillo_ustring FormatDecimalFeet(double feet, int32_t precision, bool force_fraction) {
  const MixedNumber number(feet, precision);
  const double step = 1.0 / std::pow(10.0, std::max(precision, 1));
  // At precision 2, 5.5 becomes "5.50'" and 5 becomes "5'", or "5.00'" when the fraction is
  // forced.
  return (force_fraction || number.HasFractionOf(step) ? FormatFixed(feet, precision) : FormatWhole(number.whole)) +
         "'";
}

void TrimDecimalZeros(quillo_ustring& number, char16_t separator) {
  // Without this check "100" would be cut down to "1". With a separator, "2.50" becomes "2.5", and
  // "2.00" loses its zeros first and then the bare separator.
  if (number.Find(separator) == quillo_ustring::kNotFound) return;
  number.TrimRight(u"0");
  number.TrimRight({&separator, 1});
}

/// What tells areas from volumes.
struct Measure {
  // Points to the field of UnitFacts to divide by, which lets one function serve both kinds of
  // measure.
  double UnitFacts::*unit_size;
  char16_t superscript;
};

constexpr Measure kArea = {&UnitFacts::square_inches, u'\u00B2'};
constexpr Measure kVolume = {&UnitFacts::cubic_inches, u'\u00B3'};

/// Null for an unknown format.
const UnitFacts* ChooseUnit(const Measure& measure, const LengthFormatter& formatter, double value) {
  const UnitFacts& inches = GetFacts(LengthUnit::kInches);
  const UnitFacts& feet = GetFacts(LengthUnit::kFeet);
  switch (formatter.GetFormat()) {
    case LengthFormat::kDecimal:
      return &GetFacts(formatter.GetUnit());
    case LengthFormat::kArchitectural:
      // An area of 143 stays in square inches and 144 becomes 1 square foot; for volumes the
      // change comes at 1728.
      return value < feet.*measure.unit_size ? &inches : &feet;
    case LengthFormat::kEngineering:
      return &feet;
    case LengthFormat::kFractional:
      return &inches;
  }
  return nullptr;
}

quillo_ustring GetUnitName(const Measure& measure, const LengthFormatter& formatter, double value) {
  // Needs the value in square or cubic inches, not the converted one, since the choice of the unit
  // is made again from it.
  const UnitFacts* unit = ChooseUnit(measure, formatter, value);
  return quillo_ustring(unit ? unit->name : "") + measure.superscript;
}

quillo_ustring FormatMeasure(const Measure& measure, const LengthFormatter& formatter, double value, bool with_name) {
  const UnitFacts* unit = ChooseUnit(measure, formatter, value);
  // "->*" binds tighter than "/", so the value is divided by the unit's size. An unknown format
  // has no unit and leaves the value as it is.
  quillo_ustring text =
      FormatFixed(unit ? value / unit->*measure.unit_size : value, ClampPrecision(formatter.GetPrecision()));
  TrimDecimalZeros(text, u'.');
  if (with_name) text += " " + GetUnitName(measure, formatter, value);
  return WithDecimalSeparator(text);
}

}  // namespace

const char* GetUnitSuffix(LengthUnit unit) { return GetFacts(unit).suffix; }

double GetUnitFactor(LengthUnit unit) { return GetFacts(unit).per_inch; }

double GetRoundingStep(LengthFormat format, int32_t precision) {
  switch (format) {
    case LengthFormat::kDecimal:
      return 1.0 / std::pow(10.0, precision);
    case LengthFormat::kEngineering:
      // A decimal fraction of a foot, given in inches: precision 2 is a hundredth of a foot, or
      // 0.12 inches.
      return kInchesPerFoot / std::pow(10.0, precision);
    case LengthFormat::kArchitectural:
    case LengthFormat::kFractional:
      return 1.0 / std::pow(2.0, precision);
  }
  return precision == 0 ? 1.0 : 0.0;
}

double RoundToStep(double value, LengthFormat format, int32_t precision) {
  // Precision 0 bypasses GetRoundingStep(), which would give 12 inches for the engineering format
  // and turn 5 into 0.
  return RoundToMultiple(value, precision == 0 ? 1.0 : GetRoundingStep(format, precision));
}

LengthFormatter LengthFormatter::FromUnitsOptions(const UnitsSettings* options) {
  LengthFormatter formatter;
  if (!options) return formatter;
  formatter.precision_ = options->length_precision;
  formatter.format_ = options->length_format;
  formatter.unit_ = options->length_unit;
  formatter.suppress_units_display_ = options->suppress_units_display;
  formatter.force_inch_display_ = options->force_inch_display;
  formatter.force_fraction_display_ = options->force_fraction_display;
  return formatter;
}

LengthFormatter LengthFormatter::FromModel(const CBrixelonModel* model) {
  // The formatter copies the options, so this local may go, and later changes to the model's
  // settings do not reach the formatter.
  const UnitsSettings settings = GetUnitsSettingsOf(model);
  return FromUnitsOptions(&settings);
}

LengthUnit LengthFormatter::GetEffectiveUnit() const {
  if (format_ == LengthFormat::kArchitectural) return LengthUnit::kInches;
  return format_ == LengthFormat::kEngineering ? LengthUnit::kFeet : unit_;
}

quillo_ustring LengthFormatter::FormatLength(double inches, LengthFormat format, int32_t precision,
                                             LengthUnit unit) const {
  precision = ClampPrecision(precision);
  // Rounding the magnitude treats both signs alike: -2.5 and 2.5 go to -3 and 3 at precision 0 of
  // the decimal format.
  const double exact = std::abs(format == LengthFormat::kDecimal ? FromInches(inches, unit) : inches);
  const double rounded = RoundToMultiple(exact, GetRoundingStep(format, precision));

  quillo_ustring text = std::abs(exact - rounded) >= kDisplayTolerance ? kApproximationMark : "";
  if (inches < 0.0) text += u'-';
  // For 30.3 inches at precision 3 the step is 0.125 and the rounded value 30.25; that is 0.05
  // off, so the text is ~ 2' 6 1/4".
  if (format == LengthFormat::kArchitectural) return text + FormatFeetAndInches(rounded, precision);
  const double number = format == LengthFormat::kEngineering ? rounded / kInchesPerFoot : rounded;
  return text + FormatLengthNumber(number, format, precision, unit);
}

quillo_ustring LengthFormatter::FormatLengthTrimmed(double inches, LengthFormat format, int32_t precision,
                                                    LengthUnit unit, bool keep_mark) const {
  quillo_ustring text = FormatLength(inches, format, precision, unit).TrimmedLeft(u"~");
  // Splits the number from the mark after it: "2.50mm" becomes "2.50" and "mm", and then "2.5mm".
  // Fractions such as 6 1/2" hold no separator and are not trimmed.
  const size_t last_of_number = text.FindLastOf(quillo_ustring(u"0123456789") + GetDecimalSeparator());
  if (last_of_number == quillo_ustring::kNotFound) return text;
  quillo_ustring number = text.Substring(0, last_of_number + 1);
  TrimDecimalZeros(number, GetDecimalSeparator());
  return keep_mark ? number + text.Substring(last_of_number + 1) : number;
}

quillo_ustring LengthFormatter::FormatLengthNumber(double value, LengthFormat format, int32_t precision,
                                                   LengthUnit unit) const {
  precision = ClampPrecision(precision);
  // Serves the decimal and fractional formats; the other two append their marks themselves,
  // whatever the display flag says.
  const auto optional_mark = [this](LengthUnit marked) { return suppress_units_display_ ? "" : GetUnitSuffix(marked); };
  switch (format) {
    case LengthFormat::kArchitectural:
      // The inch mark stands even when no fraction comes close enough to give a number.
      return FormatWithFraction(value, precision, force_fraction_display_).value_or("") + "\"";
    case LengthFormat::kEngineering:
      return WithDecimalSeparator(FormatDecimalFeet(value, precision, force_fraction_display_));
    case LengthFormat::kFractional:
      return FormatWithFraction(value, precision, false).value_or("") + optional_mark(LengthUnit::kInches);
    default:
      return WithDecimalSeparator(FormatFixed(value, precision) + optional_mark(unit));
  }
}

quillo_ustring LengthFormatter::FormatFeetAndInches(double inches, int32_t precision) const {
  // The slack counts 23.9999999 as two feet. The rest is then slightly negative, which the
  // tolerance below treats as no inches.
  const double feet = std::trunc((inches + kTruncationSlack) / kInchesPerFoot);
  const double rest = inches - kInchesPerFoot * feet;
  const bool has_inches = rest >= kDisplayTolerance;
  quillo_ustring inch_text =
      has_inches ? FormatLengthNumber(rest, LengthFormat::kArchitectural, precision, LengthUnit::kInches) : "0\"";
  if (feet == 0.0) return inch_text;
  const quillo_ustring feet_text = FormatWhole(feet) + "'";
  // 24 inches are "2'", or 2' 0" when inches are forced; below one foot the feet are left out
  // altogether.
  return has_inches || force_inch_display_ ? feet_text + u' ' + inch_text : feet_text;
}

quillo_ustring FormatArea(const LengthFormatter& formatter, double square_inches, bool with_unit_name) {
  return FormatMeasure(kArea, formatter, square_inches, with_unit_name);
}

quillo_ustring FormatVolume(const LengthFormatter& formatter, double cubic_inches, bool with_unit_name) {
  return FormatMeasure(kVolume, formatter, cubic_inches, with_unit_name);
}

quillo_ustring GetAreaUnitName(const LengthFormatter& formatter, double square_inches) {
  return GetUnitName(kArea, formatter, square_inches);
}

quillo_ustring GetVolumeUnitName(const LengthFormatter& formatter, double cubic_inches) {
  return GetUnitName(kVolume, formatter, cubic_inches);
}
