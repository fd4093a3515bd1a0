#include "model/components/layer_manager.h"
#include "model/entity/undo_recording.h"
#include "model/entity/validity_check.h"
#include "model/materials/material.h"
#include "quillo/mfc/archive.h"
#include "quillo/utils/hash_tables.h"

namespace {

constexpr int32_t kSchemaWithEntityPart = 1;
/// Older schemas name the default layer "Default".
constexpr int32_t kSchemaWithLayer0 = 2;
/// Older schemas store the current layer by its name.
constexpr int32_t kSchemaWithCurrentLayerObject = 3;

constexpr char16_t kOldDefaultName[] = u"Default";

/// The stray current layers of the files being read, and the listed layers that stand in for them.
utils::FlatHashMap<const CLayer*, CLayer*>& Replacements() {
  // Only reads use it, so it may end with the library.
  static utils::FlatHashMap<const CLayer*, CLayer*> replacements;
  return replacements;
}

void DestroyStrayLayer(CObject* object) { CEntity::DestroyUnerased(static_cast<CLayer*>(object)); }

}  // namespace

constinit const CRuntimeClass CLayerManager::kClass =
    CRuntimeClass::Persistent<CLayerManager, CEntity>("CLayerManager", ClassSchemas::Always(4));

void CLayerManager::Store(CArchive& archive) const {
  CEntity::Store(archive);
  archive.WriteInt(GetCount());
  for (const CLayer* layer : layers_) archive.WriteObject(layer);
  // A file's current layer may not be null. When the current one has gone, as after the removal of the first layer,
  // the default layer stands in.
  if (GetCount() > 0) archive.WriteObject(current_ ? current_ : GetDefaultLayer());
}

void CLayerManager::Load(CArchive& archive) {
  const int32_t schema = GetClassSchema<CLayerManager>();
  if (schema >= kSchemaWithEntityPart) CEntity::Load(archive);
  const int32_t count = archive.ReadInt();
  if (count < 0) archive.Fail();
  {
    // The layers that the file replaces belong to no undo operation, so they go at once.
    const CUndoRecordingGuard suspended;
    if (count == 0) {
      KeepFirstLayerOnly();
    } else {
      RemoveAll();
    }
  }
  for (int32_t index = 0; index < count; ++index) {
    auto* layer = archive.ReadObject<CLayer>();
    // A stray current layer of another manager is the archive's, which frees it when the file is done.
    if (!layer || Replacements().contains(layer)) archive.Fail();
    // A layer that another manager lists would be freed by both.
    if (const CEntity* owner = layer->GetParent(); owner && owner != this && DynamicDownCast<CLayerManager>(owner)) {
      archive.Fail();
    }
    if (schema < kSchemaWithLayer0 && layer->GetName() == quillo_ustring(kOldDefaultName)) {
      layer->SetName(CLayer::kInternalDefaultName);
    }
    // A name is numbered only when it clashes by the rule under which the file was written.
    if (Contains(layer) || FindLayerByStoredName(CLayer::GetDisplayName(layer))) {
      Add(layer);
    } else {
      Admit(layer);
    }
  }
  quillo_ustring current_name;
  LoadCurrentLayer(archive, schema, count, current_name);
  RepairDefaultLayerName();
  if (schema < kSchemaWithCurrentLayerObject) {
    if (current_name == quillo_ustring(CLayer::kInternalDefaultName)) current_name = CLayer::GetDefaultLayerName();
    current_ = FindLayerByStoredName(current_name);
  }
  if (current_ && current_->IsHidden()) current_->SetHiddenFlag(false);
  Post(LayerChangeCode::kCurrentChanged, current_);
}

void CLayerManager::LoadCurrentLayer(CArchive& archive, int32_t schema, int32_t count, quillo_ustring& current_name) {
  if (schema < kSchemaWithCurrentLayerObject) {
    current_name = archive.ReadString();
    if (schema < kSchemaWithLayer0 && current_name == quillo_ustring(kOldDefaultName)) {
      current_name = CLayer::kInternalDefaultName;
    }
    return;
  }
  if (schema == kSchemaWithCurrentLayerObject || count > 0) {
    const uint32_t first_new_index = archive.GetMapCount();
    current_ = archive.ReadObject<CLayer>();
    if (current_ && !Contains(current_)) {
      ResolveStrayCurrentLayer(archive, current_, /*made_here=*/archive.GetMapCount() > first_new_index);
    }
  }
}

// A stray that the field made stays allocated, and later references find the replacement, until the archive is done
// with the file. One that the file gave before belongs to whatever read it then, such as another manager's list.
void CLayerManager::ResolveStrayCurrentLayer(CArchive& archive, CLayer* stray, bool made_here) {
  CLayer* replacement = FindLayerByStoredName(CLayer::GetDisplayName(stray));
  if (!replacement) replacement = GetDefaultLayer();
  current_ = replacement;
  if (!made_here || Replacements().contains(stray)) return;
  Replacements()[stray] = replacement;
  archive.AddDeferredObject(stray, DestroyStrayLayer);
}

void CLayerManager::ForgetStrayLayer(const CLayer* layer) {
  if (!Replacements().empty()) Replacements().erase(layer);
}

CLayer* CLayerManager::ResolveLoadedLayer(CLayer* layer) {
  if (!layer) return nullptr;
  const auto found = Replacements().find(layer);
  return found == Replacements().end() ? layer : found->second;
}

CLayer* CLayerManager::FindLayerByStoredName(const quillo_ustring& name) const {
  // Names equal by that rule are equal ignoring case too, so most names need no walk.
  if (IsNameUnused(name)) return nullptr;
  for (CLayer* layer : layers_) {
    if (layer && utils::IsEqualIgnoringAsciiCase(CLayer::GetDisplayName(layer), name)) return layer;
  }
  return nullptr;
}

void CLayerManager::RepairDefaultLayerName() {
  const quillo_ustring default_name(CLayer::kInternalDefaultName);
  for (const CLayer* layer : layers_) {
    if (CLayer::GetDisplayName(layer).CompareNoCase(default_name.View()) == 0) return;
  }
  if (!layers_.empty()) layers_.front()->SetName(default_name);
}

void CLayerManager::CheckValidity(ValidityCheck& check) {
  CEntity::CheckValidity(check);
  if (!check.IsClean()) return;
  for (int index = GetCount() - 1; index >= 0; --index) {
    CLayer* layer = layers_[static_cast<size_t>(index)];
    if (!DynamicDownCast<CLayer>(layer)) {
      check.RecordValidityResult(layer, Validity::kFatal);
      return check.Fail(Validity::kFatal, "Layer %d for %s is not valid\n", index, this);
    }
    if (check.IsDeep() && !check.Include(layer)) return;
  }
  if (!DynamicDownCast<CLayer>(current_)) {
    check.RecordValidityResult(current_, Validity::kFatal);
    return check.Fail(Validity::kFatal, "The current layer for %s is not valid\n", this);
  }
  if (check.IsDeep()) check.Include(current_);
}
