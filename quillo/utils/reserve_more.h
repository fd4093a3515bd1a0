#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace quillo::utils {

/// Makes room for `count` further items. Growth is geometric, so that repeated calls do not take quadratic time.
template <typename Item>
void ReserveMore(std::vector<Item>& items, size_t count) {
  const size_t needed = items.size() + count;
  if (needed > items.capacity()) items.reserve(std::max(needed, 2 * items.capacity()));
}

}  // namespace quillo::utils
