#pragma once

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "quillo/utils/ustring.h"

namespace quillo {

/// The numbers of XML documents: bool, the integers of 8 to 64 bits, float and double.
template <typename T>
concept XmlNumber = std::integral<T> || std::same_as<T, float> || std::same_as<T, double>;

/// A value as it stands in an XML document. Every XmlNumber and every kind of text converts to it.
/// A bool is 1 or 0, a byte 0 to 255, a float has 7 significant digits and a double 13; the decimal point is always
/// ".".
class XmlText {
 public:
  template <XmlNumber Number>
  XmlText(Number number) {
    if constexpr (std::floating_point<Number>) {
      utf8_ = FormatReal(number, std::same_as<Number, float> ? kFloatDigits : kDoubleDigits);
    } else if constexpr (sizeof(Number) == 1) {
      utf8_ = std::to_string(static_cast<uint8_t>(number));
    } else {
      utf8_ = std::to_string(number);
    }
  }
  /// A null pointer gives an empty text for which IsNull() holds.
  XmlText(const char* utf8) : utf8_(utf8 ? utf8 : ""), null_(!utf8) {}
  XmlText(std::string utf8) : utf8_(std::move(utf8)) {}
  XmlText(const char16_t* text);
  XmlText(const quillo_ustring& text);

  const std::string& Utf8() const { return utf8_; }
  bool IsNull() const { return null_; }

 private:
  static constexpr int kFloatDigits = 7;
  static constexpr int kDoubleDigits = 13;
  static std::string FormatReal(double number, int digits);

  std::string utf8_;
  bool null_ = false;
};

/// Takes a decimal integer off the front of the text, skipping white space. One beyond 64 bits saturates.
std::optional<int64_t> TakeXmlInteger(std::string_view& text);

/// As TakeXmlInteger(); a negative number wraps around.
std::optional<uint64_t> TakeXmlUnsigned(std::string_view& text);

/// Takes a float or double off the front of the text, skipping white space. The decimal point is always ".".
template <std::floating_point Real>
std::optional<Real> TakeXmlReal(std::string_view& text);

/// Takes a number off the front of the text; false, with the number unchanged, when none stands there.
/// An integer that is too wide for the type keeps its low bits, and a bool is true when the integer is not 0.
template <XmlNumber Number>
bool TakeXmlNumber(std::string_view& text, Number& number) {
  const auto store = [&number](auto scanned) {
    if (scanned) number = static_cast<Number>(*scanned);
    return scanned.has_value();
  };
  if constexpr (std::floating_point<Number>) {
    return store(TakeXmlReal<Number>(text));
  } else if constexpr (std::is_signed_v<Number>) {
    return store(TakeXmlInteger(text));
  } else {
    return store(TakeXmlUnsigned(text));
  }
}

/// Takes the character off the front of the text; false when another stands there.
bool TakeXmlSeparator(std::string_view& text, char separator);

/// Appends a number to a list that commas separate.
void AppendXmlListItem(std::string& list, const XmlText& number);

/// Takes everything up to the next comma, or to the end, off the front of the text. The comma goes too.
std::string_view TakeXmlListItem(std::string_view& text);

/// As TakeXmlNumber(), for a text whose remainder is of no interest.
template <XmlNumber Number>
bool ScanXmlNumber(std::string_view text, Number& number) {
  return TakeXmlNumber(text, number);
}

}  // namespace quillo
