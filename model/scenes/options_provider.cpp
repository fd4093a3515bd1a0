#include "model/scenes/options_provider.h"

#include "quillo/utils/notification_center.h"

void COptionsProvider::PostChanged(const quillo_ustring& key) {
  OptionProviderChange change{this, &key};
  utils::PostNotification(kOptionProviderChangedNotification, &change);
}
