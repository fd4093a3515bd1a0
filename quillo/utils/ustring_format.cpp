#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "platform/c_locale.h"
#include "quillo/utils/format_template.h"
#include "quillo/utils/ustring.h"

namespace quillo::utils {
namespace {

/// Templates also come from translation files, so a width or precision must not ask for any amount of memory.
constexpr int kMaxFieldSize = 1 << 20;
constexpr int kNoPrecision = -1;

/// What stands between a "%" and the end of its conversion.
struct Conversion {
  std::string flags;
  int width = 0;
  int precision = kNoPrecision;
  int integer_bits = 32;
  char16_t letter = 0;
  const FormatArgument::Value* value = nullptr;
};

/// Reads the conversions of one template in order, and finds their arguments.
class ConversionReader {
 public:
  explicit ConversionReader(FormatArguments arguments) : arguments_(arguments) {}

  /// Removes a conversion from the start of `rest`. Nothing when it is malformed or lacks an argument.
  std::optional<Conversion> Read(std::u16string_view& rest) {
    Conversion conversion;
    const std::optional<int> number = ReadArgumentNumber(rest);
    while (!rest.empty() && std::u16string_view(u"-+ #0").find(rest.front()) != rest.npos) {
      conversion.flags += static_cast<char>(TakeUnit(rest));
    }

    const std::optional<int> width = ReadFieldSize(rest);
    const std::optional<int> precision = Skip(rest, u".") ? ReadFieldSize(rest) : kNoPrecision;
    if (!width || !precision) return std::nullopt;
    if (*width < 0) conversion.flags += '-';
    conversion.width = std::abs(*width);
    conversion.precision = std::max(*precision, kNoPrecision);
    conversion.integer_bits = ReadIntegerBits(rest);

    if (rest.empty()) return std::nullopt;
    conversion.letter = TakeUnit(rest);
    conversion.value = TakeArgument(number);
    if (!conversion.value) return std::nullopt;
    return conversion;
  }

 private:
  static char16_t TakeUnit(std::u16string_view& rest) {
    const char16_t unit = rest.front();
    rest.remove_prefix(1);
    return unit;
  }

  static bool Skip(std::u16string_view& rest, std::u16string_view prefix) {
    if (!rest.starts_with(prefix)) return false;
    rest.remove_prefix(prefix.size());
    return true;
  }

  /// 0 without digits; stops growing just above kMaxFieldSize.
  static int ReadDigits(std::u16string_view& rest) {
    int number = 0;
    while (!rest.empty() && rest.front() >= u'0' && rest.front() <= u'9') {
      number = std::min(number * 10 + (TakeUnit(rest) - u'0'), kMaxFieldSize + 1);
    }
    return number;
  }

  static std::optional<int> ReadArgumentNumber(std::u16string_view& rest) {
    std::u16string_view after = rest;
    const int number = ReadDigits(after);
    if (number == 0 || !Skip(after, u"$")) return std::nullopt;
    rest = after;
    return number;
  }

  static int ReadIntegerBits(std::u16string_view& rest) {
    static constexpr std::pair<std::u16string_view, int> kModifiers[] = {
        {u"hh", 8},   {u"h", 16}, {u"ll", 64}, {u"l", 32}, {u"L", 32}, {u"I32", 32},
        {u"I64", 64}, {u"I", 64}, {u"j", 64},  {u"t", 64}, {u"z", 64},
    };
    for (const auto& [modifier, bits] : kModifiers) {
      if (Skip(rest, modifier)) return bits;
    }
    return 32;
  }

  std::optional<int> ReadFieldSize(std::u16string_view& rest) {
    int size = 0;
    if (Skip(rest, u"*")) {
      const int64_t* given = std::get_if<int64_t>(TakeArgument(ReadArgumentNumber(rest)));
      if (!given) return std::nullopt;
      size = static_cast<int32_t>(*given);
    } else {
      size = ReadDigits(rest);
    }
    if (size < -kMaxFieldSize || size > kMaxFieldSize) return std::nullopt;
    return size;
  }

  /// The argument with this number, or else the next one; null if there is no such argument.
  const FormatArgument::Value* TakeArgument(std::optional<int> number) {
    const size_t index = number ? static_cast<size_t>(*number - 1) : next_argument_++;
    return index < arguments_.size() ? &arguments_[index].GetValue() : nullptr;
  }

  FormatArguments arguments_;
  size_t next_argument_ = 0;
};

template <typename Number>
void AppendNumber(const Conversion& conversion, const char* modifier, Number number, std::u16string& result) {
  const std::string format = "%" + conversion.flags + "*.*" + modifier + static_cast<char>(conversion.letter);
  const platform::ScopedCLocale c_locale;
  const auto print = [&](std::span<char> buffer) {
    const int length =
        std::snprintf(buffer.data(), buffer.size(), format.c_str(), conversion.width, conversion.precision, number);
    return static_cast<size_t>(std::max(length, 0));
  };

  char usual[64];
  const size_t length = print(usual);
  if (length < sizeof usual) {
    result.append(usual, usual + length);
    return;
  }
  std::string longer(length + 1, '\0');
  print(longer);
  result.append(longer.begin(), longer.end() - 1);
}

void AppendPadded(const Conversion& conversion, std::u16string_view text, std::u16string& result) {
  const size_t padding = std::max<size_t>(conversion.width, text.size()) - text.size();
  if (conversion.flags.find('-') != std::string::npos) {
    result.append(text).append(padding, u' ');
  } else {
    result.append(padding, u' ').append(text);
  }
}

bool AppendInteger(const Conversion& conversion, std::u16string& result) {
  const int64_t* value = std::get_if<int64_t>(conversion.value);
  if (!value) return false;
  const int dropped_bits = 64 - conversion.integer_bits;
  const unsigned long long raised = static_cast<unsigned long long>(*value) << dropped_bits;
  if (conversion.letter == u'd' || conversion.letter == u'i') {
    AppendNumber(conversion, "ll", static_cast<long long>(raised) >> dropped_bits, result);
  } else {
    AppendNumber(conversion, "ll", raised >> dropped_bits, result);
  }
  return true;
}

bool AppendAddress(Conversion conversion, std::u16string& result) {
  conversion.letter = u'X';
  conversion.integer_bits = 64;
  conversion.precision = 2 * sizeof(void*);
  return AppendInteger(conversion, result);
}

bool AppendReal(const Conversion& conversion, std::u16string& result) {
  const double* value = std::get_if<double>(conversion.value);
  if (value) AppendNumber(conversion, "", *value, result);
  return value != nullptr;
}

bool AppendCharacter(const Conversion& conversion, std::u16string& result) {
  const int64_t* value = std::get_if<int64_t>(conversion.value);
  if (!value) return false;
  const char16_t unit = conversion.letter == u'C' ? static_cast<uint8_t>(*value) : static_cast<char16_t>(*value);
  AppendPadded(conversion, {&unit, 1}, result);
  return true;
}

bool AppendText(const Conversion& conversion, std::u16string& result) {
  quillo_ustring converted;
  std::u16string_view text;
  if (const auto* units = std::get_if<std::u16string_view>(conversion.value)) {
    text = *units;
  } else if (const auto* bytes = std::get_if<std::string_view>(conversion.value)) {
    if (conversion.letter == u'S') {
      converted.SetFromMultiByte(std::string(*bytes).c_str());
    } else {
      converted.SetFromUTF8(bytes->data(), bytes->size());
    }
    text = converted;
  } else {
    return false;
  }
  text = text.substr(0, text.find(u'\0'));
  if (conversion.precision != kNoPrecision) text = text.substr(0, conversion.precision);
  AppendPadded(conversion, text, result);
  return true;
}

/// False, with nothing appended, for an unknown letter or an unsuitable argument.
bool AppendConversion(const Conversion& conversion, std::u16string& result) {
  const auto is_one_of = [&](std::u16string_view letters) { return letters.find(conversion.letter) != letters.npos; };
  if (is_one_of(u"sS")) return AppendText(conversion, result);
  if (is_one_of(u"diouxX")) return AppendInteger(conversion, result);
  if (is_one_of(u"aAeEfFgG")) return AppendReal(conversion, result);
  if (is_one_of(u"cC")) return AppendCharacter(conversion, result);
  return conversion.letter == u'p' && AppendAddress(conversion, result);
}

std::u16string FillTemplate(std::u16string_view rest, FormatArguments arguments) {
  ConversionReader reader(arguments);
  std::u16string result;
  for (size_t percent = rest.find(u'%'); percent != rest.npos; percent = rest.find(u'%')) {
    result += rest.substr(0, percent);
    const std::u16string_view from_percent = rest.substr(percent);
    rest = from_percent.substr(1);
    if (rest.starts_with(u'%')) {
      result += u'%';
      rest.remove_prefix(1);
      continue;
    }
    const std::optional<Conversion> conversion = reader.Read(rest);
    if (!conversion || !AppendConversion(*conversion, result)) {
      result += from_percent.substr(0, from_percent.size() - rest.size());
    }
  }
  result += rest;
  return result;
}

}  // namespace
}  // namespace quillo::utils

void quillo_ustring::FormatV(const quillo_ustring& format, quillo::utils::FormatArguments arguments) {
  if (format.IsEmpty()) return;
  // The template and the arguments may view this very text, so it is replaced only at the end.
  units_ = quillo::utils::FillTemplate(quillo::utils::RewriteFormatMessageMarkers(format), arguments);
  units_.resize(std::min(Find(u'\0'), GetLength()));
}
