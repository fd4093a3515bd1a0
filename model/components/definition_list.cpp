/*
 * Keeps an ordered list of definitions together with a set of its members and a count of each
 * upper-case name, so that membership and name tests need no scan. List() and Unlist() change the
 * three together; Add() and Remove() put the parent and the notification around them, and
 * AddDefinition() and RemoveDefinition() add the journal on top. A renamed member has to be
 * reported through OnDefinitionRenamed(), or its old name stays counted. Storing, loading and
 * sorting depend on how definitions nest, which is read from the parents of their instances.
 */
#include "model/components/definition_list.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "model/components/component.h"
#include "model/components/component_definition.h"
#include "model/components/component_instance.h"
#include "model/document/brixelon_model.h"
#include "model/entity/erasure_signal.h"
#include "model/entity/instance_path.h"
#include "model/entity/validity_check.h"
#include "quillo/mfc/archive.h"
#include "quillo/mfc/exception.h"
#include "quillo/utils/guid.h"

constinit const CRuntimeClass CDefinitionList::kClass =
    CRuntimeClass::Persistent<CDefinitionList, CEntity>("CDefinitionList", ClassSchemas::Always(0));

namespace {

// The key of every name table here: Box and BOX both give BOX and so count as one name. The
// caller's string is left as it was, since a copy is changed.
std::u16string Upper(const quillo_ustring& name) {
  quillo_ustring upper = name;
  upper.MakeUpper();
  return std::u16string(upper.View());
}

const CComponentDefinition* AsDefinition(const CEntity* entity) {
  return entity && entity->IsKindOf(&CComponentDefinition::kClass) ? static_cast<const CComponentDefinition*>(entity)
                                                                   : nullptr;
}

bool IsComponent(const CEntity* entity) { return entity && entity->IsKindOf(&CComponent::kClass); }

/// Box#12 and Box# give Box; Box#1a and #3 stay as they are.
quillo_ustring BaseOfNumberedName(const quillo_ustring& wanted) {
  std::u16string base(wanted.View());
  const size_t hash = base.rfind(u'#');
  // A name with no # is its own base, digits or not: Box2 stays Box2. A leading # counts as part
  // of the name, because cutting there would leave nothing.
  if (hash == std::u16string::npos || hash == 0) return wanted;
  const std::u16string_view suffix = std::u16string_view(base).substr(hash + 1);
  // Only the first character after the last # is tested; the loops below then strip digits and #
  // signs from the end. Box##7 passes with the suffix 7, loses the 7, then both signs, and gives
  // Box.
  if (!suffix.empty() && (suffix.front() < u'0' || suffix.front() > u'9')) return wanted;
  while (!base.empty() && base.back() >= u'0' && base.back() <= u'9') base.pop_back();
  while (!base.empty() && base.back() == u'#') base.pop_back();
  return quillo_ustring(base);
}

quillo_ustring Numbered(const quillo_ustring& base, int32_t number) {
  std::u16string text(base.View());
  text += u'#';
  for (char digit : std::to_string(number)) text += static_cast<char16_t>(digit);
  return quillo_ustring(text);
}

}  // namespace

CDefinitionList::~CDefinitionList() = default;

// Membership and the name index

void CDefinitionList::CountName(const quillo_ustring& name) { ++name_counts_[Upper(name)]; }

void CDefinitionList::UncountName(const quillo_ustring& name) {
  const auto found = name_counts_.find(Upper(name));
  if (found == name_counts_.end()) return;
  // An entry goes as soon as its count reaches zero, so finding a key in the table means that some
  // member has that name.
  if (--found->second <= 0) name_counts_.erase(found);
  // A freed name may be a lower number than those the hints skip.
  first_free_number_.clear();
}

void CDefinitionList::List(CComponentDefinition* definition, size_t position) {
  // The position may equal the size, which appends. Neither the parent nor a notification is dealt
  // with here; that is left to the caller.
  definitions_.insert(definitions_.begin() + static_cast<std::ptrdiff_t>(position), definition);
  members_.insert(definition);
  CountName(definition->GetName());
}

void CDefinitionList::Unlist(size_t position) {
  CComponentDefinition* definition = definitions_[position];
  definitions_.erase(definitions_.begin() + static_cast<std::ptrdiff_t>(position));
  members_.erase(definition);
  // The name is read now, so it must be the one that was counted. OnDefinitionRenamed() keeps that
  // true when a member's name changes.
  UncountName(definition->GetName());
}

void CDefinitionList::OnDefinitionRenamed(const CComponentDefinition& definition, const quillo_ustring& former) {
  // The name of a definition that is not listed was never counted, so its renaming must not touch
  // the counts.
  if (!members_.contains(&definition)) return;
  UncountName(former);
  CountName(definition.GetName());
}

// The container

bool CDefinitionList::Contains(const CEntity* entity) const {
  return entity && entity->IsKindOf(&CComponentDefinition::kClass) &&
         members_.contains(static_cast<const CComponentDefinition*>(entity));
}

void CDefinitionList::Add(CEntity* entity) {
  if (!entity || !entity->IsKindOf(&CComponentDefinition::kClass) || Contains(entity)) return;
  auto* definition = static_cast<CComponentDefinition*>(entity);
  // The parent is set and the definition listed before the notification goes out, so a listener
  // finds it already in place.
  SetParent(definition, this);
  List(definition, definitions_.size());
  CComponentDefinition::PostNotification(ComponentNotificationCode::kDefinitionAdded, definition);
}

bool CDefinitionList::Remove(CEntity* entity) {
  if (!Contains(entity)) return false;
  auto* definition = static_cast<CComponentDefinition*>(entity);
  Unlist(static_cast<size_t>(std::find(definitions_.begin(), definitions_.end(), definition) - definitions_.begin()));
  // Listeners are told while the parent is still this list, though the definition is no longer in
  // it. The parent is cleared only afterwards.
  CComponentDefinition::PostNotification(ComponentNotificationCode::kDefinitionRemoved, definition);
  SetParent(definition, nullptr);
  return true;
}

void CDefinitionList::RemoveAll() {
  // The counts and hints must go with the members. A count left behind would make a free name look
  // taken.
  definitions_.clear();
  members_.clear();
  name_counts_.clear();
  first_free_number_.clear();
}

CComponentDefinition* CDefinitionList::GetAtChecked(int index) const {
  return index >= 0 && index < GetCount() ? definitions_[static_cast<size_t>(index)] : nullptr;
}

CEntity* CDefinitionList::GetAt(int index) const { return GetAtChecked(index); }

std::unique_ptr<IEntityIterator> CDefinitionList::NewIterator() const {
  return std::make_unique<CDefinitionIterator>(*this);
}

bool CDefinitionIterator::Next(CEntity*& entity) {
  // The end of the list shows as a null. The iterator holds a position and not an element, so
  // removing a definition it has already passed moves the rest down and makes it skip one.
  entity = list_.GetAtChecked(index_);
  if (!entity) return false;
  ++index_;
  return true;
}

// Journaled changes

void CDefinitionList::AddDefinition(CComponentDefinition* definition, bool announce) {
  if (!definition) return;
  JournalAddition(definition, this);
  Add(definition);
  // Without a back-reference map there is nothing to register with; the look-up does not make one.
  const CBrixelonModel* model = GetModel();
  if (!announce || !model || !model->FindBackReferenceMap()) return;
  for (CDrawingElement* element : definition->GetElementSet()) element->RunHook(EntityHook::kRestore);
}

bool CDefinitionList::RemoveDefinition(CComponentDefinition* definition) {
  // The removal comes first, so that a definition which was not listed leaves nothing in the
  // journal.
  if (!Remove(definition)) return false;
  JournalRemoval(definition, this);
  return true;
}

void CDefinitionList::InsertDefinitionBefore(CComponentDefinition* definition, const CComponentDefinition* other) {
  if (!definition) return;
  JournalAddition(definition, this);
  if (Contains(definition)) return;
  const auto found = std::find(definitions_.begin(), definitions_.end(), other);
  if (other && found != definitions_.end()) {
    List(definition, static_cast<size_t>(found - definitions_.begin()));
  } else {
    Add(definition);
  }
}

void CDefinitionList::RemoveMerged() {
  // The definitions are moved out before the list is emptied, since the journal still needs each
  // of them. By the time the removals are journaled the list and its name table are already empty.
  const std::vector<CComponentDefinition*> merged = std::move(definitions_);
  RemoveAll();
  for (CComponentDefinition* definition : merged) JournalRemoval(definition, this);
}

// Lookups

CComponentDefinition* CDefinitionList::FindByGuid(const utils::Guid& guid) const {
  const auto found = std::find_if(
      definitions_.begin(), definitions_.end(),
      [&](const CComponentDefinition* definition) { return utils::IsEqualGuid(definition->GetGuid(), guid); });
  return found == definitions_.end() ? nullptr : *found;
}

CComponentDefinition* CDefinitionList::FindByName(const quillo_ustring& name) const {
  // The name table answers for a name nobody has, and the scan runs only when there is a match to
  // find. With duplicates, the first in list order is returned.
  if (!name_counts_.contains(Upper(name))) return nullptr;
  const auto found = std::find_if(
      definitions_.begin(), definitions_.end(),
      [&](const CComponentDefinition* definition) { return definition->GetName().CompareNoCase(name) == 0; });
  return found == definitions_.end() ? nullptr : *found;
}

CComponentDefinition* CDefinitionList::FindByPath(const quillo_ustring& path) const {
  const auto found = std::find_if(
      definitions_.begin(), definitions_.end(),
      [&](const CComponentDefinition* definition) { return definition->GetPath().CompareNoCase(path) == 0; });
  return found == definitions_.end() ? nullptr : *found;
}

bool CDefinitionList::HasDefinitionWithPath() const {
  return std::any_of(definitions_.begin(), definitions_.end(),
                     [](const CComponentDefinition* definition) { return !definition->GetPath().IsEmpty(); });
}

int CDefinitionList::GetGroupDefinitionCount() const {
  return static_cast<int>(std::count_if(
      definitions_.begin(), definitions_.end(),
      [](const CComponentDefinition* definition) { return definition->GetKind() == DefinitionKind::kGroup; }));
}

bool CDefinitionList::HasUnusedDefinitions() const {
  return std::any_of(definitions_.begin(), definitions_.end(),
                     [](const CComponentDefinition* definition) { return definition->GetInstanceCount() == 0; });
}

bool CDefinitionList::AreInstancesPlaced(const CComponentDefinition& definition,
                                         const std::vector<const CComponent*>& placed) {
  for (const CComponentInstance* instance : definition.GetInstances()) {
    const CEntity* parent = instance->GetParent();
    // An instance whose parent is not a component lies nowhere in the model and does not count
    // against the answer. A definition without instances therefore gives true.
    if (!IsComponent(parent)) continue;
    if (std::find(placed.begin(), placed.end(), parent) == placed.end()) return false;
  }
  return true;
}

// Names

bool CDefinitionList::IsNameCounted(const quillo_ustring& name, const CComponentDefinition* excluded) const {
  const auto found = name_counts_.find(Upper(name));
  if (found == name_counts_.end()) return false;
  int32_t count = found->second;
  // The excluded definition takes away only its own share. If two members are called Box and one
  // of them is excluded, the count drops from 2 to 1 and the name is still taken.
  if (excluded && members_.contains(excluded) && excluded->GetName().CompareNoCase(name) == 0) --count;
  return count > 0;
}

bool CDefinitionList::IsNameUnused(const quillo_ustring& name, const CComponentDefinition* excluded) const {
  // During the duplicate check only the names met so far count, and the excluded definition plays
  // no part.
  if (!checked_names_.empty()) return !checked_names_.contains(Upper(name));
  return !IsNameCounted(name, excluded);
}

quillo_ustring CDefinitionList::GetUniqueName(const quillo_ustring& wanted, bool force_numbering,
                                              const CComponentDefinition* excluded) const {
  if (!force_numbering && IsNameUnused(wanted, excluded)) return wanted;
  // A taken name that already has a number starts again from its base: if Box#12 is taken, the
  // search runs from Box#1 and may return a lower number than 12.
  const quillo_ustring base = BaseOfNumberedName(wanted);
  // The hints hold only for the plain index without an excluded definition.
  const bool use_hint = checked_names_.empty() && !excluded;
  const std::u16string key = Upper(base);
  int32_t number = 1;
  if (use_hint) {
    if (const auto hint = first_free_number_.find(key); hint != first_free_number_.end()) number = hint->second;
  }
  for (;; ++number) {
    quillo_ustring candidate = Numbered(base, number);
    if (!IsNameUnused(candidate, excluded)) continue;
    // The number itself is stored, not the one after it, because the caller may never use the
    // name. If Box#1 and Box#2 are taken, 3 is stored; the next call tests Box#3 again and goes on
    // to Box#4 only if it was used meanwhile.
    if (use_hint) first_free_number_[key] = number;
    return candidate;
  }
}

void CDefinitionList::CheckDuplicateNames(ValidityCheck& check) {
  checked_names_.clear();
  bool found_duplicates = false;
  for (CComponentDefinition* definition : definitions_) {
    // The first definition with a name keeps it, and a later one is the duplicate. Without repair
    // it is only noted.
    if (checked_names_.insert(Upper(definition->GetName())).second) continue;
    found_duplicates = true;
    if (!check.IsRepairing()) continue;
    quillo_ustring upper = definition->GetName();
    upper.MakeUpper();
    // The search looks at the names gathered so far. For Box, box and Box#1 in that order, the
    // second becomes BOX#1; the third then clashes with it and becomes BOX#2.
    const quillo_ustring renamed = GetUniqueName(upper);
    checked_names_.insert(Upper(renamed));
    definition->SetName(renamed);
  }
  // Must be emptied before returning, because IsNameUnused() would otherwise go on answering from
  // these names instead of the counts.
  checked_names_.clear();
  if (!found_duplicates) return;
  ValidityCheck::Report("Duplicate component definition names found in the model");
  static_cast<void>(check.ReportFixed());
}

// Bulk operations

int CDefinitionList::AdoptDefinitions() {
  for (CComponentDefinition* definition : definitions_) SetParent(definition, this);
  return GetCount();
}

void CDefinitionList::InvalidateDefinitions() {
  for (CComponentDefinition* definition : definitions_) definition->InvalidateBounds();
}

void CDefinitionList::PurgeUnused(bool non_components) {
  const KeepErasedAlive keep;
  bool removed_some = true;
  // Erasing a definition can take away the last instance of another, so the passes go on until one
  // removes nothing. If A is unused, holds the only instance of B and is listed after it, the
  // first pass removes A and the second B.
  while (removed_some && !definitions_.empty()) {
    removed_some = false;
    for (size_t position = 0; position < definitions_.size();) {
      CComponentDefinition* definition = definitions_[position];
      const bool unused = definition->GetInstanceCount() == 0 &&
                          (!non_components || definition->GetKind() != DefinitionKind::kComponent);
      // After a removal the position stays, since the next definition has moved into it.
      if (unused && RemoveDefinition(definition)) {
        definition->Erase();
        removed_some = true;
      } else {
        ++position;
      }
    }
  }
}

void CDefinitionList::EraseDefinition(CComponentDefinition* definition) {
  if (!definition) return;
  const KeepErasedAlive keep;
  // A copy is walked, because erasing an instance can change the definition's own collection of
  // them.
  const std::vector<CComponentInstance*> instances(definition->GetInstances().begin(),
                                                   definition->GetInstances().end());
  for (auto instance = instances.rbegin(); instance != instances.rend(); ++instance) {
    CEntity* parent = (*instance)->GetParent();
    if (IsComponent(parent)) static_cast<CComponent*>(parent)->EraseElement(*instance);
  }
  // The result is not needed: a definition that was not listed is erased all the same.
  RemoveDefinition(definition);
  definition->Erase();
}

void CDefinitionList::EraseUnusedOffPath(const CInstancePath& path) {
  utils::FlatHashSet<const CComponentDefinition*> on_path;
  for (int index = 0; index < path.GetCount(); ++index) {
    if (const CComponentInstance* instance = path.GetInstanceAt(index)) on_path.insert(instance->GetDefinition());
  }
  for (size_t position = definitions_.size(); position-- > 0;) {
    // Walking from the end keeps the positions still to come valid when a definition goes. Should
    // one erasure shorten the list by more than one, the position is tested again before use.
    if (position >= definitions_.size()) continue;
    CComponentDefinition* definition = definitions_[position];
    if (definition->IsEmpty() && !on_path.contains(definition)) EraseDefinition(definition);
  }
}

void CDefinitionList::EraseDefinitions(bool empty_list) {
  // All the notifications go out before the first erasure, while listeners can still read every
  // definition.
  for (CComponentDefinition* definition : definitions_) {
    CComponentDefinition::PostNotification(ComponentNotificationCode::kDefinitionRemoved, definition);
  }
  {
    // Erased definitions stay listed until the end, so their deletion waits.
    const KeepErasedAlive keep;
    std::vector<CComponentDefinition*> remaining = definitions_;
    bool erased_some = true;
    while (erased_some) {
      erased_some = false;
      std::vector<CComponentDefinition*> kept;
      for (CComponentDefinition* definition : remaining) {
        // Each round erases what no instance uses, which may free the definitions nested inside
        // for the next round. Definitions that hold each other never reach a count of zero; the
        // round that erases nothing ends the loop and leaves them.
        if (definition->GetInstanceCount() == 0) {
          definition->Erase();
          erased_some = true;
        } else {
          kept.push_back(definition);
        }
      }
      remaining.swap(kept);
    }
    // Done while the erased definitions are still kept alive, so the list never holds a pointer to
    // a deleted one.
    if (empty_list) RemoveAll();
  }
}

void CDefinitionList::Erase() {
  EraseDefinitions(/*empty_list=*/false);
  CEntity::Erase();
}

// The order of writing

namespace {

constexpr int32_t kUnplaced = -1;

/// The pass in which each definition is placed: 1 for those whose instances all lie in the root (or that have none),
/// then one more than the latest pass of the definitions holding its instances. A definition whose instances lie in a
/// component that is neither the root nor listed, or in itself at any depth, is never placed.
utils::FlatHashMap<const CComponentDefinition*, int32_t> PlacementPasses(
    const CComponent* root, const std::vector<CComponentDefinition*>& definitions) {
  utils::FlatHashSet<const CComponentDefinition*> listed(definitions.begin(), definitions.end());
  utils::FlatHashMap<const CComponentDefinition*, int32_t> pass;
  utils::FlatHashSet<const CComponentDefinition*> on_stack;
  for (const CComponentDefinition* start : definitions) {
    if (pass.contains(start)) continue;
    // An explicit stack takes the place of recursion. A definition is visited twice: first to push
    // its holders, then, once they have their passes, to work out its own.
    std::vector<std::pair<const CComponentDefinition*, bool>> stack{{start, false}};
    while (!stack.empty()) {
      auto [definition, expanded] = stack.back();
      stack.pop_back();
      if (pass.contains(definition)) continue;
      if (!expanded) {
        if (!on_stack.insert(definition).second) {
          pass[definition] = kUnplaced;
          continue;
        }
        // Pushed back below its holders, so it comes up again only after all of them are settled.
        stack.push_back({definition, true});
        for (const CComponentInstance* instance : definition->GetInstances()) {
          const CComponentDefinition* holder = AsDefinition(instance->GetParent());
          if (holder && listed.contains(holder) && !pass.contains(holder)) {
            // The holder is still waiting for its own pass, so the nesting has come back to it. If
            // A lies in B and B in A, starting at A marks A here; B then finds an unplaced holder
            // and is unplaced too.
            if (on_stack.contains(holder)) {
              pass[holder] = kUnplaced;
            } else {
              stack.push_back({holder, false});
            }
          }
        }
        continue;
      }
      on_stack.erase(definition);
      // With House in the root, Door in House, and Knob in both Door and the root, House gets 1,
      // Door 2 and Knob 3. The instance of Knob in the root does not lower its pass.
      int32_t latest = 0;
      for (const CComponentInstance* instance : definition->GetInstances()) {
        const CEntity* parent = instance->GetParent();
        if (!IsComponent(parent) || parent == root) continue;
        const CComponentDefinition* holder = AsDefinition(parent);
        const auto holder_pass = holder ? pass.find(holder) : pass.end();
        // One holder without a pass is enough to leave the definition unplaced, whatever its other
        // instances say.
        if (holder_pass == pass.end() || holder_pass->second == kUnplaced) {
          latest = kUnplaced;
          break;
        }
        latest = std::max(latest, holder_pass->second);
      }
      pass[definition] = latest == kUnplaced ? kUnplaced : latest + 1;
    }
  }
  return pass;
}

}  // namespace

std::vector<CComponentDefinition*> CDefinitionList::SortByNesting(
    const CComponent* root, const std::vector<CComponentDefinition*>& definitions) {
  const auto pass = PlacementPasses(root, definitions);
  std::vector<CComponentDefinition*> placed;
  std::vector<CComponentDefinition*> unplaced;
  for (CComponentDefinition* definition : definitions) {
    (pass.at(definition) == kUnplaced ? unplaced : placed).push_back(definition);
  }
  // The last pass first, each pass in reverse list order.
  std::stable_sort(placed.begin(), placed.end(), [&](const CComponentDefinition* a, const CComponentDefinition* b) {
    return pass.at(a) < pass.at(b);
  });
  // For House 1, Door 2 and Knob 3 this gives Knob, Door, House, so each is written before its
  // holder. Two definitions A and B of one pass come out as B, A.
  std::reverse(placed.begin(), placed.end());
  placed.insert(placed.end(), unplaced.begin(), unplaced.end());
  return placed;
}

const CComponent* CDefinitionList::GetRootComponent() const {
  const CEntity* parent = GetParent();
  return IsComponent(parent) ? static_cast<const CComponent*>(parent) : nullptr;
}

void CDefinitionList::SortSelfByNesting() {
  std::vector<CComponentDefinition*> sorted = SortByNesting(GetRootComponent(), definitions_);
  // Only the order changes; the member set and the name counts do not depend on it.
  definitions_.swap(sorted);
}

// A walk from each definition to the definitions that hold its instances, which must never come back to one on the way.
bool CDefinitionList::HasSelfNesting() const {
  enum class Mark : uint8_t { kOnPath, kDone };
  utils::FlatHashMap<const CComponentDefinition*, Mark> marks;
  for (const CComponentDefinition* start : definitions_) {
    if (marks.contains(start)) continue;
    // Each entry keeps a definition and the index of its next instance to follow, so the walk can
    // resume there after a holder is finished.
    std::vector<std::pair<const CComponentDefinition*, size_t>> path{{start, 0}};
    marks[start] = Mark::kOnPath;
    while (!path.empty()) {
      auto& [definition, next] = path.back();
      if (next == definition->GetInstances().size()) {
        marks[definition] = Mark::kDone;
        path.pop_back();
        continue;
      }
      // The index moves on before the holder is pushed, because the push may move the entries in
      // memory and leave these references dangling.
      const CComponentDefinition* holder = AsDefinition(definition->GetInstances()[next++]->GetParent());
      if (!holder) continue;
      const auto mark = marks.find(holder);
      if (mark == marks.end()) {
        marks[holder] = Mark::kOnPath;
        path.push_back({holder, 0});
      } else if (mark->second == Mark::kOnPath) {
        // Only a holder still on the path closes a loop. Reaching a finished one again is normal:
        // Knob may lie in House directly and also through Door.
        return true;
      }
    }
  }
  return false;
}

// The record, which has no entity part

void CDefinitionList::Store(CArchive& archive) const {
  archive << static_cast<int32_t>(definitions_.size());
  if (definitions_.empty()) return;
  const CComponent* root = GetRootComponent();
  // Without a root there is nothing to measure the nesting from, so the list order is written as
  // it stands.
  const std::vector<CComponentDefinition*> order =
      root && sort_on_store_ ? SortByNesting(root, definitions_) : definitions_;
  for (const CComponentDefinition* definition : order) archive.WriteObject(definition);
}

void CDefinitionList::Load(CArchive& archive) {
  const int32_t count = archive.ReadInt();
  // What was listed before is dropped without notifications. A count of zero or less then leaves
  // the list empty.
  RemoveAll();
  for (int32_t index = 0; index < count; ++index) {
    auto* definition = archive.ReadObject<CComponentDefinition>();
    // A null or repeated object is passed over, so the list may end up shorter than the count
    // read.
    if (!definition || members_.contains(definition)) continue;
    // A definition that another list holds would be freed by both.
    if (DynamicDownCast<CDefinitionList>(definition->GetParent())) archive.Fail(mfc::ArchiveCause::kBadData);
    // Listed directly and not through Add(), so loading posts no kDefinitionAdded.
    SetParent(definition, this);
    List(definition, definitions_.size());
  }
  // Its bounds and counts would never end.
  if (HasSelfNesting()) archive.Fail(mfc::ArchiveCause::kBadData);
}

// Validity

void CDefinitionList::CheckValidity(ValidityCheck& check) {
  CEntity::CheckValidity(check);
  if (!check.IsClean()) return;
  // Each definition is checked, and mended in repair mode, whatever those before it gave: one that its check cannot
  // mend would otherwise keep those listed after it unmended, and a save that lists them in another order would let
  // the next load mend what this one kept.
  for (size_t index = 0; index < definitions_.size(); ++index) {
    CComponentDefinition* definition = definitions_[index];
    // Stops at once, since the name check below reads every entry as a definition.
    if (!definition || !definition->IsKindOf(&CComponentDefinition::kClass)) {
      check.RecordValidityResult(definition, Validity::kFatal);
      return check.Fail(Validity::kFatal, "Component definition %d for %s is not a CComponentDefinition\n",
                        static_cast<int>(index), this);
    }
    if (check.IsDeep()) check.Include(definition);
  }
  // Comes last, when every entry is known to be a definition, and may rename some of them in
  // repair mode.
  CheckDuplicateNames(check);
}
