#pragma once

#include <absl/container/btree_map.h>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "model/entity/entity_container.h"
#include "model/entity/ordered_set.h"
#include "model/entity/relationship.h"

using CRelationshipIterator = IndexedEntityIterator;

/// The relationships among the entities of one component, in the order of their arrival. It reads the entities at
/// their ends only to invalidate a driving one.
class CRelationshipMap : public CEntity, public IEntityContainer {
 public:
  static const CRuntimeClass kClass;
  const CRuntimeClass* GetRuntimeClass() const override { return &kClass; }

  CRelationshipMap() = default;
  CRelationshipMap(const CRelationshipMap&) = delete;
  /// Erases nothing.
  ~CRelationshipMap() override;

  /// Erases the relationships too.
  void Erase() override;
  void CheckValidity(ValidityCheck& check) override;
  EntityType GetType() const override { return EntityType::kRelationshipMap; }

  // The container's operations, which journal nothing and erase nothing.

  int GetCount() const override { return list_.GetCount(); }
  bool IsEmpty() const override { return list_.IsEmpty(); }
  bool Contains(const CEntity* entity) const override;
  /// Takes relationships only, also one whose ends another has already.
  void Add(CEntity* entity) override;
  bool Remove(CEntity* entity) override;
  void RemoveAll() override;
  CRelationship* GetAt(int index) const override;
  std::unique_ptr<IEntityIterator> NewIterator() const override;

  /// The list as it is now, for a walk that changes it.
  std::vector<CRelationship*> ToVector() const;

  /// Journals and adds. False when the map has one with the same ends, so that this one is still the caller's.
  bool AddRelationship(CRelationship* relationship);
  /// Removes and journals. False when it was not held.
  bool RemoveRelationship(CRelationship* relationship);
  /// Puts the new entity at every end where the old one is.
  void ReplaceEntity(const CEntity* old_entity, CEntity* new_entity);

  /// These append in list order, and give the number appended.
  int FindByDriving(const CEntity* entity, std::vector<CRelationship*>& found) const;
  int FindByDriven(const CEntity* entity, std::vector<CRelationship*>& found) const;

  /// Removes and erases those that the entity drives, then those that drive it.
  void EraseRelationshipsOf(const CEntity* entity);
  /// Without `clear`, the relationships stay listed for as long as an undo operation holds them.
  void EraseAll(bool clear);

 protected:
  /// The record has no entity part. A relationship of an entity with itself is not listed.
  void Load(CArchive& archive) override;
  void Store(CArchive& archive) const override;

 private:
  friend class CRelationship;

  /// By end and rank. Only the run of one end is ever walked, so the order of addresses is never seen.
  using Index = absl::btree_map<std::pair<const CEntity*, uint64_t>, CRelationship*>;

  static int FindIn(const Index& index, const CEntity* end, std::vector<CRelationship*>& found);
  bool HasSameEnds(const CRelationship& relationship) const;
  void List(CRelationship& relationship);
  bool Unlist(CRelationship& relationship);
  void AddToIndices(CRelationship& relationship, uint64_t rank);
  void RemoveFromIndices(const CRelationship& relationship, uint64_t rank);

  OrderedSet<CRelationship*> list_;
  Index by_driving_;
  Index by_driven_;
  uint64_t next_rank_ = 0;
  /// Loaded but not listed. The rest of the file may still refer to them, so they last as long as the map.
  std::vector<CRelationship*> rejected_;
};
