#pragma once

#include <string>
#include <string_view>

// The account under which the process runs.
namespace platform {

/// The longest display name handed out, in characters.
inline constexpr size_t kMaxDisplayNameLength = 256;

/// The signed-in user's display name in UTF-8: the full name that the account records, else the login name; empty
/// when the system knows neither. At most kMaxDisplayNameLength characters.
std::string GetUserDisplayName();

/// The display name from an account's comment field (the full name, then further fields after commas) and its login
/// name, cut to kMaxDisplayNameLength characters without splitting one.
std::string DisplayNameOfAccount(std::string_view comment, std::string_view login);

}  // namespace platform
