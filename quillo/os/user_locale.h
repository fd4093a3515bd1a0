#pragma once

#include "quillo/utils/ustring.h"

// The user's language and way of writing numbers, read anew on each call. The process's own locale is never changed.
namespace quillo::utils {

/// Such as "de"; empty for a language that the product does not know.
quillo_ustring GetUserLanguageCode();
/// "US" or "GB" for English, "CN" or "TW" for Chinese, "PT" or "BR" for Portuguese; else empty.
quillo_ustring GetUserCountryCode();

char16_t GetDecimalSeparator();
/// Reads the number at the start of the text, after blanks and tabs. True unless it is 0 and not written with a
/// leading "0"; the value is stored either way.
bool ParseLocaleDouble(const quillo_ustring& text, double& value);

constexpr bool IsDigit(char16_t unit) { return unit >= u'0' && unit <= u'9'; }

}  // namespace quillo::utils
