#include <memory>
#include <vector>

#include "model/annotations/font_manager.h"
#include "model/components/component.h"
#include "model/components/component_definition.h"
#include "model/components/definition_list.h"
#include "model/components/layer_manager.h"
#include "model/entity/attribute_container.h"
#include "model/entity/attribute_named.h"
#include "model/entity/relationship_map.h"
#include "model/materials/material.h"
#include "model/materials/material_manager.h"
#include "model/topology/section_plane.h"
#include "quillo/mfc/archive.h"
#include "quillo/mfc/archive_operators.h"
#include "quillo/mfc/exception.h"

namespace {

// The component schemas at which the record gained its parts, oldest first.
constexpr int32_t kSchemaWithRelationships = 1;
constexpr int32_t kSchemaWithDefinitions = 2;
constexpr int32_t kSchemaWithOldMaterial = 3;
constexpr int32_t kSchemaWithMaterialManager = 4;
constexpr int32_t kSchemaWithLayerManager = 5;
constexpr int32_t kSchemaWithoutOldMaterial = 6;
constexpr int32_t kSchemaWithoutPendingTransform = 7;
constexpr int32_t kSchemaWithActivePlane = 8;
constexpr int32_t kSchemaWithManagersFirst = 9;
constexpr int32_t kSchemaWithFontManager = 10;

/// Writes the record of a part in place. A component that has lent its part writes that of an empty one.
template <typename T>
void StoreInPlace(CArchive& archive, T* part) {
  if (part) return part->Serialize(archive);
  const CUndoRecordingGuard quiet;
  std::unique_ptr<T> empty(new T);
  empty->Serialize(archive);
  CEntity::Destroy(empty.release());
}

template <typename T>
void LoadInPlace(CArchive& archive, T*& part) {
  if (!part) part = new T;
  part->Serialize(archive);
}

}  // namespace

void CComponent::Store(CArchive& archive) const {
  CDrawingElement::Store(archive);
  StoreInPlace(archive, material_manager_);
  StoreInPlace(archive, layer_manager_);
  StoreInPlace(archive, definitions_);
  archive << static_cast<int32_t>(elements_.GetCount());
  for (const CDrawingElement* element : elements_) archive.WriteObject(element);
  StoreInPlace(archive, relationships_);
  archive.WriteObject(GetStoredActiveSectionPlane());
}

void CComponent::Load(CArchive& archive) {
  CDrawingElement::Load(archive);
  const int32_t schema = GetClassSchema<CComponent>();
  if (schema >= kSchemaWithManagersFirst) {
    LoadCurrentForm(archive, schema);
  } else {
    LoadOldForm(archive, schema);
  }
  AfterLoad();
}

void CComponent::LoadCurrentForm(CArchive& archive, int32_t schema) {
  LoadInPlace(archive, material_manager_);
  LoadInPlace(archive, layer_manager_);
  LoadInPlace(archive, definitions_);
  LoadElements(archive);
  LoadInPlace(archive, relationships_);
  PutActiveSectionPlane(archive.ReadObject<CSectionPlane>());
  if (schema != kSchemaWithFontManager) return;
  // The current model's font manager reads its record here. Without a model there is nothing to read it into, and
  // the rest of the file cannot be found.
  CFontManager* fonts = CFontManager::GetCurrent();
  if (!fonts) archive.Fail(mfc::ArchiveCause::kBadSchema);
  fonts->Serialize(archive);
}

void CComponent::LoadOldForm(CArchive& archive, int32_t schema) {
  LoadElements(archive);
  if (schema < kSchemaWithoutPendingTransform) archive >> pending_transform_;
  if (schema >= kSchemaWithRelationships) LoadInPlace(archive, relationships_);
  if (schema >= kSchemaWithDefinitions) LoadInPlace(archive, definitions_);
  if (schema >= kSchemaWithOldMaterial && schema < kSchemaWithoutOldMaterial && archive.ReadInt() != 0) {
    PutMaterial(archive.ReadObject<CMaterial>());
  }
  if (schema >= kSchemaWithMaterialManager) LoadInPlace(archive, material_manager_);
  if (schema >= kSchemaWithLayerManager) LoadInPlace(archive, layer_manager_);
  if (schema >= kSchemaWithActivePlane) PutActiveSectionPlane(archive.ReadObject<CSectionPlane>());
}

// Elements are parented while reading; nothing is journaled, posted or added to the bounds.
void CComponent::LoadElements(CArchive& archive) {
  elements_.Clear();
  instances_and_annotations_.Clear();
  section_planes_.clear();
  const int32_t count = archive.ReadInt();
  for (int32_t index = 0; index < count; ++index) {
    auto* element = archive.ReadObject<CDrawingElement>();
    if (!element) continue;
    // Components are placed by instances, never held: a file that lists one among the elements, this one for
    // instance, would make it its own parent and every walk of it endless.
    if (element->IsKindOf(&CComponent::kClass)) archive.Fail(mfc::ArchiveCause::kBadData);
    InsertLoadedElement(element);
  }
}

void CComponent::InsertLoadedElement(CDrawingElement* element) {
  if (element->GetParent() || !elements_.Insert(element)) return;
  SetParent(element, this);
  AddToInstanceSet(element);
  NoteSectionPlaneAdded(*element);
}

void CComponent::AfterLoad() {
  ReparentOwned();
  InvalidateBounds();
  RemoveDuplicateDictionaries();
  const CUndoRecordingGuard quiet;
  if (material_manager_) material_manager_->ResetUseCounts();
  AddMaterialUses();
}

void CComponent::RemoveDuplicateDictionaries() {
  CAttributeContainer* attributes = GetAttributeContainer();
  if (!attributes) return;
  bool kept_repository = false;
  bool kept_shadow_info = false;
  for (int index = attributes->GetCount(); index-- > 0;) {
    CAttribute* attribute = attributes->GetAt(index);
    if (!attribute || !attribute->IsKindOf(&CAttributeNamed::kClass)) continue;
    const quillo_ustring& name = static_cast<CAttributeNamed*>(attribute)->GetName();
    bool* kept = name == kRepositoryDictionary       ? &kept_repository
                 : name == kTempShadowInfoDictionary ? &kept_shadow_info
                                                     : nullptr;
    if (!kept) continue;
    if (*kept) {
      attributes->Remove(attribute);
    } else {
      *kept = true;
    }
  }
}

void CComponent::ApplyOwnTransform() {
  if (!pending_transform_.IsIdentity()) {
    ApplyTransform(pending_transform_);
    pending_transform_.SetIdentity();
  }
  if (!definitions_) return;
  for (CComponentDefinition* definition : definitions_->GetDefinitions()) {
    // Moving a definition that an old file placed apart moves its insertion point too, off the origin that such a
    // file means; a definition that stays keeps the point that it was saved with.
    const bool moved = !definition->GetPendingTransform().IsIdentity();
    definition->ApplyOwnTransform();
    if (moved) definition->ResetInsertionPoint();
  }
}
