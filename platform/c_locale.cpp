#include "platform/c_locale.h"

namespace platform {

ScopedCLocale::ScopedCLocale() {
  static const locale_t c_locale = newlocale(LC_ALL_MASK, "C", nullptr);
  former_ = uselocale(c_locale);
}

ScopedCLocale::~ScopedCLocale() { uselocale(former_); }

}  // namespace platform
