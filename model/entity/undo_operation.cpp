#include "model/entity/undo_operation.h"

#include <algorithm>
#include <new>
#include <utility>
#include <vector>

#include "model/entity/undo_manager.h"
#include "quillo/mfc/exception.h"

namespace {

int32_t NextSerial() {
  static uint32_t last_serial = 0;
  return static_cast<int32_t>(++last_serial);
}

bool IsComponent(const CEntity& entity) {
  const EntityType type = entity.GetType();
  return type == EntityType::kComponent || type == EntityType::kComponentDefinition;
}

}  // namespace

CUndoOperation::CUndoOperation(OperationCode code, const quillo_ustring& name, CUndoManager& manager, bool linked)
    : code_(code), name_(name), serial_(NextSerial()), manager_(manager), continued_(linked) {}

CUndoOperation::~CUndoOperation() { static_cast<void>(ReleaseHeld()); }

bool CUndoOperation::ReleaseHeld() noexcept {
  change_records_.clear();
  // After half an undo or redo, any of these may be back in the model.
  if (reversing_) return true;
  bool all_freed = true;
  for (CEntity* entity : erased_) {
    if (!mfc::RunCatchingAll([entity] { CEntity::Destroy(entity); })) all_freed = false;
  }
  erased_.Clear();
  return all_freed;
}

// Recording

void CUndoOperation::RecordCreated(CEntity* entity) {
  manager_.BeforeRecord();
  // The address may be that of an entity which was created and erased before.
  created_and_erased_.erase(entity);
  BroadcastEntityEvent(EntityEvent::kCreated, entity);
  // Noted first, so that a failure leaves the entity in neither list: its destructor never runs then.
  Unsettle(entity);
  try {
    created_.Insert(entity);
  } catch (...) {
    unsettled_.erase(entity);
    throw;
  }
}

void CUndoOperation::RecordChange(CEntity* entity, bool keep_snapshot) {
  manager_.BeforeRecord();
  if (created_.Contains(entity) || IsAwaitingDeletion(*entity)) return;
  Unsettle(entity);
  // The record comes before its snapshot, since cloning may report further changes.
  const auto [record, is_new] = change_records_.try_emplace(entity->GetSerial(), entity, /*keep_snapshot=*/false);
  if (keep_snapshot) record->second.EnsureSnapshot();
  if (is_new) Touch(entity->GetParent());
}

void CUndoOperation::RecordErased(CEntity* entity) {
  manager_.BeforeRecord();
  if (created_.Remove(entity)) return ForgetAndDelete(entity);
  BroadcastEntityEvent(EntityEvent::kErased, entity);
  erased_.Insert(entity);
  entity->NegateId();
}

void CUndoOperation::ForgetAndDelete(CEntity* entity) {
  created_and_erased_.insert(entity);
  BroadcastEntityEvent(EntityEvent::kErased, entity);
  ForgetRecords(entity, EntityFate::kFreed);
  CEntity::Destroy(entity);
}

void CUndoOperation::ForgetFreed(CEntity* entity) {
  if (created_.Remove(entity)) created_and_erased_.insert(entity);
  ForgetRecords(entity, EntityFate::kFreed);
}

void CUndoOperation::ForgetUnmade(const CEntity* entity) noexcept {
  if (!created_.Remove(entity)) return;
  unsettled_.erase(const_cast<CEntity*>(entity));
  // This runs in a destructor, which must not throw: an address that cannot be noted is only left unmarked, as nothing
  // refers to an entity that was never made.
  try {
    created_and_erased_.insert(entity);
  } catch (const std::bad_alloc&) {
  }
}

void CUndoOperation::ForgetRecords(CEntity* entity, EntityFate fate) {
  // A snapshot is freed with its record and may come back here: the record leaves the map before it is destroyed.
  // While the operation turns round, its walk over the records must not lose its place.
  if (const auto found = change_records_.find(entity->GetSerial());
      !reversing_ && found != change_records_.end() && found->second.GetEntity() == entity) {
    const CUndoRecord record = std::move(found->second);
    change_records_.erase(found);
  }
  const bool freed = fate == EntityFate::kFreed;
  freed ? added_.Purge(entity) : added_.Forget(entity);
  freed ? removed_.Purge(entity) : removed_.Forget(entity);
  touched_components_.Remove(entity);
  unsettled_.erase(entity);
}

bool CUndoOperation::IsAwaitingDeletion(const CEntity& entity) const {
  return entity.IsErased() && IsCreatedAndErased(&entity);
}

void CUndoOperation::RecordEntityAdded(CEntity* entity, IEntityContainer* container) {
  RecordMembership(EntityEvent::kAdded, entity, container);
}

void CUndoOperation::RecordEntityRemoved(CEntity* entity, IEntityContainer* container) {
  RecordMembership(EntityEvent::kRemoved, entity, container);
}

void CUndoOperation::RecordMembership(EntityEvent event, CEntity* entity, IEntityContainer* container) {
  manager_.BeforeRecord();
  BroadcastEntityEvent(event, entity, container);
  auto* holder = dynamic_cast<CEntity*>(container);
  if (IsAwaitingDeletion(*entity) || (holder && IsAwaitingDeletion(*holder))) return;
  Unsettle(entity);
  if (holder) Unsettle(holder);
  MembershipJournal& journal = event == EntityEvent::kAdded ? added_ : removed_;
  MembershipJournal& opposite = event == EntityEvent::kAdded ? removed_ : added_;
  if (!opposite.Cancel(entity, container)) journal.Append(entity, container);
  Touch(holder);
}

// Each noting comes before the record it covers, so that a record that exists is always looked at.
void CUndoOperation::Touch(CEntity* entity) {
  if (!entity || !IsComponent(*entity) || IsAwaitingDeletion(*entity) || touched_components_.Contains(entity)) return;
  Unsettle(entity);
  touched_components_.Insert(entity);
}

void CUndoOperation::Unsettle(CEntity* entity) {
  unsettled_.insert(entity);
  entity->recorded_ = true;
}

// Only what was named since the last commit is looked at, so that an operation continued call after call costs each
// call its own work.
void CUndoOperation::LetGoOfOutsiders() {
  if (unsettled_.empty()) return;
  std::vector<CEntity*> named(unsettled_.begin(), unsettled_.end());
  unsettled_.clear();
  std::sort(named.begin(), named.end(),
            [](const CEntity* a, const CEntity* b) { return a->GetSerial() < b->GetSerial(); });
  const CBrixelonModel* const model = manager_.GetModel();
  for (CEntity* entity : named) {
    // An erased entity is this operation's to hold, or on its way to be freed. One that reaches no model, such as a
    // watermark or a style that the model keeps aside from its entity lists, stays.
    if (entity->IsErased() || erased_.Contains(entity)) continue;
    const CBrixelonModel* const owner = entity->GetModel();
    if (owner && owner != model) LetGo(entity);
  }
}

void CUndoOperation::LetGo(CEntity* entity) {
  created_.Remove(entity);
  ForgetRecords(entity, EntityFate::kLives);
}

void CUndoOperation::RecordEditOpened(CBrixelonModel* owner, CComponentInstance* instance) {
  RecordEditing({owner, instance, /*opened=*/true});
}

void CUndoOperation::RecordEditClosed(CBrixelonModel* owner, CComponentInstance* instance) {
  RecordEditing({owner, instance, /*opened=*/false});
}

void CUndoOperation::RecordEditing(const CUndoOpenClose& step) {
  manager_.BeforeRecord();
  editing_records_.push_back(step);
  BroadcastEditingChanged(step.GetOwner(), step.GetInstance(), step.IsOpened());
}

// Queries

bool CUndoOperation::IsEmpty() const {
  return change_records_.empty() && added_.IsEmpty() && removed_.IsEmpty() && created_.IsEmpty() && erased_.IsEmpty() &&
         editing_records_.empty();
}

bool CUndoOperation::HoldsEntities() const { return !erased_.IsEmpty(); }

void CUndoOperation::CollectTouchedComponents(CEntitySet& components) const {
  components.InsertAll(touched_components_);
  for (const OrderedSet<CEntity*>* set : {&created_, &erased_}) {
    for (CEntity* entity : *set) {
      if (IsComponent(*entity)) components.Insert(entity);
    }
  }
}

// Undo and redo

bool CUndoOperation::Undo() {
  Reverse();
  for (auto step = editing_records_.rbegin(); step != editing_records_.rend(); ++step) {
    step->Undo();
    BroadcastEditingChanged(step->GetOwner(), step->GetInstance(), !step->IsOpened());
  }
  return applied_;
}

bool CUndoOperation::Redo() {
  for (const CUndoOpenClose& step : editing_records_) {
    step.Redo();
    BroadcastEditingChanged(step.GetOwner(), step.GetInstance(), step.IsOpened());
  }
  Reverse();
  return applied_;
}

void CUndoOperation::Reverse() {
  reversing_ = true;
  RestoreErased();
  SwapChangedStates();
  ReverseMemberships();
  WithdrawCreated();
  std::swap(added_, removed_);
  created_.SwapContents(erased_);
  applied_ = !applied_;
  reversing_ = false;
}

void CUndoOperation::RestoreErased() {
  for (CEntity* entity : erased_) {
    entity->NegateId();
    BroadcastEntityEvent(EntityEvent::kCreated, entity);
    entity->RunHook(EntityHook::kRestore);
  }
}

void CUndoOperation::SwapChangedStates() {
  for (auto& [serial, record] : change_records_) {
    record.SwapState();
    BroadcastEntityEvent(EntityEvent::kChanged, record.GetEntity());
    record.GetEntity()->PostChanged();
  }
}

void CUndoOperation::ReverseMemberships() {
  added_.ForEach([this](CEntity* entity, IEntityContainer* container) {
    container->Remove(entity);
    BroadcastEntityEvent(EntityEvent::kRemoved, entity, container);
  });
  removed_.ForEach([this](CEntity* entity, IEntityContainer* container) {
    container->Add(entity);
    BroadcastEntityEvent(EntityEvent::kAdded, entity, container);
  });
}

void CUndoOperation::WithdrawCreated() {
  for (CEntity* entity : created_) {
    entity->NegateId();
    BroadcastEntityEvent(EntityEvent::kErased, entity);
    entity->RunHook(EntityHook::kRemove);
  }
}

// Listeners

void CUndoOperation::BroadcastChanges(CommitFlags flags) {
  if (flags & kCommitWithoutChangeEvents) return;
  // An operation that is continued call after call holds all the calls' records: walking them for nobody would make
  // each commit cost as much as all the earlier ones.
  if (!manager_.GetBroadcaster().AnyListenerWantsChangesAtCommit()) return;
  for (const auto& [serial, record] : change_records_) BroadcastEntityEvent(EntityEvent::kChanged, record.GetEntity());
}

void CUndoOperation::BroadcastEntityEvent(EntityEvent event, CEntity* entity, IEntityContainer* container) {
  manager_.BroadcastEntityEvent(event, entity, container);
}

void CUndoOperation::BroadcastEditingChanged(CBrixelonModel* owner, CComponentInstance* instance, bool opened) {
  manager_.GetBroadcaster().BroadcastOpenClose(owner, instance, opened);
}
