#include "quillo/utils/notification_center.h"

#include <absl/container/inlined_vector.h>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "quillo/utils/scoped_value.h"

namespace quillo::utils {

namespace {

// The registry outlives every call, so its tables are the standard ones, which an allocation that fails while they grow
// leaves as they were; the hash tables of the dependency are left broken by it.

/// The observers of one name in the order of their addition, and where each of them stands, so that removing one does
/// not scan the list. A removal leaves a null, and the nulls are closed up once they are half the list, while no
/// delivery walks it.
class ObserverList {
 public:
  const std::vector<IObserver*>& Slots() const { return slots_; }
  bool IsEmpty() const { return places_.empty(); }

  /// Adds all or nothing, since either allocation can fail.
  void Add(IObserver* observer) {
    slots_.push_back(observer);
    try {
      places_[observer].push_back(slots_.size() - 1);
    } catch (...) {
      slots_.pop_back();
      if (const auto found = places_.find(observer); found != places_.end() && found->second.empty()) {
        places_.erase(found);
      }
      throw;
    }
  }

  /// Leaves nulls in the observer's places.
  void Remove(IObserver* observer) {
    const auto found = places_.find(observer);
    if (found == places_.end()) return;
    for (size_t place : found->second) slots_[place] = nullptr;
    gaps_ += found->second.size();
    places_.erase(found);
  }

  void CloseGapsIfMany() {
    if (2 * gaps_ > slots_.size()) CloseGaps();
  }

  void CloseGaps() {
    if (gaps_ == 0) return;
    std::erase(slots_, nullptr);
    gaps_ = 0;
    for (auto& [observer, places] : places_) places.clear();
    for (size_t place = 0; place < slots_.size(); ++place) places_[slots_[place]].push_back(place);
  }

 private:
  std::vector<IObserver*> slots_;
  std::unordered_map<IObserver*, absl::InlinedVector<size_t, 1>> places_;
  size_t gaps_ = 0;
};

/// Finds a name by its text, without making a string of it.
struct NameHash {
  using is_transparent = void;
  size_t operator()(std::string_view name) const { return std::hash<std::string_view>()(name); }
};

std::string_view KeyOf(std::string_view name) { return name; }

}  // namespace

class CNotificationCenter::Registry {
 public:
  using NameRemoval = std::pair<std::string, IObserver*>;

  /// Outside a delivery only.
  void Remove(IObserver* observer) {
    for (auto entry = observers.begin(); entry != observers.end();) {
      entry->second->Remove(observer);
      entry->second->CloseGapsIfMany();
      EraseIfEmpty(entry++);
    }
    ForgetFilters(observer);
  }

  /// Outside a delivery only.
  void Remove(std::string_view name, IObserver* observer) {
    const auto entry = observers.find(KeyOf(name));
    if (entry == observers.end()) return;
    entry->second->Remove(observer);
    entry->second->CloseGapsIfMany();
    EraseIfEmpty(entry);
  }

  /// During a delivery: the lists keep their length.
  void Blank(IObserver* observer) {
    for (auto& [name, list] : observers) list->Remove(observer);
  }

  /// After the last delivery has ended.
  void CloseGaps() {
    for (auto entry = observers.begin(); entry != observers.end();) {
      entry->second->CloseGaps();
      EraseIfEmpty(entry++);
    }
  }

  void ForgetFilters(IObserver* observer) {
    allowed.erase(observer);
    blocked.erase(observer);
  }

  void ClearFilters() {
    allowed.clear();
    blocked.clear();
  }

  /// Each list stays in place while the names are added and removed around it, since a delivery walks it.
  using Observers = std::unordered_map<std::string, std::unique_ptr<ObserverList>, NameHash, std::equal_to<>>;

  /// Erasing from this map leaves the other entries, and iterators to them, in place.
  void EraseIfEmpty(Observers::iterator entry) {
    if (entry->second->IsEmpty()) observers.erase(entry);
  }

  /// During a delivery the lists only grow; an observer forgotten meanwhile leaves a null in its place. No walk of
  /// this map shows its order.
  Observers observers;
  bool has_gaps = false;
  std::vector<IObserver*> pending_removals;
  std::vector<NameRemoval> pending_name_removals;
  std::unordered_set<IObserver*> allowed;
  std::unordered_set<IObserver*> blocked;
};

namespace {

CNotificationCenter* instance = nullptr;

/// Runs after the destructors of every static object, which may still post or unregister as they end, whether the
/// process ends or the library is unloaded from it.
[[gnu::destructor(101)]] void DestroyInstance() { delete std::exchange(instance, nullptr); }

}  // namespace

CNotificationCenter& CNotificationCenter::GetInstance() {
  if (!instance) instance = new CNotificationCenter;
  return *instance;
}

CNotificationCenter::CNotificationCenter() : registry_(std::make_unique<Registry>()) {}

CNotificationCenter::~CNotificationCenter() = default;

void CNotificationCenter::AddObserver(std::string_view name, IObserver* observer) {
  // A name enters the map only with its list, so that a failed allocation leaves no entry without one.
  if (const auto entry = registry_->observers.find(KeyOf(name)); entry != registry_->observers.end()) {
    entry->second->Add(observer);
  } else {
    auto list = std::make_unique<ObserverList>();
    list->Add(observer);
    registry_->observers.emplace(name, std::move(list));
  }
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
  registry_->Blank(observer);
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
  const auto entry = registry_->observers.find(KeyOf(key));
  if (entry == registry_->observers.end()) return;

  ++depth_;
  const ScopeExit end_delivery([this] { EndDelivery(); });
  // By index, because a handler may append to this very list.
  const std::vector<IObserver*>& list = entry->second->Slots();
  for (size_t index = 0; index < list.size(); ++index) {
    IObserver* const observer = list[index];
    if (observer && IsPassed(observer) && !IsRemovalPending(key, observer)) (observer->*handler)(name, argument);
  }
}

void CNotificationCenter::EndDelivery() {
  if (--depth_ > 0) return;
  if (std::exchange(registry_->has_gaps, false)) registry_->CloseGaps();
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
