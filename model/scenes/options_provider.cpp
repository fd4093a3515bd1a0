/*
 * Sends the change notification for option providers and turns values into flags; the posted
 * record lives on the stack, so observers must not keep its address.
 */
#include "model/scenes/options_provider.h"

#include "quillo/utils/notification_center.h"

void COptionsProvider::PostChanged(const quillo_ustring& key) {
  OptionProviderChange change{this, &key};
  utils::PostNotification(kOptionProviderChangedNotification, &change);
}

bool COptionsProvider::ToFlag(const CTypedValue& value, bool& flag) {
  // The typed value itself calls every text true.
  return value.GetType() != utils::ValueType::kString && value.TryGetBool(flag);
}
