#include "model/entity/attribute.h"
#include "model/entity/attribute_container.h"
#include "model/entity/entity.h"
#include "model/entity/undo_recording.h"

int32_t CEntity::AddAttribute(CAttribute* attribute) {
  if (!attributes_) {
    NotifyChanged();
    attributes_ = new CAttributeContainer;
    SetParent(attributes_, this);
  }
  return attributes_->Add(attribute);
}

void CEntity::RemoveAttribute(CAttribute* attribute) {
  if (!attributes_) return;
  attributes_->Remove(attribute);
  if (attributes_->GetCount() > 0) return;
  NotifyChanged();
  std::exchange(attributes_, nullptr)->Erase();
}

CAttribute* CEntity::FindAttributeByType(const CEntity* entity, EntityType type) {
  return entity && entity->attributes_ ? entity->attributes_->FindByType(type) : nullptr;
}

CAttribute* CEntity::FindAttribute(const CEntity* entity, EntityType type, const quillo_ustring& name) {
  return entity && entity->attributes_ ? entity->attributes_->Find(type, name) : nullptr;
}

void CEntity::CopyAttributesFrom(const CEntity* other, bool share) {
  if (!other || !other->attributes_) return;
  const CAttributeContainer& source = *other->attributes_;
  const int count = source.GetCount();
  for (int index = 0; index < count; ++index) {
    if (share) {
      AddAttribute(source.GetAt(index));
    } else if (CAttribute* clone = source.GetAt(index)->CloneIntoOperation(); clone && AddAttribute(clone) == 0) {
      clone->Erase();
    }
  }
}

void CEntity::FreeOwnAttributes() {
  CAttributeContainer* container = std::exchange(attributes_, nullptr);
  // A copy shares the container of its source, and an erased one is its erasure's.
  if (!container || container->GetParent() != this || container->IsErased()) return;
  const CUndoRecordingGuard suspended;
  container->ReleaseAll();
  Destroy(container);
}

void CEntity::DestroyUnerased(CEntity* entity) {
  if (entity && !entity->IsErased()) entity->FreeOwnAttributes();
  Destroy(entity);
}

void CEntity::TakeAttributesFrom(CEntity* other) {
  if (other && other->attributes_) other->attributes_->DropShared();
  if (attributes_) attributes_->ReparentAll();
}
