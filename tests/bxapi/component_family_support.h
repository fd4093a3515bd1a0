#pragma once

// What the tests of the component, group, image and opening families share: a caller's string, and a table of calls
// that must each be refused with a given result.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "brixelon/string_handle.h"

namespace component_family {

/// A string that the test owns.
class Text {
 public:
  Text() { EXPECT_EQ(BXStringCreate(&handle_), BX_RESULT_SUCCESS); }
  Text(const Text&) = delete;
  Text& operator=(const Text&) = delete;
  ~Text() { BXStringRelease(&handle_); }

  BXStringHandle* out() { return &handle_; }
  std::string UTF8() const {
    uint32_t length = 0;
    EXPECT_EQ(BXStringGetUTF8Length(handle_, &length), BX_RESULT_SUCCESS);
    std::string bytes(length + 1, '\0');
    uint32_t count = 0;
    EXPECT_EQ(BXStringGetUTF8(handle_, length + 1, bytes.data(), &count), BX_RESULT_SUCCESS);
    bytes.resize(count);
    return bytes;
  }

 private:
  BXStringHandle handle_ = nullptr;
};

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
