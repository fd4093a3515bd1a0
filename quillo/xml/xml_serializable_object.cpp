#include "quillo/xml/xml_serializable_object.h"

namespace quillo {

int XMLSerializableObjectBase::Release() {
  if (ref_count_ > 1) return --ref_count_;
  delete this;
  return 0;
}

}  // namespace quillo
