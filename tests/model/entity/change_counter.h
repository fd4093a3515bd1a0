#pragma once

#include "model/entity/entity.h"
#include "quillo/utils/notification_center.h"

/// Counts "EntityChanged" while it lives.
class ChangeCounter : public quillo::IObserver {
 public:
  void OnNotification(const char* /*name*/, void* /*argument*/) override { ++count; }
  int count = 0;

 private:
  utils::ObserverRegistration registration_{this, kEntityChanged};
};
