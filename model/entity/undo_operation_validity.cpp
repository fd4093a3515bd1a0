/*
 * Checks the manager's whole model without repairing it, and shows the user a report unless the
 * result is kValid.
 */
#include "model/document/brixelon_model.h"
#include "model/entity/undo_manager.h"
#include "model/entity/undo_operation.h"
#include "model/entity/validity_check.h"

namespace {

bool IsValid(CBrixelonModel* model) {
  // While checks are switched off, ValidityCheck::Run() answers kValid for nearly everything, so
  // they are enabled for this scope.
  const CheckValidity::EnableChecks checks;
  // No model counts as valid, while even a kRepairable result counts as invalid.
  return !model || model->CheckManagers(CheckMode::kCheck, /*use_results=*/true) == Validity::kValid;
}

}  // namespace

bool CUndoOperation::CheckModelAfterOperation() const {
  CheckValidity::ClearReport();
  if (IsValid(manager_.GetModel())) return true;
  CheckValidity::ShowReport(
      "The operation has resulted in some invalid geometry.\nPlease undo the last operation and save the model.\n"
      "Then record what you were trying to do and contact technical\nsupport at "
      "https://brixelon.example/support"
      "\nwith the model and the description of what you were doing.\n\n"
      "If you just did an import, please let us know which importer.\nMost likely, your model is just fine.");
  return false;
}
