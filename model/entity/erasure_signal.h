#pragma once

// With recording off Erase() frees at once, and no database listener hears of it. These are the two ways to hold
// entities that others may erase: KeepErasedAlive for the length of an algorithm, a watcher for longer.

#include <functional>
#include <utility>

#include "model/entity/entity.h"
#include "quillo/utils/hash_tables.h"

/// Puts off the deletion of erased entities until the outermost such scope ends. Everything else about an erasure
/// happens as usual, so a work list can keep plain pointers and skip those that answer IsErased().
class [[nodiscard]] KeepErasedAlive {
 public:
  KeepErasedAlive();
  KeepErasedAlive(const KeepErasedAlive&) = delete;
  KeepErasedAlive& operator=(const KeepErasedAlive&) = delete;
  ~KeepErasedAlive();

 private:
  friend class CEntity;

  /// False when no scope is open, so that the entity must be deleted now.
  static bool Keep(CEntity* entity);
};

/// Hears when a watched entity is erased, taken out by undo or redo, or destroyed, whatever the recording and posting
/// switches say. That ends the watch on it.
class ErasureWatcher {
 public:
  /// The entity may be half destroyed: the handler may use only its address and its serial.
  using Handler = std::function<void(CEntity*)>;

  explicit ErasureWatcher(Handler on_erased) : on_erased_(std::move(on_erased)) {}
  ErasureWatcher(const ErasureWatcher&) = delete;
  ErasureWatcher& operator=(const ErasureWatcher&) = delete;
  ~ErasureWatcher() { UnwatchAll(); }

  /// Null, and an entity that is watched already, are ignored.
  void Watch(const CEntity* entity);
  /// These never read the entity.
  void Unwatch(const CEntity* entity);
  bool IsWatching(const CEntity* entity) const { return watched_.contains(entity); }
  void UnwatchAll();

 private:
  friend class CEntity;

  static void Signal(CEntity* entity);
  void Unregister(const CEntity* entity);

  Handler on_erased_;
  utils::FlatHashSet<const CEntity*> watched_;
};

/// A pointer that becomes null when its entity is erased.
template <typename T>
class WatchedPtr {
 public:
  WatchedPtr(T* entity = nullptr) { *this = entity; }
  WatchedPtr(const WatchedPtr& other) : WatchedPtr(other.entity_) {}
  WatchedPtr& operator=(const WatchedPtr& other) {
    if (this != &other) *this = other.entity_;
    return *this;
  }
  WatchedPtr& operator=(T* entity) {
    watcher_.UnwatchAll();
    entity_ = nullptr;
    watcher_.Watch(entity);
    entity_ = entity;
    return *this;
  }

  T* get() const { return entity_; }
  T* operator->() const { return entity_; }
  operator T*() const { return entity_; }

 private:
  T* entity_ = nullptr;
  ErasureWatcher watcher_{[this](CEntity*) { entity_ = nullptr; }};
};
