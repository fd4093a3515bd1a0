#pragma once

#include <absl/container/btree_map.h>
#include <absl/container/inlined_vector.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "model/entity/entity.h"
#include "model/entity/entity_container.h"
#include "model/entity/erasure_signal.h"
#include "quillo/utils/hash_tables.h"

/// Who refers to whom in one model: for each referenced entity, the dimensions, texts and others that must hear when it
/// changes. Null arguments and entities that nobody refers to make every operation do nothing. A referrer leaves the
/// map when it is erased or destroyed, whichever model is current then; it registers again when it comes back. An
/// entity that a map lists is marked for good, so that the erasure of one that no map ever listed asks no map.
class CBackReferenceMap {
 public:
  CBackReferenceMap() = default;
  CBackReferenceMap(const CBackReferenceMap&) = delete;
  CBackReferenceMap& operator=(const CBackReferenceMap&) = delete;

  /// While the map is disabled, Add and Remove do nothing.
  bool IsEnabled() const { return enabled_; }
  void SetEnabled(bool enabled) { enabled_ = enabled; }

  /// A referrer may be listed several times. It is dropped when the entity's referrers are being notified.
  void Add(CEntity* referenced, CEntity* referrer);
  /// Removes the first occurrence.
  void Remove(const CEntity* referenced, const CEntity* referrer);
  /// Forgets all referrers of the entity, once a running notification of them has ended.
  void RemoveEntry(const CEntity* referenced);

  /// Calls OnReferenceEvent of each referrer in order, unless they are being notified already. An erasure
  /// with recording off is final, and ends the entry.
  void Notify(CEntity* referenced, ReferenceEvent event, void* extra);

  /// True when anything refers to the entity; the referrer only has to be non-null.
  bool HasEntry(const CEntity* referenced, const CEntity* referrer) const;

  /// Walks the referrers; null when there are none. One that was removed during a running notification comes as null.
  std::unique_ptr<IEntityIterator> NewIterator(const CEntity* referenced) const;

  /// True when every dimension and text listed as a referrer does refer to its entity.
  bool Validate() const;

 private:
  friend class CBackReferenceIterator;
  friend class CBackReferenceMatchIterator;

  struct Entry {
    CEntity* referenced = nullptr;
    /// The referrers are being notified, so the entry must stay and its list must keep its length.
    bool busy = false;
    bool removal_pending = false;
    std::vector<CEntity*> referrers;
  };

  Entry* FindEntry(const CEntity* referenced) const;
  void EndNotification(uint64_t serial, Entry& entry);
  /// Takes the referrer out of every entry that may list it.
  void DropReferrer(const CEntity* referrer);

  /// By the serials of the referenced entities.
  absl::btree_map<uint64_t, std::unique_ptr<Entry>> entries_;
  /// For each watched referrer, the serials of the entries that may list it; never walked.
  utils::FlatHashMap<const CEntity*, absl::InlinedVector<uint64_t, 2>> referenced_by_;
  ErasureWatcher referrer_watch_{[this](CEntity* referrer) { DropReferrer(referrer); }};
  bool enabled_ = true;
};

/// Walks the referrers of one entity, and ends when the entity has lost its entry.
class CBackReferenceIterator : public IEntityIterator {
 public:
  CBackReferenceIterator(const CBackReferenceMap& map, uint64_t serial) : map_(map), serial_(serial) {}

  void Reset() override { position_ = 0; }
  /// Leaves `entity` alone at the end.
  bool Next(CEntity*& entity) override;

 private:
  const CBackReferenceMap& map_;
  uint64_t serial_;
  size_t position_ = 0;
};

/// Walks the referenced entities of a map that a predicate accepts, oldest first.
class CBackReferenceMatchIterator : public IEntityIterator {
 public:
  using Predicate = std::function<bool(CEntity*)>;

  /// The map may be null; an empty predicate accepts everything.
  static std::unique_ptr<CBackReferenceMatchIterator> Create(const CBackReferenceMap* map, Predicate predicate = {});
  CBackReferenceMatchIterator(const CBackReferenceMap* map, Predicate predicate);

  void Reset() override { next_serial_ = 0; }
  /// Leaves `entity` alone at the end.
  bool Next(CEntity*& entity) override;

 private:
  const CBackReferenceMap* map_;
  Predicate predicate_;
  uint64_t next_serial_ = 0;
};
