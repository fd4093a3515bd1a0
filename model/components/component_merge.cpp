#include <map>

#include "model/components/component.h"
#include "model/components/definition_list.h"
#include "model/components/layer.h"
#include "model/components/layer_manager.h"
#include "model/document/brixelon_model.h"
#include "model/materials/material.h"
#include "model/materials/material_manager.h"
#include "model/scenes/rendering_options.h"
#include "quillo/utils/hash_tables.h"

namespace {

/// This side's layer for each layer but the first that the source uses: an element is on it, or is painted with its
/// colour. Null stands for the default layer.
std::map<CLayer*, CLayer*> MapUsedLayers(const CComponent& source, CLayerManager& ours) {
  std::map<CLayer*, CLayer*> map;
  const CLayerManager* theirs = source.GetLayerManager();
  if (!theirs) return map;
  std::vector<CMaterial*> used;
  source.CollectUsedMaterials(used);
  const utils::FlatHashSet<const CMaterial*> painting(used.begin(), used.end());
  for (CLayer* layer : *theirs) {
    // The first stays with the source.
    if (layer == theirs->GetDefaultLayer()) continue;
    if (CLayerManager::IsLayerUsed(layer, source) || painting.contains(layer->GetMaterial())) {
      map[layer] = ours.CopyLayerFrom(layer);
    }
  }
  return map;
}

/// Moves a material of the source's manager into ours, renamed when its name is taken. It stays the same object, so
/// that every element that uses it, inside the source or elsewhere, keeps a material that a manager owns.
void MoveMaterial(CMaterialManager& theirs, CMaterialManager& ours, CMaterial* material) {
  theirs.RemoveMaterial(material);
  if (ours.FindByName(material->GetDisplayName())) material->SetName(ours.MakeUniqueName(material->GetName()));
  ours.AddMaterial(material);
}

/// This side's equal material for each of the source's materials, or the material itself, moved over.
std::map<CMaterial*, CMaterial*> MapMaterials(CComponent& source, CMaterialManager& ours, CRenderingOptions* options) {
  std::map<CMaterial*, CMaterial*> map;
  CMaterialManager* theirs = source.GetMaterialManager();
  if (!theirs || theirs == &ours) return map;
  for (CMaterial* material : std::vector<CMaterial*>(theirs->GetMaterials())) {
    CMaterial* mapped = ours.FindEquivalent(*material);
    if (!mapped) {
      MoveMaterial(*theirs, ours, material);
      mapped = material;
    }
    map[material] = mapped;
    if (!options) continue;
    options->CheckMaterialTransparency(mapped);
    options->CheckTexturedMaterial(mapped, /*force=*/false);
  }
  return map;
}

/// Erases what is left in the source's manager once its elements use ours. A material that something outside the
/// source still uses moves over instead, so that no element is left with an erased material.
void EmptySourceMaterials(CMaterialManager& theirs, CMaterialManager* ours) {
  for (CMaterial* material : std::vector<CMaterial*>(theirs.GetMaterials())) {
    if (ours && material->GetUseCount() > 0) MoveMaterial(theirs, *ours, material);
  }
  theirs.RemoveAll();
}

}  // namespace

void CComponent::MergeModelContents(CComponent& source, const std::function<bool(CLayer&)>& keep_layer) {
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
  // An element painted with the colour of a layer that goes takes the colour of the layer that stands for it here,
  // the default layer for one of the default layer's name: the colour goes with its layer.
  for (const auto& [theirs, ours] : layers) {
    CMaterial* const colour = theirs->GetMaterial();
    const CLayer* const stand_in = ours ? ours : layer_manager_->GetDefaultLayer();
    if (colour && stand_in && stand_in->GetMaterial() != colour)
      source.ReplaceMaterial(colour, stand_in->GetMaterial());
  }

  if (CLayerManager* their_layers = source.GetLayerManager()) their_layers->KeepFirstLayerOnly(keep_layer);
  if (CMaterialManager* their_materials = source.GetMaterialManager(); their_materials != material_manager_) {
    EmptySourceMaterials(*their_materials, material_manager_);
  }
  // Each joined definition is ours alone now; left listed there, it would be erased with the source as well. An undo
  // lists it there again, as it was before the merge.
  if (CDefinitionList* their_definitions = source.GetDefinitionList()) their_definitions->RemoveMerged();
}
