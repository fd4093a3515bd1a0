/*
 * Keeps a clone of an entity and trades states with it at each undo or redo.
 */
#include "model/entity/undo_record.h"

#include "model/entity/entity.h"

CUndoRecord::CUndoRecord(CEntity* entity, bool keep_snapshot) : entity_(entity) {
  if (keep_snapshot) EnsureSnapshot();
}

CUndoRecord::CUndoRecord(CUndoRecord&&) noexcept = default;

// The clone must end through CEntity::Destroy(), so release() keeps unique_ptr from deleting it.
CUndoRecord::~CUndoRecord() { CEntity::Destroy(snapshot_.release()); }

void CUndoRecord::EnsureSnapshot() {
  if (!snapshot_) snapshot_ = entity_->Clone();
}

void CUndoRecord::SwapState() {
  if (snapshot_) entity_->Swap(*snapshot_);
}
