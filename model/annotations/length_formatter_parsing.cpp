/*
 * Reads typed lengths back into inches. ParseFeetAndInches() takes off the mark of a rounded
 * value, the sign and the feet and hands the rest to ParseLengthText(), where ReadNumber() walks
 * the text with a LengthScanner and may replace the unit by the one it finds marked. The methods
 * of LengthFormatter call these with the formatter's own format and unit, and ParseList() runs
 * Parse() on one item after another.
 */
#include <algorithm>
#include <optional>

#include "model/annotations/length_formatter.h"
#include "model/annotations/locale_number.h"

namespace {

/// Takes the pieces of a length from the front of a text.
class LengthScanner {
 public:
  // Holds only a view, so the text must outlive the scanner.
  explicit LengthScanner(std::u16string_view text) : rest_(text) {}

  bool IsAtEnd() const { return rest_.empty(); }

  bool Skip(char16_t unit) {
    if (!rest_.starts_with(unit)) return false;
    rest_.remove_prefix(1);
    return true;
  }

  bool SkipBlanks() { return !TakeRunOf(u" ").empty(); }

  /// Nothing when no digit comes next.
  std::optional<double> TakeDigits() {
    const std::u16string_view digits = TakeRunOf(u"0123456789");
    if (digits.empty()) return std::nullopt;
    // Read as a double, so a long run of digits cannot overflow an integer.
    return quillo_ustring(digits).ToDouble();
  }

  /// Reads all that follows a "/": the denominator and at most an inch mark. A fraction that lacks a part is 0.
  std::optional<double> FinishFraction(std::optional<double> numerator) {
    const std::optional<double> denominator = TakeDigits();
    Skip(u'"');
    if (!IsAtEnd()) return std::nullopt;
    // A half-typed "6 1/" thus reads as 6, while a written denominator of 0 fails.
    if (!numerator || !denominator) return 0.0;
    if (*denominator == 0.0) return std::nullopt;
    return *numerator / *denominator;
  }

  /// The unit whose mark is all that remains.
  std::optional<LengthUnit> MatchUnitMark() const {
    using enum LengthUnit;
    for (LengthUnit unit : {kInches, kFeet, kMillimeters, kCentimeters, kMeters}) {
      // The mark must be the whole rest, in upper or lower case; trailing characters prevent a
      // match.
      if (quillo_ustring(GetUnitSuffix(unit)).CompareNoCase(rest_) == 0) return unit;
    }
    return std::nullopt;
  }

 private:
  std::u16string_view TakeRunOf(std::u16string_view set) {
    const std::u16string_view run = rest_.substr(0, rest_.find_first_not_of(set));
    rest_.remove_prefix(run.size());
    return run;
  }

  std::u16string_view rest_;
};

LengthUnit GetUnmarkedUnit(LengthFormat format, LengthUnit unit) {
  if (format == LengthFormat::kEngineering) return LengthUnit::kFeet;
  return format == LengthFormat::kDecimal ? unit : LengthUnit::kInches;
}

double ToInches(double value, LengthUnit unit) {
  return unit == LengthUnit::kFeet ? value * kInchesPerFoot : value / GetUnitFactor(unit);
}

/// The text's number; a unit mark after it replaces `unit`.
std::optional<double> ReadNumber(const quillo_ustring& text, LengthUnit& unit) {
  LengthScanner scanner(text);
  scanner.SkipBlanks();
  const double sign = scanner.Skip(u'-') ? -1.0 : 1.0;
  const double whole = scanner.TakeDigits().value_or(0.0);
  if (scanner.IsAtEnd()) return sign * whole;

  if (scanner.Skip(GetDecimalSeparator())) {
    // Passes over the decimals to reach the mark. The value, with its sign, is read from the full
    // text below.
    scanner.TakeDigits();
    unit = scanner.MatchUnitMark().value_or(unit);
    return ParseLocaleNumber(text);
  }
  if (scanner.Skip(u'/')) {
    // The digits taken as the whole part are the numerator here: "3/4" is 0.75.
    const std::optional<double> fraction = scanner.FinishFraction(whole);
    if (!fraction) return std::nullopt;
    return sign * *fraction;
  }
  if (scanner.SkipBlanks()) {
    const std::optional<double> numerator = scanner.TakeDigits();
    const std::optional<double> fraction = scanner.Skip(u'/') ? scanner.FinishFraction(numerator) : std::nullopt;
    if (!fraction) return std::nullopt;
    // The sign covers both parts: "-6 1/2" is -6.5.
    return sign * (whole + *fraction);
  }
  const std::optional<LengthUnit> marked = scanner.MatchUnitMark();
  if (!marked) return std::nullopt;
  unit = *marked;
  return sign * whole;
}

}  // namespace

bool ParseLengthText(const quillo_ustring& text, double& inches, LengthFormat format, LengthUnit unit) {
  if (text.IsEmpty()) return false;
  // Sets the unit for a text without a mark; a mark found by ReadNumber() still wins, so "5mm" in
  // the architectural format is 5 / 25.4 inches.
  unit = GetUnmarkedUnit(format, unit);
  const std::optional<double> number = ReadNumber(text, unit);
  if (number) inches = ToInches(*number, unit);
  return number.has_value();
}

bool ParseFeetAndInches(const quillo_ustring& text, double& inches, LengthFormat format, LengthUnit unit) {
  // Blanks before the sign would hide it from the whole value, and leave it to the feet alone.
  quillo_ustring rest = WithoutApproximationMark(text).TrimmedLeft(u" ");
  // The sign is held back for the sum of feet and inches: -2' 6" is -30 inches, not -18.
  const bool negative = rest.View().starts_with(u'-');
  if (negative) rest.Erase(0, 1);

  double feet = 0.0;
  // A mark at the very front has no number of feet before it and is left to ParseLengthText().
  if (const size_t mark = rest.Find(u'\''); mark != 0 && mark != quillo_ustring::kNotFound) {
    feet = ParseLocaleNumber(rest.Substring(0, mark));
    rest.Erase(0, mark + 1);
  }
  double further_inches = 0.0;
  // After "5'" nothing remains, and ParseLengthText() would refuse the empty text; skipping it
  // gives 60.
  if (!rest.IsEmpty() && !ParseLengthText(rest, further_inches, format, unit)) return false;

  const double magnitude = feet * kInchesPerFoot + further_inches;
  inches = negative ? -magnitude : magnitude;
  return true;
}

bool LengthFormatter::Parse(const quillo_ustring& text, double& inches) const {
  return ParseFeetAndInches(text, inches, format_, GetUnitForParsing());
}

bool LengthFormatter::ParseSimple(const quillo_ustring& text, double& inches) const {
  return ParseLengthText(text, inches, format_, GetUnitForParsing());
}

size_t LengthFormatter::ParseList(const quillo_ustring& text, std::span<double> inches) const {
  const quillo_ustring list = WithoutApproximationMark(text);
  size_t passed = 0;
  for (size_t start = 0; passed < inches.size() && start < list.GetLength(); ++passed) {
    // Without a further separator the item runs to the end of the text.
    const size_t stop = std::min(list.Find(GetListSeparator(), start), list.GetLength());
    // An empty item is passed without parsing: with "," as the separator, "1,,3" fills the first
    // and third slots and returns 3.
    if (stop > start && !Parse(list.Substring(start, stop - start), inches[passed])) break;
    start = stop + 1;
  }
  // "1," ends the loop with one item passed and returns 2.
  return passed + (list.View().ends_with(u',') ? 1 : 0);
}
