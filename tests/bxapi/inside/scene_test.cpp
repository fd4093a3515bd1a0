#include "brixelon/scene.h"

#include <gtest/gtest.h>

#include "brixelon/axes.h"
#include "brixelon/rendering_options.h"
#include "bxapi/handles.h"
#include "model/components/layer_manager.h"
#include "model/entity/undo_manager.h"
#include "model/scenes/page_list.h"
#include "model/scenes/view_page.h"
#include "quillo/utils/typed_value.h"
#include "tests/support/model/model_test.h"

namespace {

using bxapi::Unwrap;
using bxapi::Wrap;

class SceneInModel : public ModelTest {
 protected:
  SceneInModel() {
    EXPECT_EQ(BXSceneCreate(&scene_), BX_RESULT_SUCCESS);
    model.GetPageList()->InsertPage(Unwrap(scene_));
    walls_ = model.GetLayerManager()->AddLayer(u"Walls");
  }
  ~SceneInModel() override { BXSceneRelease(&scene_); }

  uint32_t LayerCount() const {
    uint32_t count = 99;
    EXPECT_EQ(BXSceneGetNumLayers(scene_, &count), BX_RESULT_SUCCESS);
    return count;
  }
  BXLayerHandle Walls() const { return Wrap<BXLayerHandle>(walls_); }

  BXSceneHandle scene_ = nullptr;
  CLayer* walls_ = nullptr;
};

TEST_F(SceneInModel, AHiddenLayerMayBeListedTwiceAndIsRemovedOneEntryAtATime) {
  ASSERT_EQ(BXSceneAddLayer(scene_, Walls()), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXSceneAddLayer(scene_, Walls()), BX_RESULT_SUCCESS);
  EXPECT_EQ(LayerCount(), 2u);
  ASSERT_EQ(BXSceneRemoveLayer(scene_, Walls()), BX_RESULT_SUCCESS);
  EXPECT_EQ(LayerCount(), 1u);
  ASSERT_EQ(BXSceneClearLayers(scene_), BX_RESULT_SUCCESS);
  EXPECT_EQ(LayerCount(), 0u);
  EXPECT_EQ(BXSceneRemoveLayer(scene_, Walls()), BX_RESULT_SUCCESS) << "a layer that is not listed";
}

TEST_F(SceneInModel, OnlyLayersOfTheScenesOwnModelCanBeHidden) {
  ModelPtr other = NewModel();
  CLayer* foreign = other->GetLayerManager()->AddLayer(u"Walls");
  EXPECT_EQ(BXSceneAddLayer(scene_, Wrap<BXLayerHandle>(foreign)), BX_RESULT_FAILED);
  EXPECT_EQ(LayerCount(), 0u);

  BXSceneHandle outside = nullptr;
  ASSERT_EQ(BXSceneCreate(&outside), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXSceneAddLayer(outside, Walls()), BX_RESULT_NO_VALUE);
  BXSceneRelease(&outside);
}

TEST_F(SceneInModel, GettingLayersIntoAFilledSlotStopsThereAfterTheCount) {
  ASSERT_EQ(BXSceneAddLayer(scene_, Walls()), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXSceneAddLayer(scene_, Walls()), BX_RESULT_SUCCESS);
  const BXLayerHandle mine = Wrap<BXLayerHandle>(model.GetLayerManager()->GetDefaultLayer());
  BXLayerHandle slots[3] = {mine, nullptr, nullptr};
  uint32_t count = 99;
  EXPECT_EQ(BXSceneGetLayers(scene_, 3, slots, &count), BX_RESULT_OUTPUT_ALREADY_SET);
  EXPECT_EQ(count, 2u);
  EXPECT_EQ(slots[0], mine);
  EXPECT_EQ(slots[1], nullptr);

  slots[0] = nullptr;
  ASSERT_EQ(BXSceneGetLayers(scene_, 1, slots, &count), BX_RESULT_SUCCESS);
  EXPECT_EQ(count, 1u);
  EXPECT_EQ(slots[0], Walls());
  EXPECT_EQ(slots[1], nullptr) << "a slot beyond the count was written";
}

TEST_F(SceneInModel, ClearingTheHiddenLayersFlagEmptiesTheList) {
  ASSERT_EQ(BXSceneSetUseHiddenLayers(scene_, true), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXSceneAddLayer(scene_, Walls()), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXSceneSetUseHiddenLayers(scene_, false), BX_RESULT_SUCCESS);
  EXPECT_EQ(LayerCount(), 0u);
}

TEST_F(SceneInModel, ARenameWithoutAnOpenOperationLeavesTheUndoHistoryAlone) {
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
  EXPECT_EQ(Unwrap(scene_)->GetName(), quillo_ustring(""));
}

TEST_F(SceneInModel, ItsOwnRenderingOptionsStartAsACopyOfTheModels) {
  const bool drawn = model.GetRenderingOptions()->GetDrawGround();
  model.GetRenderingOptions()->SetDrawGround(!drawn);
  ASSERT_EQ(BXSceneSetUseRenderingOptions(scene_, true), BX_RESULT_SUCCESS);
  BXRenderingOptionsHandle options = nullptr;
  ASSERT_EQ(BXSceneGetRenderingOptions(scene_, &options), BX_RESULT_SUCCESS);
  EXPECT_NE(Unwrap(options), model.GetRenderingOptions());
  EXPECT_EQ(Unwrap(options)->GetDrawGround(), !drawn);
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
  quillo_ustring name("unset");
  BXStringHandle out = Wrap<BXStringHandle>(&name);
  ASSERT_EQ(BXSceneGetName(scene, &out), BX_RESULT_SUCCESS);
  EXPECT_TRUE(name.IsEmpty());
  BXSceneRelease(&scene);
}

TEST_F(SceneInModel, ReleasingASceneTakesItOutOfTheModelsSceneList) {
  BXSceneHandle second = nullptr;
  ASSERT_EQ(BXSceneCreate(&second), BX_RESULT_SUCCESS);
  CPageList& list = *model.GetPageList();
  list.InsertPage(Unwrap(second));
  list.SetSelectedPage(Unwrap(second));
  ASSERT_EQ(list.GetCount(), 2);
  const void* released = Unwrap(second);

  ASSERT_EQ(BXSceneRelease(&second), BX_RESULT_SUCCESS);
  EXPECT_EQ(second, nullptr);
  ASSERT_EQ(list.GetCount(), 1);
  EXPECT_EQ(list.GetPage(0), Unwrap(scene_));
  EXPECT_NE(static_cast<const void*>(list.GetSelectedPage()), released);
  EXPECT_TRUE(PassesValidityCheck(model));
}

TEST_F(SceneInModel, TheScenesAxesStayWithTheScene) {
  Unwrap(scene_)->SetUseAxes(true);
  BXAxesHandle axes = nullptr;
  ASSERT_EQ(BXSceneGetAxes(scene_, &axes), BX_RESULT_SUCCESS);
  EXPECT_EQ(Unwrap(axes), Unwrap(scene_)->GetAxes());
  EXPECT_EQ(BXAxesRelease(&axes), BX_RESULT_FAILED);
  EXPECT_NE(axes, nullptr);
  EXPECT_FALSE(Unwrap(scene_)->GetAxes()->IsErased());
}

}  // namespace
