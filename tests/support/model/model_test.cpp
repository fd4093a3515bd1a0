/*
 * Builds, saves, loads and checks models for tests, and implements the fixture that keeps one
 * model current. Saving and loading go through memory files, so a round trip touches no disk. The
 * current model, the undo recording switch and the validity report are shared state, so the
 * functions here put them back or clear them when done.
 */
#include "tests/support/model/model_test.h"

#include <stdexcept>

#include "model/entity/undo_manager.h"
#include "quillo/mfc/archive.h"
#include "quillo/mfc/mem_file.h"
#include "quillo/os/localization.h"

ModelPtr NewModel() {
  // Guards the current model while the constructor runs, so that building a second model inside a
  // test does not displace the one in use.
  const CurrentModelGuard unchanged(GetCurrentModel());
  return ModelPtr::Adopt(new CBrixelonModel());
}

std::string SaveToBytes(CBrixelonModel& model, int32_t version) {
  mfc::CMemFile file;
  {
    // The version applies to this block alone. The archive is declared after it and so is
    // destroyed first, while the version still holds.
    const mfc::ScopedSaveVersion save_version(version);
    CArchive archive(&file, CArchive::kStore);
    model.Serialize(archive);
    archive.Close();
  }
  const std::span<const uint8_t> contents = file.GetContents();
  return {contents.begin(), contents.end()};
}

ModelPtr LoadFromBytes(const std::string& bytes) {
  std::string copy = bytes;
  mfc::CMemFile file(reinterpret_cast<uint8_t*>(copy.data()), static_cast<uint32_t>(copy.size()));
  ModelPtr model = NewModel();
  CArchive archive(&file, CArchive::kLoad);
  // Both tests are needed: a load can return true and still leave a status other than kLoaded.
  if (!model->Load(archive) || model->GetLoadStatus() != LoadStatus::kLoaded) return nullptr;
  return model;
}

ModelPtr SaveAndReload(CBrixelonModel& model, int32_t version) {
  ModelPtr reloaded = LoadFromBytes(SaveToBytes(model, version));
  if (!reloaded) throw std::runtime_error("the saved model does not load");
  return reloaded;
}

testing::AssertionResult PassesValidityCheck(CBrixelonModel& model) {
  // The report is shared by all checks. Clearing it first keeps out earlier messages; it is then
  // copied before being cleared for the next check.
  CheckValidity::ClearReport();
  const Validity result = model.CheckManagers(CheckMode::kCheck, /*use_results=*/true);
  const quillo_ustring report = CheckValidity::GetReport();
  CheckValidity::ClearReport();
  if (result == Validity::kValid) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "severity " << static_cast<int32_t>(result) << ":\n" << report.ToUTF8();
}

CheckOutcome CheckEntity(CEntity* entity, CheckMode mode) {
  const CheckValidity::EnableChecks checks_on;
  CheckValidity::ClearReport();
  ValidityResults results;
  const Validity result = Validate(entity, mode, &results);
  // The text must be taken before ClearReport() empties the report.
  CheckOutcome outcome{result, CheckValidity::GetReport().ToUTF8()};
  CheckValidity::ClearReport();
  return outcome;
}

ModelTest::ModelTest() { former_ = SetCurrentModel(&model); }

// A test that ends early can leave an operation open; it is dropped without rolling back. The
// former model becomes current before the members are destroyed, so the fixture's model is no
// longer current when owner_ lets go of it.
ModelTest::~ModelTest() {
  if (CUndoManager* undo = model.GetUndoManager(); undo && undo->GetOpenOperation()) {
    undo->AbortOperation(0, /*roll_back=*/false);
  }
  SetCurrentModel(former_);
}

void ModelTest::StartOperation() {
  // Recording goes on before the operation opens, and CommitOperation() switches it off only after
  // the commit.
  SetUndoRecording(true);
  model.GetUndoManager()->StartOperation(OperationCode::kNone, u"Test");
}

void ModelTest::CommitOperation() {
  model.GetUndoManager()->CommitOperation();
  SetUndoRecording(false);
}

void ModelTest::Undo() {
  // Recording is on just for this call. Keeping the undone operation is what gives Redo()
  // something to replay.
  const ScopedUndoRecording recording(true);
  model.GetUndoManager()->Undo(/*keep_for_redo=*/true);
}

void ModelTest::Redo() {
  const ScopedUndoRecording recording(true);
  model.GetUndoManager()->Redo();
}
