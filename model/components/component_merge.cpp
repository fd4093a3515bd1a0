#include <map>

#include "model/components/component.h"
#include "model/components/definition_list.h"
#include "model/components/layer.h"
#include "model/components/layer_manager.h"
#include "model/document/brixelon_model.h"
#include "model/materials/material.h"
#include "model/materials/material_manager.h"
#include "model/scenes/rendering_options.h"

namespace {

/// This side's layer for each layer that the source uses.
std::map<CLayer*, CLayer*> MapUsedLayers(const CComponent& source, CLayerManager& ours) {
  std::map<CLayer*, CLayer*> map;
  const CLayerManager* theirs = source.GetLayerManager();
  if (!theirs) return map;
  for (CLayer* layer : *theirs) {
    if (CLayerManager::IsLayerUsed(layer, source)) map[layer] = ours.CopyLayerFrom(layer);
  }
  return map;
}

/// This side's equal or copied material for each of the source's materials.
std::map<CMaterial*, CMaterial*> MapMaterials(const CComponent& source, CMaterialManager& ours,
                                              CRenderingOptions* options) {
  std::map<CMaterial*, CMaterial*> map;
  const CMaterialManager* theirs = source.GetMaterialManager();
  if (!theirs) return map;
  for (CMaterial* material : theirs->GetMaterials()) {
    CMaterial* copy = ours.AddCopyOf(*material);
    map[material] = copy;
    if (!options) continue;
    options->CheckMaterialTransparency(copy);
    options->CheckTexturedMaterial(copy, /*force=*/false);
  }
  return map;
}

}  // namespace

void CComponent::MergeModelContents(CComponent& source) {
  if (&source == this) return;
  const CBrixelonModel* model = GetModel();
  CRenderingOptions* options = model ? model->GetRenderingOptions() : nullptr;
  const std::map<CLayer*, CLayer*> layers =
      layer_manager_ ? MapUsedLayers(source, *layer_manager_) : std::map<CLayer*, CLayer*>();
  const std::map<CMaterial*, CMaterial*> materials =
      material_manager_ ? MapMaterials(source, *material_manager_, options) : std::map<CMaterial*, CMaterial*>();
  if (definitions_) definitions_->MergeDefinitions(source, /*unique_names=*/true);
  // The source's list still holds what joined ours, so that the remapping reaches those definitions too.
  if (!layers.empty()) source.RemapLayers(layers);
  if (!materials.empty()) source.RemapMaterials(materials);

  if (CLayerManager* their_layers = source.GetLayerManager()) their_layers->KeepFirstLayerOnly();
  if (CMaterialManager* their_materials = source.GetMaterialManager()) their_materials->RemoveAll();
  // Each joined definition is ours alone now; left listed there, it would be erased with the source as well.
  if (CDefinitionList* their_definitions = source.GetDefinitionList()) their_definitions->RemoveAll();
}
