/*
 * Copies entities by a round trip through an archive in memory. Write() first widens the list
 * through Prepare(), then maps the shared objects and attachments ahead of the data, and notes the
 * index that each stored object got. Read() maps the same objects in the same order, loads the
 * entities and uses the noted indices to pair every source with its copy. The bytes stay until the
 * next write or reset, so one Write() can serve several calls of Read(). Copy() runs both and
 * brackets the read with the curve repair list.
 */
#include "model/operations/copier.h"

#include "model/annotations/dimension.h"
#include "model/annotations/font_manager.h"
#include "model/annotations/text.h"
#include "model/components/component.h"
#include "model/components/component_instance.h"
#include "model/components/definition_list.h"
#include "model/components/layer_manager.h"
#include "model/document/brixelon_model.h"
#include "model/entity/entity_container.h"
#include "model/entity/relationship.h"
#include "model/entity/relationship_map.h"
#include "model/materials/material_manager.h"
#include "model/topology/curve_repair_list.h"
#include "quillo/mfc/archive.h"
#include "quillo/mfc/mem_file.h"
#include "quillo/mfc/version_info.h"
#include "quillo/utils/guid.h"

namespace {

// A checked downcast that gives null for null and for an entity of another class, so callers can
// test the kind and cast in one step.
template <typename T>
T* As(CEntity* entity) {
  return entity && entity->IsKindOf(&T::kClass) ? static_cast<T*>(entity) : nullptr;
}

}  // namespace

CCopier::CCopier(CBrixelonModel* model) {
  if (!model) return;
  const CComponent* const root = model->GetRootComponent();
  // The order in which the iterators are added here is the order in which MapShared() numbers
  // their objects. A null model leaves the list empty, and a copier without shared iterators
  // writes materials and layers like any other object.
  if (root && root->GetMaterialManager()) AddSharedIterator(root->GetMaterialManager()->CreateIterator());
  if (root && root->GetDefinitionList()) AddSharedIterator(root->GetDefinitionList()->NewIterator());
  if (root && root->GetLayerManager()) AddSharedIterator(root->GetLayerManager()->NewIterator());
  if (model->GetFontManager()) AddSharedIterator(model->GetFontManager()->NewIterator());
}

CCopier::~CCopier() { Reset(true); }

// The shared iterators survive Reset(false), which is what lets Write() clear the previous run and
// still map the same shared objects.
void CCopier::Reset(bool delete_iterators) {
  memory_file_.reset();
  written_count_ = 0;
  written_.clear();
  copies_.clear();
  if (delete_iterators) shared_.clear();
}

void CCopier::AddSharedIterator(std::unique_ptr<IEntityIterator> iterator) {
  if (iterator) shared_.push_back(std::move(iterator));
}

void CCopier::Prepare(std::vector<CEntity*>& entities) {
  CEntitySet set;
  set.InsertVector(entities);
  // The first entity's parent stands for the whole vector: relationships are looked up in that one
  // component, and none are added when it is not a component or has no relationship map.
  if (!entities.empty() && entities.front()) {
    const CComponent* const component = As<CComponent>(entities.front()->GetParent());
    if (component && component->GetRelationshipMap()) {
      std::vector<CEntity*> travelling;
      const std::unique_ptr<IEntityIterator> iterator = component->GetRelationshipMap()->NewIterator();
      for (CEntity* entity = nullptr; iterator->Next(entity);) {
        const CRelationship* const relationship = As<CRelationship>(entity);
        // Both ends must be in the set. With entities A and B and a relationship from A to B, the
        // vector grows from two to three; had B been left out, the relationship would stay behind.
        if (relationship && set.Contains(relationship->GetDriving()) && set.Contains(relationship->GetDriven())) {
          travelling.push_back(entity);
        }
      }
      entities.insert(entities.end(), travelling.begin(), travelling.end());
    }
  }
  // From here on the set means something wider: the entities with everything that depends on them,
  // so an attachment to an edge's vertex, say, counts as inside when that vertex is a dependent.
  set.Clear();
  for (CEntity* entity : entities) {
    if (entity) entity->CollectDependents(set);
  }
  for (CEntity* entity : entities) {
    if (CDimension* dimension = As<CDimension>(entity)) {
      dimension->DetachOutsideSet(set, true);
    } else if (CText* text = As<CText>(entity)) {
      text->DetachLeaderOutsideSet(set, true);
    }
  }
}

// Mapping gives each object an index without writing it. The iterators are rewound first, since
// the same ones run once for the write and again for each read. Between a write and its read the
// shared collections must keep their content and order, or references would resolve to the wrong
// objects.
void CCopier::MapShared(CArchive& archive) {
  for (const std::unique_ptr<IEntityIterator>& iterator : shared_) {
    iterator->Reset();
    for (CEntity* entity = nullptr; iterator->Next(entity);) archive.MapObject(entity);
  }
}

int32_t CCopier::Write(std::vector<CEntity*>& entities) {
  // Prepare() may append relationships, so it has to run before the entities are counted and
  // written.
  Prepare(entities);
  Reset(false);
  memory_file_ = std::make_unique<mfc::CMemFile>(1024);
  CArchive archive(memory_file_.get(), CArchive::kStore, 4096);
  MapShared(archive);
  std::vector<CEntity*> looked_at;
  // A lone component is searched one level down for annotations, because its texts and dimensions
  // are its members and not items of the vector.
  if (CComponent* component = entities.size() == 1 ? As<CComponent>(entities.front()) : nullptr) {
    const std::unique_ptr<IEntityIterator> iterator = component->NewIterator();
    for (CEntity* entity = nullptr; iterator->Next(entity);) looked_at.push_back(entity);
  } else {
    looked_at = entities;
  }
  CEntitySet attached;
  for (CEntity* entity : looked_at) {
    if (const CDimension* dimension = As<CDimension>(entity)) {
      dimension->CollectAttached(attached, false);
    } else if (const CText* text = As<CText>(entity)) {
      text->CollectAttached(attached, false);
    }
  }
  // What is itself being copied must not be mapped as shared, or the archive would write a
  // reference to the source in place of a copy.
  attached.RemoveAll(entities);
  attachments_.InsertAll(attached);
  for (CEntity* entity : attachments_) archive.MapObject(entity);
  written_count_ = static_cast<int32_t>(entities.size());
  archive << written_count_;
  for (CEntity* entity : entities) archive.WriteObject(entity);
  // The archive's table includes nested and mapped objects, not just the items of the vector, and
  // the copy map is built from it.
  for (const CArchive::IndexedObject& stored : archive.GetStoredObjects()) {
    written_.emplace_back(stored.object, stored.index);
  }
  archive.Flush();
  return written_count_;
}

int32_t CCopier::Read(std::vector<CEntity*>& copies) {
  if (!memory_file_ || written_count_ == 0) return 0;
  // The copies are read as records of this version, not of whatever file was read last.
  const mfc::ScopedFileVersion version{mfc::CVersionInfo()};
  memory_file_->SeekToBegin();
  CArchive archive(memory_file_.get(), CArchive::kLoad, 4096);
  MapShared(archive);
  for (CEntity* entity : attachments_) archive.MapObject(entity);
  int32_t count = 0;
  archive >> count;
  copies.reserve(copies.size() + static_cast<size_t>(std::max(count, 0)));
  int32_t read = 0;
  for (int32_t index = 0; index < count; ++index) {
    CEntity* entity = nullptr;
    archive >> entity;
    // A null entry is skipped and not counted, so the result can be lower than the number written.
    if (!entity) continue;
    if (CComponentInstance* instance = As<CComponentInstance>(entity)) {
      // A copied instance would otherwise carry the GUID of its source. Only instances that are
      // items of the vector pass here, not those nested in other entities.
      utils::Guid guid;
      utils::CreateGuid(guid);
      instance->SetGuid(guid);
    }
    copies.push_back(entity);
    ++read;
  }
  copies_.clear();
  // Loading hands out the same indices as storing did, so an index noted in Write() finds the copy
  // here. A shared object maps to itself. The map describes the latest read alone.
  for (const auto& [source, index] : written_) copies_[source] = archive.GetLoadedObject(index);
  archive.Flush();
  return read;
}

int32_t CCopier::Copy(std::vector<CEntity*>& entities) {
  Write(entities);
  entities.clear();
  // The list is emptied before the read and worked off after it, so the repair sees what this read
  // put there and nothing older.
  CCurveRepairList::Clear();
  const int32_t count = Read(entities);
  CCurveRepairList::Repair(false);
  return count;
}

CEntity* CCopier::CopyOne(CEntity* entity) {
  if (!entity) return nullptr;
  std::vector<CEntity*> entities{entity};
  Copy(entities);
  return entities.empty() ? nullptr : entities.front();
}
