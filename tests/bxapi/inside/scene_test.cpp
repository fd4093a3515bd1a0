/*
 * Checks how scenes made through the C calls behave inside a model and on their own. The fixture
 * creates a scene, inserts it into the model's page list and releases it at the end. The tests
 * then compare what the C calls report with what the C++ page shows, for undo history, default
 * settings and ownership of the axes.
 */
#include "brixelon/scene.h"

#include <gtest/gtest.h>

#include "brixelon/axes.h"
#include "bxapi/handles.h"
#include "model/entity/undo_manager.h"
#include "model/scenes/page_list.h"
#include "model/scenes/view_page.h"
#include "quillo/utils/typed_value.h"
#include "tests/support/model/model_test.h"

namespace {

using bxapi::Unwrap;
using bxapi::Wrap;

/// A scene of the model, for what the undo history and the core show.
class SceneInModel : public ModelTest {
 protected:
  // EXPECT is used because the ASSERT macros return from the function and so do not compile in a
  // constructor.
  SceneInModel() {
    EXPECT_EQ(BXSceneCreate(&scene_), BX_RESULT_SUCCESS);
    model.GetPageList()->InsertPage(Unwrap(scene_));
  }
  ~SceneInModel() override { BXSceneRelease(&scene_); }

  BXSceneHandle scene_ = nullptr;
};

TEST_F(SceneInModel, ARenameWithoutAnOpenOperationLeavesTheUndoHistoryAlone) {
  // Recording is on for this scope, so the empty history is due to the rename itself and not to
  // recording being off.
  const ScopedUndoRecording recording(true);
  ASSERT_EQ(BXSceneSetName(scene_, "Front"), BX_RESULT_SUCCESS);
  EXPECT_FALSE(model.GetUndoManager()->HasUndo());
  EXPECT_TRUE(IsUndoRecording());
  quillo_ustring name;
  BXStringHandle out = Wrap<BXStringHandle>(&name);
  ASSERT_EQ(BXSceneGetName(scene_, &out), BX_RESULT_SUCCESS);
  EXPECT_EQ(name, quillo_ustring("Front"));
}

TEST_F(SceneInModel, ARenameJoinsAnOpenOperation) {
  StartOperation();
  ASSERT_EQ(BXSceneSetName(scene_, "Front"), BX_RESULT_SUCCESS);
  CommitOperation();
  Undo();
  // One undo takes back the committed operation. The name is empty again, so the rename was
  // recorded as part of it.
  EXPECT_EQ(Unwrap(scene_)->GetName(), quillo_ustring(""));
}

TEST(SceneOutsideAModel, KeepsTheDefaultsOfItsOwnSettings) {
  BXSceneHandle scene = nullptr;
  ASSERT_EQ(BXSceneCreate(&scene), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXSceneSetUseRenderingOptions(scene, true), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXSceneSetUseShadowInfo(scene, true), BX_RESULT_SUCCESS);
  const CViewPage& page = *Unwrap(scene);
  const CRenderingOptions defaults;
  EXPECT_EQ(page.GetRenderingOptions()->GetDrawGround(), defaults.GetDrawGround());
  EXPECT_EQ(page.GetRenderingOptions()->GetBackgroundColor(), defaults.GetBackgroundColor());
  EXPECT_TRUE(page.GetShadowInfo()->IsDefaultLocation());
  // Starts as non-empty text, so an empty name afterwards shows that the call wrote it.
  quillo_ustring name("unset");
  BXStringHandle out = Wrap<BXStringHandle>(&name);
  ASSERT_EQ(BXSceneGetName(scene, &out), BX_RESULT_SUCCESS);
  EXPECT_TRUE(name.IsEmpty());
  BXSceneRelease(&scene);
}

TEST_F(SceneInModel, TheScenesAxesStayWithTheScene) {
  Unwrap(scene_)->SetUseAxes(true);
  BXAxesHandle axes = nullptr;
  ASSERT_EQ(BXSceneGetAxes(scene_, &axes), BX_RESULT_SUCCESS);
  EXPECT_EQ(Unwrap(axes), Unwrap(scene_)->GetAxes());
  // The scene keeps ownership of its axes: the release is refused, the caller's handle is not
  // nulled and the axes stay alive.
  EXPECT_EQ(BXAxesRelease(&axes), BX_RESULT_FAILED);
  EXPECT_NE(axes, nullptr);
  EXPECT_FALSE(Unwrap(scene_)->GetAxes()->IsErased());
}

}  // namespace
