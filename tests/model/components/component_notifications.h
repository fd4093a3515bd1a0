/*
 * Lets a test observe component notifications: the constructor registers the object with the
 * notification center, each notification is appended to entries in order of arrival, and the
 * destructor takes the object off again.
 */
#pragma once

#include <vector>

#include "model/components/component_definition.h"
#include "quillo/utils/notification_center.h"

/// Records every "Component Notification" while it lives.
class ComponentNotifications : public quillo::IObserver {
 public:
  struct Entry {
    ComponentNotificationCode code;
    CComponentDefinition* definition;
    CComponentInstance* instance;
    // Pointers are compared by identity, so two entries are equal only if they name the same
    // definition and instance objects.
    bool operator==(const Entry&) const = default;
  };

  ComponentNotifications() { utils::CNotificationCenter::GetInstance().AddObserver(kComponentNotification, this); }
  ~ComponentNotifications() override { utils::CNotificationCenter::GetInstance().ForgetObserver(this); }

  void OnNotification(const char* /*name*/, void* argument) override {
    // The cast relies on the object being registered for kComponentNotification alone, whose
    // argument is a ComponentNotification. The fields are copied out, so entries doesn't refer to
    // the argument later.
    const auto& notification = *static_cast<ComponentNotification*>(argument);
    entries.push_back({notification.code, notification.definition, notification.instance});
  }

  std::vector<ComponentNotificationCode> Codes() const {
    std::vector<ComponentNotificationCode> codes;
    for (const Entry& entry : entries) codes.push_back(entry.code);
    return codes;
  }

  std::vector<Entry> entries;
};
