/*
 * Compares two ways of turning a double into an integer, which differ only in what they give for
 * values out of range and for NaN.
 */
#include "quillo/utils/to_integer.h"

#include <gtest/gtest.h>

#include <cmath>

namespace quillo::utils {
namespace {

TEST(ToInteger, TruncatesAndGivesTheLowestIntegerForWhatDoesNotFit) {
  EXPECT_EQ(ToInt32(-2.9), -2);
  // Truncation comes before the range matters: the value lies above INT32_MAX but its whole part
  // still fits.
  EXPECT_EQ(ToInt32(2147483647.5), INT32_MAX);
  for (double value : {2147483648.0, -1e300, std::nan("")}) EXPECT_EQ(ToInt32(value), INT32_MIN);
  EXPECT_EQ(ToInt64(0x1p63), INT64_MIN);
}

TEST(ToInteger, TheSaturatedFormGivesTheNearestLimitAndZeroForNaN) {
  EXPECT_EQ(ToIntegerSaturated<int32_t>(-2.9), -2);
  EXPECT_EQ(ToIntegerSaturated<int32_t>(1e300), INT32_MAX);
  EXPECT_EQ(ToIntegerSaturated<int32_t>(-1e300), INT32_MIN);
  EXPECT_EQ(ToIntegerSaturated<int32_t>(2147483648.0), INT32_MAX);
  // INT64_MAX has no exact double and rounds up to this value, so a check for greater than the
  // limit would let it through.
  EXPECT_EQ(ToIntegerSaturated<int64_t>(0x1p63), INT64_MAX);
  EXPECT_EQ(ToIntegerSaturated<int32_t>(std::nan("")), 0);
}

}  // namespace
}  // namespace quillo::utils
