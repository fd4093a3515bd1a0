#include "bxapi/drawing_element.h"

#include "brixelon/drawing_element.h"
#include "bxapi/adoption.h"
#include "bxapi/catch_all.h"
#include "bxapi/element_release.h"
#include "bxapi/entities.h"
#include "bxapi/entity_kinds.h"
#include "bxapi/handles.h"
#include "bxapi/operation_guard.h"
#include "bxapi/ownership.h"
#include "model/components/component.h"
#include "model/components/component_definition.h"
#include "model/components/layer.h"
#include "model/components/tavik_cs.h"
#include "model/document/brixelon_model.h"
#include "model/entity/drawing_element.h"
#include "model/materials/material.h"

using namespace bxapi;

namespace {

// The shared shape of the flag getters.
template <typename Get>
BXResult GetFlag(BXDrawingElementHandle element, bool* out, Get get) {
  if (!element) return BX_RESULT_INVALID_OBJECT;
  if (!out) return BX_RESULT_NULL_OUTPUT;
  return CatchAll([&] { *out = get(*Unwrap(element)); });
}

/// A definition keeps no material or layer of its own: the check of a load moves them onto its instances.
bool IsDefinition(const CDrawingElement& element) { return element.IsKindOf(&CComponentDefinition::kClass); }

/// Whether the element keeps only the default layer: a definition, or drawing axes, which a load reads without the
/// layer that their record names.
bool KeepsNoLayer(const CDrawingElement& element) {
  return IsDefinition(element) || element.IsKindOf(&CTavikCS::kClass);
}

/// Whether the layer leaves an element on the default layer: one that a list or model holds, since one of the
/// caller's that joins is numbered away from the default layer's name.
bool IsHeldDefaultLayer(const CLayer& layer) { return CLayer::IsDefaultLayer(&layer) && !IsCallersOwn(layer); }

}  // namespace

BXEntityHandle BXDrawingElementToEntity(BXDrawingElementHandle element) { return UpCast<BXEntityHandle>(element); }

BXDrawingElementHandle BXDrawingElementFromEntity(BXEntityHandle entity) { return DownCastToDrawingElement(entity); }

BXEntityType BXDrawingElementGetType(BXDrawingElementHandle element) { return DrawingElementKindOf(Unwrap(element)); }

BXResult BXDrawingElementGetBoundingBox(BXDrawingElementHandle element, BXBoundingBox3d* box) {
  if (!element) return BX_RESULT_INVALID_OBJECT;
  if (!box) return BX_RESULT_NULL_OUTPUT;
  return CatchAll([&] { return WriteFiniteBox(Unwrap(element)->GetBounds(), *box); });
}

BXResult BXDrawingElementGetMaterial(BXDrawingElementHandle element, BXMaterialHandle* material) {
  if (!element) return BX_RESULT_INVALID_OBJECT;
  if (!material) return BX_RESULT_NULL_OUTPUT;
  return CatchAll([&] {
    CMaterial* const own = Unwrap(element)->GetMaterial();
    if (!own) return BX_RESULT_NO_VALUE;
    *material = Wrap<BXMaterialHandle>(own);
    return BX_RESULT_SUCCESS;
  });
}

BXResult BXDrawingElementSetMaterial(BXDrawingElementHandle element, BXMaterialHandle material) {
  if (!element) return BX_RESULT_INVALID_OBJECT;
  return CatchAll([&] {
    CDrawingElement& target = *Unwrap(element);
    CMaterial* const new_material = Unwrap(material);
    // A material that belongs elsewhere ends at another time, and would leave the element on a freed material.
    if (!MayRefer(Home::Of(target), new_material) || !MayPaintWith(new_material)) return BX_RESULT_FAILED;
    if (new_material && IsDefinition(target)) return BX_RESULT_FAILED;
    Repaint(target, [&] { target.SetMaterial(new_material); });
    NoteOutsideUse(target);
    FreeUnusedGivenUp();
    if (!new_material) return BX_RESULT_SUCCESS;
    AdoptMaterial(GetModelMaterialManager(target.GetModel()), new_material);
    return BX_RESULT_SUCCESS;
  });
}

BXResult BXDrawingElementGetLayer(BXDrawingElementHandle element, BXLayerHandle* layer) {
  if (!element) return BX_RESULT_INVALID_OBJECT;
  if (!layer) return BX_RESULT_NULL_OUTPUT;
  return CatchAll([&] {
    CLayer* const own = Unwrap(element)->GetLayer();
    if (!own) return BX_RESULT_NO_VALUE;
    *layer = Wrap<BXLayerHandle>(own);
    return BX_RESULT_SUCCESS;
  });
}

BXResult BXDrawingElementSetLayer(BXDrawingElementHandle element, BXLayerHandle layer) {
  if (!element) return BX_RESULT_INVALID_OBJECT;
  if (!layer) return BX_RESULT_INVALID_OBJECT;
  return CatchAll([&] {
    CDrawingElement& target = *Unwrap(element);
    CLayer* const new_layer = Unwrap(layer);
    // A layer that belongs elsewhere ends at another time, and would leave the element on a freed layer.
    if (!MayRefer(Home::Of(target), new_layer)) return BX_RESULT_FAILED;
    if (KeepsNoLayer(target) && !IsHeldDefaultLayer(*new_layer)) return BX_RESULT_FAILED;
    OperationGuard guard(OperationCode::kSetProperty, UndoManagerOf(&target));
    // A layer of the caller's joins the layers of the element's list, as it would when the element joined the list,
    // or those of its model when a model holds it outside every list, as its drawing axes; it joins first, so that a
    // name that a listed layer bears, the default layer's too, is numbered before the element takes the layer. An
    // element of no list keeps it unlisted, and the layer's release then asks for it.
    if (auto* const list = DynamicDownCast<CComponent>(target.GetParent())) {
      AdoptLayer(LayerManagerFor(*list), new_layer);
    } else if (const CBrixelonModel* const model = target.GetModel()) {
      AdoptLayer(GetModelLayerManager(model), new_layer);
    }
    target.SetLayer(new_layer);
    NoteOutsideUse(target);
    FreeUnusedGivenUp();
    return BX_RESULT_SUCCESS;
  });
}

BXResult BXDrawingElementGetHidden(BXDrawingElementHandle element, bool* hidden) {
  return GetFlag(element, hidden, [](const CDrawingElement& e) { return e.IsHiddenFlagSet(); });
}

BXResult BXDrawingElementSetHidden(BXDrawingElementHandle element, bool hidden) {
  if (!element) return BX_RESULT_INVALID_OBJECT;
  return CatchAll([&] { Unwrap(element)->SetHidden(hidden); });
}

BXResult BXDrawingElementGetCastsShadows(BXDrawingElementHandle element, bool* casts_shadows) {
  return GetFlag(element, casts_shadows, [](const CDrawingElement& e) { return e.CastsShadows(); });
}

BXResult BXDrawingElementSetCastsShadows(BXDrawingElementHandle element, bool casts_shadows) {
  if (!element) return BX_RESULT_INVALID_OBJECT;
  return CatchAll([&] { Unwrap(element)->SetCastsShadows(casts_shadows); });
}

BXResult BXDrawingElementGetReceivesShadows(BXDrawingElementHandle element, bool* receives_shadows) {
  return GetFlag(element, receives_shadows, [](const CDrawingElement& e) { return e.ReceivesShadows(); });
}

BXResult BXDrawingElementSetReceivesShadows(BXDrawingElementHandle element, bool receives_shadows) {
  if (!element) return BX_RESULT_INVALID_OBJECT;
  return CatchAll([&] { Unwrap(element)->SetReceivesShadows(receives_shadows); });
}
