#include "brixelon/uv_helper.h"

#include <gtest/gtest.h>

namespace {

// A helper comes from a face; these are the checks that come before one is needed.
TEST(UVHelperTest, NullArgumentsGiveTheirCodesAndLeaveTheOutputs) {
  const BXPoint3d point{1, 2, 3};
  BXPoint3d uvq{7, 7, 7};
  EXPECT_EQ(BXUVHelperGetFrontUVQ(nullptr, &point, &uvq), BX_RESULT_INVALID_OBJECT);
  EXPECT_EQ(BXUVHelperGetBackUVQ(nullptr, &point, &uvq), BX_RESULT_INVALID_OBJECT);
  // The helper is checked before the point.
  EXPECT_EQ(BXUVHelperGetFrontUVQ(nullptr, nullptr, nullptr), BX_RESULT_INVALID_OBJECT);
  EXPECT_EQ(uvq.x, 7);
  BXUVHelperHandle no_helper = nullptr;
  EXPECT_EQ(BXUVHelperRelease(nullptr), BX_RESULT_NULL_INPUT);
  EXPECT_EQ(BXUVHelperRelease(&no_helper), BX_RESULT_INVALID_OBJECT);
}

}  // namespace
