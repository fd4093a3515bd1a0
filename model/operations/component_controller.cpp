/*
 * Gives one component instance a definition of its own by copying the shared one, and moves
 * attached texts and dimensions over to the copy. MakeUnique() sets up the copier, so that
 * materials, layers, fonts and the other definitions are referenced, then lists the copy under a
 * new name and passes the instance to it. ReattachAnnotations() must follow while the copier still
 * holds its map from old entities to new, which it uses to rebind the annotations. The two free
 * functions wrap this in a controller that lives for one call.
 */
#include "model/operations/component_controller.h"

#include <vector>

#include "model/annotations/dimension.h"
#include "model/annotations/dimension_linear.h"
#include "model/annotations/font_manager.h"
#include "model/annotations/text.h"
#include "model/components/component.h"
#include "model/components/component_definition.h"
#include "model/components/component_instance.h"
#include "model/components/definition_list.h"
#include "model/components/layer_manager.h"
#include "model/document/brixelon_model.h"
#include "model/entity/instance_path.h"
#include "model/materials/material_manager.h"

namespace {

/// The member texts and dimensions whose attachment runs through the instance.
void CollectAnnotationsThrough(const CComponent& component, const CComponentInstance* instance,
                               std::vector<CDrawingElement*>& annotations) {
  // Looks at direct members alone; the caller chooses which components to scan.
  for (CDrawingElement* element : component.GetElementSet()) {
    const auto* text = DynamicDownCast<CText>(element);
    const auto* dimension = text ? nullptr : DynamicDownCast<CDimension>(element);
    if ((text && text->IsAttachedTo(instance)) || (dimension && dimension->IsAttachedTo(instance))) {
      annotations.push_back(element);
    }
  }
}

void CollectAttachedEntities(const CDrawingElement& annotation, CEntitySet& set) {
  if (const auto* text = DynamicDownCast<CText>(&annotation)) return text->CollectAttached(set, /*include=*/true);
  if (const auto* dimension = DynamicDownCast<CDimension>(&annotation)) dimension->CollectAttached(set, true);
}

/// Only an attachment that leads through the instance moves into the copy: the other end of a dimension may reach the
/// same entity of the old definition through another instance, and must stay there.
void ReplaceAttachedEntity(CDrawingElement& annotation, const CComponentInstance* instance, CEntity* former,
                           CEntity* replacement) {
  if (auto* text = DynamicDownCast<CText>(&annotation)) return text->RebindAttachment(former, replacement);
  // Tested before the general dimension, whose rebinding goes by entity alone and takes no account
  // of the instance.
  if (auto* linear = DynamicDownCast<CDimensionLinear>(&annotation)) {
    return linear->RebindAttachmentThrough(instance, former, replacement);
  }
  if (auto* dimension = DynamicDownCast<CDimension>(&annotation)) dimension->RebindAttachment(former, replacement);
}

}  // namespace

CComponentController::CComponentController(CBrixelonModel* model, CComponentInstance* instance)
    : model_(model), instance_(instance), copier_(nullptr) {}

CComponentController::~CComponentController() = default;

// False means the instance keeps its definition: something needed is null, the copy failed, or it
// is already the only instance and force is off. With three instances, success leaves two on the
// old definition and one on the copy. With force and a single instance, the old definition is left
// with none, and nothing here takes it off the list.
bool CComponentController::MakeUnique(bool force) {
  if (!model_ || !instance_ || !model_->GetRootComponent()) return false;
  CComponentDefinition* definition = instance_->GetDefinition();
  if (!definition || (!force && instance_->IsOnlyInstance())) return false;
  CComponent& root = *model_->GetRootComponent();
  CDefinitionList* list = root.GetDefinitionList();
  if (!list) return false;

  // Everything but the definition itself is written as a reference. A former call's iterators go first, since its
  // filter walks the iterator over the definitions that is replaced below.
  copier_.Reset(/*delete_iterators=*/true);
  unshared_.Clear();
  if (const CMaterialManager* materials = root.GetMaterialManager())
    copier_.AddSharedIterator(materials->CreateIterator());
  if (const CLayerManager* layers = root.GetLayerManager()) copier_.AddSharedIterator(layers->NewIterator());
  if (const CFontManager* fonts = model_->GetFontManager()) copier_.AddSharedIterator(fonts->NewIterator());
  unshared_.Insert(definition);
  // Kept in a member because the filter gets only a raw pointer to it and needs it throughout the
  // copying.
  definitions_ = list->NewIterator();
  copier_.AddSharedIterator(std::make_unique<CFilteredIterator>(definitions_.get(), &not_unshared_));

  auto* copy = DynamicDownCast<CComponentDefinition>(copier_.CopyOne(definition));
  if (!copy) return false;
  // The name is chosen before the copy joins the list, so it is checked against the existing
  // definitions, the source included.
  copy->SetName(list->GetUniqueName(definition->GetName()));
  copy->NewGuid();
  copy->ClearRepositoryModelId();
  list->AddDefinition(copy);

  definition->RemoveInstance(instance_);
  copy->AddInstance(instance_);
  ReattachAnnotations();
  return true;
}

// Searches the root and the definitions along the active path, so annotations elsewhere keep their
// attachment. Relies on MakeUnique() having checked the root for null.
void CComponentController::ReattachAnnotations() {
  std::vector<const CComponent*> components{model_->GetRootComponent()};
  for (const CEntity* entry : model_->GetActivePath()) {
    const auto* instance = DynamicDownCast<CComponentInstance>(entry);
    if (instance && instance->GetDefinition()) components.push_back(instance->GetDefinition());
  }
  std::vector<CDrawingElement*> annotations;
  for (const CComponent* component : components) CollectAnnotationsThrough(*component, instance_, annotations);

  const auto& copies = copier_.GetCopyMap();
  for (CDrawingElement* annotation : annotations) {
    CEntitySet attached;
    CollectAttachedEntities(*annotation, attached);
    for (CEntity* entity : attached.ToVector()) {
      const auto found = copies.find(entity);
      // An entity without an entry was not copied, so its attachment stays as it is.
      if (found == copies.end()) continue;
      auto* copy = dynamic_cast<CEntity*>(found->second);
      // An entity mapped to itself is shared, which leaves nothing to rebind.
      if (!copy || copy == entity) continue;
      annotation->NotifyChanged();
      // The attachment changes between OnRemove() and OnRestore(), once per copied entity: an
      // annotation with two such entities goes through the cycle twice.
      annotation->OnRemove();
      ReplaceAttachedEntity(*annotation, instance_, entity, copy);
      annotation->OnRestore();
    }
  }
}

bool MakeInstanceUnique(CBrixelonModel* model, CComponentInstance* instance) {
  return CComponentController(model, instance).MakeUnique(/*force=*/false);
}

bool MakeInstanceUniqueForced(CBrixelonModel* model, CComponentInstance* instance) {
  return CComponentController(model, instance).MakeUnique(/*force=*/true);
}
