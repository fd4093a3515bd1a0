/*
 * Sets up and tears down a component's material and layer managers, and counts, lists, replaces or
 * remaps the materials, layers and fonts its elements use. The bulk edits share one helper that
 * applies a change to the component and then to each definition in its list, so nested content is
 * reached through that list and not through instances. The visible bounds work the other way,
 * descending through instances so that each placement counts. The last methods read and write
 * single entries in named attribute dictionaries.
 */
#include <algorithm>
#include <functional>

#include "model/annotations/bx_font.h"
#include "model/annotations/dimension.h"
#include "model/annotations/text.h"
#include "model/components/component.h"
#include "model/components/component_definition.h"
#include "model/components/component_instance.h"
#include "model/components/definition_list.h"
#include "model/components/layer.h"
#include "model/components/layer_manager.h"
#include "model/document/brixelon_model.h"
#include "model/entity/attribute_container.h"
#include "model/entity/attribute_named.h"
#include "model/materials/material.h"
#include "model/materials/material_manager.h"
#include "model/scenes/rendering_options.h"
#include "model/topology/face.h"
#include "model/topology/section_plane.h"
#include "quillo/utils/hash_tables.h"
#include "quillo/utils/scoped_value.h"
#include "quillo/utils/typed_value.h"

namespace {

CFace* AsFace(CDrawingElement* element) {
  return element->GetType() == EntityType::kFace ? static_cast<CFace*>(element) : nullptr;
}

const CFace* AsFace(const CDrawingElement* element) {
  return element->GetType() == EntityType::kFace ? static_cast<const CFace*>(element) : nullptr;
}

void AddUse(CMaterial* material) {
  if (material) material->AddUse(/*notify=*/true);
}

/// Runs `change` on the component and then on every definition of its list.
bool ForComponentAndDefinitions(CComponent& component, const std::function<void(CComponent&)>& change) {
  // The component comes first and needs no list of its own; a definition's own list is not
  // followed.
  change(component);
  if (const CDefinitionList* definitions = component.GetDefinitionList()) {
    for (CComponentDefinition* definition : definitions->GetDefinitions()) change(*definition);
  }
  // True even when nothing matched, so the replace and remap methods built on this do not report
  // whether anything changed.
  return true;
}

bool IsDimension(const CDrawingElement& element) {
  const EntityType type = element.GetType();
  return type == EntityType::kDimension || type == EntityType::kDimensionLinear || type == EntityType::kDimensionRadial;
}

}  // namespace

// The managers

void CComponent::CreateManagers() {
  material_manager_ = new CMaterialManager;
  layer_manager_ = new CLayerManager;
  // The managers get their parent before the default layer is made, so that layer joins a manager
  // already attached to this component.
  ReparentManagers();
  layer_manager_->CreateDefaultLayer();
}

void CComponent::ReparentManagers() {
  if (material_manager_) SetParent(material_manager_, this);
  if (layer_manager_) SetParent(layer_manager_, this);
}

// Detaches the managers without erasing them. Whoever is to keep them must hold their pointers
// before this call, since the component drops its own.
void CComponent::ForgetManagers() {
  if (material_manager_) SetParent(material_manager_, nullptr);
  if (layer_manager_) SetParent(layer_manager_, nullptr);
  material_manager_ = nullptr;
  layer_manager_ = nullptr;
}

void CComponent::EraseManagers() {
  if (layer_manager_) layer_manager_->Erase();
  if (material_manager_) material_manager_->Erase();
}

void CComponent::EmptyMaterialManager() {
  if (material_manager_) material_manager_->RemoveAll();
}

// Keeps both manager objects and empties them in place, so pointers to the managers stay good
// while pointers to their former layers do not. The default layer is made again at once because
// clearing leaves none.
void CComponent::ResetManagers() {
  if (layer_manager_) {
    layer_manager_->Clear();
    layer_manager_->CreateDefaultLayer();
  }
  if (material_manager_) material_manager_->Reset();
}

// Material uses

void CComponent::AddMaterialUses() {
  // Every reference counts by itself: a face with one material on both sides adds two uses.
  // Nothing is reset first, so a second call would count everything again.
  ForComponentAndDefinitions(*this, [](CComponent& component) {
    AddUse(component.GetMaterial());
    for (CDrawingElement* element : component.elements_) {
      AddUse(element->GetMaterial());
      if (const CFace* face = AsFace(element)) AddUse(face->GetBackMaterial());
    }
  });
}

void CComponent::CollectUsedMaterials(std::vector<CMaterial*>& materials) const {
  // Seeded with what the caller passes in, so element materials already in the vector are not
  // repeated. With [A] passed in, own material A and elements painted A and B, the result is [A,
  // A, B].
  utils::FlatHashSet<const CMaterial*> listed(materials.begin(), materials.end());
  auto add = [&](CMaterial* material) {
    if (material && listed.insert(material).second) materials.push_back(material);
  };
  auto collect = [&](const CComponent& component) {
    // The component's own material is appended as it is, listed or not.
    if (CMaterial* own = component.GetMaterial()) {
      materials.push_back(own);
      listed.insert(own);
    }
    for (const CDrawingElement* element : component.elements_) {
      add(element->GetMaterial());
      if (const CFace* face = AsFace(element)) add(face->GetBackMaterial());
    }
  };
  collect(*this);
  if (!definitions_) return;
  for (const CComponentDefinition* definition : definitions_->GetDefinitions()) collect(*definition);
}

// Compares by pointer, and null is a value like any other: a null old material matches whatever is
// unpainted, and a null new one takes the paint off. Front and back of a face are tested
// separately.
bool CComponent::ReplaceMaterial(CMaterial* old_material, CMaterial* new_material) {
  return ForComponentAndDefinitions(*this, [&](CComponent& component) {
    if (component.GetMaterial() == old_material) component.SetMaterial(new_material);
    for (CDrawingElement* element : component.elements_) {
      if (element->GetMaterial() == old_material) element->SetMaterial(new_material);
      if (CFace* face = AsFace(element); face && face->GetBackMaterial() == old_material) {
        face->SetBackMaterial(new_material);
      }
    }
  });
}

bool CComponent::ReplaceLayer(CLayer* old_layer, CLayer* new_layer) {
  return ForComponentAndDefinitions(*this, [&](CComponent& component) {
    if (component.GetOwnLayer() == old_layer) component.SetLayer(new_layer);
    for (CDrawingElement* element : component.elements_) {
      if (element->GetLayer() == old_layer) element->SetLayer(new_layer);
    }
  });
}

// Each use is looked up once by its former material, so a map that swaps A and B works in one
// pass, where two replacements in a row would turn both into one. A material the map lacks becomes
// null: with only A to B, an element painted C ends up unpainted.
bool CComponent::RemapMaterials(const std::map<CMaterial*, CMaterial*>& map) {
  auto mapped = [&](CMaterial* material) {
    const auto found = map.find(material);
    return found == map.end() ? nullptr : found->second;
  };
  return ForComponentAndDefinitions(*this, [&](CComponent& component) {
    if (CMaterial* own = component.GetMaterial()) component.SetMaterial(mapped(own));
    for (CDrawingElement* element : component.elements_) {
      if (CMaterial* material = element->GetMaterial()) element->SetMaterial(mapped(material));
      if (CFace* face = AsFace(element); face && face->GetBackMaterial()) {
        face->SetBackMaterial(mapped(face->GetBackMaterial()));
      }
    }
  });
}

bool CComponent::RemapLayers(const std::map<CLayer*, CLayer*>& map) {
  auto mapped = [&](CLayer* layer) {
    const auto found = map.find(layer);
    return found == map.end() ? nullptr : found->second;
  };
  return ForComponentAndDefinitions(*this, [&](CComponent& component) {
    // The component's own layer is looked up whenever it is set, even if it is the default one,
    // while elements on the default layer are passed over. Any other layer the map lacks becomes
    // null.
    if (CLayer* own = component.GetOwnLayer()) component.SetLayer(mapped(own));
    for (CDrawingElement* element : component.elements_) {
      CLayer* layer = element->GetLayer();
      if (!CLayer::IsDefaultLayer(layer)) element->SetLayer(mapped(layer));
    }
  });
}

bool CComponent::RemapFonts(const std::map<CBxFont*, CBxFont*>& map) {
  // A text must keep a font, so an element whose font the map lacks stays as it is.
  const auto remap = [&](CBxFont* font, auto& element) {
    if (const auto found = map.find(font); font && found != map.end()) element.SetFont(found->second, true);
  };
  // A font goes when its last use does, and a font that some element gives up may be another's new font, as when two
  // fonts trade places. The new fonts that have uses are held until every element has its own.
  std::vector<CBxFont*> held;
  for (const auto& [former, font] : map) {
    // A font without uses is not held, because the release at the end could then be its last and
    // take it away. Several entries may lead to the same font, which is held once.
    if (font && font->GetRefCount() > 0 && std::find(held.begin(), held.end(), font) == held.end()) {
      held.push_back(font);
    }
  }
  // The map is ordered by address; the holds are not.
  std::sort(held.begin(), held.end(),
            [](const CBxFont* a, const CBxFont* b) { return a->GetSerial() < b->GetSerial(); });
  // Say F and G trade places with one use each. Held, both count 2; when F's element takes G, F
  // falls to 1 instead of 0 and is still there for G's element.
  for (CBxFont* font : held) font->AddRef();
  const utils::ScopeExit let_go([&] {
    for (CBxFont* font : held) font->Release();
  });
  return ForComponentAndDefinitions(*this, [&](CComponent& component) {
    for (CDrawingElement* element : component.elements_) {
      if (element->GetType() == EntityType::kText) {
        auto& text = static_cast<CText&>(*element);
        remap(text.GetOwnFont(), text);
      } else if (IsDimension(*element)) {
        auto& dimension = static_cast<CDimension&>(*element);
        remap(dimension.GetFont(), dimension);
      }
    }
  });
}

// Visible bounds

void CComponent::ComputeVisibleBounds(CBoundingBox3d& box, const CTransformation& transformation,
                                      const CRenderingOptions* options) const {
  // The box is started afresh, not extended, so a caller that gathers several results must add
  // them up itself, as the recursion below does.
  box.SetEmpty();
  const bool include_hidden = options && options->GetDrawHidden();
  const CBrixelonModel* model = GetModel();
  const CComponent* root = model ? model->GetRootComponent() : nullptr;
  const CLayerManager* root_layers = root ? root->GetLayerManager() : nullptr;
  const bool default_layer_hidden =
      root_layers && root_layers->GetDefaultLayer() && root_layers->GetDefaultLayer()->IsHidden();
  std::vector<const CSectionPlane*> planes;
  for (const CDrawingElement* element : elements_) {
    // Drawing hidden objects overrides this flag only; an element on a hidden layer stays out
    // whatever the options say.
    if (element->IsHiddenFlagSet() && !include_hidden) continue;
    const CLayer* layer = element->GetLayer();
    if (CLayer::IsDefaultLayer(layer)) {
      // A hidden default layer hides only what lies directly in the root. Inside a definition, an
      // element on the default layer follows its instance, whose own layer was tested before the
      // descent.
      if (default_layer_hidden && element->GetParent() == root) continue;
    } else if (layer->IsHidden()) {
      continue;
    }
    if (element->GetType() == EntityType::kSectionPlane) {
      planes.push_back(static_cast<const CSectionPlane*>(element));
      continue;
    }
    if (IsInstanceLikeType(element->GetType())) {
      const auto* instance = static_cast<const CComponentInstance*>(element);
      if (const CComponentDefinition* definition = instance->GetDefinition()) {
        CBoundingBox3d inner;
        // The instance's placement applies first, then the outer one: if the instance shifts by 10
        // and the outer transformation doubles, a point at x = 1 lands at 22. Each level tests its
        // elements again with the same options.
        definition->ComputeVisibleBounds(inner, transformation * instance->GetTransformation(), options);
        box.Add(inner);
      }
      continue;
    }
    element->AddToBounds(transformation, box);
  }
  // Section planes wait until the end, so the box handed to them already covers the other visible
  // elements.
  for (const CSectionPlane* plane : planes) plane->AddToBounds(transformation, box);
}

// Dictionaries

namespace {

CAttributeNamed* FindDictionary(const CEntity& entity, const char16_t* name) {
  const CAttributeContainer* attributes = entity.GetAttributeContainer();
  return attributes ? attributes->FindDictionary(name) : nullptr;
}

}  // namespace

// Empty when the dictionary is absent; it is not created by reading.
quillo_ustring CComponent::GetRepositoryModelId() const {
  const CAttributeNamed* dictionary = FindDictionary(*this, kRepositoryDictionary);
  if (!dictionary) return {};
  quillo_ustring id;
  dictionary->GetValue(kRepositoryModelIdKey).TryGetString(id);
  return id;
}

void CComponent::SetRepositoryModelId(const quillo_ustring& id) {
  const CUndoRecordingGuard quiet;
  CAttributeNamed* dictionary = FindDictionary(*this, kRepositoryDictionary);
  const bool created = dictionary == nullptr;
  if (created) dictionary = new CAttributeNamed(kRepositoryDictionary);
  // A new dictionary gets its value before it is attached, so it never sits on the component
  // without the id.
  dictionary->SetValue(kRepositoryModelIdKey, CTypedValue(id));
  if (created) AddAttribute(dictionary);
}

void CComponent::ClearRepositoryModelId() {
  const CUndoRecordingGuard quiet;
  if (CAttributeNamed* dictionary = FindDictionary(*this, kRepositoryDictionary)) {
    // Only the key goes; the dictionary stays attached and a later set uses it again.
    dictionary->RemoveKey(kRepositoryModelIdKey);
  }
}

bool CComponent::HasBehaviors() const {
  const CAttributeNamed* dictionary = FindDictionary(*this, kDynamicAttributesDictionary);
  bool value = false;
  // A missing dictionary, a value that does not read as a boolean and a stored false all give
  // false.
  return dictionary && dictionary->GetValue(kHasBehaviorsKey).TryGetBool(value) && value;
}

bool CComponent::HasAppliedSchemaTypes() const {
  // Presence alone decides; the dictionary's contents are not looked at.
  return FindDictionary(*this, kAppliedSchemaTypesDictionary) != nullptr;
}
