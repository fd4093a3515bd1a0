#include "brixelon/layer.h"

#include "bxapi/catch_all.h"
#include "bxapi/operation_guard.h"
#include "bxapi/outputs.h"
#include "bxapi/ownership.h"
#include "bxapi/records.h"
#include "model/components/component.h"
#include "model/components/layer.h"
#include "model/components/layer_manager.h"
#include "model/materials/material.h"

using namespace bxapi;

BXEntityHandle BXLayerToEntity(BXLayerHandle layer) { return UpCast<BXEntityHandle>(layer); }

BXLayerHandle BXLayerFromEntity(BXEntityHandle entity) { return DownCast<BXLayerHandle>(entity, EntityType::kLayer); }

BXResult BXLayerCreate(BXLayerHandle* layer) {
  if (const BXResult checked = CheckCreateOutput(layer)) return checked;
  return CatchAll([&] {
    OperationGuard guard(OperationCode::kEditLayers, kNoModelsHistory);
    *layer = Wrap<BXLayerHandle>(new CLayer);
  });
}

// A layer of a model leaves its layer manager first, recorded, and its elements move to the default layer, so that
// neither the manager nor an element refers to an erased layer. The default layer stays.
BXResult BXLayerRelease(BXLayerHandle* layer) {
  if (const BXResult checked = CheckRelease(layer)) return checked;
  return CatchAll([&] {
    CLayer* object = Unwrap(*layer);
    OperationGuard guard(OperationCode::kEditLayers, UndoManagerOf(object));
    // The colour goes with the layer, so a layer whose colour still paints an element stays.
    if (const CMaterial* colour = object->GetMaterial(); colour && colour->GetUseCount() > 0) return BX_RESULT_FAILED;
    if (CLayerManager* manager = object->GetLayerManager(); manager && manager->Contains(object)) {
      // The first layer is the default layer, whatever its name.
      if (CLayer::IsDefaultLayer(object) || object == manager->GetDefaultLayer()) return BX_RESULT_FAILED;
      if (auto* owner = quillo::mfc::DynamicDownCast<CComponent>(manager->GetParent())) {
        CLayerManager::MoveElementsToDefaultLayer(object, *owner);
      }
      MoveOutsideElementsToDefaultLayer(*object);
      if (!manager->DeleteLayer(object)) return BX_RESULT_FAILED;
    } else {
      // No manager moves the elements of a layer of the caller's, so one that an element is on stays.
      if (IsLayerOfElementOutsideModels(*object)) return BX_RESULT_FAILED;
      object->Erase();
    }
    *layer = nullptr;
    return BX_RESULT_SUCCESS;
  });
}

BXResult BXLayerGetName(BXLayerHandle layer, BXStringHandle* name) {
  if (!layer) return BX_RESULT_INVALID_OBJECT;
  if (const BXResult checked = CheckStringOutput(name)) return checked;
  return CatchAll([&] { SetString(name, CLayer::GetDisplayName(Unwrap(layer))); });
}

// A file knows a list's default layer by its name alone, up to case: a load whose layers none bears it gives the name
// to the first layer. So the default layer of a model or definition keeps the name.
BXResult BXLayerSetName(BXLayerHandle layer, const char* name) {
  if (!layer) return BX_RESULT_INVALID_OBJECT;
  if (!name) return BX_RESULT_NULL_INPUT;
  return CatchAll([&] {
    CLayer* object = Unwrap(layer);
    const quillo_ustring wanted = FromUTF8(name);
    const auto bears_default_name = [](const quillo_ustring& text) {
      return text.CompareNoCase(CLayer::kInternalDefaultName) == 0;
    };
    // Names in a list differ up to case, so no other layer of the list bears the default name.
    if (const CLayerManager* manager = object->GetLayerManager(); manager && manager->Contains(object)) {
      if (bears_default_name(CLayer::GetDisplayName(object)) && !bears_default_name(wanted)) return BX_RESULT_FAILED;
    }
    OperationGuard guard(OperationCode::kEditLayers, UndoManagerOf(object));
    object->Rename(wanted);
    return BX_RESULT_SUCCESS;
  });
}

BXResult BXLayerGetMaterial(BXLayerHandle layer, BXMaterialHandle* material) {
  if (!layer) return BX_RESULT_INVALID_OBJECT;
  if (!material) return BX_RESULT_NULL_OUTPUT;
  return CatchAll([&] { *material = Wrap<BXMaterialHandle>(Unwrap(layer)->GetMaterial()); });
}

BXResult BXLayerGetVisibility(BXLayerHandle layer, bool* is_visible) {
  if (!layer) return BX_RESULT_INVALID_OBJECT;
  if (!is_visible) return BX_RESULT_NULL_OUTPUT;
  return CatchAll([&] { *is_visible = !Unwrap(layer)->IsHidden(); });
}

BXResult BXLayerSetVisibility(BXLayerHandle layer, bool is_visible) {
  if (!layer) return BX_RESULT_INVALID_OBJECT;
  return CatchAll([&] {
    CLayer* object = Unwrap(layer);
    OperationGuard guard(OperationCode::kEditLayers, UndoManagerOf(object));
    object->SetHidden(!is_visible);
  });
}
