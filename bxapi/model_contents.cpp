// The model family: what a model holds, and adding to it.

#include <algorithm>
#include <optional>
#include <vector>

#include "brixelon/model.h"
#include "bxapi/adoption.h"
#include "bxapi/catch_all.h"
#include "bxapi/entities.h"
#include "bxapi/entity.h"
#include "bxapi/handles.h"
#include "bxapi/operation_guard.h"
#include "bxapi/outputs.h"
#include "bxapi/ownership.h"
#include "model/components/component.h"
#include "model/components/component_definition.h"
#include "model/components/definition_list.h"
#include "model/components/layer.h"
#include "model/components/layer_manager.h"
#include "model/components/tavik_cs.h"
#include "model/document/brixelon_model.h"
#include "model/document/current_model.h"
#include "model/entity/attribute_named.h"
#include "model/materials/material.h"
#include "model/materials/material_manager.h"
#include "model/scenes/camera.h"
#include "model/scenes/page_list.h"
#include "model/scenes/view_page.h"
#include "quillo/utils/state_manager.h"

using bxapi::CatchAll;
using bxapi::SpareSlots;
using bxapi::Unwrap;
using bxapi::Wrap;

namespace {

// Unwraps the handle without testing it, so the exports check the model for null before they come
// here. The root itself may be null, and callers that read through it test for that.
CComponent* RootOf(BXModelHandle model) { return Unwrap(model)->GetRootComponent(); }

/// The definitions of one kind in the root's list, in list order.
std::vector<CComponentDefinition*> DefinitionsOfKind(const CComponent& root, DefinitionKind kind) {
  // The pointers are borrowed from the root's list; the vector owns none of them and serves one
  // call only.
  std::vector<CComponentDefinition*> found;
  // A root without a definition list gives an empty vector, just as a list without a match does,
  // so a count of it is zero and not an error.
  if (const CDefinitionList* list = root.GetDefinitionList()) {
    for (CComponentDefinition* definition : list->GetDefinitions()) {
      // A list of component, group, component asked for kComponent gives the first and the third,
      // still in that order.
      if (definition->GetKind() == kind) found.push_back(definition);
    }
  }
  return found;
}

/// The count of the definitions of one kind; with `host_state`, the work holds the host state guard.
BXResult CountDefinitions(BXModelHandle model, uint32_t* count, DefinitionKind kind, bool host_state) {
  // The model is tested before the output, so a call with both null reports the invalid object.
  // The output is written only once the root is known to exist.
  if (!model) return BX_RESULT_INVALID_OBJECT;
  if (!count) return BX_RESULT_NULL_OUTPUT;
  return CatchAll([&] {
    // The guard sits in an optional because only some callers want it. Declared at the top of the
    // work, it is held until the count is written and the work returns.
    std::optional<brixelon::StateManager> state;
    if (host_state) state.emplace(brixelon::StateManager::kLibrary);
    const CComponent* root = RootOf(model);
    // The count stays untouched here; a missing root is told apart from a root with zero
    // definitions by the result code.
    if (!root) return BX_RESULT_NO_VALUE;
    *count = static_cast<uint32_t>(DefinitionsOfKind(*root, kind).size());
    return BX_RESULT_SUCCESS;
  });
}

// Shared work of the two definition lists. It filters first and cuts to the capacity afterwards,
// so definitions of the other kind never use up a slot. Unlike the component count, it takes no
// host state guard.
BXResult ListDefinitions(BXModelHandle model, uint32_t capacity, BXComponentDefinitionHandle* definitions,
                         uint32_t* count, DefinitionKind kind) {
  if (!model) return BX_RESULT_INVALID_OBJECT;
  if (!definitions || !count) return BX_RESULT_NULL_OUTPUT;
  return CatchAll([&] {
    const CComponent* root = RootOf(model);
    if (!root) return BX_RESULT_NO_VALUE;
    bxapi::WriteList(DefinitionsOfKind(*root, kind), capacity, definitions, count, SpareSlots::kLeft);
    return BX_RESULT_SUCCESS;
  });
}

// May be null for a model, and the callers differ on that: the count reports zero, the list
// reports no value.
CMaterialManager* MaterialsOf(BXModelHandle model) { return GetModelMaterialManager(Unwrap(model)); }

// The layer exports treat a null manager as a failure, for the count as well as for the lists.
CLayerManager* LayersOf(BXModelHandle model) { return GetModelLayerManager(Unwrap(model)); }

/// The materials that a caller sees: those not made internally, in list order.
std::vector<CMaterial*> VisibleMaterials(const CMaterialManager& manager) {
  std::vector<CMaterial*> visible;
  for (CMaterial* material : manager.GetMaterials()) {
    // Order is kept and the internal ones leave no gap: visible, internal, visible gives a vector
    // of two.
    if (!material->IsInternal()) visible.push_back(material);
  }
  return visible;
}

/// Whether an element paints with the material while no owner holds it: an element outside the model, a loose one or
/// one of a definition of no model, holds it then, and a model that listed it would free it under that element.
bool IsHeldByAnElement(BXMaterialHandle material) {
  const CMaterial* const object = Unwrap(material);
  // A null slot gives false, so it does not refuse the call, and the adding loop then passes over
  // it. Without a parent, a use count of 1 means held and 0 means free to adopt; a material with a
  // parent gives false whatever its use count, since its ownership is judged by MayReferToAll.
  return object && !object->GetParent() && object->GetUseCount() > 0;
}

/// What the model's objects end with.
bxapi::Home HomeOf(BXModelHandle model) { return bxapi::Home::Of(*Unwrap(model)); }

// The page list deals in the base class, while scene handles stand for CViewPage. Callers test the
// result for null before they wrap it.
CViewPage* AsViewPage(CBrixelonPage* scene) { return DynamicDownCast<CViewPage>(scene); }

}  // namespace

// Entities, definitions and camera

BXResult BXModelGetEntities(BXModelHandle model, BXEntitiesHandle* entities) {
  if (!model) return BX_RESULT_INVALID_OBJECT;
  if (!entities) return BX_RESULT_NULL_OUTPUT;
  // The entities handle is the root component under another handle type; no separate collection is
  // made for the caller to free.
  return CatchAll([&] { *entities = Wrap<BXEntitiesHandle>(RootOf(model)); });
}

BXResult BXModelGetNumComponentDefinitions(BXModelHandle model, uint32_t* count) {
  // Groups are definitions too, but they are left out here and counted by
  // BXModelGetNumGroupDefinitions.
  return CountDefinitions(model, count, DefinitionKind::kComponent, /*host_state=*/true);
}

BXResult BXModelGetComponentDefinitions(BXModelHandle model, uint32_t capacity,
                                        BXComponentDefinitionHandle* definitions, uint32_t* count) {
  return ListDefinitions(model, capacity, definitions, count, DefinitionKind::kComponent);
}

BXResult BXModelGetNumGroupDefinitions(BXModelHandle model, uint32_t* count) {
  return CountDefinitions(model, count, DefinitionKind::kGroup, /*host_state=*/false);
}

BXResult BXModelGetGroupDefinitions(BXModelHandle model, uint32_t capacity, BXComponentDefinitionHandle* definitions,
                                    uint32_t* count) {
  return ListDefinitions(model, capacity, definitions, count, DefinitionKind::kGroup);
}

// Works in three passes: collect, check, adopt. Since the checks cover the whole array before the
// first adoption, one refused definition among three means that none of the three is added.
BXResult BXModelAddComponentDefinitions(BXModelHandle model, uint32_t count,
                                        const BXComponentDefinitionHandle* definitions) {
  if (!model) return BX_RESULT_INVALID_OBJECT;
  if (!definitions) return BX_RESULT_NULL_INPUT;
  return CatchAll([&] {
    const brixelon::StateManager state(brixelon::StateManager::kLibrary);
    CComponent* root = RootOf(model);
    if (!root) return BX_RESULT_FAILED;
    // An entity list shares the kind of a definition's handle; the model's own, or any other, is no definition.
    std::vector<CComponentDefinition*> given;
    given.reserve(count);
    for (uint32_t index = 0; index < count; ++index) {
      const auto definition =
          bxapi::DownCast<BXComponentDefinitionHandle>(definitions[index], EntityType::kComponentDefinition);
      // A handle that is no definition is passed over without an error, so an array holding
      // nothing else still ends in success with nothing adopted.
      if (definition) given.push_back(Unwrap(definition));
    }
    // A definition that belongs elsewhere would be erased by its owner as well; a group's or an image's would be
    // listed apart from the one instance that it goes with.
    for (CComponentDefinition* definition : given) {
      // Returns before the operation guard exists, so a refused call leaves no step in the undo
      // history.
      if (!bxapi::MayListAlone(*definition, *root)) return BX_RESULT_FAILED;
    }
    // Declared before the operation guard and therefore destroyed after it: the operation is
    // committed while this model is still the current one. Swapping the two lines would change
    // that.
    const CurrentModelGuard current(Unwrap(model));
    const bxapi::OperationGuard guard(OperationCode::kAddDefinitions, Unwrap(model)->GetUndoManager());
    // Adoption has to happen inside the guard, so that all the definitions of one call fall into
    // one undo step.
    for (CComponentDefinition* definition : given) bxapi::AdoptComponentDefinition(definition, root);
    return BX_RESULT_SUCCESS;
  });
}

BXResult BXModelGetCamera(BXModelHandle model, BXCameraHandle* camera) {
  if (!model) return BX_RESULT_INVALID_OBJECT;
  if (!camera) return BX_RESULT_NULL_OUTPUT;
  // Hands out the address of the model's own camera, which is what lets BXModelSetCamera recognise
  // it when it comes back.
  return CatchAll([&] { *camera = Wrap<BXCameraHandle>(&Unwrap(model)->GetCamera()); });
}

// Consumes the caller's camera, which is why the handle comes in by pointer: on success it is set
// to null, on a refusal it stays valid and still belongs to the caller.
BXResult BXModelSetCamera(BXModelHandle model, BXCameraHandle* camera) {
  if (!model) return BX_RESULT_INVALID_OBJECT;
  if (!camera) return BX_RESULT_NULL_INPUT;
  if (!*camera) return BX_RESULT_INVALID_OBJECT;
  return CatchAll([&] {
    CCamera* given = Unwrap(*camera);
    CBrixelonModel& target = *Unwrap(model);
    // When the given camera is the model's own there is nothing to set, and deleting it would
    // leave the model with a freed camera. Only the caller's handle is cleared then.
    if (given != &target.GetCamera()) {
      // Only a camera of the caller's may be freed: a scene's or another model's goes with its owner.
      if (!bxapi::IsCallersCamera(given)) return BX_RESULT_FAILED;
      target.SetCamera(*given);
      // The address is forgotten before the memory is freed. Left on record, it could later match
      // a new camera allocated at the same place that is not the caller's.
      bxapi::ForgetCallersCamera(given);
      delete given;
    }
    *camera = nullptr;
    return BX_RESULT_SUCCESS;
  });
}

BXResult BXModelGetAxes(BXModelHandle model, BXAxesHandle* axes) {
  if (!model) return BX_RESULT_INVALID_OBJECT;
  if (!axes) return BX_RESULT_NULL_OUTPUT;
  return CatchAll([&] { *axes = Wrap<BXAxesHandle>(Unwrap(model)->GetAxes()); });
}

// Materials and layers

BXResult BXModelGetNumMaterials(BXModelHandle model, uint32_t* count) {
  if (!model) return BX_RESULT_INVALID_OBJECT;
  if (!count) return BX_RESULT_NULL_OUTPUT;
  return CatchAll([&] {
    const brixelon::StateManager state(brixelon::StateManager::kLibrary);
    // A model without a material manager counts as having zero materials here, whereas
    // BXModelGetMaterials answers the same state with BX_RESULT_NO_VALUE.
    const CMaterialManager* manager = MaterialsOf(model);
    *count = manager ? static_cast<uint32_t>(manager->GetCount(/*all=*/false)) : 0;
  });
}

BXResult BXModelGetMaterials(BXModelHandle model, uint32_t capacity, BXMaterialHandle* materials, uint32_t* count) {
  if (!model) return BX_RESULT_INVALID_OBJECT;
  if (!materials || !count) return BX_RESULT_NULL_OUTPUT;
  return CatchAll([&] {
    const brixelon::StateManager state(brixelon::StateManager::kLibrary);
    const CMaterialManager* manager = MaterialsOf(model);
    if (!manager) return BX_RESULT_NO_VALUE;
    // The capacity applies to the filtered list, so an internal material takes no slot away from a
    // visible one.
    bxapi::WriteList(VisibleMaterials(*manager), capacity, materials, count, SpareSlots::kLeft);
    return BX_RESULT_SUCCESS;
  });
}

// Both ownership checks run over the whole array before the operation opens, so a refused call has
// adopted nothing and recorded nothing.
BXResult BXModelAddMaterials(BXModelHandle model, uint32_t count, const BXMaterialHandle* materials) {
  if (!model) return BX_RESULT_INVALID_OBJECT;
  if (!materials) return BX_RESULT_NULL_INPUT;
  return CatchAll([&] {
    const brixelon::StateManager state(brixelon::StateManager::kLibrary);
    // A material that belongs elsewhere would be erased by its owner as well.
    if (!bxapi::MayReferToAll(HomeOf(model), count, materials)) return BX_RESULT_FAILED;
    // Catches what the check above does not look at: a material without a parent that an element
    // already paints with. One such material refuses the whole array.
    if (std::any_of(materials, materials + count, IsHeldByAnElement)) return BX_RESULT_FAILED;
    const bxapi::OperationGuard guard(OperationCode::kAddMaterials, Unwrap(model)->GetUndoManager());
    CMaterialManager* manager = MaterialsOf(model);
    for (uint32_t index = 0; index < count; ++index) {
      // Null slots are skipped, unlike in BXModelAddLayers and BXModelAddScenes, where a null slot
      // ends the call with an error.
      if (materials[index]) bxapi::AdoptMaterial(manager, Unwrap(materials[index]));
    }
    return BX_RESULT_SUCCESS;
  });
}

BXResult BXModelGetNumLayers(BXModelHandle model, uint32_t* count) {
  if (!model) return BX_RESULT_INVALID_OBJECT;
  if (!count) return BX_RESULT_NULL_OUTPUT;
  return CatchAll([&] {
    const brixelon::StateManager state(brixelon::StateManager::kLibrary);
    const CLayerManager* layers = LayersOf(model);
    // A missing layer manager is a failure and leaves the count unwritten, not a count of zero as
    // with materials.
    if (!layers) return BX_RESULT_FAILED;
    *count = static_cast<uint32_t>(layers->GetCount());
    return BX_RESULT_SUCCESS;
  });
}

BXResult BXModelGetLayers(BXModelHandle model, uint32_t capacity, BXLayerHandle* layers, uint32_t* count) {
  if (!model) return BX_RESULT_INVALID_OBJECT;
  if (!layers || !count) return BX_RESULT_NULL_OUTPUT;
  return CatchAll([&] {
    const brixelon::StateManager state(brixelon::StateManager::kLibrary);
    const CLayerManager* manager = LayersOf(model);
    if (!manager) return BX_RESULT_FAILED;
    std::vector<CLayer*> listed;
    listed.reserve(static_cast<size_t>(manager->GetCount()));
    // The manager gives its layers out by index, while WriteList is handed a whole list, so the
    // pointers are gathered first. The order of the handles is the manager's order.
    for (int index = 0; index < manager->GetCount(); ++index) listed.push_back(manager->GetAt(index));
    bxapi::WriteList(listed, capacity, layers, count, SpareSlots::kLeft);
    return BX_RESULT_SUCCESS;
  });
}

BXResult BXModelAddLayers(BXModelHandle model, uint32_t count, const BXLayerHandle* layers) {
  if (!model) return BX_RESULT_INVALID_OBJECT;
  if (!layers) return BX_RESULT_NULL_INPUT;
  return CatchAll([&] {
    const brixelon::StateManager state(brixelon::StateManager::kLibrary);
    CLayerManager* manager = LayersOf(model);
    if (!manager) return BX_RESULT_FAILED;
    // A layer that belongs elsewhere would be erased by its owner as well.
    if (!bxapi::MayReferToAll(HomeOf(model), count, layers)) return BX_RESULT_FAILED;
    // Runs under the general code, which the guard's destructor commits without change events.
    // Opened only after the ownership check, so a refusal makes no undo step.
    const bxapi::OperationGuard guard(OperationCode::kGeneral, Unwrap(model)->GetUndoManager());
    for (uint32_t index = 0; index < count; ++index) {
      // A null slot ends the call, and the guard still closes its operation on this way out.
      if (!layers[index]) return BX_RESULT_INVALID_OBJECT;
      // A layer that is listed already would otherwise be journaled as added, and undoing that would drop it.
      bxapi::AdoptLayer(manager, Unwrap(layers[index]));
    }
    return BX_RESULT_SUCCESS;
  });
}

BXResult BXModelGetDefaultLayer(BXModelHandle model, BXLayerHandle* layer) {
  if (!model) return BX_RESULT_INVALID_OBJECT;
  if (!layer) return BX_RESULT_NULL_OUTPUT;
  return CatchAll([&] {
    const brixelon::StateManager state(brixelon::StateManager::kLibrary);
    const CLayerManager* manager = LayersOf(model);
    // The output is written only when a manager exists; on failure the caller's handle keeps its
    // former value.
    if (!manager) return BX_RESULT_FAILED;
    *layer = Wrap<BXLayerHandle>(manager->GetDefaultLayer());
    return BX_RESULT_SUCCESS;
  });
}

// Scenes

BXResult BXModelGetNumScenes(BXModelHandle model, uint32_t* count) {
  if (!model) return BX_RESULT_INVALID_OBJECT;
  if (!count) return BX_RESULT_NULL_OUTPUT;
  // Counts the pages as the list holds them, without the downcast that BXModelGetScenes applies to
  // each.
  return CatchAll([&] { *count = static_cast<uint32_t>(Unwrap(model)->GetPageList()->GetCount()); });
}

BXResult BXModelGetScenes(BXModelHandle model, uint32_t capacity, BXSceneHandle* scenes, uint32_t* count) {
  if (!model) return BX_RESULT_INVALID_OBJECT;
  if (!scenes || !count) return BX_RESULT_NULL_OUTPUT;
  return CatchAll([&] {
    // Answered first because a capacity of zero would also make n zero below, and a model full of
    // scenes would then report that it has no value.
    if (capacity == 0) {
      *count = 0;
      return BX_RESULT_SUCCESS;
    }
    const std::vector<CBrixelonPage*>& pages = Unwrap(model)->GetPageList()->GetPages();
    // The smaller of the two is taken in size_t, before narrowing. With 3 pages, a capacity of 5
    // gives 3 and a capacity of 2 gives 2.
    const uint32_t n = static_cast<uint32_t>(std::min<size_t>(capacity, pages.size()));
    // The capacity is above zero at this point, so n can be zero only when the model has no pages.
    if (n == 0) return BX_RESULT_NO_VALUE;
    for (uint32_t slot = 0; slot < n; ++slot) {
      // Slots about to be filled must come in null, so that a handle the caller still holds is not
      // overwritten. Only the first n slots are tested.
      if (scenes[slot]) return BX_RESULT_OUTPUT_ALREADY_SET;
      CViewPage* scene = AsViewPage(pages[slot]);
      if (!scene) return BX_RESULT_FAILED;
      scenes[slot] = Wrap<BXSceneHandle>(scene);
    }
    // Unused slots are cleared here, whereas the other lists ask for SpareSlots::kLeft. With a
    // capacity of 5 and 3 pages, slots 3 and 4 become null.
    std::fill(scenes + n, scenes + capacity, nullptr);
    *count = n;
    return BX_RESULT_SUCCESS;
  });
}

BXResult BXModelAddScenes(BXModelHandle model, uint32_t count, const BXSceneHandle* scenes) {
  if (!model) return BX_RESULT_INVALID_OBJECT;
  if (!scenes) return BX_RESULT_NULL_INPUT;
  return CatchAll([&] {
    CPageList& pages = *Unwrap(model)->GetPageList();
    // A scene listed twice, here or in another model's list, would be erased twice.
    if (!bxapi::MayReferToAll(HomeOf(model), count, scenes)) return BX_RESULT_FAILED;
    for (uint32_t index = 0; index < count; ++index) {
      if (!scenes[index]) return BX_RESULT_INVALID_OBJECT;
      CViewPage* scene = Unwrap(scenes[index]);
      // A scene already in this list, or one that has a parent, is passed over and the call goes
      // on. If the same new scene stands twice in the array, the first round inserts it and the
      // second finds its index and skips it. No operation guard is opened for this.
      if (pages.IndexOf(scene) < 0 && !scene->GetParent()) pages.InsertPage(scene);
    }
    return BX_RESULT_SUCCESS;
  });
}

BXResult BXModelGetActiveScene(BXModelHandle model, BXSceneHandle* scene) {
  if (!model) return BX_RESULT_INVALID_OBJECT;
  if (!scene) return BX_RESULT_NULL_OUTPUT;
  // The slot must be null on entry, or the handle in it would be lost; the caller resets it before
  // asking again.
  if (*scene) return BX_RESULT_OUTPUT_ALREADY_SET;
  return CatchAll([&] {
    CViewPage* selected = AsViewPage(Unwrap(model)->GetPageList()->GetSelectedPage());
    // No usable selected scene is an ordinary state, so it is reported as no value and not as a
    // failure.
    if (!selected) return BX_RESULT_NO_VALUE;
    *scene = Wrap<BXSceneHandle>(selected);
    return BX_RESULT_SUCCESS;
  });
}

BXResult BXModelSetActiveScene(BXModelHandle model, BXSceneHandle scene) {
  if (!model) return BX_RESULT_INVALID_OBJECT;
  if (!scene) return BX_RESULT_INVALID_OBJECT;
  return CatchAll([&] {
    CPageList& pages = *Unwrap(model)->GetPageList();
    CViewPage* chosen = Unwrap(scene);
    // Only a page of this model's own list may be selected; a scene that was never added, or one
    // of another model, has a negative index here.
    if (pages.IndexOf(chosen) < 0) return BX_RESULT_FAILED;
    pages.SetSelectedPage(chosen);
    return BX_RESULT_SUCCESS;
  });
}

BXResult BXModelAddMatchPhotoScene(BXModelHandle model, const char* image_path, BXCameraHandle camera,
                                   const char* scene_name, BXSceneHandle* scene) {
  if (!model) return BX_RESULT_INVALID_OBJECT;
  if (!scene_name) return BX_RESULT_NULL_INPUT;
  if (!image_path) return BX_RESULT_NULL_INPUT;
  // A null camera is an invalid object, while the null texts above are null inputs: handles and
  // plain pointers have separate result codes.
  if (!camera) return BX_RESULT_INVALID_OBJECT;
  if (!scene) return BX_RESULT_NULL_OUTPUT;
  return CatchAll([&] {
    CViewPage* made =
        Unwrap(model)->AddMatchPhotoScene(bxapi::FromUTF8(image_path), Unwrap(camera), bxapi::FromUTF8(scene_name));
    // The output handle is written only after the model has made the scene, so a failed call
    // leaves it as it was.
    if (!made) return BX_RESULT_FAILED;
    *scene = Wrap<BXSceneHandle>(made);
    return BX_RESULT_SUCCESS;
  });
}

// Attribute dictionaries of the root

BXResult BXModelGetNumAttributeDictionaries(BXModelHandle model, uint32_t* count) {
  if (!model) return BX_RESULT_INVALID_OBJECT;
  if (!count) return BX_RESULT_NULL_OUTPUT;
  return CatchAll([&] {
    const CComponent* root = RootOf(model);
    // The dictionary exports report a missing root as an invalid object, where the definition
    // exports report no value or a failure.
    if (!root) return BX_RESULT_INVALID_OBJECT;
    *count = bxapi::CountAttributes(*root);
    return BX_RESULT_SUCCESS;
  });
}

BXResult BXModelGetAttributeDictionaries(BXModelHandle model, uint32_t capacity,
                                         BXAttributeDictionaryHandle* dictionaries, uint32_t* count) {
  if (!model) return BX_RESULT_INVALID_OBJECT;
  if (!dictionaries || !count) return BX_RESULT_NULL_OUTPUT;
  return CatchAll([&] {
    const CComponent* root = RootOf(model);
    if (!root) return BX_RESULT_INVALID_OBJECT;
    bxapi::ListAttributeDictionaries(*root, capacity, dictionaries, count);
    return BX_RESULT_SUCCESS;
  });
}

BXResult BXModelGetAttributeDictionary(BXModelHandle model, const char* name, BXAttributeDictionaryHandle* dictionary) {
  if (!model) return BX_RESULT_INVALID_OBJECT;
  if (!name) return BX_RESULT_NULL_INPUT;
  if (!dictionary) return BX_RESULT_NULL_OUTPUT;
  return CatchAll([&] {
    // Taken as non-const, unlike in the two exports above, because the lookup may add to the root.
    CComponent* root = RootOf(model);
    if (!root) return BX_RESULT_INVALID_OBJECT;
    // Asking for a name that the root does not have may add a dictionary under it, so this getter
    // can change the model. It is not a way to test whether a name exists.
    CAttributeNamed* found = bxapi::FindOrAddAttributeDictionary(*root, bxapi::FromUTF8(name));
    if (!found) return BX_RESULT_FAILED;
    *dictionary = Wrap<BXAttributeDictionaryHandle>(found);
    return BX_RESULT_SUCCESS;
  });
}
