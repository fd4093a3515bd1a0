/*
 * Construction saves the variable's old value and destruction puts it back.
 */
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

/// Sets an environment variable until the end of the scope.
class [[nodiscard]] ScopedEnvironment {
 public:
  ScopedEnvironment(const char* name, const std::string& value) : name_(name) {
    // Copied before setenv, which may invalidate getenv's pointer.
    if (const char* former = std::getenv(name)) former_ = former;
    setenv(name, value.c_str(), 1);
  }
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;
  ~ScopedEnvironment() { former_ ? setenv(name_, former_->c_str(), 1) : unsetenv(name_); }

 private:
  // Only the pointer is kept, so the string must outlive this object.
  const char* name_;
  // Empty if the variable was unset, so the destructor removes it.
  std::optional<std::string> former_;
};
