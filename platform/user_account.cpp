#include "platform/user_account.h"

#include <pwd.h>
#include <unistd.h>

#include <vector>

namespace platform {
namespace {

bool IsContinuationByte(char unit) { return (static_cast<unsigned char>(unit) & 0xC0) == 0x80; }

/// The text up to its first `count` characters; a character is a lead byte and the continuation bytes after it.
std::string_view FirstCharacters(std::string_view text, size_t count) {
  size_t characters = 0;
  for (size_t at = 0; at < text.size(); ++at) {
    if (IsContinuationByte(text[at])) continue;
    if (characters == count) return text.substr(0, at);
    ++characters;
  }
  return text;
}

}  // namespace

std::string DisplayNameOfAccount(std::string_view comment, std::string_view login) {
  std::string_view name = comment.substr(0, comment.find(','));
  if (name.empty()) name = login;
  return std::string(FirstCharacters(name, kMaxDisplayNameLength));
}

std::string GetUserDisplayName() {
  const long suggested = sysconf(_SC_GETPW_R_SIZE_MAX);
  std::vector<char> buffer(suggested > 0 ? static_cast<size_t>(suggested) : 16384);
  passwd account{};
  passwd* found = nullptr;
  if (getpwuid_r(geteuid(), &account, buffer.data(), buffer.size(), &found) != 0 || !found) return {};
  return DisplayNameOfAccount(found->pw_gecos ? found->pw_gecos : "", found->pw_name ? found->pw_name : "");
}

}  // namespace platform
