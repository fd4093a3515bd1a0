/*
 * Checks how an operation guard ties one call to an undo manager by its lifetime: the constructor
 * opens or joins an operation, and the destructor ends what it opened. The tests run guards on the
 * model's own manager with recording on, then look at the open operation, the current manager, the
 * recording state or the number of steps that can be undone.
 */
#include "bxapi/operation_guard.h"

#include <gtest/gtest.h>

#include "model/entity/undo_manager.h"
#include "model/entity/undo_operation.h"
#include "model/entity/undo_recording.h"
#include "tests/support/model/model_test.h"

namespace {

// Counts by undoing until nothing is left, so a second count on the same manager covers only what
// was recorded in between.
int UndoSteps(CUndoManager& manager) {
  int steps = 0;
  while (manager.HasUndo()) {
    manager.Undo(false);
    ++steps;
  }
  return steps;
}

void GuardedCall(OperationCode code, CUndoManager* manager) { bxapi::OperationGuard guard(code, manager); }

class OperationGuardTest : public ModelTest {
 protected:
  ScopedUndoRecording recording_{true};
  CUndoManager& manager_ = *model.GetUndoManager();
};

TEST_F(OperationGuardTest, ConsecutiveCallsOfOneCodeFormOneStepAndAnotherCodeBetweenThemMakesThree) {
  GuardedCall(OperationCode::kSetProperty, &manager_);
  GuardedCall(OperationCode::kSetProperty, &manager_);
  EXPECT_EQ(UndoSteps(manager_), 1);

  // The count above emptied the history, so these calls start afresh. The two equal codes are not
  // neighbours here and stay separate steps.
  GuardedCall(OperationCode::kSetProperty, &manager_);
  GuardedCall(OperationCode::kEditLayers, &manager_);
  GuardedCall(OperationCode::kSetProperty, &manager_);
  EXPECT_EQ(UndoSteps(manager_), 3);
}

TEST_F(OperationGuardTest, AnOpenOperationIsJoinedAndLeftOpen) {
  manager_.StartOperation(OperationCode::kPurge, u"outer");
  GuardedCall(OperationCode::kSetProperty, &manager_);
  ASSERT_NE(manager_.GetOpenOperation(), nullptr);
  EXPECT_EQ(manager_.GetOpenOperation()->GetCode(), OperationCode::kPurge);
  manager_.CommitOperation();
}

TEST_F(OperationGuardTest, TheGuardsManagerIsCurrentOnlyWhileItIsOpen) {
  CUndoManager other(nullptr);
  // With another manager current beforehand, the last check proves that the guard restores the
  // previous one and does not merely clear it.
  ScopedUndoManager current(&other);
  {
    bxapi::OperationGuard guard(OperationCode::kGeneral, &manager_);
    EXPECT_EQ(GetCurrentUndoManager(), &manager_);
  }
  EXPECT_EQ(GetCurrentUndoManager(), &other);
}

TEST_F(OperationGuardTest, WithoutAManagerRecordingIsSuspendedForTheCall) {
  {
    bxapi::OperationGuard guard(OperationCode::kSetProperty, nullptr);
    EXPECT_FALSE(IsUndoRecording());
  }
  EXPECT_TRUE(IsUndoRecording());
}

TEST_F(OperationGuardTest, AnExceptionStillCommitsWhatTheCallChanged) {
  try {
    bxapi::OperationGuard guard(OperationCode::kSetName, &manager_);
    throw 1;
  } catch (int) {
  }
  EXPECT_EQ(manager_.GetOpenOperation(), nullptr);
  EXPECT_EQ(UndoSteps(manager_), 1);
}

}  // namespace
