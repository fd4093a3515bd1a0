/*
 * Runs an entity's own check inside a common frame that turns exceptions into kFatal. Results
 * worse than kValid are stored by serial, so a later run with the same results object returns them
 * without checking or reporting again.
 */
#include "model/entity/validity_check.h"

#include <optional>

#include "model/entity/erasure_signal.h"
#include "quillo/mfc/exception.h"

Validity ValidityCheck::Run(CEntity* entity, const CRuntimeClass* expected, CheckMode mode, ValidityResults* results) {
  // A null entity is judged by its expected class: with checks off, it passes unless a plain
  // CEntity was expected.
  if (CheckValidity::IsValidityCheckSkipped() && (entity ? entity->GetRuntimeClass() : expected) != &CEntity::kClass) {
    return Validity::kValid;
  }
  if (!entity) {
    Report("NULL pointer to a CEntity\n");
    return Validity::kFatal;
  }
  if (results && !results->problems_.empty()) {
    if (const auto stored = results->problems_.find(entity->GetSerial()); stored != results->problems_.end()) {
      return stored->second;
    }
  }

  // Declared outside the check, since a repair may erase the entity, whose serial is still read
  // below.
  std::optional<KeepErasedAlive> keep_erased;
  if (mode == CheckMode::kRepair) keep_erased.emplace();
  ValidityCheck check(mode, results);
  if (!mfc::RunCatchingAll([&] { check.CheckEntity(*entity, expected); })) {
    check.Fail(Validity::kFatal, "Unknown Error while validating %s\n", entity);
  }
  if (!check.IsClean()) check.RecordValidityResult(entity, check.result_);
  return check.result_;
}

void ValidityCheck::CheckEntity(CEntity& entity, const CRuntimeClass* expected) {
  if (entity.IsKindOf(expected)) {
    entity.CheckValidity(*this);
  } else if (expected == &CEntity::kClass) {
    Fail(Validity::kFatal, "This entity (%d) should be a CEntity but it is not\n", entity.GetId());
  } else {
    Fail(Validity::kFatal, "Entity %s should be a %s but it is not\n", &entity, expected->GetName());
  }
}

bool ValidityCheck::ReportFixed() {
  if (IsRepairing()) {
    Report(" - fixed\n");
  } else {
    // Only this branch raises the result, so an entity whose problems were all repaired ends as
    // kValid.
    Raise(Validity::kRepairable);
  }
  return IsRepairing();
}

void ValidityCheck::RecordValidityResult(const CEntity* entity, Validity result) {
  if (!results_ || !entity) return;
  // Moving the count on makes every earlier note of a valid part out of date.
  ++findings_;
  results_->problems_[entity->GetSerial()] = result;
}

// A part noted as valid at count 7 is known valid only while findings_ is still 7; one more
// message or stored result makes it 8, and the part is checked again.
bool ValidityCheck::IsKnownValid(uint64_t serial) const {
  if (!results_) return false;
  const auto found = results_->valid_at_.find(serial);
  return found != results_->valid_at_.end() && found->second == findings_;
}
