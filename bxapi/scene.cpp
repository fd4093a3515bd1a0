/*
 * Creates, releases and edits scenes, each a CViewPage behind its handle. What a scene holds
 * (camera, rendering options, shadow info, layers) is kept apart from the flags that say whether
 * the scene uses it, so most parts have one pair of calls for the content and another for the
 * flag. Camera, options, shadow info, layers and axes are handed out as handles to the objects
 * themselves, not as copies. Creation and release run under an operation guard, and a layer can be
 * added only once the scene is in a model.
 */
#include "brixelon/scene.h"

#include <algorithm>

#include "bxapi/catch_all.h"
#include "bxapi/operation_guard.h"
#include "bxapi/outputs.h"
#include "bxapi/records.h"
#include "model/components/layer_manager.h"
#include "model/document/brixelon_model.h"
#include "model/entity/undo_recording.h"
#include "model/scenes/page_list.h"
#include "model/scenes/view_page.h"

using namespace bxapi;

BXEntityHandle BXSceneToEntity(BXSceneHandle scene) { return UpCast<BXEntityHandle>(scene); }

BXSceneHandle BXSceneFromEntity(BXEntityHandle entity) {
  return DownCast<BXSceneHandle>(entity, EntityType::kViewPage);
}

BXResult BXSceneCreate(BXSceneHandle* scene) {
  if (!scene) return BX_RESULT_NULL_INPUT;
  // The handle must be null on entry, so that a scene the caller still holds is not lost by
  // overwriting its only handle.
  if (*scene) return BX_RESULT_OUTPUT_ALREADY_SET;
  return CatchAll([&] {
    // Set up before the constructor runs and kept until the handle is written. The new scene is of
    // no model yet, hence kNoModelsHistory.
    OperationGuard guard(OperationCode::kGeneral, kNoModelsHistory);
    *scene = Wrap<BXSceneHandle>(new CViewPage);
  });
}

// A scene of a model leaves the model's scene list first, recorded, so that the list never holds an erased scene.
BXResult BXSceneRelease(BXSceneHandle* scene) {
  if (const BXResult checked = CheckRelease(scene)) return checked;
  return CatchAll([&] {
    CViewPage* object = Unwrap(*scene);
    // The undo manager is looked up while the scene is still in its list. The guard lasts to the
    // end of the body, so the removal and the erasure fall into one operation.
    OperationGuard guard(OperationCode::kReleaseScene, UndoManagerOf(object));
    // A scene may have no page list, or one that does not contain it; then there is nothing to
    // remove and it is only erased.
    if (CPageList* list = CBrixelonPage::GetPageList(object); list && list->Contains(object)) list->RemovePage(object);
    object->Erase();
    *scene = nullptr;
  });
}

BXResult BXSceneGetName(BXSceneHandle scene, BXStringHandle* name) {
  if (!scene) return BX_RESULT_INVALID_OBJECT;
  if (const BXResult checked = CheckStringOutput(name)) return checked;
  return CatchAll([&] { SetString(name, Unwrap(scene)->GetName()); });
}

// A rename joins an open operation, and is otherwise kept out of the undo history.
BXResult BXSceneSetName(BXSceneHandle scene, const char* name) {
  if (!scene) return BX_RESULT_INVALID_OBJECT;
  if (!name) return BX_RESULT_NULL_INPUT;
  return CatchAll([&] {
    const CUndoRecordingGuard unrecorded(GetOpenUndoOperation() == nullptr);
    Unwrap(scene)->SetName(FromUTF8(name));
  });
}

// Gives the address of the camera inside the scene: what is changed through the handle changes the
// scene, and the handle must not be used after the scene is released. A handle already in the
// output is overwritten.
BXResult BXSceneGetCamera(BXSceneHandle scene, BXCameraHandle* camera) {
  if (!scene) return BX_RESULT_INVALID_OBJECT;
  if (!camera) return BX_RESULT_NULL_OUTPUT;
  return CatchAll([&] {
    *camera = Wrap<BXCameraHandle>(&Unwrap(scene)->GetCamera());
    return BX_RESULT_SUCCESS;
  });
}

BXResult BXSceneSetCamera(BXSceneHandle scene, BXCameraHandle camera) {
  if (!scene || !camera) return BX_RESULT_INVALID_OBJECT;
  // Assigns the camera's values into the scene's own camera. The caller keeps the camera passed
  // in, and a handle from BXSceneGetCamera stays good and sees the new values. Whether the scene
  // uses its camera is set apart, by BXSceneSetUseCamera.
  return CatchAll([&] { Unwrap(scene)->GetCamera() = *Unwrap(camera); });
}

BXResult BXSceneGetUseCamera(BXSceneHandle scene, bool* use_camera) {
  if (!scene) return BX_RESULT_INVALID_OBJECT;
  if (!use_camera) return BX_RESULT_NULL_OUTPUT;
  return CatchAll([&] {
    *use_camera = Unwrap(scene)->Uses(kSceneCamera);
    return BX_RESULT_SUCCESS;
  });
}

BXResult BXSceneSetUseCamera(BXSceneHandle scene, bool use_camera) {
  if (!scene) return BX_RESULT_INVALID_OBJECT;
  return CatchAll([&] { Unwrap(scene)->SetUseCamera(use_camera); });
}

BXResult BXSceneGetRenderingOptions(BXSceneHandle scene, BXRenderingOptionsHandle* options) {
  if (!scene) return BX_RESULT_INVALID_OBJECT;
  if (!options) return BX_RESULT_NULL_OUTPUT;
  return CatchAll([&] {
    const CViewPage* object = Unwrap(scene);
    // Options that exist but are switched off count as none, so
    // BXSceneSetUseRenderingOptions(true) may be needed before they can be reached. The output is
    // left untouched here.
    if (!object->Uses(kSceneRenderingOptions) || !object->GetRenderingOptions()) return BX_RESULT_NO_VALUE;
    *options = Wrap<BXRenderingOptionsHandle>(object->GetRenderingOptions());
    return BX_RESULT_SUCCESS;
  });
}

BXResult BXSceneGetUseRenderingOptions(BXSceneHandle scene, bool* use_rendering_options) {
  if (!scene) return BX_RESULT_INVALID_OBJECT;
  if (!use_rendering_options) return BX_RESULT_NULL_OUTPUT;
  return CatchAll([&] {
    *use_rendering_options = Unwrap(scene)->Uses(kSceneRenderingOptions);
    return BX_RESULT_SUCCESS;
  });
}

BXResult BXSceneSetUseRenderingOptions(BXSceneHandle scene, bool use_rendering_options) {
  if (!scene) return BX_RESULT_INVALID_OBJECT;
  return CatchAll([&] { Unwrap(scene)->SetUseRenderingOptions(use_rendering_options); });
}

// Unlike the rendering options, shadow info is handed out whether or not the scene uses it;
// BXSceneGetUseShadowInfo answers that.
BXResult BXSceneGetShadowInfo(BXSceneHandle scene, BXShadowInfoHandle* shadow_info) {
  if (!scene) return BX_RESULT_INVALID_OBJECT;
  if (!shadow_info) return BX_RESULT_NULL_OUTPUT;
  return CatchAll([&] {
    *shadow_info = Wrap<BXShadowInfoHandle>(Unwrap(scene)->GetShadowInfo());
    return BX_RESULT_SUCCESS;
  });
}

BXResult BXSceneGetUseShadowInfo(BXSceneHandle scene, bool* use_shadow_info) {
  if (!scene) return BX_RESULT_INVALID_OBJECT;
  if (!use_shadow_info) return BX_RESULT_NULL_OUTPUT;
  return CatchAll([&] {
    *use_shadow_info = Unwrap(scene)->Uses(kSceneShadowInfo);
    return BX_RESULT_SUCCESS;
  });
}

BXResult BXSceneSetUseShadowInfo(BXSceneHandle scene, bool use_shadow_info) {
  if (!scene) return BX_RESULT_INVALID_OBJECT;
  return CatchAll([&] { Unwrap(scene)->SetUseShadowInfo(use_shadow_info); });
}

// The flag behind this is kSceneLayers: it concerns the list that BXSceneGetLayers reads, and the
// list can be read whatever the flag says.
BXResult BXSceneGetUseHiddenLayers(BXSceneHandle scene, bool* use_hidden_layers) {
  if (!scene) return BX_RESULT_INVALID_OBJECT;
  if (!use_hidden_layers) return BX_RESULT_NULL_OUTPUT;
  return CatchAll([&] {
    *use_hidden_layers = Unwrap(scene)->Uses(kSceneLayers);
    return BX_RESULT_SUCCESS;
  });
}

BXResult BXSceneSetUseHiddenLayers(BXSceneHandle scene, bool use_hidden_layers) {
  if (!scene) return BX_RESULT_INVALID_OBJECT;
  return CatchAll([&] { Unwrap(scene)->SetUseHiddenLayers(use_hidden_layers); });
}

BXResult BXSceneGetNumLayers(BXSceneHandle scene, uint32_t* count) {
  if (!scene) return BX_RESULT_INVALID_OBJECT;
  if (!count) return BX_RESULT_NULL_OUTPUT;
  return CatchAll([&] {
    *count = static_cast<uint32_t>(Unwrap(scene)->GetLayers().size());
    return BX_RESULT_SUCCESS;
  });
}

// The count comes first, and a slot that holds a handle stops the copy there: the caller's handles are never
// overwritten.
BXResult BXSceneGetLayers(BXSceneHandle scene, uint32_t capacity, BXLayerHandle layers[], uint32_t* count) {
  if (!scene) return BX_RESULT_INVALID_OBJECT;
  if (!layers || !count) return BX_RESULT_NULL_OUTPUT;
  return CatchAll([&] {
    const std::vector<CLayer*>& listed = Unwrap(scene)->GetLayers();
    // The smaller of room and list: with room for 4 and 3 layers listed, 3 slots are filled and
    // the fourth is neither read nor written.
    const uint32_t written = static_cast<uint32_t>(std::min<size_t>(capacity, listed.size()));
    *count = written;
    for (uint32_t slot = 0; slot < written; ++slot) {
      // The count is not corrected on this way out. With 3 layers to write and a handle already in
      // slot 1, slot 0 is filled, the count says 3 and the call fails, so callers should clear the
      // array first.
      if (layers[slot]) return BX_RESULT_OUTPUT_ALREADY_SET;
      layers[slot] = Wrap<BXLayerHandle>(listed[slot]);
    }
    return BX_RESULT_SUCCESS;
  });
}

BXResult BXSceneAddLayer(BXSceneHandle scene, BXLayerHandle layer) {
  if (!scene || !layer) return BX_RESULT_INVALID_OBJECT;
  CViewPage* object = Unwrap(scene);
  const CBrixelonModel* model = object->GetModel();
  // A scene of no model has no layer manager to check the layer against, so it takes no layers.
  if (!model) return BX_RESULT_NO_VALUE;
  const CLayerManager* manager = model->GetLayerManager();
  CLayer* added = Unwrap(layer);
  // Only a layer that the scene's own model lists is accepted. One of another model or of the
  // caller's could end before the scene does and leave it with a dangling pointer.
  if (!manager || !manager->Contains(added)) return BX_RESULT_FAILED;
  return CatchAll([&] { object->AddLayer(added); });
}

BXResult BXSceneRemoveLayer(BXSceneHandle scene, BXLayerHandle layer) {
  if (!scene || !layer) return BX_RESULT_INVALID_OBJECT;
  return CatchAll([&] {
    // No check of model or manager is needed to take a layer out, and the caller is not told
    // whether the scene had listed it: the result is success either way.
    Unwrap(scene)->RemoveLayer(Unwrap(layer));
    return BX_RESULT_SUCCESS;
  });
}

BXResult BXSceneClearLayers(BXSceneHandle scene) {
  if (!scene) return BX_RESULT_INVALID_OBJECT;
  return CatchAll([&] {
    Unwrap(scene)->ClearLayers();
    return BX_RESULT_SUCCESS;
  });
}

BXResult BXSceneGetAxes(BXSceneHandle scene, BXAxesHandle* axes) {
  if (!scene) return BX_RESULT_INVALID_OBJECT;
  if (!axes) return BX_RESULT_NULL_OUTPUT;
  return CatchAll([&] {
    CTavikCS* found = Unwrap(scene)->GetAxes();
    // A scene without axes leaves the output as it was. Axes that are found remain the scene's,
    // and the handle only points at them.
    if (!found) return BX_RESULT_NO_VALUE;
    *axes = Wrap<BXAxesHandle>(found);
    return BX_RESULT_SUCCESS;
  });
}
