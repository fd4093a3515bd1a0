#pragma once

#include <utility>
#include <vector>

/// Empty lists kept for reuse, so that objects made and dropped many times over, as while drawing, allocate
/// nothing once the free list is stocked. One free list per element type serves the whole process.
template <typename T>
class FreeList {
 public:
  /// An empty list, with the storage of one given back earlier when there is one.
  static std::vector<T> Take() {
    std::vector<std::vector<T>>& lists = Lists();
    if (lists.empty()) return {};
    std::vector<T> list = std::move(lists.back());
    lists.pop_back();
    return list;
  }

  /// Empties the list and keeps its storage.
  static void GiveBack(std::vector<T>& list) {
    list.clear();
    if (list.capacity() == 0) return;
    Lists().push_back(std::move(list));
    list = std::vector<T>();
  }

 private:
  static std::vector<std::vector<T>>& Lists() {
    static std::vector<std::vector<T>> lists;
    return lists;
  }
};
