#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

class CComponentInstance;

/// A definition's instances, in order of addition. An empty list holds no memory, so that making a definition cannot
/// fail on it. Taking out an instance moves only the instances on its shorter side: none for the first, as releasing a
/// model takes them out in turn, and none for the last.
class InstanceList {
 public:
  using value_type = CComponentInstance*;
  using const_iterator = CComponentInstance* const*;
  using iterator = const_iterator;

  const_iterator begin() const { return slots_.data() + first_; }
  const_iterator end() const { return slots_.data() + slots_.size(); }
  size_t size() const { return slots_.size() - first_; }
  bool empty() const { return size() == 0; }
  /// The position must be below the size.
  CComponentInstance* operator[](size_t position) const { return slots_[first_ + position]; }
  CComponentInstance* front() const { return slots_[first_]; }

  void push_back(CComponentInstance* instance) {
    // The free slots at the front are closed up only once they are as many as the rest, so that each instance moved
    // was paid for by one taken out.
    if (slots_.size() == slots_.capacity() && first_ > 0 && 2 * first_ >= slots_.size()) {
      slots_.erase(slots_.begin(), slots_.begin() + static_cast<std::ptrdiff_t>(first_));
      first_ = 0;
    }
    slots_.push_back(instance);
  }

  /// The position must be below the size.
  void erase(size_t position) {
    const auto first = slots_.begin() + static_cast<std::ptrdiff_t>(first_);
    const auto taken = first + static_cast<std::ptrdiff_t>(position);
    if (position < size() / 2) {
      std::move_backward(first, taken, taken + 1);
      ++first_;
    } else {
      slots_.erase(taken);
    }
    if (first_ == slots_.size()) clear();
  }

  void clear() {
    slots_.clear();
    first_ = 0;
  }

  void swap(InstanceList& other) noexcept {
    slots_.swap(other.slots_);
    std::swap(first_, other.first_);
  }

 private:
  std::vector<CComponentInstance*> slots_;
  size_t first_ = 0;  ///< the slots before it are free
};
