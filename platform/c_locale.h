#pragma once

#include <locale.h>

namespace platform {

/// Makes the C library use the "C" locale on this thread during its lifetime. The process's locale is not changed.
class [[nodiscard]] ScopedCLocale {
 public:
  ScopedCLocale();
  ScopedCLocale(const ScopedCLocale&) = delete;
  ScopedCLocale& operator=(const ScopedCLocale&) = delete;
  ~ScopedCLocale();

 private:
  locale_t former_;
};

}  // namespace platform
