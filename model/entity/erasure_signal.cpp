#include "model/entity/erasure_signal.h"

#include <absl/container/inlined_vector.h>

#include <algorithm>
#include <array>
#include <memory>
#include <new>
#include <vector>

#include "quillo/utils/hash_tables.h"

namespace {

// Both exist only while they are in use, so neither depends on the order in which static objects end.
using WatcherMap = utils::FlatHashMap<const CEntity*, absl::InlinedVector<ErasureWatcher*, 2>>;
WatcherMap* watchers = nullptr;
std::vector<CEntity*>* kept_entities = nullptr;

// Entities are kept from destructors too, which must not throw: when the list cannot grow, an entity waits here, and
// when this is full as well it is never freed rather than freed under a walk that may still read it.
std::array<CEntity*, 64> kept_without_memory{};
size_t kept_without_memory_count = 0;

int open_scopes = 0;

}  // namespace

KeepErasedAlive::KeepErasedAlive() { ++open_scopes; }

KeepErasedAlive::~KeepErasedAlive() {
  if (--open_scopes > 0) return;
  const std::unique_ptr<std::vector<CEntity*>> entities(std::exchange(kept_entities, nullptr));
  const size_t waiting = std::exchange(kept_without_memory_count, 0);
  if (!entities && waiting == 0) return;
  // A destructor erases what it owns, and must not do so into an operation that was opened meanwhile.
  const CUndoRecordingGuard unrecorded;
  if (entities) {
    for (CEntity* entity : *entities) delete entity;
  }
  for (size_t index = 0; index < waiting; ++index) delete std::exchange(kept_without_memory[index], nullptr);
}

bool KeepErasedAlive::Keep(CEntity* entity) {
  if (open_scopes == 0) return false;
  try {
    if (!kept_entities) kept_entities = new std::vector<CEntity*>;
    kept_entities->push_back(entity);
  } catch (const std::bad_alloc&) {
    if (kept_without_memory_count < kept_without_memory.size()) {
      kept_without_memory[kept_without_memory_count++] = entity;
    }
  }
  return true;
}

void ErasureWatcher::Watch(const CEntity* entity) {
  if (!entity || !watched_.insert(entity).second) return;
  utils::ScopeExit take_back([&] { watched_.erase(entity); });
  if (!watchers) watchers = new WatcherMap;
  (*watchers)[entity].push_back(this);
  entity->watched_ = true;
  take_back.Cancel();
}

void ErasureWatcher::Unwatch(const CEntity* entity) {
  if (watched_.erase(entity) > 0) Unregister(entity);
}

void ErasureWatcher::UnwatchAll() {
  for (const CEntity* entity : watched_) Unregister(entity);
  watched_.clear();
}

void ErasureWatcher::Unregister(const CEntity* entity) {
  const auto entry = watchers->find(entity);
  auto& list = entry->second;
  list.erase(std::find(list.rbegin(), list.rend(), this).base() - 1);
  if (!list.empty()) return;
  entity->watched_ = false;
  watchers->erase(entry);
  if (watchers->empty()) delete std::exchange(watchers, nullptr);
}

void ErasureWatcher::Signal(CEntity* entity) {
  // One at a time, because a handler may end other watchers.
  while (entity->watched_) {
    ErasureWatcher* watcher = watchers->at(entity).back();
    watcher->Unwatch(entity);
    watcher->on_erased_(entity);
  }
}
