/*
 * Brackets an export's changes in one undo operation. The constructor picks between suspending
 * recording, joining an open operation, continuing the last one and starting anew; the destructor
 * commits only what the constructor opened.
 */
#include "bxapi/operation_guard.h"

#include "model/document/brixelon_model.h"
#include "model/entity/entity.h"
#include "model/entity/undo_manager.h"
#include "model/entity/undo_operation.h"
#include "model/entity/undo_recording.h"
#include "quillo/mfc/exception.h"
#include "quillo/os/localization.h"

namespace bxapi {

namespace {

// The interface's general code is committed without change events and without the after-operation check.
constexpr CommitFlags kGeneralCommitFlags = kCommitKeepingEmpty | kCommitWithoutChangeEvents;

}  // namespace

OperationGuard::OperationGuard(OperationCode code, CUndoManager* undo_manager) {
  if (!undo_manager) {
    loose_.emplace();
    recording_suspended_.emplace();
    return;
  }
  undo_manager_ = undo_manager;
  current_.emplace(undo_manager);
  // opened_ stays false, so the destructor leaves the commit to whoever opened the operation.
  if (undo_manager->GetOpenOperation()) return;
  const quillo_ustring name = quillo::utils::GetLocalizedString("Macro");
  // The same code as the last operation continues it; another code starts a new step.
  if (code == undo_manager->GetUndoOperationCode()) {
    undo_manager->OpenOperation(code, name);
  } else {
    undo_manager->StartOperation(code, name, false, false);
  }
  opened_ = true;
}

OperationGuard::~OperationGuard() {
  if (!opened_) return;
  // An exception leaving a destructor would end the program, so a failing commit is caught here.
  quillo::mfc::RunCatchingAll([this] {
    const CUndoOperation* open = undo_manager_->GetOpenOperation();
    if (open && open->GetCode() == OperationCode::kGeneral) {
      undo_manager_->CommitOperation(kGeneralCommitFlags, true);
    } else {
      undo_manager_->CommitOperation(kCommitKeepingEmpty, false);
    }
  });
}

CUndoManager* UndoManagerOf(const CEntity* entity) {
  const CBrixelonModel* model = entity ? entity->GetModel() : nullptr;
  return model ? model->GetUndoManager() : kNoModelsHistory;
}

}  // namespace bxapi
