#include "model/entity/entity.h"

#include "model/components/component_definition.h"
#include "model/document/current_model.h"
#include "model/entity/attribute_container.h"
#include "model/entity/back_reference_map.h"
#include "model/entity/erasure_signal.h"
#include "model/entity/undo_manager.h"
#include "model/entity/undo_operation.h"
#include "model/entity/validity_check.h"
#include "quillo/mfc/archive.h"
#include "quillo/mfc/version_info.h"
#include "quillo/utils/notification_center.h"

namespace {

constexpr int32_t kSchemaWithSkippedNumber = 1;
constexpr int32_t kSchemaWithAttributes = 3;

}  // namespace

constinit const CRuntimeClass CEntity::kClass =
    CRuntimeClass::Persistent<CEntity, CObject>("CEntity", {3, 3, 3, 3, 3, 3, 3, 3, 3, 2});

CEntity::CEntity() {
  if (CUndoOperation* operation = GetRecordingOperation()) operation->RecordCreated(this);
  if (assigning_ids_) AssignNewId();
}

CEntity::CEntity(const CEntity& other) : CObject(other), attributes_(other.attributes_) {}

CEntity::~CEntity() {
  // Only an entity that was never erased nor destroyed can still be listed as made, when its constructor threw.
  if (life_ != Life::kGone) {
    if (CUndoOperation* operation = GetOpenUndoOperation()) operation->ForgetUnmade(this);
  }
  SignalErasure();
}

void CEntity::Erase() {
  if (life_ == Life::kGone) return;
  life_ = Life::kGone;
  EraseAttributes();
  OnRemove();
  NotifyReferrers(ReferenceEvent::kErased);
  SignalErasure();
  if (!IsUndoRecording()) {
    PostDeleted();
    Destroy(this);
  } else if (CUndoOperation* operation = GetUndoOperation()) {
    operation->RecordErased(this);
  } else {
    life_ = Life::kAbandoned;
  }
}

void CEntity::EraseAttributes() {
  if (!attributes_) return;
  attributes_->Erase();
  // An operation that holds the container brings it back together with this entity.
  const CUndoOperation* operation = GetRecordingOperation();
  if (!IsUndoRecording() || (operation && operation->IsCreatedAndErased(attributes_))) attributes_ = nullptr;
}

void CEntity::SignalErasure() {
  if (watched_) ErasureWatcher::Signal(this);
}

void CEntity::Destroy(CEntity* entity) {
  if (!entity) return;
  entity->life_ = Life::kGone;
  entity->SignalErasure();
  // An open operation may list the entity, for instance when recording was suspended for a while inside it, and the
  // committed ones may name it.
  if (CUndoOperation* operation = GetOpenUndoOperation()) operation->ForgetFreed(entity);
  CUndoManager::NoteFreedBehindHistory(GetCurrentUndoManager(), *entity);
  if (!KeepErasedAlive::Keep(entity)) delete entity;
}

void CEntity::RunHook(EntityHook hook) {
  if (hook == EntityHook::kRestore) {
    life_ = Life::kInModel;
    OnRestore();
  } else if (hook == EntityHook::kRemove) {
    life_ = Life::kGone;
    OnRemove();
    SignalErasure();
  }
}

void CEntity::Swap(CEntity& other) {
  std::swap(attributes_, other.attributes_);
  PostChanged();
}

void CEntity::RecordChange(bool keep_snapshot) {
  if (CUndoOperation* operation = GetUndoOperation()) operation->RecordChange(this, keep_snapshot);
}

void CEntity::PostChanged() {
  CComponentDefinition::NotePerimeterSourceChanged(*this);
  const CBrixelonModel* model = GetCurrentModel();
  if (!model || !HoldsNotifications(*model)) utils::PostNotification(kEntityChanged, this);
}

void CEntity::PostDeleted() {
  if (!IsUndoRecording()) utils::PostNotification(kEntityDeleted, this);
}

// The ids wrap round: a process can make more than two thousand million entities.
void CEntity::AssignNewId() {
  id_ = next_id_;
  next_id_ = id_ == INT32_MAX ? 1 : id_ + 1;
}

void CEntity::NegateId() { id_ = -id_; }

quillo_ustring CEntity::GetClassName() const { return GetRuntimeClass()->GetName(); }

quillo_ustring CEntity::GetTypeName() const {
  const quillo_ustring name = GetClassName();
  return name.View().starts_with(u'C') ? name.Mid(1) : name;
}

quillo_ustring CEntity::Describe(const CEntity* entity) {
  if (!entity) return "(NULL}";
  quillo_ustring class_name;
  if (!mfc::RunCatchingAll([&] { class_name = entity->GetClassName(); })) return "(Garbage)";
  return utils::Format("%s (%d)", class_name, entity->id_);
}

CBrixelonModel* CEntity::GetModel() const {
  const CEntity* parent = GetParent();
  return parent ? parent->GetModel() : nullptr;
}

CEntity* CEntity::GetRoot(CEntity* entity) {
  while (entity && entity->GetParent()) entity = entity->GetParent();
  return entity;
}

bool CEntity::IsDescendantOf(const CEntity* other) const {
  for (const CEntity* ancestor = GetParent(); ancestor; ancestor = ancestor->GetParent()) {
    if (ancestor == other) return true;
  }
  return false;
}

CEntity* CEntity::FindCommonAncestor(CEntity* first, const CEntity* second) {
  while (first && !first->IsAncestorOf(second)) first = first->GetParent();
  return first;
}

// An entity that no model holds yet, such as one read before its parent, is listed in the current model's map: a read
// makes the model that it fills the current one.
void CEntity::AddReferrer(CEntity* referrer) {
  CBrixelonModel* model = GetModel();
  if (!model) model = GetCurrentModel();
  if (model) BackReferencesOf(*model).Add(this, referrer);
}

// Erasures ask here for every entity, so one that no map ever listed costs nothing. The parents are not asked for the
// model, since they may be gone while a model is torn down.
void CEntity::ForEveryMapThatMayListReferrers(absl::FunctionRef<void(CBackReferenceMap&)> visit) const {
  if (listed_as_referenced_) ForEveryBackReferenceMap(visit);
}

void CEntity::RemoveReferrer(CEntity* referrer) {
  ForEveryMapThatMayListReferrers([&](CBackReferenceMap& references) { references.Remove(this, referrer); });
}

void CEntity::NotifyReferrers(ReferenceEvent event, void* extra) {
  ForEveryMapThatMayListReferrers([&](CBackReferenceMap& references) { references.Notify(this, event, extra); });
}

void CEntity::Serialize(CArchive& archive) {
  if (archive.IsStoring()) return Store(archive);
  // A record that fails stays marked as loading: it is only fit to be freed.
  loading_ = true;
  Load(archive);
  loading_ = false;
}

void CEntity::Store(CArchive& archive) const {
  if (mfc::IsSaveVersionAtLeast4000()) archive.WriteObject(attributes_);
}

void CEntity::Load(CArchive& archive) {
  const int32_t schema = GetClassSchema<CEntity>();
  attributes_ = nullptr;
  if (schema == kSchemaWithSkippedNumber) {
    archive.ReadInt();
  } else if (schema >= kSchemaWithAttributes) {
    const uint32_t known_objects = archive.GetMapCount();
    auto* container = archive.ReadObject<CAttributeContainer>();
    if (container) AdoptLoadedAttributes(archive, *container, archive.GetMapCount() == known_objects);
  }
}

void CEntity::AdoptLoadedAttributes(CArchive& archive, CAttributeContainer& container, bool read_before) {
  // Either way the container would become its own ancestor.
  if (container.IsLoading() || container.IsAncestorOf(this)) archive.Fail();
  for (int index = 0; index < container.GetCount(); ++index) {
    if (container.GetAt(index) && container.GetAt(index)->IsLoading()) archive.Fail();
  }
  // A container read before belongs to its first owner, or, when no entity owns it, to the model, which frees it
  // first: this entity shares the attributes in a container of its own, never the container itself.
  if (const CEntity* first_owner = container.GetParent()) return CopyAttributesFrom(first_owner, /*share=*/true);
  if (read_before) {
    for (int index = 0; index < container.GetCount(); ++index) {
      if (CAttribute* attribute = container.GetAt(index)) AddAttribute(attribute);
    }
    return;
  }
  attributes_ = &container;
  SetParent(attributes_, this);
}

void CEntity::CheckValidity(ValidityCheck& check) {
  if (attributes_) {
    if (!attributes_->IsKindOf(&CAttributeContainer::kClass)) {
      check.RecordValidityResult(attributes_, Validity::kFatal);
      return check.Fail(Validity::kFatal, "The attribute pointer for %s is not valid", this);
    }
    if (check.IsDeep() && !check.Include(attributes_)) return;
  }
  if (id_ < 0 && !check.IsLenient()) {
    check.Fail(Validity::kInvalid, "The entity at address %x has an invalid id (%d)\n", static_cast<void*>(this), id_);
  }
}
