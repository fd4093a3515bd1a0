// Length and date texts, as a user types them or a file holds them.

#include <array>
#include <cmath>
#include <memory>
#include <span>
#include <string>

#include "fuzz/entries.h"
#include "model/annotations/angle_format.h"
#include "model/annotations/length_formatter.h"
#include "model/annotations/locale_number.h"
#include "quillo/utils/local_time.h"
#include "quillo/xml/xml_input.h"
#include "quillo/xml/xml_values.h"

namespace fuzzing {
namespace {

// These two are divisors when the first byte is decoded, so changing either gives existing inputs
// another meaning.
constexpr int32_t kLengthFormats = 4;
constexpr int32_t kLengthUnits = 5;

// The length is passed along, so the bytes need no terminating zero.
quillo_ustring TextOf(std::span<const uint8_t> bytes) {
  return quillo_ustring(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

/// Writes the value in every format, as a dimension would show what was typed.
void FormatEveryWay(const LengthFormatter& formatter, double inches) {
  // Precision and unit stay as the input chose them; only the format varies. The texts are
  // dropped, as the point is that each call returns.
  for (int32_t format = 0; format < kLengthFormats; ++format) {
    static_cast<void>(formatter.FormatLength(inches, static_cast<LengthFormat>(format), formatter.GetPrecision(),
                                             formatter.GetUnit()));
  }
  static_cast<void>(FormatArea(formatter, inches, true));
  static_cast<void>(FormatVolume(formatter, inches, true));
}

}  // namespace

std::string RunLengthText(std::span<const uint8_t> input) {
  if (input.empty()) return "";
  // The first byte picks the format, the unit and the precision, as a model's units options would.
  const uint8_t choice = input[0];
  // The byte is read as mixed digits. For 0x41, which is 65: 65 % 4 gives format 1, 65 / 4 = 16
  // and 16 % 5 gives unit 1, 65 / 20 = 3 gives precision 3. The last remainder keeps the precision
  // within 0 to 8.
  LengthFormatter formatter;
  formatter.SetFormat(static_cast<LengthFormat>(choice % kLengthFormats));
  formatter.SetUnit(static_cast<LengthUnit>((choice / kLengthFormats) % kLengthUnits));
  formatter.SetPrecision((choice / (kLengthFormats * kLengthUnits)) % 9);
  const quillo_ustring text = TextOf(input.subspan(1));
  double inches = 0;
  // The value is formatted only when the parser accepted the text. The second parser reuses the
  // same variable.
  if (formatter.Parse(text, inches)) FormatEveryWay(formatter, inches);
  if (formatter.ParseSimple(text, inches)) FormatEveryWay(formatter, inches);
  std::array<double, 4> list{};
  // The returned number may exceed the array by one: with room for 4, a 5 passes and a 6 is a
  // fault.
  if (formatter.ParseList(text, list) > list.size() + 1) return "a list read more items than it holds";
  double value = 0;
  static_cast<void>(LocaleNumberFormat::ParseAngle(text, value));
  static_cast<void>(LocaleNumberFormat::ParseSlope(text, value));
  static_cast<void>(ParseLocaleNumber(text));
  return "";
}

// Gives the same text to three date readers. It always returns an empty string, so trouble shows
// only as a crash or an exception.
std::string RunDateText(std::span<const uint8_t> input) {
  using quillo::utils::CLocalTime;
  const quillo_ustring text = TextOf(input);
  const CLocalTime iso = CLocalTime::ParseIso8601(text);
  CLocalTime internet;
  static_cast<void>(internet.ParseInternetDate(text));
  // A date-time element of a package's properties.
  const std::string element = "<p><t>" + text.ToUTF8() + "</t></p>";
  CLocalTime from_xml;
  // The text stands unescaped in the element, so markup in it can make the document ill-formed.
  // Without a reader or the outer element, from_xml keeps its initial value.
  if (const std::unique_ptr<quillo::IXMLInput> xml = quillo::CreateXMLInputFromText(element);
      xml && xml->EnterChild(u"p")) {
    static_cast<void>(quillo::ReadXMLDateTime(*xml, u"t", from_xml));
  }
  // All three are formatted whether or not their parse succeeded, so these methods also meet the
  // value that a failed parse leaves behind.
  for (const CLocalTime time : {iso, internet, from_xml}) {
    static_cast<void>(time.FormatDateTime());
    static_cast<void>(time.ToLocalText());
    static_cast<void>(time.GetDayOfYear());
    static_cast<void>(time.ToAutomationDate());
  }
  return "";
}

}  // namespace fuzzing
