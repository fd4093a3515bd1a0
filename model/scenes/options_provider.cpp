#include "model/scenes/options_provider.h"

#include "model/document/options_manager.h"
#include "model/scenes/named_options.h"
#include "model/scenes/page_options.h"
#include "model/scenes/slideshow_options.h"
#include "model/scenes/units_options.h"
#include "quillo/utils/notification_center.h"

void COptionsProvider::PostChanged(const quillo_ustring& key) {
  OptionProviderChange change{this, &key};
  utils::PostNotification(kOptionProviderChangedNotification, &change);
}

namespace {

/// Each kind puts its prototype into the process-wide options manager, which new models copy, in this order.
const bool kPrototypesRegistered = [] {
  COptionsManager::RegisterGlobalProvider(std::make_unique<CPageOptions>());
  COptionsManager::RegisterGlobalProvider(std::make_unique<CUnitsOptions>());
  COptionsManager::RegisterGlobalProvider(std::make_unique<CNamedOptions>());
  COptionsManager::RegisterGlobalProvider(std::make_unique<CSlideshowOptions>());
  return true;
}();

}  // namespace
