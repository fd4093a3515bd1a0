#include "quillo/utils/notification_center.h"

#include <absl/container/flat_hash_set.h>

#include <algorithm>
#include <cstddef>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "quillo/utils/scoped_value.h"

namespace quillo::utils {

class CNotificationCenter::Registry {
 public:
  using NameRemoval = std::pair<std::string, IObserver*>;

  void Remove(IObserver* observer) {
    for (auto entry = observers.begin(); entry != observers.end();) {
      std::erase(entry->second, observer);
      entry = entry->second.empty() ? observers.erase(entry) : std::next(entry);
    }
    ForgetFilters(observer);
  }

  void Remove(std::string_view name, IObserver* observer) {
    const auto entry = observers.find(name);
    if (entry == observers.end()) return;
    std::erase(entry->second, observer);
    if (entry->second.empty()) observers.erase(entry);
  }

  void ForgetFilters(IObserver* observer) {
    allowed.erase(observer);
    blocked.erase(observer);
  }

  void ClearFilters() {
    allowed.clear();
    blocked.clear();
  }

  /// During a delivery the lists only grow; an observer forgotten meanwhile leaves a null in its place.
  std::map<std::string, std::vector<IObserver*>, std::less<>> observers;
  bool has_gaps = false;
  std::vector<IObserver*> pending_removals;
  std::vector<NameRemoval> pending_name_removals;
  absl::flat_hash_set<IObserver*> allowed;
  absl::flat_hash_set<IObserver*> blocked;
};

CNotificationCenter& CNotificationCenter::GetInstance() {
  // Never destroyed: globals that were made before its first use may still post or unregister when they end.
  static auto* const instance = new CNotificationCenter;
  return *instance;
}

CNotificationCenter::CNotificationCenter() : registry_(std::make_unique<Registry>()) {}

CNotificationCenter::~CNotificationCenter() = default;

void CNotificationCenter::AddObserver(std::string_view name, IObserver* observer) {
  registry_->observers[std::string(name)].push_back(observer);
  std::erase(registry_->pending_removals, observer);
  std::erase_if(registry_->pending_name_removals,
                [&](const auto& removal) { return removal.second == observer && removal.first == name; });
}

void CNotificationCenter::RemoveObserver(IObserver* observer) {
  if (depth_ > 0) {
    registry_->pending_removals.push_back(observer);
  } else {
    registry_->Remove(observer);
  }
}

void CNotificationCenter::RemoveObserver(std::string_view name, IObserver* observer) {
  if (depth_ > 0) {
    registry_->pending_name_removals.emplace_back(name, observer);
  } else {
    registry_->Remove(name, observer);
  }
}

void CNotificationCenter::ForgetObserver(IObserver* observer) {
  if (depth_ == 0) return registry_->Remove(observer);
  for (auto& [name, list] : registry_->observers) {
    std::replace(list.begin(), list.end(), observer, static_cast<IObserver*>(nullptr));
  }
  registry_->has_gaps = true;
  registry_->ForgetFilters(observer);
  std::erase(registry_->pending_removals, observer);
  std::erase_if(registry_->pending_name_removals, [&](const auto& removal) { return removal.second == observer; });
}

bool CNotificationCenter::IsRemovalPending(std::string_view name, IObserver* observer) const {
  const auto& from_all = registry_->pending_removals;
  const auto& from_one = registry_->pending_name_removals;
  return std::find(from_all.begin(), from_all.end(), observer) != from_all.end() ||
         std::any_of(from_one.begin(), from_one.end(),
                     [&](const auto& removal) { return removal.second == observer && removal.first == name; });
}

void CNotificationCenter::PostNotification(const char* name, void* argument) {
  Deliver(name, argument, &IObserver::OnNotification);
}

void CNotificationCenter::PostNotificationViaNotify(const char* name, void* argument) {
  Deliver(name, argument, &IObserver::Notify);
}

bool CNotificationCenter::IsPassed(IObserver* observer) const {
  return posting_ ? !registry_->blocked.contains(observer) : registry_->allowed.contains(observer);
}

void CNotificationCenter::PassAll() {
  posting_ = true;
  registry_->ClearFilters();
}

void CNotificationCenter::BlockAll() {
  posting_ = false;
  registry_->ClearFilters();
}

void CNotificationCenter::Allow(IObserver* observer) {
  if (observer) registry_->allowed.insert(observer);
}

void CNotificationCenter::Block(IObserver* observer) {
  if (observer) registry_->blocked.insert(observer);
}

void CNotificationCenter::Deliver(const char* name, void* argument, Handler handler) {
  if (!posting_ && registry_->allowed.empty()) return;
  const std::string_view key = name;
  const auto entry = registry_->observers.find(key);
  if (entry == registry_->observers.end()) return;

  ++depth_;
  const ScopeExit end_delivery([this] { EndDelivery(); });
  // By index, because a handler may append to this very list.
  const std::vector<IObserver*>& list = entry->second;
  for (size_t index = 0; index < list.size(); ++index) {
    IObserver* const observer = list[index];
    if (observer && IsPassed(observer) && !IsRemovalPending(key, observer)) (observer->*handler)(name, argument);
  }
}

void CNotificationCenter::EndDelivery() {
  if (--depth_ > 0) return;
  if (std::exchange(registry_->has_gaps, false)) registry_->Remove(nullptr);
  for (IObserver* observer : registry_->pending_removals) registry_->Remove(observer);
  registry_->pending_removals.clear();
  for (const auto& [name, observer] : registry_->pending_name_removals) registry_->Remove(name, observer);
  registry_->pending_name_removals.clear();
}

CNotificationBlocker::CNotificationBlocker() : was_posting_(CNotificationCenter::GetInstance().IsPosting()) {
  if (was_posting_) CNotificationCenter::GetInstance().BlockAll();
}

CNotificationBlocker::~CNotificationBlocker() {
  if (was_posting_) CNotificationCenter::GetInstance().PassAll();
}

}  // namespace quillo::utils
