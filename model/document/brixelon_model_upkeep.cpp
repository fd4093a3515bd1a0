/*
 * Keeps a loaded model in order: it purges unused parts, makes equal images share one object,
 * opens a file as a new model, maps foreign layers by name, and refreshes textures and scene
 * photos. CollectTextures() and CollectWatermarks() list their objects without repeats, and
 * CollectImageHolders() joins them with the background photos and pairs each image with a way to
 * replace it. LoadDib() and ShareEqualImages() rely on that list and its order. Bookkeeping that
 * must stay out of the undo history runs under a CUndoRecordingGuard, so the guard's scope
 * matters.
 */
#include <ctime>
#include <functional>
#include <vector>

#include "model/components/component.h"
#include "model/components/component_definition.h"
#include "model/components/component_instance.h"
#include "model/components/definition_list.h"
#include "model/components/layer.h"
#include "model/components/layer_manager.h"
#include "model/document/brixelon_model.h"
#include "model/document/contributor_manager.h"
#include "model/entity/undo_manager.h"
#include "model/entity/undo_recording.h"
#include "model/materials/background_image.h"
#include "model/materials/material.h"
#include "model/materials/material_manager.h"
#include "model/materials/texture.h"
#include "model/materials/watermark.h"
#include "model/scenes/brixelon_page.h"
#include "model/scenes/bxm_style.h"
#include "model/scenes/bxm_style_manager.h"
#include "model/scenes/page_list.h"
#include "model/scenes/shadow_info.h"
#include "model/scenes/view_page.h"
#include "model/scenes/watermark_list.h"
#include "model/scenes/watermark_manager.h"
#include "quillo/imageutils/encoded_image.h"
#include "quillo/os/file_system.h"
#include "quillo/os/localization.h"
#include "quillo/os/path.h"
#include "quillo/utils/hash_tables.h"
#include "quillo/utils/local_time.h"

// Materials are judged by use counts taken after definitions and layers are purged, so what those
// steps removed adds no uses. Without as_undo_operation the same steps run, but no operation is
// started or committed here.
void CBrixelonModel::Purge(bool as_undo_operation) {
  // What the purge erases is this model's, whichever model is current.
  const ScopedUndoManager own_history(undo_manager_ ? undo_manager_.get() : GetCurrentUndoManager());
  if (as_undo_operation) {
    CUndoManager::StartOperation(undo_manager_.get(), OperationCode::kPurge, utils::GetLocalizedString("Purge"));
  }
  if (CDefinitionList* definitions = root_ ? root_->GetDefinitionList() : nullptr) {
    definitions->PurgeUnused(/*non_components=*/false);
  }
  if (CLayerManager* layers = root_ ? root_->GetLayerManager() : nullptr) layers->PurgeUnusedLayers(*this);
  if (CMaterialManager* materials = GetMaterialManager()) {
    {
      // Counting is bookkeeping and no edit, so recording is suspended for these two calls. The
      // block ends the guard before PurgeUnused(), whose removals belong in the undo operation.
      const CUndoRecordingGuard suspended;
      materials->ResetUseCounts();
      root_->AddMaterialUses();
    }
    materials->PurgeUnused();
  }
  if (style_manager_) style_manager_->PurgeUnused();
  if (as_undo_operation) CUndoManager::CommitOperation(undo_manager_.get(), 0, /*skip_check=*/false);
}

bool CBrixelonModel::HasUnusedItems() const {
  const CDefinitionList* definitions = GetDefinitionList();
  const CMaterialManager* materials = GetMaterialManager();
  return (definitions && definitions->HasUnusedDefinitions()) || (materials && materials->HasUnusedMaterials()) ||
         (style_manager_ && style_manager_->HasUnusedStyles());
}

namespace {

/// The textures of the model's materials and of its layers' materials, in that order, each once.
std::vector<CTexture*> CollectTextures(const CMaterialManager* materials, const CLayerManager* layers) {
  std::vector<CTexture*> textures;
  const auto add = [&](const CMaterial* material) {
    CTexture* texture = material ? material->GetTexture() : nullptr;
    // A linear search keeps the order of discovery. With two materials on texture T1 and a layer
    // material on T2, the result is T1, T2.
    if (texture && std::find(textures.begin(), textures.end(), texture) == textures.end()) textures.push_back(texture);
  };
  if (materials) {
    for (const CMaterial* material : materials->GetMaterials()) add(material);
  }
  if (layers) {
    for (const CLayer* layer : *layers) add(layer ? layer->GetMaterial() : nullptr);
  }
  return textures;
}

}  // namespace

/// Something that holds an image of the model, and can be given another.
struct ImageHolder {
  // The image at the time the list was made; a later give() does not update it. Both members refer
  // to the model's objects by plain pointer, so a list must not outlive them.
  CDib* image;
  std::function<void(CDib*)> give;
};

// Lists textures, then the model's own photo, the pages' photos and the watermarks. Of several
// equal images, FindSharedDib() returns and ShareEqualImages() keeps the first, so this order
// decides which one is used.
std::vector<ImageHolder> CBrixelonModel::CollectImageHolders() const {
  std::vector<ImageHolder> holders;
  for (CTexture* texture : CollectTextures(GetMaterialManager(), GetLayerManager())) {
    holders.push_back({texture->GetDib(), [texture](CDib* image) { texture->SetDib(image); }});
  }
  std::vector<CBackgroundImage*> photos;
  if (background_image_) photos.push_back(background_image_);
  if (page_list_) {
    for (const CBrixelonPage* page : page_list_->GetPages()) {
      const auto* scene = DynamicDownCast<CViewPage>(page);
      CBackgroundImage* photo = scene ? scene->GetBackgroundImage() : nullptr;
      if (photo && std::find(photos.begin(), photos.end(), photo) == photos.end()) photos.push_back(photo);
    }
  }
  for (CBackgroundImage* photo : photos) {
    holders.push_back({photo->GetDib(), [photo](CDib* image) { photo->SetDib(image); }});
  }
  for (CWatermark* watermark : CollectWatermarks()) {
    holders.push_back({watermark->GetDib(), [watermark](CDib* image) { watermark->SetDib(image); }});
  }
  // Holders without an image are dropped here, so callers use holder.image without a null test.
  std::erase_if(holders, [](const ImageHolder& holder) { return !holder.image; });
  return holders;
}

// Each watermark once: one given another image may have freed the image that its second listing names.
std::vector<CWatermark*> CBrixelonModel::CollectWatermarks() const {
  std::vector<CWatermark*> watermarks;
  const auto add = [&](CWatermark* watermark) {
    if (watermark && std::find(watermarks.begin(), watermarks.end(), watermark) == watermarks.end()) {
      watermarks.push_back(watermark);
    }
  };
  if (watermark_manager_) {
    for (int32_t index = 0; index < watermark_manager_->GetCount(); ++index) add(watermark_manager_->GetAt(index));
  }
  if (style_manager_) {
    for (CBxmStyle* style : style_manager_->GetStyles()) {
      const CWatermarkList* list = style ? style->GetStyle().GetWatermarkList() : nullptr;
      if (!list) continue;
      for (CWatermark* watermark : list->GetWatermarks()) add(watermark);
    }
  }
  return watermarks;
}

// Gives null for an empty path or a file that cannot be read. With share, an equal image that the
// model already holds is returned instead, and the one just read is let go with its RefPtr.
utils::RefPtr<CDib> CBrixelonModel::LoadDib(const quillo_ustring& path, bool share) const {
  if (path.IsEmpty()) return nullptr;
  utils::RefPtr<CDib> image(new CDib);
  if (!image->LoadFromFile(path)) return nullptr;
  if (share) {
    if (CDib* held = FindSharedDib(*image); held && held != image.get()) return held;
  }
  return image;
}

CDib* CBrixelonModel::FindSharedDib(const CDib& image) const {
  for (const ImageHolder& holder : CollectImageHolders()) {
    if (holder.image->IsEqual(&image)) return holder.image;
  }
  return nullptr;
}

void CBrixelonModel::ShareEqualImages() {
  // A watermark image read without its bytes is let go first; a mere look-up leaves it alone.
  for (CWatermark* watermark : CollectWatermarks()) watermark->DropInvalidDib();
  // Equal images have equal encoded bytes, so the bytes find the first holder of each image without comparing all
  // pairs; IsEqual() confirms the match.
  std::vector<CDib*> firsts;
  utils::FlatHashMap<std::string, size_t> by_bytes;
  for (const ImageHolder& holder : CollectImageHolders()) {
    CDib* image = holder.image;
    if (!image->HasEncodedImage()) continue;
    const auto* encoded = image->GetEncodedImage();
    std::string key(reinterpret_cast<const char*>(encoded->GetBytes()), encoded->GetLength());
    // The number stored is the slot that push_back fills next. For images A, B equal to A, and A
    // again, the first takes slot 0, the second finds slot 0 and its holder is given A, and the
    // third already has A and is left alone.
    const auto [place, inserted] = by_bytes.try_emplace(std::move(key), firsts.size());
    if (inserted) {
      firsts.push_back(image);
      // A holder that supplies a first image is not given another, so the pointer in firsts stays
      // good while later holders are switched to it.
      continue;
    }
    CDib* first = firsts[place->second];
    if (first != image && first->IsEqual(image)) holder.give(first);
  }
}

void CBrixelonModel::MoveShadowDateToToday() {
  if (!shadow_info_) return;
  // A shadow time holds the place's clock as if it were universal time, so it is read and made as such; the date is
  // today's where the model is opened.
  const CLocalTime stored = shadow_info_->GetShadowTime();
  const std::tm today = CLocalTime::Now().ToLocalTm();
  // The day is the local one, the time of day the stored one. std::tm counts years from 1900 and
  // months from 0, so tm_year 100 and tm_mon 2 become 2000 and 3, while a stored 13:30:00 stays
  // 13:30:00.
  shadow_info_->SetShadowTime(CLocalTime::FromUTC(today.tm_year + 1900, today.tm_mon + 1, today.tm_mday,
                                                  stored.GetHour(), stored.GetMinute(), stored.GetSecond()));
}

// Loads the file and then strips what ties the model to it: guid, description, name, path and
// contributors. Recording is off throughout, and the history is reset after the last change.
bool CBrixelonModel::OpenAsTemplate(const quillo_ustring& path) {
  const CUndoRecordingGuard suspended;
  // Both the result and the status must report success. Otherwise the model is emptied and given
  // its managers again before false is returned.
  if (!LoadFromFile(path) || load_status_ != LoadStatus::kLoaded) {
    ResetToEmpty();
    InitManagers();
    return false;
  }
  utils::ClearGuid(guid_);
  SetDescription({});
  SetName({});
  file_path_.Empty();
  if (contributor_manager_) {
    contributor_manager_->Clear();
    contributor_manager_->ResetChangeState();
  }
  MoveShadowDateToToday();
  if (undo_manager_) undo_manager_->Reset();
  return true;
}

// For an element on a foreign layer "Walls", the manager's own "Walls" is used if there is one.
// Otherwise the foreign layer is added, and later elements on it, or on another layer of that
// name, find it there. An explicit stack replaces recursion, so deep nesting costs no call depth.
void CBrixelonModel::AdoptLayersByName(CComponent& component, CLayerManager& layers) {
  // Each definition is walked once, however often it is placed.
  std::vector<CComponent*> pending{&component};
  utils::FlatHashSet<const CComponent*> walked{&component};
  while (!pending.empty()) {
    CComponent* current = pending.back();
    pending.pop_back();
    for (CDrawingElement* element : current->GetElementSet()) {
      CLayer* layer = element->GetLayer();
      if (layer && !CLayer::IsDefaultLayer(layer) && !layers.Contains(layer)) {
        if (CLayer* same_name = layers.FindLayerByName(CLayer::GetDisplayName(layer))) {
          element->SetLayer(same_name);
        } else {
          layers.Add(layer);
        }
      }
      const auto* instance = DynamicDownCast<CComponentInstance>(element);
      CComponentDefinition* definition = instance ? instance->GetDefinition() : nullptr;
      // The insert is also the test: a definition met before is not pushed again, which ends the
      // walk even if instances refer back to it.
      if (definition && walked.insert(definition).second) {
        definition->SetLayer(nullptr);
        pending.push_back(definition);
      }
    }
  }
}

void CBrixelonModel::UpdateTextureResources(IDrawingHelper* helper) {
  CMaterialManager* materials = GetMaterialManager();
  if (!root_ || !materials) return;
  for (CTexture* texture : CollectTextures(materials, GetLayerManager())) texture->ReleaseGLTexture(helper);
  if (style_manager_) style_manager_->ReleaseNPRTextures(helper);
  const CUndoRecordingGuard suspended;
  root_->InvalidateCaches(helper);
  if (watermark_manager_) watermark_manager_->ReleaseGLTextures(helper);
  if (background_image_) background_image_->ReleaseGLTextures(helper);
  if (!page_list_) return;
  for (CBrixelonPage* page : page_list_->GetPages()) {
    const CViewPage* scene = DynamicDownCast<CViewPage>(page);
    if (CBackgroundImage* image = scene ? scene->GetBackgroundImage() : nullptr) image->ReleaseGLTextures(helper);
  }
}

namespace {

// A plain pointer that is not deleted here. While it is null, RefreshSceneImages() reloads photos
// itself; a hook must be replaced by null before it is destroyed.
IScenePhotoReloadHook* scene_photo_reload_hook = nullptr;

}  // namespace

void SetScenePhotoReloadHook(IScenePhotoReloadHook* hook) { scene_photo_reload_hook = hook; }
IScenePhotoReloadHook* GetScenePhotoReloadHook() { return scene_photo_reload_hook; }

// With a file time and a last-seen time of 100 and a linked file now at 150, the file time becomes
// 150 and the photo is read again; without a hook, the last-seen time then becomes 150 too. The
// result is true when a file time was updated or the hook was called.
bool CBrixelonModel::RefreshSceneImages() {
  if (!page_list_) return false;
  bool changed = false;
  for (CBrixelonPage* page : page_list_->GetPages()) {
    const CViewPage* scene = DynamicDownCast<CViewPage>(page);
    CBackgroundImage* image = scene ? scene->GetBackgroundImage() : nullptr;
    if (!image) continue;
    CImageSource& source = image->GetSource();
    // Files store the path with backslashes; this platform opens it in its own form.
    const quillo_ustring path = utils::CanonicalizePathOnDisk(source.GetPath());
    // A missing file has no time, rather than the present one.
    const bool exists = utils::IsFile(path);
    const CLocalTime file_time(exists ? utils::GetFileModificationTime(path) : 0);
    if (file_time != source.GetFileTime()) {
      source.SetFileTime(file_time);
      changed = true;
    }
    // Photos in other storage modes just get their file time updated. A missing file ends here
    // too, so its photo keeps the image it has.
    if (source.GetMode() != ImageStorageMode::kLinked || !exists) continue;
    if (image->GetDib() && file_time <= source.GetLastSeenTime()) continue;
    if (scene_photo_reload_hook) {
      // The last-seen time is not set on this path, so the photo is handed over again at the next
      // refresh unless the hook's work moves that time.
      scene_photo_reload_hook->Reload(*this, *image, path);
      changed = true;
      continue;
    }
    // When reading fails, the old image and the last-seen time stay, so the next refresh tries
    // again.
    if (const utils::RefPtr<CDib> dib = LoadDib(path, /*share=*/true)) {
      image->SetDib(dib.get());
      source.SetLastSeenTime(file_time);
    }
  }
  return changed;
}
