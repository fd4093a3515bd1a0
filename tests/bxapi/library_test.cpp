/*
 * Checks that the version export takes a null for either number, and that it reports 4 and 0.
 */
#include "brixelon/library.h"

#include <gtest/gtest.h>

namespace {

TEST(Library, TheVersionIsWrittenOnlyWhereAsked) {
  BXGetAPIVersion(nullptr, nullptr);
  int32_t minor = 7;
  BXGetAPIVersion(nullptr, &minor);
  EXPECT_EQ(minor, 0);
  int32_t major = 7;
  minor = 7;
  BXGetAPIVersion(&major, &minor);
  EXPECT_EQ(major, 4);
  EXPECT_EQ(minor, 0);
}

}  // namespace
