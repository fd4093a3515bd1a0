// Placing groups, images and component instances into an entity list.

#include "brixelon/entities.h"
#include "bxapi/adoption.h"
#include "bxapi/catch_all.h"
#include "bxapi/entities.h"
#include "bxapi/handles.h"
#include "bxapi/operation_guard.h"
#include "bxapi/outputs.h"
#include "bxapi/ownership.h"
#include "model/components/component.h"
#include "model/components/component_definition.h"
#include "model/components/component_instance.h"
#include "model/components/group.h"
#include "model/components/image.h"
#include "model/document/brixelon_model.h"
#include "model/materials/material.h"
#include "model/scenes/rendering_options.h"
#include "model/topology/face.h"
#include "quillo/utils/state_manager.h"

using namespace bxapi;

namespace {

// Adopts the element's definition into the list and places the element there, with its own material and layer, as
// every element that joins a list brings them. An element that may not join the list, or whose definition may not be
// listed there, is refused before anything changes.
BXResult AddInstanceElement(CComponent& list, CComponentInstance& element, OperationCode code, BXStringHandle* name) {
  brixelon::StateManager host(brixelon::StateManager::kLibrary);
  CComponentDefinition* const definition = element.GetDefinition();
  if (!definition || !MayJoin(element, list) || !MayList(*definition, list)) return BX_RESULT_FAILED;
  const OperationGuard guard = BeginEntityOperation(code, list);
  // The adoption refuses a definition that holds the list at some depth, which would make every walk endless.
  quillo_ustring name_used;
  const bool adopted = AdoptComponentDefinition(definition, &list, name ? &name_used : nullptr);
  if (!adopted) return BX_RESULT_FAILED;
  if (name) SetString(name, name_used);
  list.AddElement(&element);
  AdoptElementResources(list, element);
  return BX_RESULT_SUCCESS;
}

// A new image's material belongs to no material manager until it joins a model's, under a name of its own.
BXResult ListImageMaterial(const CComponent& list, const CImage& image) {
  CBrixelonModel* const model = list.GetModel();
  if (!model) return BX_RESULT_SUCCESS;
  const CComponentDefinition* const definition = image.GetDefinition();
  const CFace* const face = definition ? FirstFaceOf(*definition) : nullptr;
  if (!face) return BX_RESULT_FAILED;
  CMaterial* const material = face->GetMaterial();
  if (!material) return BX_RESULT_SUCCESS;
  if (CRenderingOptions* options = model->GetRenderingOptions()) options->CheckMaterialTransparency(material);
  // A material that this or another manager holds already, the image's definition having been placed before, stays
  // as it is: a material has one owner.
  AdoptMaterial(GetModelMaterialManager(model), material);
  return BX_RESULT_SUCCESS;
}

}  // namespace

BXResult BXEntitiesAddGroup(BXEntitiesHandle entities, BXGroupHandle group) {
  if (!entities || !group) return BX_RESULT_INVALID_OBJECT;
  return CatchAll(
      [&] { return AddInstanceElement(*Unwrap(entities), *Unwrap(group), OperationCode::kAddGroup, nullptr); });
}

BXResult BXEntitiesAddImage(BXEntitiesHandle entities, BXImageHandle image) {
  if (!entities || !image) return BX_RESULT_INVALID_OBJECT;
  return CatchAll([&] {
    CComponent& list = *Unwrap(entities);
    CImage& placed = *Unwrap(image);
    if (const BXResult result = AddInstanceElement(list, placed, OperationCode::kAddImage, nullptr)) return result;
    return ListImageMaterial(list, placed);
  });
}

BXResult BXEntitiesAddInstance(BXEntitiesHandle entities, BXComponentInstanceHandle instance, BXStringHandle* name) {
  if (!entities || !instance) return BX_RESULT_INVALID_OBJECT;
  if (name && !*name) return BX_RESULT_OUTPUT_NOT_CREATED;
  return CatchAll(
      [&] { return AddInstanceElement(*Unwrap(entities), *Unwrap(instance), OperationCode::kAddInstance, name); });
}
