/*
 * Reads and writes the archive record of a scene, with Load and Store passing through the fields
 * in the same order. The use flags come first and decide which aspects follow; after them come the
 * slideshow, timing and picture fields, which depend on the format alone. Load chooses each
 * optional field by the class schema, Store by the save version, so a field added or moved in one
 * must be matched in the other. References to elements, layers and section planes go through one
 * helper, which drops those that nothing in the model holds.
 */
#include <algorithm>
#include <type_traits>
#include <vector>

#include "model/components/layer.h"
#include "model/components/layer_manager.h"
#include "model/document/brixelon_model.h"
#include "model/entity/drawing_element.h"
#include "model/materials/background_image.h"
#include "model/scenes/bxm_style.h"
#include "model/scenes/view_page.h"
#include "model/topology/section_plane.h"
#include "quillo/imageutils/encoded_image.h"
#include "quillo/imageutils/image_rep.h"
#include "quillo/mfc/archive.h"
#include "quillo/mfc/exception.h"
#include "quillo/mfc/version_info.h"

// The record holds the aspects that the use flags name, each in the form of its schema.

namespace {

using mfc::ArchiveCause;

// These are compared with the schema as bounds, mostly lower ones. Section planes have three
// cases: none below 4, a single uncounted reference at exactly 4, and a counted list from 5 on.
// The watermark flag is present only from 6 to 10 inclusive.
constexpr int32_t kSchemaWithShadowDisplay = 2;
constexpr int32_t kSchemaWithSlideshowFlag = 3;
constexpr int32_t kSchemaWithOneSectionPlane = 4;
constexpr int32_t kFirstSchemaWithWatermarkFlag = 6;
constexpr int32_t kSchemaWithInlineCamera = 7;
constexpr int32_t kSchemaWithTransitionTime = 8;
constexpr int32_t kSchemaWithDelayTime = 9;
constexpr int32_t kSchemaWithStyle = 10;
constexpr int32_t kLastSchemaWithWatermarkFlag = 10;
constexpr int32_t kSchemaWithSceneImage = 12;

/// Scenes come after every component and manager in the file, so an entity that none of them holds belongs to
/// nobody, and a scene keeps no reference to it. One that its own reference brought is the archive's: the load erases
/// such an element once the file is read, and the archive frees what is left. A manager's stray current layer stands
/// for the listed layer that replaced it.
template <typename T>
T* ReadHeldReference(CArchive& archive) {
  // Taken before the read, so that the objects this read brings in can be told from those already
  // in the archive's map.
  const uint32_t first_new = archive.GetMapCount();
  T* entity = archive.ReadObject<T>();
  if constexpr (std::is_same_v<T, CLayer>) entity = CLayerManager::ResolveLoadedLayer(entity);
  if (!entity || entity->GetParent()) return entity;
  const std::vector<CObject*> created = archive.GetCreatedObjects(first_new);
  // Guards against deferring an element twice. If two scenes list the same unheld element, the
  // first read creates and defers it; the second finds it already in the map and only returns
  // null.
  if (std::find(created.begin(), created.end(), entity) != created.end()) {
    archive.AddDeferredObject(entity, [](CObject* object) { CEntity::DestroyUnerased(static_cast<CEntity*>(object)); });
  }
  return nullptr;
}

template <typename T>
std::vector<T*> ReadReferences(CArchive& archive) {
  std::vector<T*> entities;
  const int32_t count = archive.ReadInt();
  for (int32_t index = 0; index < count; ++index) {
    // Dropped references still count towards the stored number, so a count of 3 with one unheld
    // element gives a list of 2.
    if (T* entity = ReadHeldReference<T>(archive)) entities.push_back(entity);
  }
  return entities;
}

}  // namespace

void CViewPage::Load(CArchive& archive) {
  CBrixelonPage::Load(archive);
  const int32_t schema = GetClassSchema<CViewPage>();
  archive >> use_flags_;
  if (Uses(kSceneCamera)) camera_.SerializeByCopy(archive, schema < kSchemaWithInlineCamera);
  if (Uses(kSceneRenderingOptions)) {
    RequireRenderingOptions().Serialize(archive);
    if (schema >= kSchemaWithStyle) style_ = archive.ReadObject<CBxmStyle>();
  }
  if (Uses(kSceneShadowInfo)) {
    RequireShadowInfo().Serialize(archive);
    if (schema >= kSchemaWithShadowDisplay) shadow_info_->SetDisplayShadowsRaw(archive.ReadBool());
  }
  if (Uses(kSceneAxes)) {
    RequireAxes().Serialize(archive);
    // Read even when there are no options to receive it, because the fields after it would
    // otherwise be read from the wrong place. The watermark flag below is handled the same way.
    const bool display_axes = archive.ReadBool();
    if (rendering_options_) rendering_options_->SetDisplayTavikAxes(display_axes);
  }

  hidden_geometry_.Clear();
  if (Uses(kSceneHiddenGeometry)) {
    for (CDrawingElement* element : ReadReferences<CDrawingElement>(archive)) hidden_geometry_.Insert(element);
  }
  layers_.clear();
  // A record of schema 0 has no layer list, even when its flags name layers.
  if (schema != 0 && Uses(kSceneLayers)) layers_ = ReadReferences<CLayer>(archive);
  LoadSectionPlanes(archive, schema);
  if (schema >= kSchemaWithSlideshowFlag) archive >> in_slideshow_;

  if (schema >= kFirstSchemaWithWatermarkFlag && schema <= kLastSchemaWithWatermarkFlag) {
    const bool display_watermarks = archive.ReadBool();
    if (rendering_options_) rendering_options_->SetDisplayWatermarks(display_watermarks);
  }
  transition_time_ = schema >= kSchemaWithTransitionTime ? archive.ReadDouble() : -1;
  // The two times arrived one schema apart: schema 8 reads a transition time and leaves the delay
  // at -1, which stands for the default.
  delay_time_ = schema >= kSchemaWithDelayTime ? archive.ReadDouble() : -1;
  // Lets go of any photo held before the load, so that a record without one leaves the scene with
  // none.
  SetBackgroundImage(nullptr);
  if (schema >= kSchemaWithStyle) {
    if (auto* image = archive.ReadObject<CBackgroundImage>()) {
      SetBackgroundImage(image);
      // Needs the camera read above, so it can't move ahead of that step.
      image->ApplyAspectToCamera(camera_);
    }
  }
  if (schema >= kSchemaWithSceneImage) {
    archive >> background_flag_;
    LoadSceneImage(archive);
  } else if (background_image_) {
    // Reached only with a photo from schema 10 or 11, which has no stored flag. Without a photo
    // the flag keeps its value.
    background_flag_ = false;
  }
  // Comes last, when the lists and references that the watcher has to cover are in place.
  WatchAll();
}

// A bad reference is skipped, so that a damaged list costs only itself; a file that ends does not.
void CViewPage::LoadSectionPlanes(CArchive& archive, int32_t schema) {
  section_planes_.clear();
  if (!Uses(kSceneSectionPlanes)) return;
  if (schema == kSchemaWithOneSectionPlane) {
    if (auto* plane = ReadHeldReference<CSectionPlane>(archive)) section_planes_.push_back(plane);
    return;
  }
  if (schema < kSchemaWithOneSectionPlane) return;
  const int32_t count = archive.ReadInt();
  for (int32_t index = 0; index < count; ++index) {
    // Declared afresh in each round, so a failed read can't add the previous plane again.
    CSectionPlane* plane = nullptr;
    if (const mfc::ExceptionPtr error = mfc::RunGuarded([&] { plane = ReadHeldReference<CSectionPlane>(archive); })) {
      const auto* archive_error = DynamicDownCast<mfc::CArchiveException>(error.get());
      if (archive_error && archive_error->GetCause() == ArchiveCause::kEndOfFile)
        archive.Fail(ArchiveCause::kEndOfFile);
      continue;
    }
    if (plane) section_planes_.push_back(plane);
  }
}

void CViewPage::LoadSceneImage(CArchive& archive) {
  scene_image_.reset();
  // The first flag tells whether the scene had an image, the second whether it could be encoded.
  // The second is read only after a true first one, just as StoreSceneImage writes them.
  if (!archive.ReadBool() || !archive.ReadBool()) return;
  const uint32_t length = archive.Read<uint32_t>();
  // All the bytes are taken from the archive before decoding, so a picture that can't be decoded
  // leaves the scene without an image but the archive at the right place.
  const std::vector<uint8_t> bytes = archive.ReadBytes(length);
  quillo::imageutils::EncodedImage encoded;
  auto image = std::make_unique<quillo::imageutils::ImageRep>();
  if (!encoded.SetFromMemory(length, bytes.data(), false, 0) || !image->LoadFromEncoded(encoded)) return;
  if (image->IsValid()) scene_image_ = std::move(image);
}

void CViewPage::Store(CArchive& archive) const {
  CBrixelonPage::Store(archive);
  // A flag whose object is missing is cleared in this copy only, since Load would expect data
  // after it. Flags 0x0A without axes are written as 0x02, while use_flags_ stays 0x0A. The tests
  // below must use the copy.
  int32_t flags = use_flags_;
  if (!axes_) flags &= ~kSceneAxes;
  if (!rendering_options_) flags &= ~kSceneRenderingOptions;
  if (!shadow_info_) flags &= ~kSceneShadowInfo;
  archive << flags;
  const int32_t version = mfc::GetSaveVersion();
  if (flags & kSceneCamera) {
    if (mfc::IsSaveVersionAtLeast4000()) {
      archive.WriteObject(&camera_);
    } else {
      camera_.StoreOldRecord(archive);
    }
  }
  if (flags & kSceneRenderingOptions) {
    rendering_options_->Serialize(archive);
    if (mfc::IsSaveVersionAtLeast6000()) archive.WriteObject(style_);
  }
  if (flags & kSceneShadowInfo) {
    shadow_info_->Serialize(archive);
    archive << shadow_info_->GetDisplayShadows();
  }
  if (flags & kSceneAxes) {
    axes_->Serialize(archive);
    // Without options of its own, the scene shows the axes as its model does.
    const CBrixelonModel* model = GetModel();
    if (!model) model = GetCurrentModel();
    const CRenderingOptions* options = rendering_options_ ? rendering_options_.get()
                                       : model            ? model->GetRenderingOptions()
                                                          : nullptr;
    archive << (options ? options->GetDisplayTavikAxes() : true);
  }
  if (flags & kSceneHiddenGeometry) {
    archive.WriteCount(static_cast<size_t>(hidden_geometry_.GetCount()));
    for (const CDrawingElement* element : hidden_geometry_) archive.WriteObject(element);
  }
  if (flags & kSceneLayers) {
    // Files of version 3000 list only the layers that a scene shows against their default.
    std::vector<const CLayer*> layers(layers_.begin(), layers_.end());
    // Filters a copy, leaving the scene's own list whole, and does so before the count is written,
    // so that count and references agree.
    if (!mfc::IsSaveVersionAtLeast4000()) {
      std::erase_if(layers,
                    [](const CLayer* layer) { return !(layer->GetVisibilityFlags() & CLayer::kHiddenByDefault); });
    }
    archive.WriteCount(layers.size());
    for (const CLayer* layer : layers) archive.WriteObject(layer);
  }
  if (flags & kSceneSectionPlanes) {
    archive.WriteCount(section_planes_.size());
    for (const CSectionPlane* plane : section_planes_) archive.WriteObject(plane);
  }
  archive << in_slideshow_;
  // Fills the place where Load expects the watermark flag; the value is constant and not taken
  // from the rendering options.
  if (version == 3000 || version == 4000 || version == 5000) archive << true;
  if (mfc::IsSaveVersionAtLeast4000()) archive << transition_time_ << delay_time_;
  if (mfc::IsSaveVersionAtLeast6000()) archive.WriteObject(background_image_);
  if (mfc::IsSaveVersionAtLeast8000()) {
    archive << background_flag_;
    StoreSceneImage(archive);
  }
}

void CViewPage::StoreSceneImage(CArchive& archive) const {
  archive << (scene_image_ != nullptr);
  if (!scene_image_) return;
  quillo::imageutils::EncodedImage encoded;
  // Encoding comes before its flag is written, so a failure leaves true, false and nothing more in
  // the record.
  const bool encoded_well =
      encoded.SetFromImageRep(*scene_image_, quillo::imageutils::ImageType::kPng, quillo::imageutils::kDefaultPngLevel);
  archive << encoded_well;
  if (!encoded_well) return;
  archive << encoded.GetLength();
  archive.Write(encoded.GetBytes(), encoded.GetLength());
}
