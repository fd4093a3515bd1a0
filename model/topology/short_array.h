#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <utility>

#include "quillo/mfc/exception.h"

/// A small array of pointers with 16-bit count and capacity, in the order of their addition. It owns its storage but
/// not the elements. The capacity grows by count / 8, at least 4 and at most 1,024 slots at a time, and stops at
/// kMaxCount: an append beyond that throws the memory exception and leaves the array as it was. The elements may start
/// past the first slot: a removal moves the shorter side of the gap, so taking the first element out moves none, and
/// an append that finds the end taken moves them back to the first slot before the array would grow.
template <typename T>
class CShortArray {
 public:
  static constexpr int kMaxCount = UINT16_MAX;

  CShortArray() = default;
  CShortArray(const CShortArray& other) { *this = other; }
  CShortArray(CShortArray&& other) noexcept { Swap(other); }
  /// An empty source keeps this array's storage; a larger one replaces it by storage of the source's capacity.
  CShortArray& operator=(const CShortArray& other) {
    if (&other == this) return *this;
    if (other.count_ == 0) {
      count_ = 0;
      return *this;
    }
    if (capacity_ < other.count_) {
      elements_ = std::make_unique<T*[]>(other.capacity_);
      capacity_ = other.capacity_;
    }
    std::copy_n(other.begin(), other.count_, elements_.get());
    start_ = 0;
    count_ = other.count_;
    return *this;
  }
  CShortArray& operator=(CShortArray&& other) noexcept {
    CShortArray(std::move(other)).Swap(*this);
    return *this;
  }

  int GetCount() const { return count_; }
  int GetCapacity() const { return capacity_; }
  bool IsEmpty() const { return count_ == 0; }
  /// The index must lie below the count.
  T* GetAt(int index) const { return elements_[start_ + index]; }
  T*& operator[](int index) { return elements_[start_ + index]; }
  T* operator[](int index) const { return elements_[start_ + index]; }
  void SetAt(int index, T* element) { elements_[start_ + index] = element; }
  T* const* begin() const { return elements_.get() + start_; }
  T* const* end() const { return elements_.get() + start_ + count_; }

  /// Gives the new count.
  int Append(T* element) {
    if (count_ + 1 > capacity_) {
      Grow(count_ + 1);
    } else if (start_ + count_ + 1 > capacity_) {
      MoveToFront();
    }
    elements_[start_ + count_] = element;
    return ++count_;
  }
  void Reserve(int count) {
    if (capacity_ < count) Grow(count);
  }
  /// Only grows; the new slots hold whatever they held.
  void Resize(int count) {
    if (count_ >= count) return;
    Reserve(count);
    if (start_ + count > capacity_) MoveToFront();
    count_ = static_cast<uint16_t>(count);
  }
  /// 0 frees the storage. Elements beyond the new capacity are dropped.
  void SetCapacity(int capacity) {
    if (capacity == 0) {
      elements_.reset();
      start_ = count_ = capacity_ = 0;
      return;
    }
    if (capacity == capacity_) return;
    CheckCapacity(capacity);
    auto elements = std::make_unique<T*[]>(capacity);
    const int kept = std::min<int>(count_, capacity);
    std::copy_n(begin(), kept, elements.get());
    elements_ = std::move(elements);
    start_ = 0;
    capacity_ = static_cast<uint16_t>(capacity);
    count_ = static_cast<uint16_t>(kept);
  }
  /// Takes out the first occurrence; the others keep their order.
  bool Remove(const T* element) {
    const int index = Find(element);
    if (index < 0) return false;
    RemoveAt(index);
    return true;
  }
  void RemoveAt(int index) {
    T** const first = elements_.get() + start_;
    if (index < count_ / 2) {
      std::copy_backward(first, first + index, first + index + 1);
      ++start_;
    } else {
      std::copy(first + index + 1, first + count_, first + index);
    }
    --count_;
  }
  /// -1 when absent.
  int Find(const T* element) const {
    for (int index = 0; index < count_; ++index) {
      if ((*this)[index] == element) return index;
    }
    return -1;
  }
  bool Contains(const T* element) const { return Find(element) >= 0; }
  /// Keeps the storage.
  void Clear() { start_ = count_ = 0; }

  void Swap(CShortArray& other) noexcept {
    std::swap(start_, other.start_);
    std::swap(count_, other.count_);
    std::swap(capacity_, other.capacity_);
    std::swap(elements_, other.elements_);
  }

  /// The number of slots by which a full array of `count` elements grows.
  static int GrowthStep(int count) { return std::clamp(count / 8, 4, 1024); }

 private:
  static void CheckCapacity(int capacity) {
    if (capacity > kMaxCount) quillo::mfc::ThrowMemoryException();
  }

  void Grow(int needed) {
    CheckCapacity(needed);
    const int capacity = std::min(std::max(capacity_ + GrowthStep(count_), needed), kMaxCount);
    auto elements = std::make_unique<T*[]>(capacity);
    std::copy_n(begin(), count_, elements.get());
    elements_ = std::move(elements);
    start_ = 0;
    capacity_ = static_cast<uint16_t>(capacity);
  }

  void MoveToFront() {
    std::copy(begin(), end(), elements_.get());
    start_ = 0;
  }

  /// The slot of the first element.
  uint16_t start_ = 0;
  uint16_t count_ = 0;
  uint16_t capacity_ = 0;
  std::unique_ptr<T*[]> elements_;
};
