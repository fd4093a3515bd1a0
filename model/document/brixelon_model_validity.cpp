/*
 * Checks a model after loading and before saving, and repairs it when the host agrees. Both entry
 * points first run CheckManagers() in check mode; a fatal result ends the load or save, while a
 * lesser one leads to ShouldRepair() and then Repair(), which runs the same checks in repair mode
 * as one undo operation. The checks write to a report shared through CheckValidity, so it is
 * cleared before a run and once its text is no longer needed. CheckEntities() stands apart and
 * covers annotations and back references.
 */
#include <cstdlib>

#include "model/annotations/font_manager.h"
#include "model/components/component.h"
#include "model/components/component_definition.h"
#include "model/components/definition_list.h"
#include "model/components/layer_manager.h"
#include "model/components/tavik_cs.h"
#include "model/document/brixelon_model.h"
#include "model/entity/back_reference_map.h"
#include "model/entity/undo_log.h"
#include "model/entity/undo_manager.h"
#include "model/entity/undo_recording.h"
#include "model/entity/validity_check.h"
#include "model/materials/background_image.h"
#include "model/materials/material_manager.h"
#include "model/scenes/brixelon_page.h"
#include "model/scenes/page_list.h"
#include "model/scenes/rendering_options.h"
#include "model/scenes/shadow_info.h"
#include "model/scenes/watermark_manager.h"
#include "quillo/mfc/exception.h"
#include "quillo/os/localization.h"
#include "quillo/utils/scoped_value.h"

using utils::GetLocalizedString;

namespace {

/// Set when the host asked to repair always: from then on problems that can be repaired are, without asking.
bool repair_from_now_on = false;
FatalErrorHook fatal_error_hook = nullptr;

/// Whether a load or a save is checking, which the host is told and the undo log names.
enum class CheckContext : int32_t { kSaving = 0, kLoading = 1 };

constexpr char kLoadErrorsHeading[] = "\nCheck Validity Errors (Load)\n";
constexpr char kSaveErrorsHeading[] = "\nCheck Validity Errors (Save)\n";

ValidityAnswer Ask(ValidityQuestion question, CheckContext context) {
  // The host receives the context as a plain number, so 0 for saving and 1 for loading must keep
  // their meaning.
  return CheckValidity::Ask(question, static_cast<int32_t>(context));
}

/// A load or save that the host refused ends quietly: the loader does not report a quiet abort.
[[noreturn]] void Refuse() {
  CheckValidity::ClearReport();
  mfc::ThrowArchiveException(mfc::ArchiveCause::kNone);
}

[[noreturn]] void FailFatally(const char* heading) {
  // The report goes to the log before it is cleared, as the process ends right after.
  CUndoLog::WriteGlobal(GetLocalizedString(heading) + CheckValidity::GetReport());
  CheckValidity::ClearReport();
  ProcessFatalError();
}

/// What the host wants done about problems that can be repaired; true to repair them.
bool ShouldRepair(CheckContext context) {
  // After one kAlwaysRepair answer the host is not asked this again, whichever model is checked,
  // until ResetRepairFromNowOn() is called.
  if (repair_from_now_on) return true;
  switch (Ask(ValidityQuestion::kRepairProblems, context)) {
    case ValidityAnswer::kRefuse:
      Refuse();
    case ValidityAnswer::kAlwaysRepair:
      repair_from_now_on = true;
      return true;
    case ValidityAnswer::kRepair:
      return true;
    default:
      return false;
  }
}

}  // namespace

/// Marks the model as being checked until the end of the scope.
class ValidityCheckScope {
 public:
  explicit ValidityCheckScope(CBrixelonModel& model) : running_(model.validity_check_running_, true) {}

 private:
  // Puts the flag's earlier value back when the scope ends, also when Refuse() leaves it by an
  // exception.
  utils::ScopedValue<bool> running_;
};

void SetFatalErrorHook(FatalErrorHook hook) { fatal_error_hook = hook; }

void ProcessFatalError() {
  if (fatal_error_hook) fatal_error_hook();
  // A hook that returns does not keep the process alive: FailFatally() is marked noreturn and
  // depends on this exit. std::exit() does not unwind the stack, so scopes still open in the
  // callers are not closed.
  std::exit(EXIT_FAILURE);
}

void ResetRepairFromNowOn() { repair_from_now_on = false; }

namespace {

/// The run of the managers' checks: it folds their results into the worst, and ends at a manager that is missing.
class ManagerChecks {
 public:
  // With use_results, results_ points into this same object, so an instance must not be copied or
  // moved.
  ManagerChecks(CheckMode mode, bool use_results) : mode_(mode), results_(use_results ? &results_store_ : nullptr) {}

  Validity GetResult() const { return result_; }
  bool HasEnded() const { return ended_; }

  /// A manager without which the model cannot be checked: its absence is reported and is fatal.
  template <typename T>
  void Require(T* manager, const char* missing_message) {
    if (ended_) return;
    if (!manager) {
      CheckValidity::AppendReportText(GetLocalizedString(missing_message));
      result_ = Validity::kFatal;
      // Later calls do nothing from here on, so the report names just the first missing manager
      // and kFatal stands.
      ended_ = true;
      return;
    }
    Check(manager);
  }

  /// A part that is checked when there is one.
  template <typename T>
  void Check(T* part) {
    if (ended_ || !part) return;
    const Validity result = Validate(part, mode_, results_);
    // The comparison relies on Validity being ordered by severity; values outside the range are
    // ignored. A part found fatal does not end the run, unlike a missing manager.
    if (result > Validity::kValid && result <= Validity::kFatal) result_ = std::max(result_, result);
  }

 private:
  CheckMode mode_;
  ValidityResults results_store_;
  ValidityResults* results_;
  Validity result_ = Validity::kValid;
  bool ended_ = false;
};

}  // namespace

// Required managers come first. Without a font manager, for example, layers and materials have
// been checked, the result is kFatal, and the rendering options and later parts are not looked at.
// Without a root, the first requirement already ends the run.
Validity CBrixelonModel::CheckManagers(CheckMode mode, bool use_results) {
  const CheckValidity::EnableChecks checks_on;
  ManagerChecks checks(mode, use_results);
  checks.Require(root_ ? root_->GetLayerManager() : nullptr, "The Layer Manager for this model is not valid\n");
  checks.Require(root_ ? root_->GetMaterialManager() : nullptr, "The Material Manager for this model is not valid\n");
  checks.Require(font_manager_, "The Font Manager for this model is not valid\n");
  checks.Require(rendering_options_, "The Rendering Options for this model are not valid\n");
  checks.Require(shadow_info_, "The Shadow Info for this model is not valid\n");
  checks.Require(axes_, "The Tavik Coordinate System for this model is not valid\n");
  checks.Check(root_ ? root_->GetDefinitionList() : nullptr);
  checks.Check(root_);
  checks.Check(page_list_);
  checks.Check(watermark_manager_);
  checks.Check(background_image_);
  return checks.GetResult();
}

namespace {

bool IsAnnotation(const CEntity& entity) {
  const EntityType type = entity.GetType();
  return type == EntityType::kDimension || type == EntityType::kDimensionLinear ||
         type == EntityType::kDimensionRadial || type == EntityType::kText;
}

}  // namespace

// Validates in repair mode, so a call can change the model. The loop goes on after a failure so
// that each annotation gets its turn.
bool CBrixelonModel::IsComponentValid(CComponent& component) {
  bool valid = true;
  for (CDrawingElement* element : component.GetElementSet()) {
    if (IsAnnotation(*element) && Validate(element, CheckMode::kRepair) != Validity::kValid) valid = false;
  }
  return valid;
}

// A failure does not stop the rest: definitions and back references are still validated. A model
// without a root counts as invalid.
bool CBrixelonModel::CheckEntities() {
  bool valid = root_ && IsComponentValid(*root_);
  if (const CDefinitionList* definitions = GetDefinitionList()) {
    for (CComponentDefinition* definition : definitions->GetDefinitions()) {
      if (definition && !IsComponentValid(*definition)) valid = false;
    }
  }
  if (back_references_ && !back_references_->Validate()) valid = false;
  return valid;
}

void CBrixelonModel::CheckAfterLoading() {
  const ValidityCheckScope running(*this);
  CheckValidity::ClearReport();
  const Validity result = CheckManagers(CheckMode::kCheck, true);
  if (result == Validity::kValid) return;
  // Recording may be suspended at this point, so it is turned on until the function ends;
  // otherwise the changes made by Repair() would be missing from its undo operation.
  const CUndoRecordingOnGuard recording;
  const utils::ScopedValue<bool> restore_recording(undo_detail::recording, true);
  if (result == Validity::kFatal) {
    if (Ask(ValidityQuestion::kGoOnWithUnrepairable, CheckContext::kLoading) == ValidityAnswer::kRefuse) Refuse();
    FailFatally(kLoadErrorsHeading);
  }
  // The findings of the first check are dropped, so the report of the repair holds just its own.
  CheckValidity::ClearReport();
  if (repair_without_asking_ || ShouldRepair(CheckContext::kLoading)) Repair();
}

// True for a model that is valid or was fully repaired. Declining the repair gives false here,
// whereas CheckAfterLoading() then carries on with the problems in place.
bool CBrixelonModel::CheckBeforeSaving() {
  const ValidityCheckScope running(*this);
  CheckValidity::ClearReport();
  const Validity result = CheckManagers(CheckMode::kCheck, true);
  if (result == Validity::kValid) return true;
  if (result == Validity::kFatal) {
    if (Ask(ValidityQuestion::kGoOnWithUnrepairable, CheckContext::kSaving) == ValidityAnswer::kRefuse) Refuse();
    FailFatally(kSaveErrorsHeading);
  }
  CheckValidity::ClearReport();
  return ShouldRepair(CheckContext::kSaving) && Repair();
}

bool CBrixelonModel::Repair() {
  // The repairs are this model's changes, whichever model is current.
  const ScopedUndoManager own_history(undo_manager_ ? undo_manager_.get() : GetCurrentUndoManager());
  CUndoManager::StartOperation(undo_manager_.get(), OperationCode::kCheckValidity,
                               GetLocalizedString("Check Validity"));
  const Validity result = CheckManagers(CheckMode::kRepair, true);
  CUndoManager::CommitOperation(undo_manager_.get(), 3, /*skip_check=*/true);
  quillo_ustring text = GetLocalizedString("Results of Validity Check.\n");
  // Problems that remain are shown without asking. After a full repair the host is asked whether
  // to show the results, unless it chose to repair always.
  if (result != Validity::kValid) {
    text += GetLocalizedString("*** Problems were found that could not be fixed! ***\n");
    CheckValidity::ShowReport(text);
  } else if (!repair_from_now_on && CheckValidity::Ask(ValidityQuestion::kShowResults, 0) == ValidityAnswer::kShow) {
    CheckValidity::ShowReport(text);
  }
  CheckValidity::ClearReport();
  return result == Validity::kValid;
}
