#include "brixelon/layer.h"

#include <gtest/gtest.h>

#include "bxapi/handles.h"
#include "bxapi/operation_guard.h"
#include "model/components/layer.h"
#include "model/components/layer_manager.h"
#include "model/entity/undo_manager.h"
#include "model/materials/material.h"
#include "tests/support/model/model_test.h"

namespace {

using bxapi::Unwrap;
using bxapi::Wrap;

class LayerInModel : public ModelTest {
 protected:
  LayerInModel() { walls_ = Wrap<BXLayerHandle>(manager_.AddLayer(u"Walls")); }

  quillo_ustring Name(BXLayerHandle layer) const {
    quillo_ustring name("unset");
    BXStringHandle out = Wrap<BXStringHandle>(&name);
    EXPECT_EQ(BXLayerGetName(layer, &out), BX_RESULT_SUCCESS);
    return name;
  }

  int UndoSteps() {
    CUndoManager& undo = *model.GetUndoManager();
    int steps = 0;
    while (undo.HasUndo()) {
      undo.Undo(false);
      ++steps;
    }
    return steps;
  }

  CLayerManager& manager_ = *model.GetLayerManager();
  BXLayerHandle walls_ = nullptr;
};

TEST_F(LayerInModel, HidingTheCurrentLayerMakesTheFirstVisibleOneCurrent) {
  manager_.SetCurrentLayer(Unwrap(walls_));
  ASSERT_EQ(BXLayerSetVisibility(walls_, false), BX_RESULT_SUCCESS);
  bool visible = true;
  ASSERT_EQ(BXLayerGetVisibility(walls_, &visible), BX_RESULT_SUCCESS);
  EXPECT_FALSE(visible);
  EXPECT_EQ(manager_.GetCurrentLayer(), manager_.GetDefaultLayer());
}

TEST_F(LayerInModel, LayerEditsFormOneUndoStepAndACallOfAnotherCodeBetweenThemMakesThree) {
  const ScopedUndoRecording recording(true);
  ASSERT_EQ(BXLayerSetName(walls_, "Walls 2"), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXLayerSetVisibility(walls_, false), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXLayerSetName(walls_, "Walls 3"), BX_RESULT_SUCCESS);
  EXPECT_EQ(UndoSteps(), 1);
  EXPECT_EQ(Name(walls_), quillo_ustring("Walls"));

  ASSERT_EQ(BXLayerSetName(walls_, "Walls 2"), BX_RESULT_SUCCESS);
  { bxapi::OperationGuard other(OperationCode::kSetProperty, model.GetUndoManager()); }
  ASSERT_EQ(BXLayerSetVisibility(walls_, false), BX_RESULT_SUCCESS);
  EXPECT_EQ(UndoSteps(), 3);
  bool visible = false;
  ASSERT_EQ(BXLayerGetVisibility(walls_, &visible), BX_RESULT_SUCCESS);
  EXPECT_TRUE(visible);
}

}  // namespace
