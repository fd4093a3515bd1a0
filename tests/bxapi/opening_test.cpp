/*
 * Calls the opening functions with a null in place of each pointer argument in turn, and checks
 * both the result code and that the caller's count and points keep their values.
 */
#include "brixelon/opening.h"

#include <gtest/gtest.h>

#include "tests/bxapi/component_family_support.h"

namespace {

using component_family::ExpectRefused;

TEST(OpeningFamily, NullArgumentsAreRefusedInOrderAndOutputsAreLeft) {
  uint32_t count = 7;
  BXPoint3d points[1] = {{1, 2, 3}};
  BXOpeningHandle none = nullptr;
  // Any address will do where the check before it fails.
  BXOpeningHandle unused = reinterpret_cast<BXOpeningHandle>(&count);
  ExpectRefused({
      {"GetNumPoints, opening", BX_RESULT_INVALID_OBJECT, [&] { return BXOpeningGetNumPoints(nullptr, &count); }},
      {"GetNumPoints, count", BX_RESULT_NULL_OUTPUT, [&] { return BXOpeningGetNumPoints(unused, nullptr); }},
      {"GetPoints, opening", BX_RESULT_INVALID_OBJECT, [&] { return BXOpeningGetPoints(nullptr, 1, points, &count); }},
      {"GetPoints, points", BX_RESULT_NULL_OUTPUT, [&] { return BXOpeningGetPoints(unused, 1, nullptr, &count); }},
      {"GetPoints, count", BX_RESULT_NULL_OUTPUT, [&] { return BXOpeningGetPoints(unused, 1, points, nullptr); }},
      {"Release, address", BX_RESULT_NULL_INPUT, [&] { return BXOpeningRelease(nullptr); }},
      {"Release, handle", BX_RESULT_INVALID_OBJECT, [&] { return BXOpeningRelease(&none); }},
  });
  // Both still hold what they were set to above. A getter that zeroed its count before it refused
  // the null opening would leave 0 here instead of 7.
  EXPECT_EQ(count, 7u);
  EXPECT_EQ(points[0].z, 3);
}

}  // namespace
