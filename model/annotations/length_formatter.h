#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "model/annotations/units_settings.h"
#include "quillo/utils/ustring.h"

class CBrixelonModel;

inline constexpr double kInchesPerFoot = 12.0;

/// The mark after a number, such as "mm". Here and below, an unknown unit counts as inches.
const char* GetUnitSuffix(LengthUnit unit);
/// How many of the unit make an inch.
double GetUnitFactor(LengthUnit unit);

/// In the unit for the decimal format, else in inches. 0 for an unknown format, unless the precision is 0.
double GetRoundingStep(LengthFormat format, int32_t precision);
/// Halves round up. Precision 0 rounds to a whole number in every format, and a step of 0 does not round.
double RoundToStep(double value, LengthFormat format, int32_t precision);

/// Reads a whole, decimal, fractional or mixed number with an optional unit mark. Without a mark, the unit is `unit`
/// for the decimal format, feet for the engineering format, else inches. False leaves `inches` as it was.
bool ParseLengthText(const quillo_ustring& text, double& inches, LengthFormat format, LengthUnit unit);
/// The same after an optional "~", sign and number of feet. An empty text is 0.
bool ParseFeetAndInches(const quillo_ustring& text, double& inches, LengthFormat format, LengthUnit unit);

/// Writes and reads lengths, areas and volumes in a model's units, with the user's decimal separator.
class LengthFormatter {
 public:
  /// Null gives the defaults.
  static LengthFormatter FromUnitsOptions(const UnitsSettings* options);
  /// The units options of the model, else of the current model; the defaults without either.
  static LengthFormatter FromModel(const CBrixelonModel* model);

  /// Decimal places, or for the two formats with fractions the power of two of the finest denominator.
  int32_t GetPrecision() const { return precision_; }
  void SetPrecision(int32_t precision) { precision_ = precision; }
  LengthFormat GetFormat() const { return format_; }
  void SetFormat(LengthFormat format) { format_ = format; }
  /// The unit of the decimal format.
  LengthUnit GetUnit() const { return unit_; }
  void SetUnit(LengthUnit unit) { unit_ = unit; }
  /// Leaves out the mark after decimal and fractional values.
  bool GetSuppressUnitsDisplay() const { return suppress_units_display_; }
  void SetSuppressUnitsDisplay(bool suppress) { suppress_units_display_ = suppress; }
  /// Whole feet in the architectural format still show 0 inches.
  bool GetForceInchDisplay() const { return force_inch_display_; }
  void SetForceInchDisplay(bool force) { force_inch_display_ = force; }
  /// The architectural and engineering formats show a fractional part even when it is zero.
  bool GetForceFractionDisplay() const { return force_fraction_display_; }
  void SetForceFractionDisplay(bool force) { force_fraction_display_ = force; }

  /// Inches for the architectural format, feet for the engineering format, else the unit.
  LengthUnit GetEffectiveUnit() const;
  double GetStep() const { return GetRoundingStep(format_, precision_); }

  quillo_ustring Format(double inches) const { return FormatLength(inches, format_, precision_, unit_); }
  /// Begins with "~ " when rounding has moved the value. These three use only the formatter's display flags.
  quillo_ustring FormatLength(double inches, LengthFormat format, int32_t precision, LengthUnit unit) const;
  /// Without the "~" (its blank stays) and without trailing zeros after the decimal separator.
  quillo_ustring FormatLengthTrimmed(double inches, LengthFormat format, int32_t precision, LengthUnit unit,
                                     bool keep_mark) const;
  /// Writes a magnitude that is already rounded and in the format's own unit.
  quillo_ustring FormatLengthNumber(double value, LengthFormat format, int32_t precision, LengthUnit unit) const;

  /// See ParseFeetAndInches().
  bool Parse(const quillo_ustring& text, double& inches) const;
  /// See ParseLengthText().
  bool ParseSimple(const quillo_ustring& text, double& inches) const;
  /// Reads items between list separators until one fails or `inches` is full; an empty item leaves its slot alone.
  /// Returns the items passed, plus 1 for a final ",", so the result can exceed the size of `inches`.
  size_t ParseList(const quillo_ustring& text, std::span<double> inches) const;

 private:
  LengthUnit GetUnitForParsing() const { return format_ == LengthFormat::kDecimal ? unit_ : LengthUnit::kInches; }
  quillo_ustring FormatFeetAndInches(double inches, int32_t precision) const;

  int32_t precision_ = UnitsSettings().length_precision;
  LengthFormat format_ = UnitsSettings().length_format;
  LengthUnit unit_ = UnitsSettings().length_unit;
  bool suppress_units_display_ = false;
  bool force_inch_display_ = false;
  bool force_fraction_display_ = false;
};

/// A decimal number without trailing zeros. The architectural format changes from inches to feet at one square or
/// cubic foot.
quillo_ustring FormatArea(const LengthFormatter& formatter, double square_inches, bool with_unit_name);
quillo_ustring FormatVolume(const LengthFormatter& formatter, double cubic_inches, bool with_unit_name);
/// Such as "Feet" with a superscript two or three.
quillo_ustring GetAreaUnitName(const LengthFormatter& formatter, double square_inches);
quillo_ustring GetVolumeUnitName(const LengthFormatter& formatter, double cubic_inches);
