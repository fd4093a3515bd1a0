#pragma once

#include <utility>

namespace quillo::utils {

/// Holds one reference to an object that counts its own references through AddRef() and Release().
template <typename T>
class RefPtr {
 public:
  RefPtr() = default;
  /// Adds a reference to the object, which may be null.
  RefPtr(T* object) : object_(object) {
    if (object_) object_->AddRef();
  }
  RefPtr(const RefPtr& other) : RefPtr(other.object_) {}
  RefPtr(RefPtr&& other) noexcept : object_(other.Detach()) {}
  RefPtr& operator=(RefPtr other) noexcept {
    std::swap(object_, other.object_);
    return *this;
  }
  ~RefPtr() {
    if (object_) object_->Release();
  }

  /// Takes over a reference that the caller already holds.
  static RefPtr Adopt(T* object) {
    RefPtr owner;
    owner.object_ = object;
    return owner;
  }

  /// Hands the reference to the caller.
  T* Detach() { return std::exchange(object_, nullptr); }

  T* get() const { return object_; }
  T* operator->() const { return object_; }
  T& operator*() const { return *object_; }
  explicit operator bool() const { return object_ != nullptr; }
  friend bool operator==(const RefPtr& a, const T* b) { return a.object_ == b; }
  bool operator==(const RefPtr&) const = default;

 private:
  T* object_ = nullptr;
};

}  // namespace quillo::utils
