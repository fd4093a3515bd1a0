#pragma once

#include <cstdint>
#include <string>

// The locale that the user's environment names. The process's own locale is neither read nor changed.
namespace platform {

/// A Windows language identifier holds the primary language in this many low bits, and the sub-language above them.
inline constexpr int kPrimaryLanguageBits = 10;

/// The language of LC_ALL, LC_MESSAGES or LANG as a Windows identifier: US English for "C", 0 for one not known here.
uint16_t GetUserLanguageId();
/// In UTF-8; "." when the user's locale is not installed.
std::string GetUserDecimalPoint();
/// The number that the text begins with, or 0.
double ParseUserDouble(const std::string& text);

}  // namespace platform
