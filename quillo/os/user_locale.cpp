#include "quillo/os/user_locale.h"

#include "platform/user_locale.h"

namespace quillo::utils {
namespace {

constexpr int kChinese = 0x04;
constexpr int kEnglish = 0x09;
constexpr int kPortuguese = 0x16;

constexpr int kEnglishOfUnitedStates = 1;
constexpr int kChineseOfMainland = 2;
constexpr int kChineseOfSingapore = 4;
constexpr int kPortugueseOfPortugal = 2;

struct LanguageCode {
  int primary_language;
  const char* code;
};

/// The first match counts: Croatian and Serbian share their identifier.
constexpr LanguageCode kLanguageCodes[] = {
    {0x01, "ar"}, {0x02, "bg"}, {0x03, "ca"}, {0x04, "zh"}, {0x1A, "hr"}, {0x05, "cs"}, {0x06, "da"}, {0x13, "nl"},
    {0x09, "en"}, {0x0B, "fi"}, {0x0C, "fr"}, {0x07, "de"}, {0x08, "el"}, {0x0D, "iw"}, {0x39, "hi"}, {0x0E, "hu"},
    {0x21, "id"}, {0x10, "it"}, {0x11, "ja"}, {0x12, "ko"}, {0x26, "lv"}, {0x27, "lt"}, {0x14, "no"}, {0x15, "pl"},
    {0x16, "pt"}, {0x18, "ro"}, {0x19, "ru"}, {0x1A, "sr"}, {0x1B, "sk"}, {0x24, "sl"}, {0x0A, "es"}, {0x1D, "sv"},
    {0x1E, "th"}, {0x1F, "tr"}, {0x22, "uk"}, {0x2A, "vi"}, {0x64, "tl"},
};

int GetPrimaryLanguage() { return platform::GetUserLanguageId() & ((1 << platform::kPrimaryLanguageBits) - 1); }

}  // namespace

quillo_ustring GetUserLanguageCode() {
  const int primary_language = GetPrimaryLanguage();
  for (const LanguageCode& row : kLanguageCodes) {
    if (row.primary_language == primary_language) return row.code;
  }
  return {};
}

quillo_ustring GetUserCountryCode() {
  const int sub_language = platform::GetUserLanguageId() >> platform::kPrimaryLanguageBits;
  switch (GetPrimaryLanguage()) {
    case kEnglish:
      return sub_language == kEnglishOfUnitedStates ? "US" : "GB";
    case kChinese:
      return sub_language == kChineseOfMainland || sub_language == kChineseOfSingapore ? "CN" : "TW";
    case kPortuguese:
      return sub_language == kPortugueseOfPortugal ? "PT" : "BR";
    default:
      return {};
  }
}

char16_t GetDecimalSeparator() {
  const quillo_ustring point = platform::GetUserDecimalPoint();
  return point.IsEmpty() ? u'.' : point[0];
}

bool ParseLocaleDouble(const quillo_ustring& text, double& value) {
  const std::string number = text.TrimmedLeft(u" \t").ToUTF8();
  value = platform::ParseUserDouble(number);
  return value != 0.0 || number.starts_with('0');
}

}  // namespace quillo::utils
