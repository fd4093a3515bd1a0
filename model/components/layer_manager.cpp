/*
 * Keeps a component's layers in an ordered list, with a set of members and a count of case-folded
 * names beside it, so that tests of membership and of names need no scan. Layers enter through
 * List() and leave through Unlist() or UnlistAll(), which update all three together. Add() and
 * Remove() put parenting and notifications around these steps, and the journaled operations add an
 * undo entry on top. The list holds plain pointers: taking a layer off it and erasing the layer
 * are separate steps, so after Remove() the caller still has a live layer to deal with.
 */
#include "model/components/layer_manager.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "model/components/component.h"
#include "model/document/brixelon_model.h"
#include "model/entity/layer_palette.h"
#include "model/entity/undo_recording.h"
#include "model/entity/validity_check.h"
#include "model/materials/material.h"
#include "model/materials/texture.h"
#include "quillo/utils/hash_tables.h"

namespace {

/// Posted by the rendering options; the argument points to the code of the change.
constexpr char kRenderingOptionsChange[] = "Rendering Options Change";
constexpr int32_t kModelTransparencyChanged = 39;
constexpr int32_t kMaterialTransparencyChanged = 40;

// The upper-case form is the key of both name maps, so "Wall" and "WALL" share one entry.
quillo_ustring Folded(quillo_ustring name) {
  name.MakeUpper();
  return name;
}

}  // namespace

CLayerManager::CLayerManager() { registration_.Observe(kRenderingOptionsChange); }

// The list, the name indexes and the palette position of the copy start from their defaults, and
// Observe() is not called for it.
CLayerManager::CLayerManager(const CLayerManager& other)
    : CEntity(other), IEntityContainer(), IObserver(), current_(other.current_), posting_(other.posting_) {}

CLayerManager::~CLayerManager() = default;

CLayerManager* CLayerManager::GetCurrent() {
  const CBrixelonModel* model = GetCurrentModel();
  const CComponent* root = model ? model->GetRootComponent() : nullptr;
  return root ? root->GetLayerManager() : nullptr;
}

void CLayerManager::Post(LayerChangeCode code, CLayer* layer) {
  if (!posting_) return;
  // The change lives on the stack, so a receiver must not keep its address beyond this call.
  LayerChange change{code, layer};
  utils::PostNotification(kLayerChanged, &change);
}

void CLayerManager::Journal(CLayer* layer, bool added) {
  if (added) {
    JournalAddition(layer, this);
  } else {
    JournalRemoval(layer, this);
  }
}

int CLayerManager::IndexOf(const CEntity* entity) const {
  if (!entity) return -1;
  const auto found = std::find(layers_.begin(), layers_.end(), entity);
  return found == layers_.end() ? -1 : static_cast<int>(found - layers_.begin());
}

bool CLayerManager::Contains(const CEntity* entity) const { return entity && members_.contains(entity); }

void CLayerManager::CountName(const quillo_ustring& name, int32_t change) {
  const std::u16string key(Folded(name).View());
  // A name borne by two layers counts 2 and stays used when one of them goes. At 0 the entry must
  // be erased, because IsNameUnused() tests for the key and not for its count.
  const int32_t count = (name_counts_[key] += change);
  if (count <= 0) name_counts_.erase(key);
  // If "Wall0" leaves while the stored start for "Wall" is 2, a search from 2 would pass over the
  // free 0, so every drop in a count forgets the starts.
  if (change < 0) unique_name_starts_.clear();
}

void CLayerManager::List(CLayer* layer) {
  layers_.push_back(layer);
  // A failed insertion takes the layer out of the set and the list again before the exception goes
  // on. AddLayer() relies on this when it asks Contains() who owns the layer.
  try {
    members_.insert(layer);
    CountName(layer->GetName(), +1);
  } catch (...) {
    members_.erase(layer);
    layers_.pop_back();
    throw;
  }
}

void CLayerManager::Unlist(int index) {
  CLayer* layer = layers_[static_cast<size_t>(index)];
  layers_.erase(layers_.begin() + index);
  members_.erase(layer);
  // The name is read from the layer here, so the layer must still be alive and bear the name under
  // which it was counted.
  CountName(layer->GetName(), -1);
}

void CLayerManager::UnlistAll() {
  layers_.clear();
  members_.clear();
  name_counts_.clear();
  unique_name_starts_.clear();
}

void CLayerManager::OnLayerRenamed(const CLayer& layer, const quillo_ustring& former_name) {
  // An unlisted layer has no count to move, as when Add() names a layer before listing it.
  if (!Contains(&layer)) return;
  CountName(former_name, -1);
  CountName(layer.GetName(), +1);
}

bool CLayerManager::IsNameUnused(const quillo_ustring& name) const {
  return !name_counts_.contains(std::u16string(Folded(name).View()));
}

CLayer* CLayerManager::GetAt(int index) const {
  return index >= 0 && index < GetCount() ? layers_[static_cast<size_t>(index)] : nullptr;
}

std::unique_ptr<IEntityIterator> CLayerManager::NewIterator() const {
  return std::make_unique<IndexedEntityIterator>(*this);
}

void CLayerManager::Add(CEntity* entity) {
  auto* layer = DynamicDownCast<CLayer>(entity);
  if (!layer || Contains(layer)) return;
  // The name is settled before the layer is listed, so that its own name does not count as a
  // clash.
  layer->SetName(GetUniqueName(CLayer::GetDisplayName(layer)));
  Admit(layer);
}

void CLayerManager::Admit(CLayer* layer) {
  SetParent(layer, this);
  List(layer);
  Post(LayerChangeCode::kAdded, layer);
}

bool CLayerManager::Remove(CEntity* entity) {
  const int index = IndexOf(entity);
  if (index < 0) return false;
  CLayer* layer = layers_[static_cast<size_t>(index)];
  if (layer == current_) {
    // Removing the current layer at index 2 makes the one at index 0 current; removing a current
    // layer at index 0 leaves none, even when others remain.
    current_ = index == 0 ? nullptr : layers_.front();
    Post(LayerChangeCode::kCurrentChanged, current_);
  }
  Unlist(index);
  Post(LayerChangeCode::kRemoved, layer);
  SetParent(layer, nullptr);
  return true;
}

// The list is emptied first, so that no observer meets an erased layer in it.
void CLayerManager::RemoveAll() {
  const std::vector<CLayer*> layers = layers_;
  UnlistAll();
  current_ = nullptr;
  for (CLayer* layer : layers) {
    // Posted before the erasure, so that receivers are handed a layer that is not yet erased.
    Post(LayerChangeCode::kRemoved, layer);
    layer->Erase();
  }
  Post(LayerChangeCode::kCurrentChanged, nullptr);
}

void CLayerManager::EraseAllLayers() {
  const std::vector<CLayer*> layers = layers_;
  UnlistAll();
  current_ = nullptr;
  for (CLayer* layer : layers) layer->Erase();
}

void CLayerManager::KeepFirstLayerOnly(const std::function<bool(CLayer&)>& keep) {
  while (layers_.size() > 1) {
    CLayer* layer = layers_.back();
    // Taking layers from the back leaves the first one in place throughout. By the time `keep` is
    // asked, the layer is unlisted and parentless, so a taker starts with a detached layer.
    Unlist(GetCount() - 1);
    if (layer == current_) current_ = nullptr;
    Post(LayerChangeCode::kRemoved, layer);
    SetParent(layer, nullptr);
    if (!keep || !keep(*layer)) layer->Erase();
  }
  // A manager that has lost even its default layer gets a new one.
  if (layers_.empty()) {
    CreateDefaultLayer();
  } else {
    current_ = layers_.front();
  }
}

void CLayerManager::KeepOnlyDefaultLayer() {
  while (layers_.size() > 1) Unlist(GetCount() - 1);
  current_ = GetDefaultLayer();
  Post(LayerChangeCode::kCurrentChanged, current_);
}

void CLayerManager::AdoptLayers() {
  for (CLayer* layer : layers_) SetParent(layer, this);
}

void CLayerManager::Clear() {
  // Called while current_ still has its old value, which is what the copy constructor puts into a
  // snapshot.
  NotifyChanged();
  EraseAllLayers();
  Post(LayerChangeCode::kAllErased, nullptr);
}

// The list stays as it is, so that undo finds it whole when it brings the manager back.
void CLayerManager::Erase() {
  if (IsErased()) return;
  NotifyChanged();
  // Walks a copy, so the loop holds even if erasing a layer changes the list.
  for (CLayer* layer : std::vector<CLayer*>(layers_)) layer->Erase();
  CEntity::Erase();
}

void CLayerManager::Swap(CEntity& other) {
  CEntity::Swap(other);
  std::swap(current_, static_cast<CLayerManager&>(other).current_);
}

quillo_ustring CLayerManager::GetCurrentLayerName() const {
  return current_ ? CLayer::GetDisplayName(current_) : CLayer::GetDefaultLayerName();
}

bool CLayerManager::SetCurrentLayer(CLayer* layer) {
  // Choosing the current layer again succeeds without a notification, and so does null when there
  // is no current layer. Null in place of a current layer fails in Contains().
  if (layer == current_) return true;
  if (!Contains(layer)) return false;
  current_ = layer;
  Post(LayerChangeCode::kCurrentChanged, current_);
  return true;
}

CLayer* CLayerManager::FindLayerByName(const quillo_ustring& name) const {
  if (IsNameUnused(name)) return nullptr;
  for (CLayer* layer : layers_) {
    if (layer && CLayer::GetDisplayName(layer).CompareNoCase(name.View()) == 0) return layer;
  }
  return nullptr;
}

bool CLayerManager::IsMaterialNameUsedByLayer(const quillo_ustring& name) const {
  return std::any_of(layers_.begin(), layers_.end(), [&](const CLayer* layer) {
    return layer && layer->GetMaterial() && layer->GetMaterial()->GetName().CompareNoCase(name.View()) == 0;
  });
}

quillo_ustring CLayerManager::GetUniqueName(const quillo_ustring& wanted) const {
  if (IsNameUnused(wanted)) return wanted;
  // A first request inserts 0. With "Wall", "Wall0" and "Wall1" taken, the loop gives "Wall2" and
  // stores 2, so the next request for "Wall" starts there. The reference stays valid because
  // IsNameUnused() does not touch this map.
  int& start = unique_name_starts_[std::u16string(Folded(wanted).View())];
  for (int number = start;; ++number) {
    quillo_ustring candidate = utils::Format("%s%d", wanted, number);
    if (IsNameUnused(candidate)) {
      start = number;
      return candidate;
    }
  }
}

quillo_ustring CLayerManager::GetNewLayerName(const quillo_ustring& base) const {
  // The base itself is not tried, and no start is remembered: with "Wall1" and "Wall3" taken, the
  // base "Wall" gives "Wall2".
  for (int number = 1;; ++number) {
    quillo_ustring candidate = utils::Format("%s%d", base, number);
    if (IsNameUnused(candidate)) return candidate;
  }
}

CLayer* CLayerManager::AddLayer(const quillo_ustring& name) {
  if (!IsNameUnused(name)) return nullptr;
  auto* layer = new CLayer;
  try {
    layer->SetName(name);
    layer->SetColor(kLayerPalette[static_cast<size_t>(palette_index_)]);
    AddLayerJournaled(layer);
  } catch (...) {
    // A layer that the list took is the manager's; one that it did not take belongs to nobody.
    if (!Contains(layer)) {
      const CUndoRecordingGuard suspended;
      layer->Erase();
    }
    throw;
  }
  // Reached only after a successful addition, so a failed one uses up no colour; after the last
  // colour the index wraps to 0.
  palette_index_ = (palette_index_ + 1) % static_cast<int32_t>(kLayerPalette.size());
  return layer;
}

CLayer* CLayerManager::CreateDefaultLayer() {
  CLayer* layer = AddLayer(CLayer::kInternalDefaultName);
  if (layer) current_ = layer;
  return layer;
}

void CLayerManager::EnsureDefaultLayer() {
  if (layers_.empty()) CreateDefaultLayer();
}

CLayer* CLayerManager::CopyLayerFrom(const CLayer* layer) {
  if (CLayer::IsDefaultLayer(layer)) return nullptr;
  // A layer already listed under that name is returned as it is, with its own colour and material.
  if (CLayer* listed = FindLayerByName(layer->GetName())) return listed;
  auto* copy = new CLayer(*layer, CLayer::CopyWithOwnMaterial{});
  AddLayerJournaled(copy);
  return copy;
}

bool CLayerManager::DeleteLayer(CLayer* layer) {
  if (CLayer::IsDefaultLayer(layer) || !RemoveLayerJournaled(layer)) return false;
  layer->Erase();
  return true;
}

void CLayerManager::AddLayerJournaled(CLayer* layer) {
  Journal(layer, /*added=*/true);
  Add(layer);
}

bool CLayerManager::RemoveLayerJournaled(CLayer* layer) {
  // Tested first, so that a layer which is not listed leaves no removal in the journal.
  if (!Contains(layer)) return false;
  Remove(layer);
  Journal(layer, /*added=*/false);
  return true;
}

bool CLayerManager::RenameLayer(CLayer* layer, const quillo_ustring& name) {
  if (CLayer::IsDefaultLayer(layer) || !Contains(layer)) return false;
  // A change of case alone, such as "wall" to "Wall", passes although the name is in use, because
  // the layer itself bears it.
  if (CLayer::GetDisplayName(layer).CompareNoCase(name.View()) != 0 && !IsNameUnused(name)) return false;
  layer->SetName(name);
  Post(LayerChangeCode::kRenamed, layer);
  if (layer == current_) Post(LayerChangeCode::kCurrentChanged, layer);
  return true;
}

void CLayerManager::UpdateLayerTextures(IDrawingHelper* helper) {
  for (CLayer* layer : layers_) {
    CMaterial* material = layer ? layer->GetMaterial() : nullptr;
    if (material && material->HasTexture()) material->GetTexture()->ReleaseGLTexture(helper);
  }
}

void CLayerManager::OnNotification(const char* name, void* argument) {
  if (!argument || std::strcmp(name, kRenderingOptionsChange) != 0) return;
  int32_t code = 0;
  // Copying the bytes makes no demand on the alignment of the argument, but it must point to at
  // least four readable bytes.
  std::memcpy(&code, argument, sizeof code);
  if (code == kModelTransparencyChanged || code == kMaterialTransparencyChanged) UpdateLayerTextures(nullptr);
}
