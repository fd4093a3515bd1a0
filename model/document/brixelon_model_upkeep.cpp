#include "model/components/component.h"
#include "model/components/definition_list.h"
#include "model/components/layer_manager.h"
#include "model/document/brixelon_model.h"
#include "model/document/contributor_manager.h"
#include "model/entity/undo_manager.h"
#include "model/entity/undo_recording.h"
#include "quillo/os/localization.h"

void CBrixelonModel::Purge(bool as_undo_operation) {
  if (as_undo_operation) {
    CUndoManager::StartOperation(undo_manager_.get(), OperationCode::kPurge, utils::GetLocalizedString("Purge"));
  }
  if (CDefinitionList* definitions = root_ ? root_->GetDefinitionList() : nullptr) {
    definitions->PurgeUnused(/*non_components=*/false);
  }
  if (CLayerManager* layers = root_ ? root_->GetLayerManager() : nullptr) layers->PurgeUnusedLayers(*this);
  if (as_undo_operation) CUndoManager::CommitOperation(undo_manager_.get(), 0, /*skip_check=*/false);
}

bool CBrixelonModel::HasUnusedItems() const {
  const CDefinitionList* definitions = root_ ? root_->GetDefinitionList() : nullptr;
  return definitions && definitions->HasUnusedDefinitions();
}

bool CBrixelonModel::OpenAsTemplate(const quillo_ustring& path) {
  const CUndoRecordingGuard suspended;
  if (!LoadFromFile(path) || load_status_ != LoadStatus::kLoaded) {
    ResetToEmpty();
    InitManagers();
    return false;
  }
  utils::ClearGuid(guid_);
  SetDescription({});
  SetName({});
  file_path_.Empty();
  if (contributor_manager_) {
    contributor_manager_->Clear();
    contributor_manager_->ResetChangeState();
  }
  if (undo_manager_) undo_manager_->Reset();
  return true;
}
