#pragma once

// What the tests read through an export's outputs: one value, or every item of a list.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "brixelon/types.h"

/// The value that a getter of (object, out) gives, which must succeed.
template <typename Value, typename Object, typename Getter>
Value ValueOf(Object object, Getter getter) {
  Value value{};
  EXPECT_EQ(getter(object, &value), BX_RESULT_SUCCESS);
  return value;
}

/// Every item that a list getter of (object, capacity, array, count) gives, with room for `room`.
template <typename Handle, typename Object, typename Getter>
std::vector<Handle> ListOf(Object object, Getter getter, uint32_t room = 64) {
  std::vector<Handle> items(room);
  uint32_t count = 0;
  EXPECT_EQ(getter(object, room, items.data(), &count), BX_RESULT_SUCCESS);
  items.resize(count);
  return items;
}

/// Every item of a list whose length a counter of (object, count) gives first, read by a getter of (object, capacity,
/// array, count).
template <typename Item, typename Object, typename Counter, typename Getter>
std::vector<Item> CountedListOf(Object object, Counter counter, Getter getter) {
  std::vector<Item> items(ValueOf<uint32_t>(object, counter));
  uint32_t count = 0;
  if (!items.empty()) {
    EXPECT_EQ(getter(object, static_cast<uint32_t>(items.size()), items.data(), &count), BX_RESULT_SUCCESS);
  }
  items.resize(count);
  return items;
}
