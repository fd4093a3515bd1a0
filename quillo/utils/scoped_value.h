#pragma once

#include <type_traits>
#include <utility>

namespace quillo::utils {

/// Gives a variable a value until the end of the scope, however the scope is left.
template <typename T>
class [[nodiscard]] ScopedValue {
 public:
  ScopedValue(T& variable, std::type_identity_t<T> value)
      : variable_(variable), former_(std::exchange(variable, std::move(value))) {}
  ScopedValue(const ScopedValue&) = delete;
  ScopedValue& operator=(const ScopedValue&) = delete;
  ~ScopedValue() { variable_ = std::move(former_); }

 private:
  T& variable_;
  T former_;
};

/// Runs an action at the end of the scope, however the scope is left. The action must not throw.
template <typename Action>
class [[nodiscard]] ScopeExit {
 public:
  explicit ScopeExit(Action action) : action_(std::move(action)) {}
  ScopeExit(const ScopeExit&) = delete;
  ScopeExit& operator=(const ScopeExit&) = delete;
  ~ScopeExit() {
    if (armed_) action_();
  }

  void Cancel() { armed_ = false; }

 private:
  Action action_;
  bool armed_ = true;
};

}  // namespace quillo::utils
