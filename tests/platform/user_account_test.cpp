/*
 * Checks how a display name is taken from the first comma-separated field, with the login as
 * fallback.
 */
#include "platform/user_account.h"

#include <gtest/gtest.h>

#include <string>

namespace platform {
namespace {

TEST(UserAccount, TheFullNameStandsBeforeTheLoginAndIsCutWholeCharactersLong) {
  EXPECT_EQ(DisplayNameOfAccount("Ann Smith,Room 4,555-0100,", "ann"), "Ann Smith");
  EXPECT_EQ(DisplayNameOfAccount(",Room 4", "ann"), "ann");
  EXPECT_EQ(DisplayNameOfAccount("", ""), "");

  std::string long_name;
  for (int i = 0; i < 300; ++i) long_name += "\xC3\xA9";
  const std::string cut = DisplayNameOfAccount(long_name, "ann");
  // The limit counts characters: each one here takes two bytes, so twice as many bytes remain.
  EXPECT_EQ(cut, long_name.substr(0, 2 * kMaxDisplayNameLength));
  const std::string ascii(kMaxDisplayNameLength, 'x');
  EXPECT_EQ(DisplayNameOfAccount(ascii, "ann"), ascii);
}

}  // namespace
}  // namespace platform
