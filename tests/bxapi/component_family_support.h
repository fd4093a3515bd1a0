#pragma once

// What the tests of the component, group, image and opening families share: a caller's string, and a table of calls
// that must each be refused with a given result.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "brixelon/string_handle.h"
#include "tests/bxapi/library_session.h"

namespace component_family {

/// A call with a refused argument and the result that it must give.
struct RefusedCall {
  const char* name;
  BXResult expected;
  std::function<BXResult()> call;
};

inline void ExpectRefused(const std::vector<RefusedCall>& calls) {
  for (const RefusedCall& refused : calls) EXPECT_EQ(refused.call(), refused.expected) << refused.name;
}

}  // namespace component_family
