/*
 * Writes one sample in the hyphenated form, the 22-character compressed form and the 20-character
 * base-85 form, and has Parse recognise and read each.
 */
#include "quillo/utils/guid.h"

#include <gtest/gtest.h>

namespace quillo::utils {
namespace {

constexpr Guid kSample = {0x00112233, 0x4455, 0x6677, {0x88, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xFF}};

TEST(Guid, AllThreeFormsAreWrittenAndRead) {
  EXPECT_EQ(GuidToText(kSample), "00112233-4455-6677-8899-aabbccddeeff");
  EXPECT_EQ(GuidToCompressedText(kSample), "004I8pH5LcTuYPghlCtUx$");
  EXPECT_EQ(GuidToBase85Text(kSample), "01+ZHL~^-YyQ,Op`L|z|");
  // Braces, capitals and missing leading zeros are accepted: 112233 is read as 00112233.
  for (const char* text : {"{112233-4455-6677-8899-AABBCCDDEEFF}", "004I8pH5LcTuYPghlCtUx$", "01+ZHL~^-YyQ,Op`L|z|"}) {
    Guid guid;
    EXPECT_TRUE(guid.Parse(text));
    EXPECT_EQ(guid, kSample) << text;
  }
}

TEST(Guid, ABadTextChangesNothing) {
  // The row of zeros has neither 20 nor 22 characters, and the last text lacks its final group.
  for (const char* text : {"", "000000000000000000000", "000000000000000000000!", "00000000-0000-0000-0000"}) {
    Guid guid = kSample;
    EXPECT_FALSE(guid.Parse(text)) << text;
    EXPECT_EQ(guid, kSample);
  }
}

TEST(Guid, NewOnesDifferAndAreOfVersion4) {
  Guid first, second;
  ASSERT_EQ(CreateGuid(first), 0);
  ASSERT_EQ(CreateGuid(second), 0);
  EXPECT_NE(first, second);
  // Index 14 is the first digit of the third group, which holds the version.
  EXPECT_EQ(GuidToText(first)[14], '4');
}

}  // namespace
}  // namespace quillo::utils
