#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace quillo::geometry {

/// A stable merge sort that stays in bounds and gives one defined result whatever `less` answers. Use it for
/// comparisons with a tolerance, such as CPoint3d::operator<, with which the standard sorts are undefined.
template <typename T, typename Less = std::less<>>
void TolerantSort(std::vector<T>& items, Less less = {}) {
  const size_t count = items.size();
  if (count < 2) return;
  std::vector<T> merged;
  merged.reserve(count);
  for (size_t run = 1; run < count; run *= 2) {
    for (size_t begin = 0; begin < count; begin += 2 * run) {
      const size_t middle = std::min(begin + run, count);
      const size_t end = std::min(middle + run, count);
      size_t left = begin;
      size_t right = middle;
      while (left < middle || right < end) {
        const bool take_right = left == middle || (right < end && less(items[right], items[left]));
        merged.push_back(std::move(items[take_right ? right++ : left++]));
      }
    }
    items.swap(merged);
    merged.clear();
  }
}

}  // namespace quillo::geometry
