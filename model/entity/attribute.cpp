#include "model/entity/attribute.h"

#include <utility>

#include "model/entity/undo_operation.h"
#include "quillo/mfc/archive.h"
#include "quillo/mfc/version_info.h"

constinit const CRuntimeClass CAttribute::kClass =
    CRuntimeClass::Persistent<CAttribute, CEntity>("CAttribute", {0, 0, 0, 0, 0, 0, 0, 0, 0, kAbsent});

void CAttribute::Swap(CEntity& other) {
  CEntity::Swap(other);
  auto& attribute = static_cast<CAttribute&>(other);
  std::swap(value_, attribute.value_);
  std::swap(reference_count_, attribute.reference_count_);
}

int32_t CAttribute::AddRef() {
  NotifyChanged();
  return ++reference_count_;
}

int32_t CAttribute::Release() {
  NotifyChanged();
  if (reference_count_ > 0) --reference_count_;
  const int32_t remaining = reference_count_;
  if (remaining == 0) Erase();
  return remaining;
}

std::unique_ptr<CAttribute> CAttribute::CloneAttribute() const {
  std::unique_ptr<CEntity> clone = Clone();
  if (!DynamicDownCast<CAttribute>(clone.get())) return nullptr;
  return std::unique_ptr<CAttribute>(static_cast<CAttribute*>(clone.release()));
}

CAttribute* CAttribute::CloneIntoOperation() const {
  CAttribute* clone = CloneAttribute().release();
  if (!clone) return nullptr;
  clone->reference_count_ = 0;
  clone->ForgetSharedAttributes();
  if (CUndoOperation* operation = GetRecordingOperation()) operation->RecordCreated(clone);
  if (IsAssigningIds()) clone->AssignNewId();
  clone->CopyAttributesFrom(this, /*share=*/true);
  return clone;
}

void CAttribute::Load(CArchive& archive) {
  CEntity::Load(archive);
  archive >> value_;
}

void CAttribute::Store(CArchive& archive) const {
  CEntity::Store(archive);
  if (mfc::IsSaveVersionAtLeast4000()) archive << value_;
}
