#pragma once

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "model/document/brixelon_model.h"
#include "model/entity/undo_recording.h"
#include "model/entity/validity_check.h"
#include "quillo/utils/ref_ptr.h"

using ModelPtr = utils::RefPtr<CBrixelonModel>;

/// An empty model; the current model stays as it was.
ModelPtr NewModel();

/// The bytes of the model's file in one of the ten versions.
std::string SaveToBytes(CBrixelonModel& model, int32_t version = mfc::kNewestSaveVersion);
/// Null when the bytes do not load as a model. Checks run as they are switched.
ModelPtr LoadFromBytes(const std::string& bytes);
/// Throws, and so fails the test, when the model does not come back.
ModelPtr SaveAndReload(CBrixelonModel& model, int32_t version = mfc::kNewestSaveVersion);

/// Checks the whole model without repairing it; a failure shows the report.
testing::AssertionResult PassesValidityCheck(CBrixelonModel& model);

struct CheckOutcome {
  Validity result;
  std::string report;
};

/// Checks one entity and its parts, with the checks switched on.
CheckOutcome CheckEntity(CEntity* entity, CheckMode mode = CheckMode::kCheck);

/// A test in a new, current model, with undo recording off. The former current model is current again afterwards.
class ModelTest : public testing::Test {
 protected:
  ModelTest();
  ~ModelTest() override;

  /// Switches recording on and opens an operation.
  void StartOperation();
  /// Commits the open operation and switches recording off again.
  void CommitOperation();
  void Undo();
  void Redo();

 private:
  ScopedUndoRecording recording_{false};
  ModelPtr owner_ = NewModel();
  CBrixelonModel* former_ = nullptr;

 protected:
  CBrixelonModel& model = *owner_;
};

/// Runs each test twice: with recording off, and inside an open operation. Name a suite with
///
///     using EdgeEditing = WithAndWithoutUndo;
///     INSTANTIATE_TEST_SUITE_P(Undo, EdgeEditing, testing::Bool());
class WithAndWithoutUndo : public ModelTest, public testing::WithParamInterface<bool> {
 protected:
  WithAndWithoutUndo() {
    if (IsRecording()) StartOperation();
  }

  static bool IsRecording() { return GetParam(); }

  /// When recording, commits the operation and opens the next, so that Undo() comes back to the present state.
  void Checkpoint() {
    if (!IsRecording()) return;
    CommitOperation();
    StartOperation();
  }
};
