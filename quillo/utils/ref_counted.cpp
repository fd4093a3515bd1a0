/*
 * Drops one reference; `delete this` requires payloads created with new.
 */
#include "quillo/utils/ref_counted.h"

namespace quillo::utils {

void CRefCountBase::Release() {
  if (count_ > 0) --count_;
  if (count_ == 0) delete this;
}

}  // namespace quillo::utils
