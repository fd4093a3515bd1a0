#pragma once

#include <absl/container/inlined_vector.h>

#include <cstddef>
#include <vector>

#include "quillo/utils/hash_tables.h"

class CEntity;
class IEntityContainer;

/// A list of (entity, container) pairs in the order of their arrival, from which entries are taken out without a
/// search: one operation can be reopened for as long as a model grows.
class MembershipJournal {
 public:
  bool IsEmpty() const { return count_ == 0; }

  void Append(CEntity* entity, IEntityContainer* container);
  /// Takes out the first entry for this pair; false when there is none.
  bool Cancel(const CEntity* entity, const IEntityContainer* container);
  /// Takes out every entry that names the entity, as member or as container. Members of it lose it as their parent,
  /// for it is about to be freed.
  void Purge(CEntity* entity) { TakeOutEntriesOf(entity, /*detach_members=*/true); }
  /// The same for an entity that lives on, whose members keep it.
  void Forget(CEntity* entity) { TakeOutEntriesOf(entity, /*detach_members=*/false); }

  /// Calls visit(entity, container) for each entry in order.
  template <typename Visitor>
  void ForEach(Visitor visit) const {
    for (size_t slot = 0; slot < entries_.size(); ++slot) {
      if (const Entry entry = entries_[slot]; entry.entity) visit(entry.entity, entry.container);
    }
  }

 private:
  struct Entry {
    /// Null once the entry is taken out.
    CEntity* entity;
    IEntityContainer* container;
  };

  void TakeOut(size_t slot);
  void TakeOutEntriesOf(CEntity* entity, bool detach_members);

  std::vector<Entry> entries_;
  size_t count_ = 0;
  quillo::utils::FlatHashMap<const CEntity*, absl::InlinedVector<size_t, 2>> slots_of_entity_;
  /// May still list slots whose entries were taken out.
  quillo::utils::FlatHashMap<const IEntityContainer*, std::vector<size_t>> slots_of_container_;
};
