#include "quillo/xml/xml_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>

namespace quillo {
namespace {

constexpr std::string_view kWhiteSpace = " \t\n\v\f\r";

/// Takes white space and a sign off the front of the text, and tells whether that was a minus.
bool TakeSign(std::string_view& text) {
  text.remove_prefix(std::min(text.find_first_not_of(kWhiteSpace), text.size()));
  if (TakeXmlSeparator(text, '-')) return true;
  TakeXmlSeparator(text, '+');
  return false;
}

struct SignedMagnitude {
  bool negative = false;
  uint64_t magnitude = 0;
};

std::optional<SignedMagnitude> TakeSignedMagnitude(std::string_view& text) {
  std::string_view digits = text;
  SignedMagnitude number{.negative = TakeSign(digits)};
  const char* const text_end = digits.data() + digits.size();
  const auto [end, error] = std::from_chars(digits.data(), text_end, number.magnitude);
  if (error == std::errc::invalid_argument) return std::nullopt;
  if (error == std::errc::result_out_of_range) number.magnitude = std::numeric_limits<uint64_t>::max();
  text = {end, text_end};
  return number;
}

template <std::floating_point Real>
std::from_chars_result ScanMagnitude(std::string_view digits, Real& magnitude) {
  const char* const end = digits.data() + digits.size();
  if (digits.starts_with("0x") || digits.starts_with("0X")) {
    const auto result = std::from_chars(digits.data() + 2, end, magnitude, std::chars_format::hex);
    if (result.ec != std::errc::invalid_argument) return result;
  }
  return std::from_chars(digits.data(), end, magnitude);
}

}  // namespace

XmlText::XmlText(const char16_t* text) : utf8_(quillo_ustring(text).ToUTF8()), null_(!text) {}

XmlText::XmlText(const quillo_ustring& text) : utf8_(text.ToUTF8()) {}

std::string XmlText::FormatReal(double number, int digits) {
  std::array<char, 32> buffer;
  const auto result =
      std::to_chars(buffer.data(), buffer.data() + buffer.size(), number, std::chars_format::general, digits);
  return {buffer.data(), result.ptr};
}

std::optional<int64_t> TakeXmlInteger(std::string_view& text) {
  const auto number = TakeSignedMagnitude(text);
  if (!number) return std::nullopt;
  constexpr uint64_t kLargest = std::numeric_limits<int64_t>::max();
  return static_cast<int64_t>(number->negative ? -std::min(number->magnitude, kLargest + 1)
                                               : std::min(number->magnitude, kLargest));
}

std::optional<uint64_t> TakeXmlUnsigned(std::string_view& text) {
  const auto number = TakeSignedMagnitude(text);
  if (!number) return std::nullopt;
  return number->negative ? -number->magnitude : number->magnitude;
}

template <std::floating_point Real>
std::optional<Real> TakeXmlReal(std::string_view& text) {
  std::string_view digits = text;
  const bool negative = TakeSign(digits);
  if (digits.starts_with('-')) return std::nullopt;

  Real magnitude = 0;
  const auto [end, error] = ScanMagnitude(digits, magnitude);
  if (error == std::errc::invalid_argument) return std::nullopt;
  const auto length = static_cast<size_t>(end - digits.data());
  if (error == std::errc::result_out_of_range) {
    // from_chars does not tell infinity from zero.
    magnitude = static_cast<Real>(quillo_ustring(digits.substr(0, length)).ToDouble());
  }
  text = digits.substr(length);
  return negative ? -magnitude : magnitude;
}

template std::optional<float> TakeXmlReal<float>(std::string_view& text);
template std::optional<double> TakeXmlReal<double>(std::string_view& text);

bool TakeXmlSeparator(std::string_view& text, char separator) {
  if (!text.starts_with(separator)) return false;
  text.remove_prefix(1);
  return true;
}

void AppendXmlListItem(std::string& list, const XmlText& number) {
  if (!list.empty()) list += ',';
  list += number.Utf8();
}

std::string_view TakeXmlListItem(std::string_view& text) {
  const std::string_view item = text.substr(0, text.find(','));
  text.remove_prefix(item.size());
  TakeXmlSeparator(text, ',');
  return item;
}

}  // namespace quillo
