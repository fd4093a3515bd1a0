#include "platform/user_locale.h"

#include <langinfo.h>
#include <locale.h>

#include <cstdlib>
#include <memory>
#include <new>
#include <string_view>
#include <type_traits>

namespace platform {
namespace {

struct LanguageId {
  std::string_view locale;
  uint16_t id;
};

/// The first row that matches counts, so a language's countries stand before the language itself.
constexpr LanguageId kLanguageIds[] = {
    {"C", 0x0409},     {"POSIX", 0x0409}, {"en_US", 0x0409}, {"en_GB", 0x0809}, {"en_AU", 0x0C09}, {"en_CA", 0x1009},
    {"en", 0x0009},    {"zh_TW", 0x0404}, {"zh_HK", 0x0C04}, {"zh_SG", 0x1004}, {"zh_MO", 0x1404}, {"zh", 0x0804},
    {"pt_PT", 0x0816}, {"pt", 0x0416},    {"ar", 0x0401},    {"bg", 0x0402},    {"ca", 0x0403},    {"cs", 0x0405},
    {"da", 0x0406},    {"de", 0x0407},    {"el", 0x0408},    {"es", 0x0C0A},    {"fi", 0x040B},    {"fr", 0x040C},
    {"he", 0x040D},    {"iw", 0x040D},    {"hu", 0x040E},    {"it", 0x0410},    {"ja", 0x0411},    {"ko", 0x0412},
    {"nl", 0x0413},    {"nb", 0x0414},    {"no", 0x0414},    {"nn", 0x0814},    {"pl", 0x0415},    {"ro", 0x0418},
    {"ru", 0x0419},    {"hr", 0x041A},    {"sr", 0x0C1A},    {"sk", 0x041B},    {"sv", 0x041D},    {"th", 0x041E},
    {"tr", 0x041F},    {"id", 0x0421},    {"uk", 0x0422},    {"sl", 0x0424},    {"lv", 0x0426},    {"lt", 0x0427},
    {"vi", 0x042A},    {"hi", 0x0439},    {"fil", 0x0464},   {"tl", 0x0464},
};

/// Such as "de_CH", without the encoding or a modifier.
std::string_view GetMessageLocaleName() {
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    const std::string_view name = value ? value : "";
    if (!name.empty()) return name.substr(0, name.find_first_of(".@"));
  }
  return "C";
}

struct LocaleReleaser {
  void operator()(locale_t locale) const { freelocale(locale); }
};
using Locale = std::unique_ptr<std::remove_pointer_t<locale_t>, LocaleReleaser>;

Locale OpenNumberLocale() {
  for (const char* name : {"", "C"}) {
    if (Locale locale{newlocale(LC_NUMERIC_MASK, name, nullptr)}) return locale;
  }
  throw std::bad_alloc();
}

}  // namespace

uint16_t GetUserLanguageId() {
  const std::string_view name = GetMessageLocaleName();
  const std::string_view language = name.substr(0, name.find('_'));
  for (const LanguageId& row : kLanguageIds) {
    if (row.locale == name || row.locale == language) return row.id;
  }
  return 0;
}

std::string GetUserDecimalPoint() { return nl_langinfo_l(RADIXCHAR, OpenNumberLocale().get()); }

double ParseUserDouble(const std::string& text) { return strtod_l(text.c_str(), nullptr, OpenNumberLocale().get()); }

}  // namespace platform
