#include "quillo/utils/units_info.h"

#include "quillo/utils/notification_center.h"

namespace quillo::utils {

UnitsInfo::~UnitsInfo() = default;

void UnitsInfo::SetFormat(int32_t format, bool notify) {
  format_ = format;
  if (notify) PostNotification(kFormatChanged, this);
}

void UnitsInfo::SetUnits(int32_t units, bool notify) {
  units_ = units;
  if (notify) PostNotification(kUnitsChanged, this);
}

void UnitsInfo::SetPrecision(int32_t precision, bool notify) {
  precision_ = precision;
  if (notify) PostNotification(kPrecisionChanged, this);
}

}  // namespace quillo::utils
