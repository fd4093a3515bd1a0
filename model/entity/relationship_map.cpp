/*
 * Keeps relationships in order of arrival and finds them by either end without walking the list.
 * List and Unlist keep list_, both indices and the relationship's own listings_ in step; the
 * container operations and Load build on them. The indices sort by end and then by rank, so a
 * search yields list order. When an end changes, CRelationship::SetEnds calls RemoveFromIndices
 * and AddToIndices around the change. AddRelationship and RemoveRelationship add journaling to Add
 * and Remove.
 */
#include "model/entity/relationship_map.h"

#include <algorithm>

#include "model/entity/drawing_element.h"
#include "model/entity/undo_operation.h"
#include "model/entity/validity_check.h"
#include "quillo/mfc/archive.h"

namespace {

void InvalidateDriving(const CRelationship& relationship) {
  CEntity* driving = relationship.GetDriving();
  if (driving && driving->IsDrawingElement()) static_cast<CDrawingElement*>(driving)->Invalidate();
}

}  // namespace

constinit const CRuntimeClass CRelationshipMap::kClass =
    CRuntimeClass::Persistent<CRelationshipMap, CEntity>("CRelationshipMap", ClassSchemas::Always(0));

// Clears only the parents that point here, since a relationship may be listed here under another
// parent. The relationships themselves are not erased.
CRelationshipMap::~CRelationshipMap() {
  for (CRelationship* relationship : list_) {
    if (relationship->GetParent() == this) SetParent(relationship, nullptr);
  }
  CRelationshipMap::RemoveAll();
}

// The list and its indices

void CRelationshipMap::List(CRelationship& relationship) {
  // A second listing of the same relationship stops here, so it has one rank per map and Unlist
  // has just one entry to find.
  if (!list_.Insert(&relationship)) return;
  // Ranks are not given out again: after 0, 1 and 2, unlisting and relisting the first gives it 3,
  // behind the others.
  const uint64_t rank = next_rank_++;
  relationship.listings_.push_back({this, rank});
  AddToIndices(relationship, rank);
}

bool CRelationshipMap::Unlist(CRelationship& relationship) {
  auto& listings = relationship.listings_;
  const auto own = std::find_if(listings.begin(), listings.end(), [&](auto& listing) { return listing.map == this; });
  if (own == listings.end()) return false;
  // Must precede the erase, which destroys the listing that holds the rank.
  RemoveFromIndices(relationship, own->rank);
  listings.erase(own);
  return list_.Remove(&relationship);
}

void CRelationshipMap::AddToIndices(CRelationship& relationship, uint64_t rank) {
  by_driving_[{relationship.GetDriving(), rank}] = &relationship;
  by_driven_[{relationship.GetDriven(), rank}] = &relationship;
}

void CRelationshipMap::RemoveFromIndices(const CRelationship& relationship, uint64_t rank) {
  by_driving_.erase({relationship.GetDriving(), rank});
  by_driven_.erase({relationship.GetDriven(), rank});
}

// Appends the run of entries for one end and returns its length. With {E, 2} and {E, 5} in the
// index, the search starts from {E, 0}, lands on {E, 2}, takes {E, 5} and stops at the next end,
// giving 2. Null is a key like any other, and earlier contents of `found` stay.
int CRelationshipMap::FindIn(const Index& index, const CEntity* end, std::vector<CRelationship*>& found) {
  int count = 0;
  for (auto entry = index.lower_bound({end, 0}); entry != index.end() && entry->first.first == end; ++entry, ++count) {
    found.push_back(entry->second);
  }
  return count;
}

int CRelationshipMap::FindByDriving(const CEntity* entity, std::vector<CRelationship*>& found) const {
  return FindIn(by_driving_, entity, found);
}

int CRelationshipMap::FindByDriven(const CEntity* entity, std::vector<CRelationship*>& found) const {
  return FindIn(by_driven_, entity, found);
}

// One face can drive thousands of instances, but an instance is glued to one face: hence the search from its end.
bool CRelationshipMap::HasSameEnds(const CRelationship& relationship) const {
  std::vector<CRelationship*> rivals;
  // A relationship already listed here is found as its own rival, so AddRelationship refuses it.
  FindByDriven(relationship.GetDriven(), rivals);
  return std::any_of(rivals.begin(), rivals.end(),
                     [&](const CRelationship* rival) { return rival->GetDriving() == relationship.GetDriving(); });
}

// The container

bool CRelationshipMap::Contains(const CEntity* entity) const {
  return list_.Contains(DynamicDownCast<CRelationship>(entity));
}

void CRelationshipMap::Add(CEntity* entity) {
  auto* relationship = DynamicDownCast<CRelationship>(entity);
  if (!relationship) return;
  List(*relationship);
  SetParent(relationship, this);
  InvalidateDriving(*relationship);
}

bool CRelationshipMap::Remove(CEntity* entity) {
  auto* relationship = DynamicDownCast<CRelationship>(entity);
  if (!relationship || !Unlist(*relationship)) return false;
  SetParent(relationship, nullptr);
  const CUndoOperation* operation = GetRecordingOperation();
  // Without a recording operation nothing is invalidated, nor when that operation both created and
  // erased the relationship. Add has no such condition.
  if (operation && !operation->IsCreatedAndErased(relationship)) InvalidateDriving(*relationship);
  return true;
}

// Unlike Remove, this leaves the parents as they are and invalidates nothing.
void CRelationshipMap::RemoveAll() {
  for (CRelationship* relationship : list_) Unlist(*relationship);
  list_.Clear();
}

CRelationship* CRelationshipMap::GetAt(int index) const {
  list_.Compact();
  return list_.GetAt(index);
}

std::unique_ptr<IEntityIterator> CRelationshipMap::NewIterator() const {
  return std::make_unique<CRelationshipIterator>(*this);
}

std::vector<CRelationship*> CRelationshipMap::ToVector() const {
  std::vector<CRelationship*> relationships;
  list_.CopyMembersTo(relationships);
  return relationships;
}

// Editing

bool CRelationshipMap::AddRelationship(CRelationship* relationship) {
  // Tested before the journal is written, so a refused relationship leaves no record there.
  if (HasSameEnds(*relationship)) return false;
  JournalAddition(relationship, this);
  Add(relationship);
  return true;
}

bool CRelationshipMap::RemoveRelationship(CRelationship* relationship) {
  // The removal goes first because its result decides whether there is anything to journal.
  if (!Remove(relationship)) return false;
  JournalRemoval(relationship, this);
  return true;
}

void CRelationshipMap::ReplaceEntity(const CEntity* old_entity, CEntity* new_entity) {
  std::vector<CRelationship*> found;
  // The matches are copied out before the change, since SetDriving rekeys the very index that was
  // searched. A relationship from X to X is found by both searches and has both ends replaced.
  FindByDriving(old_entity, found);
  for (CRelationship* relationship : found) relationship->SetDriving(new_entity);
  found.clear();
  FindByDriven(old_entity, found);
  for (CRelationship* relationship : found) relationship->SetDriven(new_entity);
}

void CRelationshipMap::EraseRelationshipsOf(const CEntity* entity) {
  std::vector<CRelationship*> found;
  // One with the entity at both ends is gone before the second search.
  for (const Index* index : {&by_driving_, &by_driven_}) {
    found.clear();
    FindIn(*index, entity, found);
    for (CRelationship* relationship : found) {
      RemoveRelationship(relationship);
      relationship->Erase();
    }
  }
}

void CRelationshipMap::EraseAll(bool clear) {
  // Walks a copy because Unlist shrinks the list. Unlist does not touch the parent, so that stays
  // set even with `clear`.
  for (CRelationship* relationship : ToVector()) {
    // The map keeps no snapshot, so only the journal can bring its list back.
    if (clear && Unlist(*relationship)) JournalRemoval(relationship, this);
    relationship->Erase();
  }
}

void CRelationshipMap::Erase() {
  EraseAll(/*clear=*/false);
  // These are not in list_, so EraseAll does not reach them.
  for (CRelationship* relationship : std::exchange(rejected_, {})) relationship->Erase();
  CEntity::Erase();
}

// The record and the check

void CRelationshipMap::Load(CArchive& archive) {
  RemoveAll();
  for (int32_t remaining = archive.ReadInt(); remaining > 0; --remaining) {
    auto* relationship = archive.ReadObject<CRelationship>();
    // One that the file names again belongs to the map that named it first.
    if (!relationship || relationship->IsLoading() || relationship->GetParent()) continue;
    // Set before the ends are compared, so that a rejected relationship has a parent too and is
    // skipped when the file names it again. Two null ends count as equal and lead to rejection.
    SetParent(relationship, this);
    if (relationship->GetDriving() == relationship->GetDriven()) {
      rejected_.push_back(relationship);
    } else {
      List(*relationship);
    }
  }
}

void CRelationshipMap::Store(CArchive& archive) const {
  // Load reads this count to know how many objects follow. Members of rejected_ are not written.
  archive.WriteInt(GetCount());
  for (const CRelationship* relationship : list_) archive.WriteObject(relationship);
}

void CRelationshipMap::CheckValidity(ValidityCheck& check) {
  CEntity::CheckValidity(check);
  if (!check.IsClean()) return;
  for (int index = GetCount() - 1; index >= 0; --index) {
    CRelationship* relationship = GetAt(index);
    if (!DynamicDownCast<CRelationship>(relationship)) {
      check.Fail(Validity::kFatal, "Relationship %d for %s is not valid\n", index, this);
    } else if (check.IsDeep()) {
      check.IncludeShallow(relationship);
    }
    // The first failure ends the walk, which runs from the last relationship to the first.
    if (check.HasFailed()) return check.RecordValidityResult(relationship, check.GetResult());
  }
}
