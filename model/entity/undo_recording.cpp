/*
 * Passes membership changes to the current manager's open operation, and drops them when there is
 * no manager or no open operation.
 */
#include "model/entity/undo_recording.h"

#include "model/entity/undo_manager.h"
#include "model/entity/undo_operation.h"

CUndoOperation* GetOpenUndoOperation() {
  const CUndoManager* manager = GetCurrentUndoManager();
  return manager ? manager->GetOpenOperation() : nullptr;
}

// The recording switch is not tested here: the inline function of the same name does that first.
void undo_detail::JournalAddition(CEntity* entity, IEntityContainer* container) {
  if (CUndoOperation* operation = GetOpenUndoOperation()) operation->RecordEntityAdded(entity, container);
}

void undo_detail::JournalRemoval(CEntity* entity, IEntityContainer* container) {
  if (CUndoOperation* operation = GetOpenUndoOperation()) operation->RecordEntityRemoved(entity, container);
}
