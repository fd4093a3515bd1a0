/*
 * Holds what guides share: dropping the material, the display test and the choice of draw colour.
 * GetDrawColor lets selection settle the colour at once; otherwise it tries the layer and falls
 * back to the construction colour. The blend for hidden guides comes last, so a selected guide is
 * not blended.
 */
#include "model/components/construction_geometry.h"

#include "model/components/layer.h"
#include "model/components/tavik_view.h"
#include "model/entity/validity_check.h"
#include "model/materials/material.h"
#include "model/scenes/rendering_options.h"

constinit const CRuntimeClass CConstructionGeometry::kClass =
    CRuntimeClass::Persistent<CConstructionGeometry, CDrawingElement>("CConstructionGeometry", ClassSchemas::Always(0));

void CConstructionGeometry::ReleaseMaterial() {
  CMaterial* material = GetMaterial();
  if (!material) return;
  // The use is given back while the pointer is still set, then the pointer is cleared, so a second
  // call finds no material and releases nothing twice.
  material->ReleaseUse(/*notify=*/true);
  PutMaterial(nullptr);
}

void CConstructionGeometry::Load(CArchive& archive) {
  CDrawingElement::Load(archive);
  ReleaseMaterial();
}

void CConstructionGeometry::Store(CArchive& archive) const {
  CDrawingElement::Store(archive);
  // Storing changes the guide although the method is const: once the base part is written, the
  // cast lets the material go.
  const_cast<CConstructionGeometry*>(this)->ReleaseMaterial();
}

bool CConstructionGeometry::IsDisplayed(ITavikView* view) const {
  if (!CDrawingElement::IsDisplayed(view)) return false;
  // Without a view, or with a view that has no options, the base test alone decides.
  const CRenderingOptions* options = view ? view->GetRenderingOptions() : nullptr;
  return !(options && options->GetHideConstructionGeometry());
}

CColor CConstructionGeometry::GetDrawColor(ITavikView& view) const {
  const CRenderingOptions* options = view.GetRenderingOptions();
  CColor color;
  if (IsSelected() || (CRenderingOptions::IsShowingHiddenGeometry() && IsInSelectedInstance(view))) {
    if (options)
      color = IsLocked() || IsInLockedInstance(view) ? options->GetLockedColor() : options->GetHighlightColor();
    return color;
  }
  if (options && options->GetDisplayColorByLayer()) {
    const CLayer* layer = GetLayer();
    // The view's override stands in only for the default layer; a guide on another layer keeps
    // that layer's colour.
    if (CLayer::IsDefaultLayer(layer)) {
      if (const CLayer* override_layer = view.GetLayerOverride()) layer = override_layer;
    }
    if (layer && layer->GetMaterial()) color = layer->GetMaterial()->GetDisplayColor();
  }
  // A colour word of 0 counts as no colour found, so a layer material whose word is 0 also ends up
  // with the construction colour.
  if (color.GetWord() == 0 && options) color = options->GetConstructionColor();
  if (IsHiddenFlagSet()) color.BlendWith(view.GetBlendColor(), 0.5);
  return color;
}

void CConstructionGeometry::CheckValidity(ValidityCheck& check) { CDrawingElement::CheckValidity(check); }
