/*
 * Exercises the C interface of a scene through its result codes, its outputs and the state read
 * back afterwards. One fixture holds a scene and a layer that belong to no model; the other puts
 * both into a model, which adding a layer to a scene requires. GoogleTest builds a new fixture for
 * each test, so no scene state passes from one test to the next. Outputs are mostly given a
 * telltale value before a call, so that a function which reports success without writing, or
 * writes while refusing, is caught.
 */
#include "brixelon/scene.h"

#include <gtest/gtest.h>

#include "brixelon/camera.h"
#include "brixelon/layer.h"
#include "brixelon/model.h"
#include "brixelon/rendering_options.h"
#include "tests/bxapi/library_session.h"
#include "tests/bxapi/null_argument_rows.h"

namespace {

// The scene and the layer stay outside any model, and one row of the refusal table depends on
// that: adding this layer to this scene must answer BX_RESULT_NO_VALUE.
class SceneTest : public InitializedLibraryTest {
 protected:
  SceneTest() {
    // The checks here are EXPECT and not ASSERT because a fatal assertion contains a return
    // statement, which GoogleTest does not support in a constructor.
    EXPECT_EQ(BXSceneCreate(&scene_), BX_RESULT_SUCCESS);
    EXPECT_EQ(BXLayerCreate(&layer_), BX_RESULT_SUCCESS);
  }
  ~SceneTest() override {
    // The result is ignored on purpose: a test may already have released the scene and left the
    // handle null, in which case this call merely answers BX_RESULT_INVALID_OBJECT.
    BXSceneRelease(&scene_);
    BXLayerRelease(&layer_);
  }

  // Must start null, since BXSceneCreate refuses a handle that is already set with
  // BX_RESULT_OUTPUT_ALREADY_SET.
  BXSceneHandle scene_ = nullptr;
  BXLayerHandle layer_ = nullptr;
};

// Each row gives a name, the expected result and a call returning an Outcome, which pairs the
// actual result with whether the outputs kept their value. Rows without an output to inspect pass
// true for the second part.
TEST_F(SceneTest, EveryExportRefusesAMissingArgumentAndLeavesItsOutputs) {
  BXSceneHandle s = scene_;
  BXLayerHandle l = layer_;
  // A real camera is needed so that SetCamera(null) has just one thing wrong with it, the missing
  // scene. It is the scene's own camera, so the test does not release it.
  BXCameraHandle own_camera = nullptr;
  ASSERT_EQ(BXSceneGetCamera(s, &own_camera), BX_RESULT_SUCCESS);
  const auto flag = [](auto get) {
    BoolOutput out;
    const BXResult result = get(out.get());
    return Outcome{result, out.IsUntouched()};
  };
  // Works on a local copy of the starting value and compares against it afterwards. For
  // Create(set) this means that a wrongly accepted call would overwrite the copy and not the
  // fixture's handle.
  const auto handle = [](auto get, auto initial) {
    auto out = initial;
    const BXResult result = get(&out);
    return Outcome{result, out == initial};
  };
  ExpectEveryRow({
      {"Create(null)", BX_RESULT_NULL_INPUT,
       [&] {
         return Outcome{BXSceneCreate(nullptr), true};
       }},
      {"Create(set)", BX_RESULT_OUTPUT_ALREADY_SET,
       [&] { return handle([](BXSceneHandle* out) { return BXSceneCreate(out); }, s); }},
      {"Release(null)", BX_RESULT_NULL_INPUT,
       [&] {
         return Outcome{BXSceneRelease(nullptr), true};
       }},
      {"Release(&null)", BX_RESULT_INVALID_OBJECT,
       [&] { return handle([](BXSceneHandle* out) { return BXSceneRelease(out); }, BXSceneHandle{}); }},
      {"GetName(null)", BX_RESULT_INVALID_OBJECT,
       [&] {
         return handle([](BXStringHandle* out) { return BXSceneGetName(nullptr, out); }, Filled<BXStringHandle>());
       }},
      {"GetName(string null)", BX_RESULT_NULL_OUTPUT,
       [&] {
         return Outcome{BXSceneGetName(s, nullptr), true};
       }},
      {"GetName(string not created)", BX_RESULT_OUTPUT_NOT_CREATED,
       [&] { return handle([&](BXStringHandle* out) { return BXSceneGetName(s, out); }, BXStringHandle{}); }},
      {"SetName(null)", BX_RESULT_INVALID_OBJECT,
       [&] {
         return Outcome{BXSceneSetName(nullptr, "A"), true};
       }},
      {"SetName(name null)", BX_RESULT_NULL_INPUT,
       [&] {
         return Outcome{BXSceneSetName(s, nullptr), true};
       }},
      {"GetCamera(null)", BX_RESULT_INVALID_OBJECT,
       [&] {
         return handle([](BXCameraHandle* out) { return BXSceneGetCamera(nullptr, out); }, Filled<BXCameraHandle>());
       }},
      {"GetCamera(out null)", BX_RESULT_NULL_OUTPUT,
       [&] {
         return Outcome{BXSceneGetCamera(s, nullptr), true};
       }},
      {"SetCamera(null)", BX_RESULT_INVALID_OBJECT,
       [&] {
         return Outcome{BXSceneSetCamera(nullptr, own_camera), true};
       }},
      {"SetCamera(camera null)", BX_RESULT_INVALID_OBJECT,
       [&] {
         return Outcome{BXSceneSetCamera(s, nullptr), true};
       }},
      {"GetUseCamera(null)", BX_RESULT_INVALID_OBJECT,
       [&] { return flag([](bool* out) { return BXSceneGetUseCamera(nullptr, out); }); }},
      {"GetUseCamera(out null)", BX_RESULT_NULL_OUTPUT,
       [&] {
         return Outcome{BXSceneGetUseCamera(s, nullptr), true};
       }},
      {"SetUseCamera(null)", BX_RESULT_INVALID_OBJECT,
       [&] {
         return Outcome{BXSceneSetUseCamera(nullptr, true), true};
       }},
      {"GetRenderingOptions(null)", BX_RESULT_INVALID_OBJECT,
       [&] {
         return handle([](BXRenderingOptionsHandle* out) { return BXSceneGetRenderingOptions(nullptr, out); },
                       Filled<BXRenderingOptionsHandle>());
       }},
      {"GetRenderingOptions(out null)", BX_RESULT_NULL_OUTPUT,
       [&] {
         return Outcome{BXSceneGetRenderingOptions(s, nullptr), true};
       }},
      {"GetRenderingOptions(not used)", BX_RESULT_NO_VALUE,
       [&] {
         // The output already holds a value, yet the expected answer is BX_RESULT_NO_VALUE and not
         // BX_RESULT_OUTPUT_ALREADY_SET: a scene that does not use its own options has none to
         // give, and the output stays as it was.
         return handle([&](BXRenderingOptionsHandle* out) { return BXSceneGetRenderingOptions(s, out); },
                       Filled<BXRenderingOptionsHandle>());
       }},
      {"GetUseRenderingOptions(null)", BX_RESULT_INVALID_OBJECT,
       [&] { return flag([](bool* out) { return BXSceneGetUseRenderingOptions(nullptr, out); }); }},
      {"GetUseRenderingOptions(out null)", BX_RESULT_NULL_OUTPUT,
       [&] {
         return Outcome{BXSceneGetUseRenderingOptions(s, nullptr), true};
       }},
      {"SetUseRenderingOptions(null)", BX_RESULT_INVALID_OBJECT,
       [&] {
         return Outcome{BXSceneSetUseRenderingOptions(nullptr, true), true};
       }},
      {"GetShadowInfo(null)", BX_RESULT_INVALID_OBJECT,
       [&] {
         return handle([](BXShadowInfoHandle* out) { return BXSceneGetShadowInfo(nullptr, out); },
                       Filled<BXShadowInfoHandle>());
       }},
      {"GetShadowInfo(out null)", BX_RESULT_NULL_OUTPUT,
       [&] {
         return Outcome{BXSceneGetShadowInfo(s, nullptr), true};
       }},
      {"GetUseShadowInfo(null)", BX_RESULT_INVALID_OBJECT,
       [&] { return flag([](bool* out) { return BXSceneGetUseShadowInfo(nullptr, out); }); }},
      {"GetUseShadowInfo(out null)", BX_RESULT_NULL_OUTPUT,
       [&] {
         return Outcome{BXSceneGetUseShadowInfo(s, nullptr), true};
       }},
      {"SetUseShadowInfo(null)", BX_RESULT_INVALID_OBJECT,
       [&] {
         return Outcome{BXSceneSetUseShadowInfo(nullptr, true), true};
       }},
      {"GetUseHiddenLayers(null)", BX_RESULT_INVALID_OBJECT,
       [&] { return flag([](bool* out) { return BXSceneGetUseHiddenLayers(nullptr, out); }); }},
      {"GetUseHiddenLayers(out null)", BX_RESULT_NULL_OUTPUT,
       [&] {
         return Outcome{BXSceneGetUseHiddenLayers(s, nullptr), true};
       }},
      {"SetUseHiddenLayers(null)", BX_RESULT_INVALID_OBJECT,
       [&] {
         return Outcome{BXSceneSetUseHiddenLayers(nullptr, true), true};
       }},
      {"GetNumLayers(null)", BX_RESULT_INVALID_OBJECT,
       [&] {
         uint32_t count = Filled<uint32_t>();
         return Outcome{BXSceneGetNumLayers(nullptr, &count), IsFilled(count)};
       }},
      {"GetNumLayers(out null)", BX_RESULT_NULL_OUTPUT,
       [&] {
         return Outcome{BXSceneGetNumLayers(s, nullptr), true};
       }},
      {"GetLayers(null)", BX_RESULT_INVALID_OBJECT,
       [&] {
         // The slot starts null, not filled, because a filled slot is itself a reason for refusal.
         // The count can carry the telltale value, as it is overwritten regardless of what it
         // held.
         BXLayerHandle layers[1] = {};
         uint32_t count = Filled<uint32_t>();
         return Outcome{BXSceneGetLayers(nullptr, 1, layers, &count), IsFilled(count) && !layers[0]};
       }},
      {"GetLayers(array null)", BX_RESULT_NULL_OUTPUT,
       [&] {
         uint32_t count = Filled<uint32_t>();
         return Outcome{BXSceneGetLayers(s, 1, nullptr, &count), IsFilled(count)};
       }},
      {"GetLayers(count null)", BX_RESULT_NULL_OUTPUT,
       [&] {
         BXLayerHandle layers[1] = {};
         return Outcome{BXSceneGetLayers(s, 1, layers, nullptr), !layers[0]};
       }},
      {"AddLayer(null)", BX_RESULT_INVALID_OBJECT,
       [&] {
         return Outcome{BXSceneAddLayer(nullptr, l), true};
       }},
      {"AddLayer(layer null)", BX_RESULT_INVALID_OBJECT,
       [&] {
         return Outcome{BXSceneAddLayer(s, nullptr), true};
       }},
      {"AddLayer(no model)", BX_RESULT_NO_VALUE,
       [&] {
         // Both handles are valid here; what is missing is a model. A layer from a different model
         // gives BX_RESULT_FAILED instead, as a later test shows.
         return Outcome{BXSceneAddLayer(s, l), true};
       }},
      {"RemoveLayer(null)", BX_RESULT_INVALID_OBJECT,
       [&] {
         return Outcome{BXSceneRemoveLayer(nullptr, l), true};
       }},
      {"RemoveLayer(layer null)", BX_RESULT_INVALID_OBJECT,
       [&] {
         return Outcome{BXSceneRemoveLayer(s, nullptr), true};
       }},
      {"ClearLayers(null)", BX_RESULT_INVALID_OBJECT,
       [&] {
         return Outcome{BXSceneClearLayers(nullptr), true};
       }},
      {"GetAxes(null)", BX_RESULT_INVALID_OBJECT,
       [&] { return handle([](BXAxesHandle* out) { return BXSceneGetAxes(nullptr, out); }, Filled<BXAxesHandle>()); }},
      {"GetAxes(out null)", BX_RESULT_NULL_OUTPUT,
       [&] {
         return Outcome{BXSceneGetAxes(s, nullptr), true};
       }},
      {"GetAxes(none)", BX_RESULT_NO_VALUE,
       [&] { return handle([&](BXAxesHandle* out) { return BXSceneGetAxes(s, out); }, Filled<BXAxesHandle>()); }},
  });
  // Starts at 1 so that the zero below must have been written by the call. It checks the AddLayer
  // rows as a group, since those have no output that could reveal a side effect.
  uint32_t count = 1;
  EXPECT_EQ(BXSceneGetNumLayers(s, &count), BX_RESULT_SUCCESS);
  EXPECT_EQ(count, 0u) << "a refused call added a layer";
}

TEST_F(SceneTest, ANewSceneUsesNothingOfItsOwnAndHidesNoLayer) {
  // All four start true, so a getter that succeeds without writing its output fails the loop
  // below.
  bool uses[4] = {true, true, true, true};
  EXPECT_EQ(BXSceneGetUseCamera(scene_, &uses[0]), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXSceneGetUseRenderingOptions(scene_, &uses[1]), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXSceneGetUseShadowInfo(scene_, &uses[2]), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXSceneGetUseHiddenLayers(scene_, &uses[3]), BX_RESULT_SUCCESS);
  for (bool use : uses) EXPECT_FALSE(use);
  uint32_t count = 1;
  EXPECT_EQ(BXSceneGetNumLayers(scene_, &count), BX_RESULT_SUCCESS);
  EXPECT_EQ(count, 0u);
  // Shadow settings that do not exist yet are reported as success with a null handle, unlike
  // rendering options, which give BX_RESULT_NO_VALUE. The filled starting value proves that the
  // null is really written. Callers must therefore check the handle as well as the result.
  BXShadowInfoHandle shadow_info = Filled<BXShadowInfoHandle>();
  EXPECT_EQ(BXSceneGetShadowInfo(scene_, &shadow_info), BX_RESULT_SUCCESS);
  EXPECT_EQ(shadow_info, nullptr);
}

// The flag decides whether the options can be reached, not whether they exist. Setting it,
// clearing it and setting it again must lead back to the same object, so the handle from the first
// read is compared with the last.
TEST_F(SceneTest, RenderingOptionsOfItsOwnAreThereWhileTheFlagIsSetAndKeptWhenItIsCleared) {
  ASSERT_EQ(BXSceneSetUseRenderingOptions(scene_, true), BX_RESULT_SUCCESS);
  BXRenderingOptionsHandle first = nullptr;
  ASSERT_EQ(BXSceneGetRenderingOptions(scene_, &first), BX_RESULT_SUCCESS);
  EXPECT_NE(first, nullptr);

  // Clearing the flag hides the options from the getter but must not destroy them, or the
  // comparison with first at the end would not hold.
  ASSERT_EQ(BXSceneSetUseRenderingOptions(scene_, false), BX_RESULT_SUCCESS);
  BXRenderingOptionsHandle none = nullptr;
  EXPECT_EQ(BXSceneGetRenderingOptions(scene_, &none), BX_RESULT_NO_VALUE);
  EXPECT_EQ(none, nullptr);

  ASSERT_EQ(BXSceneSetUseRenderingOptions(scene_, true), BX_RESULT_SUCCESS);
  BXRenderingOptionsHandle again = nullptr;
  ASSERT_EQ(BXSceneGetRenderingOptions(scene_, &again), BX_RESULT_SUCCESS);
  EXPECT_EQ(again, first);
}

TEST_F(SceneTest, ShadowSettingsAreHandedOutWhateverTheFlagSaysOnceTheyExist) {
  // The first call brings the settings into being and the second switches their use off. Without
  // the first, the getter would return null, as it does for a new scene.
  ASSERT_EQ(BXSceneSetUseShadowInfo(scene_, true), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXSceneSetUseShadowInfo(scene_, false), BX_RESULT_SUCCESS);
  BXShadowInfoHandle shadow_info = nullptr;
  EXPECT_EQ(BXSceneGetShadowInfo(scene_, &shadow_info), BX_RESULT_SUCCESS);
  EXPECT_NE(shadow_info, nullptr);
}

// The source camera is changed after it was set on the scene. If the scene kept a reference, the
// eye would read -5, -5, -5; with a copy it still reads 10, 20, 30.
TEST_F(SceneTest, SettingTheCameraCopiesItIntoTheScenesOwn) {
  BXCameraHandle camera = nullptr;
  ASSERT_EQ(BXCameraCreate(&camera), BX_RESULT_SUCCESS);
  const BXPoint3d eye{10, 20, 30}, target{1, 2, 3};
  const BXVector3d up{0, 0, 1};
  ASSERT_EQ(BXCameraSetOrientation(camera, &eye, &target, &up), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXSceneSetCamera(scene_, camera), BX_RESULT_SUCCESS);
  const BXPoint3d elsewhere{-5, -5, -5};
  ASSERT_EQ(BXCameraSetOrientation(camera, &elsewhere, &target, &up), BX_RESULT_SUCCESS);

  BXCameraHandle own = nullptr;
  ASSERT_EQ(BXSceneGetCamera(scene_, &own), BX_RESULT_SUCCESS);
  // A different handle shows that the scene has a camera object of its own. Only the camera
  // created by this test is released at the end.
  EXPECT_NE(own, camera);
  BXPoint3d own_eye{}, own_target{};
  BXVector3d own_up{};
  ASSERT_EQ(BXCameraGetOrientation(own, &own_eye, &own_target, &own_up), BX_RESULT_SUCCESS);
  EXPECT_EQ(own_eye.x, 10);
  EXPECT_EQ(own_eye.y, 20);
  EXPECT_EQ(own_eye.z, 30);
  EXPECT_EQ(own_target.z, 3);
  BXCameraRelease(&camera);
}

// Release takes the address of the handle so that it can set it to null. A second release through
// the same variable is then refused with BX_RESULT_INVALID_OBJECT instead of reaching the freed
// scene.
TEST_F(SceneTest, ReleasingClearsTheHandle) {
  EXPECT_EQ(BXSceneRelease(&scene_), BX_RESULT_SUCCESS);
  EXPECT_EQ(scene_, nullptr);
  EXPECT_EQ(BXSceneRelease(&scene_), BX_RESULT_INVALID_OBJECT);
}

/// A scene of a model, and a layer of that model.
class SceneInModel : public InitializedLibraryTest {
 protected:
  // Both objects have to join the model before any test calls BXSceneAddLayer, which refuses a
  // scene and a layer that have no model.
  SceneInModel() {
    EXPECT_EQ(BXModelCreate(&model_), BX_RESULT_SUCCESS);
    EXPECT_EQ(BXSceneCreate(&scene_), BX_RESULT_SUCCESS);
    EXPECT_EQ(BXLayerCreate(&walls_), BX_RESULT_SUCCESS);
    EXPECT_EQ(BXModelAddScenes(model_, 1, &scene_), BX_RESULT_SUCCESS);
    EXPECT_EQ(BXModelAddLayers(model_, 1, &walls_), BX_RESULT_SUCCESS);
  }
  // Only the model is released, because the scene and the layer were handed over to it in the
  // constructor. Releasing them separately afterwards would use handles of objects that went with
  // the model.
  ~SceneInModel() override { BXModelRelease(&model_); }

  uint32_t LayerCount() const {
    // If the getter fails, 99 is returned, a number that none of the tests expects, so the
    // caller's comparison fails too.
    uint32_t count = 99;
    EXPECT_EQ(BXSceneGetNumLayers(scene_, &count), BX_RESULT_SUCCESS);
    return count;
  }

  BXModelHandle model_ = nullptr;
  BXSceneHandle scene_ = nullptr;
  BXLayerHandle walls_ = nullptr;
};

// The list does not drop duplicates: two additions give 2 entries, one removal leaves 1, and
// clearing leaves 0. Removing a layer that is not in the list counts as success, so callers cannot
// use the result to learn whether it was there.
TEST_F(SceneInModel, AHiddenLayerMayBeListedTwiceAndIsRemovedOneEntryAtATime) {
  ASSERT_EQ(BXSceneAddLayer(scene_, walls_), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXSceneAddLayer(scene_, walls_), BX_RESULT_SUCCESS);
  EXPECT_EQ(LayerCount(), 2u);
  ASSERT_EQ(BXSceneRemoveLayer(scene_, walls_), BX_RESULT_SUCCESS);
  EXPECT_EQ(LayerCount(), 1u);
  ASSERT_EQ(BXSceneClearLayers(scene_), BX_RESULT_SUCCESS);
  EXPECT_EQ(LayerCount(), 0u);
  EXPECT_EQ(BXSceneRemoveLayer(scene_, walls_), BX_RESULT_SUCCESS) << "a layer that is not listed";
}

TEST_F(SceneInModel, OnlyLayersOfTheScenesOwnModelCanBeHidden) {
  BXModelHandle other = nullptr;
  BXLayerHandle foreign = nullptr;
  ASSERT_EQ(BXModelCreate(&other), BX_RESULT_SUCCESS);
  // The default layer of the second model serves as a layer that has a model, but the wrong one.
  // It belongs to that model and goes with it, so it needs no release of its own.
  ASSERT_EQ(BXModelGetDefaultLayer(other, &foreign), BX_RESULT_SUCCESS);
  EXPECT_EQ(BXSceneAddLayer(scene_, foreign), BX_RESULT_FAILED);
  EXPECT_EQ(LayerCount(), 0u);
  BXModelRelease(&other);
}

// The count is the smaller of the capacity and the number of entries, and it is written before the
// slots are checked. With 3 slots and 2 entries it becomes 2, although the filled first slot then
// stops the call and slots[1] stays null.
TEST_F(SceneInModel, GettingLayersIntoAFilledSlotStopsThereAfterTheCount) {
  ASSERT_EQ(BXSceneAddLayer(scene_, walls_), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXSceneAddLayer(scene_, walls_), BX_RESULT_SUCCESS);
  BXLayerHandle mine = nullptr;
  ASSERT_EQ(BXModelGetDefaultLayer(model_, &mine), BX_RESULT_SUCCESS);
  BXLayerHandle slots[3] = {mine, nullptr, nullptr};
  uint32_t count = 99;
  EXPECT_EQ(BXSceneGetLayers(scene_, 3, slots, &count), BX_RESULT_OUTPUT_ALREADY_SET);
  EXPECT_EQ(count, 2u);
  EXPECT_EQ(slots[0], mine);
  EXPECT_EQ(slots[1], nullptr);

  slots[0] = nullptr;
  // With the first slot emptied and a capacity of 1, the count is 1 although the list has 2
  // entries. The full number has to come from BXSceneGetNumLayers.
  ASSERT_EQ(BXSceneGetLayers(scene_, 1, slots, &count), BX_RESULT_SUCCESS);
  EXPECT_EQ(count, 1u);
  EXPECT_EQ(slots[0], walls_);
  EXPECT_EQ(slots[1], nullptr) << "a slot beyond the count was written";
}

// Clearing this flag loses data: the entry added while it was set is gone, whereas the scene's
// rendering options and shadow settings survive their flags being cleared.
TEST_F(SceneInModel, ClearingTheHiddenLayersFlagEmptiesTheList) {
  ASSERT_EQ(BXSceneSetUseHiddenLayers(scene_, true), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXSceneAddLayer(scene_, walls_), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXSceneSetUseHiddenLayers(scene_, false), BX_RESULT_SUCCESS);
  EXPECT_EQ(LayerCount(), 0u);
}

TEST_F(SceneInModel, ANewSceneHasNoNameUntilItIsGivenOne) {
  TextOutput name;
  // A scene without a name still answers with success, so a missing name is not an error that
  // callers need to handle.
  ASSERT_EQ(BXSceneGetName(scene_, name.get()), BX_RESULT_SUCCESS);
  EXPECT_EQ(name.Text(), "");
  ASSERT_EQ(BXSceneSetName(scene_, "Front view"), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXSceneGetName(scene_, name.get()), BX_RESULT_SUCCESS);
  EXPECT_EQ(name.Text(), "Front view");
}

TEST_F(SceneInModel, ItsOwnRenderingOptionsStartAsACopyOfTheModels) {
  BXRenderingOptionsHandle model_options = nullptr;
  ASSERT_EQ(BXModelGetRenderingOptions(model_, &model_options), BX_RESULT_SUCCESS);
  Value drawn;
  ASSERT_EQ(BXRenderingOptionsGetValue(model_options, "DrawGround", drawn.get()), BX_RESULT_SUCCESS);
  // The value is flipped from whatever a new model holds. If it starts true, the model is set to
  // false and the scene must read false; a scene that took a new model's values instead would read
  // true.
  const bool changed = !drawn.Bool();
  BXTypedValueSetBool(drawn.handle(), changed);
  ASSERT_EQ(BXRenderingOptionsSetValue(model_options, "DrawGround", drawn.handle()), BX_RESULT_SUCCESS);

  // The copy is made when the flag is set, so the model's value has to be changed before this
  // line.
  ASSERT_EQ(BXSceneSetUseRenderingOptions(scene_, true), BX_RESULT_SUCCESS);
  BXRenderingOptionsHandle own = nullptr;
  ASSERT_EQ(BXSceneGetRenderingOptions(scene_, &own), BX_RESULT_SUCCESS);
  EXPECT_NE(own, model_options);
  Value read;
  ASSERT_EQ(BXRenderingOptionsGetValue(own, "DrawGround", read.get()), BX_RESULT_SUCCESS);
  EXPECT_EQ(read.Bool(), changed);
}

TEST_F(SceneInModel, ReleasingASceneTakesItOutOfTheModel) {
  BXSceneHandle second = nullptr;
  ASSERT_EQ(BXSceneCreate(&second), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXModelAddScenes(model_, 1, &second), BX_RESULT_SUCCESS);
  // The scene is made the active one first, so that its release has to clear the model's selection
  // as well as its entry in the list.
  ASSERT_EQ(BXModelSetActiveScene(model_, second), BX_RESULT_SUCCESS);
  ASSERT_EQ(BXSceneRelease(&second), BX_RESULT_SUCCESS);
  EXPECT_EQ(second, nullptr);

  uint32_t count = 0;
  ASSERT_EQ(BXModelGetNumScenes(model_, &count), BX_RESULT_SUCCESS);
  EXPECT_EQ(count, 1u);
  // There is room for two scenes, and the remaining one must sit in the first slot: releasing the
  // other leaves scene_ at the front of the list.
  BXSceneHandle scenes[2] = {};
  ASSERT_EQ(BXModelGetScenes(model_, 2, scenes, &count), BX_RESULT_SUCCESS);
  EXPECT_EQ(scenes[0], scene_);
  BXSceneHandle active = nullptr;
  EXPECT_EQ(BXModelGetActiveScene(model_, &active), BX_RESULT_NO_VALUE) << "the released scene stayed selected";
}

TEST_F(SceneTest, CastsKeepTheAddressAndCheckTheKind) {
  EXPECT_EQ(static_cast<void*>(BXSceneToEntity(scene_)), static_cast<void*>(scene_));
  EXPECT_EQ(BXSceneFromEntity(BXSceneToEntity(scene_)), scene_);
  // The conversion from an entity looks at what the object really is: a layer passed as an entity
  // comes back as null, not as a scene handle to the wrong object. Null is accepted and stays
  // null.
  EXPECT_EQ(BXSceneFromEntity(BXLayerToEntity(layer_)), nullptr);
  EXPECT_EQ(BXLayerFromEntity(BXSceneToEntity(scene_)), nullptr);
  EXPECT_EQ(BXSceneFromEntity(nullptr), nullptr);
}

}  // namespace
