#pragma once

#include <absl/container/btree_map.h>
#include <absl/container/btree_set.h>

#include <compare>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <vector>

#include "model/entity/entity.h"
#include "model/entity/entity_container.h"

/// An entity as the key of an ordered container. It carries the entity's serial, so the order is the same in every run
/// and a member that has been freed is never read.
template <typename T>
class EntityKey {
 public:
  EntityKey(T* entity) : serial_(entity ? entity->GetSerial() : 0), entity_(entity) {}
  /// Only for searching.
  static EntityKey ForSerial(uint64_t serial) { return EntityKey(serial, nullptr); }

  T* get() const { return entity_; }
  T* operator->() const { return entity_; }
  uint64_t GetSerial() const { return serial_; }

  bool operator==(const EntityKey& other) const { return serial_ == other.serial_; }
  std::strong_ordering operator<=>(const EntityKey& other) const { return serial_ <=> other.serial_; }

 private:
  EntityKey(uint64_t serial, T* entity) : serial_(serial), entity_(entity) {}

  uint64_t serial_;
  T* entity_;
};

/// A map from entities, oldest first. One that is never walked can be a hash map by address instead.
template <typename T, typename Value>
using EntityMap = absl::btree_map<EntityKey<T>, Value>;

/// A set of entities of one class, oldest first. It owns nothing and never reads its members, but an entity that is
/// passed in must exist. Any change ends the walks over it: walk ToVector() to change the set on the way.
template <typename T>
class EntitySetOf {
  using Members = absl::btree_set<EntityKey<T>>;

 public:
  class Iterator {
   public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = T*;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = T*;

    Iterator() = default;
    explicit Iterator(typename Members::const_iterator position) : position_(position) {}

    T* operator*() const { return position_->get(); }
    Iterator& operator++() {
      ++position_;
      return *this;
    }
    Iterator operator++(int) { return Iterator(position_++); }
    bool operator==(const Iterator& other) const { return position_ == other.position_; }

   private:
    typename Members::const_iterator position_;
  };
  using const_iterator = Iterator;
  using value_type = T*;

  Iterator begin() const { return Iterator(members_.begin()); }
  Iterator end() const { return Iterator(members_.end()); }
  int GetCount() const { return static_cast<int>(members_.size()); }
  bool IsEmpty() const { return members_.empty(); }
  bool Contains(const CEntity* entity) const { return entity && members_.contains(KeyOf(entity)); }

  /// False for null and for a member.
  bool Insert(T* entity) { return entity && members_.insert(entity).second; }
  /// False when it was no member.
  bool Remove(const CEntity* entity) { return entity && members_.erase(KeyOf(entity)) > 0; }
  void Clear() { members_.clear(); }

  void InsertAll(const EntitySetOf& other) {
    if (&other != this) members_.insert(other.members_.begin(), other.members_.end());
  }
  template <typename Range>
  void InsertVector(const Range& entities) {
    for (T* entity : entities) Insert(entity);
  }
  void RemoveAll(const EntitySetOf& other) {
    if (&other == this) return Clear();
    for (const EntityKey<T>& key : other.members_) members_.erase(key);
  }
  template <typename Entity>
  void RemoveAll(const std::vector<Entity*>& entities) {
    for (const Entity* entity : entities) Remove(entity);
  }
  void Assign(const EntitySetOf& other) { members_ = other.members_; }

  /// Null for an empty set.
  T* GetFirst() const { return IsEmpty() ? nullptr : *begin(); }
  /// Null for a position outside the set. It counts from the start, so it is not for loops.
  T* GetAt(int position) const {
    return position >= 0 && position < GetCount() ? *std::next(begin(), position) : nullptr;
  }
  /// Appends the members and gives their number.
  int CopyTo(std::vector<T*>& entities) const {
    entities.insert(entities.end(), begin(), end());
    return GetCount();
  }
  std::vector<T*> ToVector() const { return {begin(), end()}; }

  bool operator==(const EntitySetOf&) const = default;

 private:
  friend class CEntityIterator;

  static EntityKey<T> KeyOf(const CEntity* entity) { return EntityKey<T>::ForSerial(entity->GetSerial()); }

  Members members_;
};

/// The set that operations on several entities pass around.
class CEntitySet : public EntitySetOf<CEntity> {
 public:
  CEntitySet() = default;
  CEntitySet(const CEntitySet&) = default;
  CEntitySet(CEntitySet&&) = default;
  CEntitySet& operator=(const CEntitySet&) = default;
  CEntitySet& operator=(CEntitySet&&) = default;
  virtual ~CEntitySet() = default;

  virtual std::unique_ptr<IEntityIterator> NewIterator() const;
};

/// Walks a set for as long as that keeps its size.
class CEntityIterator : public IEntityIterator {
 public:
  explicit CEntityIterator(const CEntitySet& set) : set_(set), count_(set.GetCount()) {}

  void Reset() override;
  bool Next(CEntity*& entity) override;

 private:
  const CEntitySet& set_;
  int count_;
  uint64_t last_serial_ = 0;
};
