#pragma once

#include <absl/container/btree_map.h>
#include <absl/container/btree_set.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/base_types.h"
#include "model/entity/entity.h"
#include "model/entity/entity_container.h"
#include "quillo/utils/guid.h"
#include "quillo/utils/hash_tables.h"
#include "quillo/utils/ustring.h"

/// The definitions of a model, each listed once whatever the depth of its instances. The list is their parent and keeps
/// their names unique ignoring case. It writes them so that a definition comes before those that hold instances of it.
class CDefinitionList : public CEntity, public IEntityContainer {
 public:
  static const CRuntimeClass kClass;
  const CRuntimeClass* GetRuntimeClass() const override { return &kClass; }

  CDefinitionList() = default;
  CDefinitionList(const CDefinitionList&) = delete;
  /// Erases no definition.
  ~CDefinitionList() override;

  /// Erases the definitions that have no instances outside them, then the list.
  void Erase() override;
  void CheckValidity(ValidityCheck& check) override;
  EntityType GetType() const override { return EntityType::kDefinitionList; }

  // The container, which neither journals nor erases

  int GetCount() const override { return static_cast<int>(definitions_.size()); }
  bool IsEmpty() const override { return definitions_.empty(); }
  bool Contains(const CEntity* entity) const override;
  /// Takes definitions only. Posts kDefinitionAdded for a new one; a listed one is left as it is.
  void Add(CEntity* entity) override;
  /// Posts kDefinitionRemoved and clears the parent, keeping the order of the others.
  bool Remove(CEntity* entity) override;
  /// Empties the list without a notification; the parents stay.
  void RemoveAll() override;
  /// Null out of range.
  CEntity* GetAt(int index) const override;
  CComponentDefinition* GetAtChecked(int index) const;
  std::unique_ptr<IEntityIterator> NewIterator() const override;

  /// No range check.
  CComponentDefinition* GetDefinition(int index) const { return definitions_[static_cast<size_t>(index)]; }
  const std::vector<CComponentDefinition*>& GetDefinitions() const { return definitions_; }

  // Journaled while recording is on

  /// With `announce`, the definition's elements register again what they refer to.
  void AddDefinition(CComponentDefinition* definition, bool announce = true);
  bool RemoveDefinition(CComponentDefinition* definition);
  /// Before `other` when that is listed, else at the end.
  void InsertDefinitionBefore(CComponentDefinition* definition, const CComponentDefinition* other);
  /// Empties the list once another has taken its definitions over (MergeDefinitions()), each removal journaled, so
  /// that an undo lists them here again. Their parents stay: they are the other list's now.
  void RemoveMerged();

  // Lookups

  CComponentDefinition* FindByGuid(const utils::Guid& guid) const;
  /// These ignore case.
  CComponentDefinition* FindByName(const quillo_ustring& name) const;
  CComponentDefinition* FindByPath(const quillo_ustring& path) const;
  bool HasDefinitionWithPath() const;
  int GetGroupDefinitionCount() const;
  bool HasUnusedDefinitions() const;
  /// Whether every instance of the definition that lies in a component lies in one of these.
  static bool AreInstancesPlaced(const CComponentDefinition& definition, const std::vector<const CComponent*>& placed);

  // Names

  /// Ignores case, and the excluded definition.
  bool IsNameUnused(const quillo_ustring& name, const CComponentDefinition* excluded = nullptr) const;
  /// The wanted name when it is free and numbering is not forced; else its base followed by "#n" for the first free n.
  quillo_ustring GetUniqueName(const quillo_ustring& wanted, bool force_numbering = false,
                               const CComponentDefinition* excluded = nullptr) const;

  // Bulk operations

  /// Becomes the parent of every definition, and gives their number.
  int AdoptDefinitions();
  void InvalidateDefinitions();
  /// Removes and erases definitions without instances, of any kind or, with `non_components`, of the other kinds.
  void PurgeUnused(bool non_components);
  /// Erases the instances, then the definition.
  void EraseDefinition(CComponentDefinition* definition);
  /// Erases the empty definitions that no instance of the path places.
  void EraseUnusedOffPath(const CInstancePath& path);
  /// Erases the definitions that have no instances outside them; with `empty_list` the list is emptied too.
  void EraseDefinitions(bool empty_list);
  /// Orders the list itself as it is written.
  void SortSelfByNesting();
  /// The order of writing: each definition before those that hold its instances, the root's last. Definitions that
  /// cannot be placed follow the others in list order.
  static std::vector<CComponentDefinition*> SortByNesting(const CComponent* root,
                                                          const std::vector<CComponentDefinition*>& definitions);
  /// A listed definition's name has changed from `former`.
  void OnDefinitionRenamed(const CComponentDefinition& definition, const quillo_ustring& former);
  /// Whether some definition holds itself at any depth, which a model must never do.
  bool HasSelfNesting() const;
  /// Whether the record is written in nesting order.
  void SetSortOnStore(bool sort) { sort_on_store_ = sort; }

  // Merging another model's definitions

  /// Takes over the definitions of another model's root. One with the GUID of a listed definition is dropped: its
  /// instances move to the listed one, and the texts and dimensions attached inside it are attached to the geometry
  /// of the listed one that equals theirs, or lose that attachment. The others join this list, under a unique name when
  /// asked. The other list keeps listing those that joined; the caller empties it.
  void MergeDefinitions(CComponent& other_root, bool unique_names);
  /// The members in list order, then the distinct end vertices of the member edges; gives their number.
  static int CollectElementsWithVertices(const CComponent& component, std::vector<CEntity*>& elements);
  /// Appends the member texts and dimensions.
  static void CollectAnnotations(const CComponent& component, std::vector<CDrawingElement*>& annotations);

 protected:
  /// The record has no entity part.
  void Load(CArchive& archive) override;
  void Store(CArchive& archive) const override;

 private:
  /// Reports the duplicates of names, which the repair renames; the result is 0 or 1.
  void CheckDuplicateNames(ValidityCheck& check);
  /// The list's parent component, when it has one.
  const CComponent* GetRootComponent() const;
  struct MergePair {
    CComponentDefinition* incoming;
    CComponentDefinition* ours;
  };
  static void ReattachAnnotations(const CComponent& other_root, const std::vector<CComponentDefinition*>& unpaired,
                                  const std::vector<MergePair>& pairs);
  void ResolvePairs(const std::vector<MergePair>& pairs, CDefinitionList& other_list);
  void List(CComponentDefinition* definition, size_t position);
  void Unlist(size_t position);
  void CountName(const quillo_ustring& name);
  void UncountName(const quillo_ustring& name);
  bool IsNameCounted(const quillo_ustring& name, const CComponentDefinition* excluded) const;

  std::vector<CComponentDefinition*> definitions_;
  bool sort_on_store_ = true;
  /// Upper-case names, filled only while the duplicates are checked; while it holds any, names are looked up here.
  absl::btree_set<std::u16string> checked_names_;
  // So that a model of many groups finds and names its definitions without a scan.
  utils::FlatHashSet<const CComponentDefinition*> members_;
  /// The upper-case names of the members, with their numbers.
  utils::FlatHashMap<std::u16string, int32_t> name_counts_;
  /// For a base name, a number below which every numbered name is known to be taken.
  mutable utils::FlatHashMap<std::u16string, int32_t> first_free_number_;
};

class CDefinitionIterator : public IEntityIterator {
 public:
  explicit CDefinitionIterator(const CDefinitionList& list) : list_(list) {}
  void Reset() override { index_ = 0; }
  bool Next(CEntity*& entity) override;

 private:
  const CDefinitionList& list_;
  int index_ = 0;
};

/// Orders by ascending entity id; entities of equal id keep their order.
void SortEntitiesById(std::vector<CEntity*>& entities);

/// Whether two entities of one type stand for the same geometry: vertices at one position, edges with the same start
/// and end, faces or section planes in one plane of either orientation, instances placed alike, guides that coincide.
/// Any other entity equals none.
bool AreEntitiesGeometricallyEqual(const CEntity* a, const CEntity* b);
