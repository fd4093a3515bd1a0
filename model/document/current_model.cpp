/*
 * Switches the process-wide current model and, where the new model has one, the current undo
 * manager with it. The guard does this for one scope and goes back through the same function. The
 * remaining functions forward to the model.
 */
#include "model/document/current_model.h"

#include "model/document/brixelon_model.h"
#include "model/entity/back_reference_map.h"
#include "model/entity/undo_recording.h"
#include "quillo/utils/notification_center.h"

CBrixelonModel* SetCurrentModel(CBrixelonModel* model) {
  CBrixelonModel* const former = document_detail::current_model;
  if (model == former) return former;
  // The pointer changes before the post, so listeners that ask for the current model get the new
  // one; the undo manager follows only afterwards.
  document_detail::current_model = model;
  ModelSwitch change{former, model};
  utils::PostNotification(kModelSwitchedNotification, &change);
  if (model && model->GetUndoManager()) SetCurrentUndoManager(model->GetUndoManager());
  return former;
}

// Initialisers run in declaration order, so the undo manager is read once before the switch and
// once after it.
CurrentModelGuard::CurrentModelGuard(CBrixelonModel* model)
    : former_undo_manager_(GetCurrentUndoManager()),
      former_(SetCurrentModel(model)),
      switched_undo_manager_(GetCurrentUndoManager()) {}

CurrentModelGuard::~CurrentModelGuard() { RestoreCurrentModel(); }

void CurrentModelGuard::RestoreCurrentModel() {
  SetCurrentModel(former_);
  // A switch back to no model leaves the undo manager as it is, which would outlive the scope otherwise.
  if (switched_undo_manager_ != former_undo_manager_ && GetCurrentUndoManager() == switched_undo_manager_) {
    SetCurrentUndoManager(former_undo_manager_);
  }
}

bool HoldsNotifications(const CBrixelonModel& model) { return model.AreNotificationsHeld(); }

CBackReferenceMap& BackReferencesOf(CBrixelonModel& model) { return model.GetBackReferenceMap(); }

CBackReferenceMap* FindBackReferencesOf(const CBrixelonModel& model) { return model.FindBackReferenceMap(); }

void ForEveryBackReferenceMap(absl::FunctionRef<void(CBackReferenceMap&)> visit) {
  CBrixelonModel::ForEveryBackReferenceMap(visit);
}
