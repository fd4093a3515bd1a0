#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "model/annotations/dimension.h"
#include "model/annotations/dimension_style.h"
#include "model/annotations/font_manager.h"
#include "model/annotations/text_style.h"
#include "model/components/component.h"
#include "model/components/component_behavior.h"
#include "model/components/component_definition.h"
#include "model/components/component_instance.h"
#include "model/components/definition_list.h"
#include "model/components/layer.h"
#include "model/components/layer_manager.h"
#include "model/components/tavik_cs.h"
#include "model/document/brixelon_model.h"
#include "model/document/options_manager.h"
#include "model/document/thumbnail.h"
#include "model/entity/attribute_container.h"
#include "model/entity/attribute_named.h"
#include "model/entity/drawing_element.h"
#include "model/entity/erasure_signal.h"
#include "model/entity/relationship_map.h"
#include "model/entity/undo_recording.h"
#include "model/entity/validity_report.h"
#include "model/materials/background_image.h"
#include "model/materials/material.h"
#include "model/materials/material_manager.h"
#include "model/scenes/brixelon_page.h"
#include "model/scenes/bxm_style_manager.h"
#include "model/scenes/camera.h"
#include "model/scenes/page_list.h"
#include "model/scenes/rendering_options.h"
#include "model/scenes/shadow_info.h"
#include "model/scenes/watermark_manager.h"
#include "model/schemas/schema.h"
#include "model/schemas/schema_file.h"
#include "model/schemas/schema_manager.h"
#include "model/schemas/schema_zip_file.h"
#include "model/topology/curve_repair_list.h"
#include "model/topology/edge.h"
#include "model/topology/edge_use.h"
#include "model/topology/enumerators.h"
#include "model/topology/face.h"
#include "model/topology/loop.h"
#include "model/topology/vertex.h"
#include "platform/clock.h"
#include "quillo/mfc/archive.h"
#include "quillo/mfc/archive_operators.h"
#include "quillo/mfc/exception.h"
#include "quillo/mfc/version_map.h"
#include "quillo/utils/hash_tables.h"
#include "quillo/utils/notification_center.h"
#include "quillo/utils/scoped_value.h"

namespace {

quillo_ustring path_being_serialized;

// The gates on N, the number of the file's version record, which only files of the earliest versions fail.
constexpr uint32_t kNumberWithVersionMap = 1022;
constexpr uint32_t kNumberWithRenderingOptions = 1023;
constexpr uint32_t kNumberWithScenes = 1043;
constexpr uint32_t kNumberWithGuid = 1046;
constexpr uint32_t kNumberWithLegacyTexts = 1047;
constexpr uint32_t kNumberWithLegacyMaterials = 1054;
constexpr uint32_t kNumberWithBehavior = 1055;
constexpr uint32_t kNumberWithDescription = 1059;
constexpr uint32_t kNumberWithAxes = 1154;
constexpr uint32_t kNumberWithReservedBlock = 1199;

// The gates on S, the model's schema in the file's class-version table.
constexpr int32_t kSchemaWithRootComponent = 1;
constexpr int32_t kSchemaWithShadowInfo = 2;
constexpr int32_t kSchemaWithoutLegacyMaterials = 3;
constexpr int32_t kSchemaWithPreview = 4;
constexpr int32_t kSchemaWithTwoNumbers = 7;
constexpr int32_t kSchemaWithOldOptions = 5;
constexpr int32_t kSchemaWithoutLegacyTexts = 6;
constexpr int32_t kLastSchemaWithCameraRecord = 10;
constexpr int32_t kSchemaWithDimensionStyle = 8;
constexpr int32_t kSchemaWithFontManager = 9;
constexpr int32_t kSchemaWithTextStyle = 10;
constexpr int32_t kSchemaWithPageList = 12;
constexpr int32_t kSchemaWithFirstBackgroundImage = 13;
constexpr int32_t kSchemaWithoutBackgroundImage = 14;
constexpr int32_t kSchemaWithStyles = 14;
constexpr int32_t kSchemaWithWatermarks = 16;
constexpr int32_t kSchemaWithValidatedFlag = 17;
constexpr int32_t kSchemaWithReservedNumber = 18;
constexpr int32_t kSchemaWithMatchPhotoFlag = 19;
constexpr int32_t kSchemaWithMatchPhotoMode = 20;
constexpr int32_t kSchemaWithAttributes = 21;
constexpr int32_t kLastSchemaWithOldOptions = 20;
constexpr int32_t kSchemaWithMipmapping = 22;
constexpr int32_t kSchemaWithOldSchemaFiles = 23;

// What a save writes as it stands.
constexpr int32_t kFirstNumber = 1;
constexpr int32_t kSecondNumber = 1200;
constexpr int kReservedBlockSize = 16;

/// The match-photo mode that an old file's flag stands for.
constexpr int32_t kMatchPhotoModeForFlag = 0;
constexpr int32_t kMatchPhotoModeWithoutFlag = 2;

/// Holds the archive's file name as the path being serialised until the end of the scope.
class ScopedSerializedPath {
 public:
  explicit ScopedSerializedPath(const CArchive& archive) : path_(path_being_serialized, archive.GetFileName()) {}

 private:
  utils::ScopedValue<quillo_ustring> path_;
};

}  // namespace

bool ReadModelFileHeader(CArchive& archive) {
  quillo_ustring header;
  if (mfc::RunGuarded([&] { archive >> header; })) return false;
  return header == kModelFileHeader || header == kLegacyModelFileHeader;
}

const quillo_ustring& GetPathBeingSerialized() { return path_being_serialized; }

/// Reads a model file into a model, field by field; see docs/file-format.md.
class ModelReader {
 public:
  ModelReader(CBrixelonModel& model, CArchive& archive) : model_(model), archive_(archive) {}
  ModelReader(const ModelReader&) = delete;
  ModelReader& operator=(const ModelReader&) = delete;
  /// A load that failed midway leaves the stored packages to free.
  ~ModelReader() {
    for (CEntity* package : packages_) CEntity::Destroy(package);
    for (CObject* old_file : old_schema_files_) delete old_file;
  }

  void Read() {
    if (!ReadModelFileHeader(archive_)) {
      model_.load_status_ = LoadStatus::kNotAModelFile;
      return;
    }
    std::unique_ptr<mfc::CVersionMap> table = ReadHead();
    if (mfc::IsVersionMapNewer(table.get())) {
      model_.load_status_ = LoadStatus::kTooNew;
      return;
    }
    schema_ = table->GetVersion(&CBrixelonModel::kClass);
    {
      const mfc::ScopedVersionMap active(std::move(table));
      ReadParts();
      EraseUnownedEntities();
      OwnWhatElementsName();
      EraseUnusedUnheldMaterials();
      if (model_.refresh_scene_photos_on_load_) model_.RefreshSceneImages();
      model_.ShareEqualImages();
    }
    // Until now a later field could still have named them.
    RestoreSchemas();
    for (CObject* old_file : std::exchange(old_schema_files_, {})) delete old_file;
    model_.root_->ApplyOwnTransform();
    EraseInstancesPlacedByNoNumbers();
    model_.CompleteGeoReference();
    // The check runs whatever the file's validated flag claims: a damaged file can claim it, and no save carries the
    // claim on (a save writes it clear while checks are off, and older versions have no field for it), so a model
    // that skipped the check would come back from its own save repaired, other than it was saved.
    if (!CheckValidity::IsValidityCheckSkipped()) model_.CheckAfterLoading();
  }

 private:
  /// The version record, the GUID, the time stamp and the class-version table, which is empty for the oldest files.
  std::unique_ptr<mfc::CVersionMap> ReadHead() {
    model_.version_.Serialize(archive_);
    mfc::CVersionInfo::CopyToFileVersion(model_.version_);
    number_ = model_.version_.ToNumber();
    if (number_ >= kNumberWithGuid) {
      archive_ >> model_.guid_;
      archive_.ReadString();
    }
    archive_.ReadInt();
    std::unique_ptr<mfc::CVersionMap> table;
    if (number_ >= kNumberWithVersionMap) table = mfc::ReadVersionMap(archive_);
    if (!table) table = std::make_unique<mfc::CVersionMap>();
    return table;
  }

  /// What a damaged file names only where nothing owns it. A loop is held by its face, a use by the ring of its loop
  /// and any other element, once the whole file is read, by the component that parents it. Components are placed,
  /// not held, and edges are looked at last. Other kinds, such as images, fonts, layers and definitions, have owners
  /// that are not their parents, and are left alone.
  struct UnownedEntities {
    std::vector<CDrawingElement*> elements;
    std::vector<CEdgeUse*> uses;
    std::vector<CLoop*> loops;
    /// The ends of relationships that the archive made and still holds.
    std::vector<const CEntity*> named;
  };

  /// An element that no component took, such as one that only a relationship or a scene names, or the loop of a use
  /// read through one, or an edge that only a curve's end names: nothing would free them, or only in a way that leaves
  /// the links to them, and a save would write them again. Once the whole file is read they are erased, with the
  /// relationships that name them. An edge that a held use runs along is left for the validity check.
  void EraseUnownedEntities() {
    const KeepErasedAlive keep;
    const UnownedEntities unowned = FindUnownedEntities();
    for (CDrawingElement* element : unowned.elements) {
      if (!element->IsErased()) element->Erase();
    }
    for (CEdgeUse* use : unowned.uses) use->Erase();
    for (CLoop* loop : unowned.loops) loop->Erase();
    EraseFacesAlongUnplacedEdges();
    EraseUnplacedEdges();
    // An erasure takes others along, such as the vertices of an edge, so the relationships are looked at last.
    EraseRelationshipsOfErased(unowned.named);
  }

  /// A face whose loop runs along an edge that no component took is held only in part: nothing would free the edge,
  /// which no check reaches either. Such a face goes, so that the edge is left without uses and goes after it.
  void EraseFacesAlongUnplacedEdges() {
    std::vector<CFace*> faces;
    utils::FlatHashSet<const CFace*> seen;
    for (uint32_t index = 1; index < archive_.GetMapCount(); ++index) {
      auto* edge = DynamicDownCast<CEdge>(archive_.GetCreatedObject(index));
      if (!edge || edge->IsErased() || edge->GetParent()) continue;
      const std::unique_ptr<CEnumFace> walk = edge->NewFaceEnumerator();
      for (CFace* face = nullptr; walk->Next(face);) {
        if (face && !face->IsErased() && seen.insert(face).second) faces.push_back(face);
      }
    }
    for (CFace* face : faces) {
      if (CComponent* owner = face->GetParentComponent()) {
        owner->EraseElement(face);
      } else {
        face->Erase();
      }
    }
  }

  void EraseUnplacedEdges() {
    for (uint32_t index = 1; index < archive_.GetMapCount(); ++index) {
      auto* edge = DynamicDownCast<CEdge>(archive_.GetCreatedObject(index));
      if (edge && !edge->IsErased() && !edge->GetParent() && !edge->HasUses()) edge->Erase();
    }
  }

  /// Of the relationships that the archive made, those with an end among `ends` that is erased now, or that is no
  /// element, such as an attribute: a relationship ties elements, and nothing would tell it when such an end goes.
  void EraseRelationshipsOfErased(const std::vector<const CEntity*>& ends) {
    utils::FlatHashSet<const CEntity*> erased;
    for (const CEntity* end : ends) {
      if (end->IsErased() || !end->IsDrawingElement()) erased.insert(end);
    }
    for (uint32_t index = 1; index < archive_.GetMapCount(); ++index) {
      auto* relationship = DynamicDownCast<CRelationship>(archive_.GetCreatedObject(index));
      auto* map = relationship ? DynamicDownCast<CRelationshipMap>(relationship->GetParent()) : nullptr;
      if (!map || relationship->IsErased()) continue;
      for (const CEntity* end : {relationship->GetDriving(), relationship->GetDriven()}) {
        if (erased.contains(end)) map->EraseRelationshipsOf(end);
      }
    }
  }

  /// An instance, group or image whose placement holds an infinity or what is no number places nothing that a box,
  /// a mesh or a save can use, and the validity check erases it, as it cannot mend the placement. It goes at every
  /// load, also while checks are switched off, so that what a load keeps, the next save writes and the load after it
  /// keeps again. This runs after the components' own
  /// transformations, which may overflow a placement, and before the check, whose repairs keep placements numbers.
  void EraseInstancesPlacedByNoNumbers() {
    const KeepErasedAlive keep;
    std::vector<CComponentInstance*> unplaceable;
    for (uint32_t index = 1; index < archive_.GetMapCount(); ++index) {
      auto* instance = DynamicDownCast<CComponentInstance>(archive_.GetCreatedObject(index));
      if (instance && !instance->IsErased() && !instance->GetTransformation().IsFinite()) {
        unplaceable.push_back(instance);
      }
    }
    for (CComponentInstance* instance : unplaceable) {
      if (instance->IsErased()) continue;
      if (CComponent* owner = instance->GetParentComponent()) {
        owner->EraseElement(instance);
      } else {
        instance->Erase();
      }
    }
  }

  /// A layer writes its colour inside its own record, where no other record can name it, so an element painted
  /// with a layer's colour holds a copy of it in the file; a layer that an element is on but that no manager lists is
  /// written in the element's record; and a material that an element of a definition made for itself before the
  /// model took the definition in is written where the element names it. Nothing would own any of them. Once the
  /// whole file is read, such a layer joins the model's layers; an element painted with a copy of the colour of a
  /// layer of the file, one that bears its name, is painted with that layer's colour again, and the copies go; any
  /// other material that an element is painted with and that nothing holds joins the model's materials, under a name
  /// of its own, as it would have joined the model; and one that nothing uses is erased.
  void OwnWhatElementsName() {
    CLayerManager* const layers = model_.GetLayerManager();
    CMaterialManager* const materials = model_.GetMaterialManager();
    if (!layers || !materials) return;
    const ScopedUndoRecording unrecorded(false);
    std::vector<CDrawingElement*> elements;
    std::map<quillo_ustring, CMaterial*> colours;
    const auto note_colour = [&](const CLayer& layer) {
      if (CMaterial* colour = layer.GetMaterial()) colours.try_emplace(colour->GetName(), colour);
    };
    for (const CLayer* layer : *layers) note_colour(*layer);
    for (uint32_t index = 1; index < archive_.GetMapCount(); ++index) {
      CObject* const object = archive_.GetCreatedObject(index);
      if (auto* layer = DynamicDownCast<CLayer>(object); layer && !layer->IsErased()) {
        // A stray current layer, which a listed one stands in for, is the archive's to free.
        if (!layer->GetParent() && CLayerManager::ResolveLoadedLayer(layer) == layer) layers->Add(layer);
        note_colour(*layer);
      }
      auto* element = DynamicDownCast<CDrawingElement>(object);
      if (element && !element->IsErased()) elements.push_back(element);
    }
    utils::FlatHashMap<const CMaterial*, CMaterial*> owned_in_place;
    std::vector<CMaterial*> copies;
    std::vector<CMaterial*> joined;
    const auto owned = [&](CMaterial* material) -> CMaterial* {
      if (!material || material->IsErased() || material->GetParent()) return material;
      if (const auto found = owned_in_place.find(material); found != owned_in_place.end()) return found->second;
      CMaterial* owner = material;
      if (const auto colour = colours.find(material->GetName()); colour != colours.end()) {
        owner = colour->second;
        copies.push_back(material);
      } else {
        const quillo_ustring& name = material->GetName();
        if (name.IsEmpty() || materials->FindByName(name)) material->SetName(materials->MakeUniqueName(name));
        materials->AddMaterial(material);
        joined.push_back(material);
      }
      owned_in_place.emplace(material, owner);
      return owner;
    };
    for (CDrawingElement* element : elements) {
      CFace* const face = DynamicDownCast<CFace>(element);
      for (CMaterial* material : {element->GetMaterial(), face ? face->GetBackMaterial() : nullptr}) {
        if (CMaterial* const owner = owned(material); owner != material) element->RepaintRead(*material, *owner);
      }
    }
    for (CMaterial* copy : copies) {
      copy->SetTexture(nullptr);
      copy->Erase();
    }
    CountUsesAfresh(joined, elements);
  }

  /// The read counts a use of an element's material as it reads the element, and again for each component around it
  /// once that component is read; only the counts of the materials that the model's manager listed then start again.
  /// A material that joined the manager after the read counts its uses afresh.
  static void CountUsesAfresh(const std::vector<CMaterial*>& joined, const std::vector<CDrawingElement*>& elements) {
    if (joined.empty()) return;
    const utils::FlatHashSet<const CMaterial*> counted(joined.begin(), joined.end());
    for (CMaterial* material : joined) material->ResetUseCount();
    for (CDrawingElement* element : elements) {
      CFace* const face = DynamicDownCast<CFace>(element);
      for (CMaterial* material : {element->GetMaterial(), face ? face->GetBackMaterial() : nullptr}) {
        if (material && counted.contains(material)) material->AddUse(/*notify=*/false);
      }
    }
  }

  void EraseUnusedUnheldMaterials() {
    const ScopedUndoRecording unrecorded(false);
    for (uint32_t index = 1; index < archive_.GetMapCount(); ++index) {
      auto* material = DynamicDownCast<CMaterial>(archive_.GetCreatedObject(index));
      if (material && !material->IsErased() && !material->GetParent() && material->GetUseCount() == 0) {
        material->Erase();
      }
    }
  }

  UnownedEntities FindUnownedEntities() const {
    UnownedEntities unowned;
    utils::FlatHashSet<const CEdgeUse*> ringed;
    utils::FlatHashSet<const CEntity*> ends;
    for (uint32_t index = 1; index < archive_.GetMapCount(); ++index) {
      CObject* object = archive_.GetCreatedObject(index);
      if (const auto* relationship = DynamicDownCast<CRelationship>(object)) {
        for (const CEntity* end : {relationship->GetDriving(), relationship->GetDriven()}) {
          if (end) ends.insert(end);
        }
      }
      auto* loop = DynamicDownCast<CLoop>(object);
      if (!loop || loop->IsErased()) continue;
      if (!loop->GetFace()) {
        unowned.loops.push_back(loop);
        continue;
      }
      const CEdgeUse* use = loop->GetFirstEdgeUse();
      for (int remaining = CLoop::GetRingLength(loop); use && remaining > 0; --remaining, use = use->GetNext()) {
        ringed.insert(use);
      }
    }
    for (uint32_t index = 1; index < archive_.GetMapCount(); ++index) {
      auto* entity = DynamicDownCast<CEntity>(archive_.GetCreatedObject(index));
      if (!entity) continue;
      if (ends.contains(entity)) unowned.named.push_back(entity);
      if (entity->IsErased()) continue;
      if (auto* use = DynamicDownCast<CEdgeUse>(entity); use && !ringed.contains(use)) unowned.uses.push_back(use);
      auto* element = DynamicDownCast<CDrawingElement>(entity);
      if (element && !element->GetParent() && !element->IsKindOf<CComponent>() && !element->IsKindOf<CEdge>()) {
        unowned.elements.push_back(element);
      }
    }
    return unowned;
  }

  void ReadParts() {
    if (schema_ >= kSchemaWithTwoNumbers) {
      archive_.ReadInt();
      archive_.ReadInt();
    }
    if (schema_ >= kSchemaWithReservedNumber) archive_ >> model_.reserved_number_;
    if (schema_ >= kSchemaWithPreview) {
      model_.preview_image_ = ReadEncodedImage(archive_);
      archive_ >> model_.preview_flag_;
    }
    if (number_ >= kNumberWithBehavior) model_.behavior_->Serialize(archive_);
    quillo_ustring description;
    if (number_ >= kNumberWithDescription) archive_ >> description;
    if (schema_ >= kSchemaWithAttributes) {
      model_.options_manager_->Serialize(archive_);
      ReadAttributes();
      model_.thumbnail_image_ = ReadEncodedImage(archive_);
    }
    if (!description.IsEmpty()) model_.SetDescription(description);
    model_.camera_->SerializeByCopy(archive_, /*old_record=*/schema_ <= kLastSchemaWithCameraRecord);
    if (number_ >= kNumberWithRenderingOptions) model_.rendering_options_->Serialize(archive_);
    ReadVertices();
    if (schema_ < kSchemaWithRootComponent) {
      ReadRootElements();
    } else {
      if (schema_ >= kSchemaWithValidatedFlag) archive_.ReadInt();  // validated: not trusted, see Read
      ReadRootComponent();
    }
    if (schema_ >= kSchemaWithShadowInfo) {
      model_.shadow_info_->Serialize(archive_);
      model_.shadow_info_->SetDisplayShadowsRaw(model_.rendering_options_->GetReservedFlag());
    }
    ReadScenes();
    if (number_ >= kNumberWithLegacyTexts && schema_ < kSchemaWithoutLegacyTexts) SkipLegacyTexts();
    if (number_ >= kNumberWithLegacyMaterials && schema_ < kSchemaWithoutLegacyMaterials) ReadLegacyMaterials();
    if (number_ >= kNumberWithAxes) model_.axes_->Serialize(archive_);
    if (number_ >= kNumberWithReservedBlock) {
      for (int index = 0; index < kReservedBlockSize; ++index) archive_.ReadInt();
    }
    if (schema_ >= kSchemaWithOldOptions && schema_ <= kLastSchemaWithOldOptions) {
      model_.options_manager_->Serialize(archive_);
    }
    ReadAnnotationStyles();
    ReadBackgroundImage();
    model_.text_style_->EnsureFonts();
    ReadStyles();
    ReadMatchPhotoMode();
    ReadMipmapping();
    ReadSchemaPackages();
  }

  void ReadAttributes() {
    if (CAttributeContainer* former = std::exchange(model_.attributes_, nullptr)) former->Erase();
    model_.attributes_ = archive_.ReadNewObject<CAttributeContainer>();
  }

  /// Files kept loose vertices once; they are read past.
  void ReadVertices() {
    const int32_t count = archive_.ReadInt();
    for (int32_t index = 0; index < count; ++index) CEntity::DestroyUnerased(archive_.ReadNewObject<CVertex>());
  }

  /// The oldest files list the model's elements without a component around them.
  void ReadRootElements() {
    const int32_t count = archive_.ReadInt();
    for (int32_t index = 0; index < count; ++index) {
      if (CDrawingElement* element = archive_.ReadNewObject<CDrawingElement>()) model_.root_->Add(element);
    }
  }

  /// Curves whose edges arrive in pieces are mended once the whole component is there. The definitions' record
  /// refuses a definition nested in itself.
  void ReadRootComponent() {
    CCurveRepairList::Clear();
    model_.root_->Serialize(archive_);
    CCurveRepairList::Repair(/*erase_orphans=*/true);
  }

  void SkipLegacyTexts() {
    const int32_t count = archive_.ReadInt();
    for (int32_t index = 0; index < count; ++index) archive_.ReadString();
  }

  void ReadAnnotationStyles() {
    if (schema_ >= kSchemaWithDimensionStyle) {
      model_.dimension_style_->Serialize(archive_);
      // Files from before the dimensions' own class give every dimension the model's style.
      if (!mfc::GetActiveVersionMap()->Contains(&CDimension::kClass)) model_.UpgradeDimensions();
    }
    if (schema_ >= kSchemaWithTextStyle) model_.text_style_->Serialize(archive_);
    if (schema_ >= kSchemaWithFontManager) model_.font_manager_->Serialize(archive_);
  }

  /// Schema 14 alone of those since 13 has no background image.
  void ReadBackgroundImage() {
    if (schema_ < kSchemaWithFirstBackgroundImage || schema_ == kSchemaWithoutBackgroundImage) return;
    CBackgroundImage* image = archive_.ReadObject<CBackgroundImage>();
    if (!image) return;
    if (image != model_.background_image_) {
      if (CBackgroundImage* former = std::exchange(model_.background_image_, image)) former->Erase();
    }
    image->AddUse();
    image->ApplyAspectToCamera(*model_.camera_);
  }

  void ReadStyles() {
    if (schema_ >= kSchemaWithStyles) {
      // A model without undo is a file read for another one, whose views must not hear of its styles.
      std::optional<utils::CNotificationBlocker> quiet;
      if (model_.no_undo_) quiet.emplace();
      model_.style_manager_->Serialize(archive_);
    } else if (!model_.no_undo_) {
      model_.style_manager_->ResetToDefaultStyle();
    }
    if (schema_ >= kSchemaWithWatermarks) {
      // The watermarks' record does not change whether the active style counts as modified.
      const bool modified = model_.style_manager_->IsActiveModified();
      model_.watermark_manager_->Serialize(archive_);
      model_.style_manager_->SetActiveModified(modified);
    }
  }

  /// Files before the page list kept a counted list of scenes.
  void ReadScenes() {
    if (schema_ >= kSchemaWithPageList) return model_.page_list_->Serialize(archive_);
    if (number_ < kNumberWithScenes) return;
    const int32_t count = archive_.ReadInt();
    for (int32_t index = 0; index < count; ++index) {
      if (CBrixelonPage* scene = archive_.ReadNewObject<CBrixelonPage>()) model_.page_list_->InsertPage(scene);
    }
    model_.page_list_->SetSelectedPage(nullptr);
  }

  /// The oldest files kept the materials beside the model space; they move into the root's manager.
  void ReadLegacyMaterials() {
    CMaterialManager* legacy = new CMaterialManager;
    // The materials read so far are the archive's to free when the record fails.
    const utils::ScopeExit erase([&] { CEntity::Destroy(legacy); });
    legacy->Serialize(archive_);
    const std::vector<CMaterial*> materials = legacy->GetMaterials();
    for (CMaterial* material : materials) {
      legacy->Remove(material);
      model_.GetMaterialManager()->AddMaterial(material);
    }
  }

  void ReadMatchPhotoMode() {
    if (schema_ >= kSchemaWithMatchPhotoMode) {
      archive_ >> model_.match_photo_mode_;
    } else if (schema_ == kSchemaWithMatchPhotoFlag) {
      model_.match_photo_mode_ = archive_.ReadBool() ? kMatchPhotoModeForFlag : kMatchPhotoModeWithoutFlag;
    } else {
      model_.match_photo_mode_ = 0;
    }
  }

  /// The schemas in use travel as their packages. Schemas are made from packages elsewhere; the packages read here
  /// are freed once the whole file is read. A failed load leaves them to the archive, which freed every object it
  /// made.
  void ReadSchemaPackages() {
    if (schema_ < kSchemaWithOldSchemaFiles) return;
    const int32_t count = archive_.ReadInt();
    if (count < 0) archive_.Fail();
    for (int32_t index = 0; index < count; ++index) {
      if (schema_ == kSchemaWithOldSchemaFiles) {
        if (CSchemaFile* old_file = archive_.ReadNewObject<CSchemaFile>()) old_schema_files_.push_back(old_file);
      } else if (CSchemaZipFile* package = archive_.ReadNewObject<CSchemaZipFile>()) {
        packages_.push_back(package);
      }
    }
  }

  /// Each stored package becomes a schema of the manager; one that gives none, or whose name is known, is dropped.
  void RestoreSchemas() {
    for (CSchemaZipFile* package : std::exchange(packages_, {})) {
      CSchema* schema = CSchema::CreateFromZipFile(package, nullptr, nullptr);
      if (schema && model_.schema_manager_) {
        model_.schema_manager_->AddSchema(schema);
      } else if (schema) {
        CSchema::Discard(schema);
      }
    }
  }

  void ReadMipmapping() {
    if (schema_ >= kSchemaWithMipmapping) {
      archive_ >> model_.mipmapping_;
    } else {
      model_.mipmapping_ = schema_ == kSchemaWithAttributes;
    }
  }

  CBrixelonModel& model_;
  CArchive& archive_;
  uint32_t number_ = 0;
  int32_t schema_ = 0;
  std::vector<CSchemaZipFile*> packages_;
  std::vector<CSchemaFile*> old_schema_files_;
};

/// Writes a model file in the save version in force; see docs/file-format.md.
class ModelWriter {
 public:
  ModelWriter(CBrixelonModel& model, CArchive& archive) : model_(model), archive_(archive) {}

  void Write(bool validated) {
    WriteHead();
    archive_ << kFirstNumber << kSecondNumber;
    if (mfc::IsSaveVersionAtLeast6000()) {
      model_.reserved_number_ = 0;
      archive_ << model_.reserved_number_;
    }
    archive_.WriteObject(model_.preview_image_.get());
    archive_ << model_.preview_flag_;
    model_.behavior_->Serialize(archive_);
    archive_ << model_.GetDescription();
    if (mfc::IsSaveVersionAtLeast7000()) {
      model_.options_manager_->Serialize(archive_);
      model_.UpdatePropertyFlags();
      archive_.WriteObject(model_.attributes_);
      archive_.WriteObject(model_.thumbnail_image_.get());
    }
    WriteCamera();
    model_.rendering_options_->SetReservedFlag(model_.shadow_info_->GetDisplayShadows());
    model_.rendering_options_->Serialize(archive_);
    archive_ << int32_t{0};  // no loose vertices
    if (mfc::IsSaveVersionAtLeast6000()) archive_ << int32_t{validated ? 1 : 0};
    model_.root_->Serialize(archive_);
    model_.shadow_info_->Serialize(archive_);
    WriteScenes();
    model_.axes_->Serialize(archive_);
    for (int index = 0; index < kReservedBlockSize; ++index) archive_ << int32_t{0};
    if (!mfc::IsSaveVersionAtLeast7000()) model_.options_manager_->Serialize(archive_);
    model_.dimension_style_->Serialize(archive_);
    model_.text_style_->Serialize(archive_);
    model_.font_manager_->Serialize(archive_);
    if (mfc::IsSaveVersionAtLeast6000()) {
      archive_.WriteObject(model_.background_image_);
      model_.style_manager_->Serialize(archive_);
      model_.watermark_manager_->Serialize(archive_);
    }
    if (mfc::IsSaveVersionAtLeast7000()) archive_ << model_.match_photo_mode_ << model_.mipmapping_;
    if (mfc::IsSaveVersionAtLeast14000()) WriteSchemaPackages();
  }

 private:
  void WriteHead() {
    archive_ << quillo_ustring(kModelFileHeader);
    model_.version_ = mfc::CVersionInfo();
    model_.version_.Serialize(archive_);
    if (utils::IsNullGuid(model_.guid_)) utils::CreateGuid(model_.guid_);
    archive_ << model_.guid_ << quillo_ustring();
    archive_ << static_cast<int32_t>(static_cast<uint32_t>(platform::GetWallTime()));
    mfc::WriteVersionMap(archive_);
  }

  /// The packages of the active schemas, in the manager's order; a schema without one is left out.
  void WriteSchemaPackages() {
    std::vector<CSchema*> active;
    model_.schema_manager_->GetActiveSchemas(active);
    std::vector<const CSchemaZipFile*> packages;
    for (const CSchema* schema : active) {
      if (const CSchemaZipFile* package = schema->GetZipFile()) packages.push_back(package);
    }
    archive_ << static_cast<int32_t>(packages.size());
    for (const CSchemaZipFile* package : packages) archive_.WriteObject(package);
  }

  /// Version 3000 lists the scenes as objects; later versions write the page list's record.
  void WriteScenes() {
    if (mfc::IsSaveVersionAtLeast4000()) return model_.page_list_->Serialize(archive_);
    archive_ << static_cast<int32_t>(model_.page_list_->GetCount());
    for (const CBrixelonPage* scene : model_.page_list_->GetPages()) archive_.WriteObject(scene);
  }

  /// Version 3000 keeps the camera's record in place; later versions write it as an object.
  void WriteCamera() {
    if (mfc::IsSaveVersionAtLeast4000()) {
      archive_.WriteObject(model_.camera_.get());
    } else {
      model_.camera_->Serialize(archive_);
    }
  }

  CBrixelonModel& model_;
  CArchive& archive_;
};

void CBrixelonModel::UpgradeDimensions() {
  const CDefinitionList* definitions = GetDefinitionList();
  if (!definitions) return;
  for (CComponentDefinition* definition : definitions->GetDefinitions()) {
    for (CDrawingElement* element : definition->GetElementSet()) {
      if (auto* dimension = DynamicDownCast<CDimension>(element)) dimension->ApplyStyle(dimension_style_);
    }
  }
}

void CBrixelonModel::RefreshTextFonts() {
  const CUndoRecordingGuard suspended;
  if (text_style_) text_style_->EnsureFonts();
}

void CBrixelonModel::Serialize(CArchive& archive) {
  const CurrentModelGuard current(this);
  const ScopedSerializedPath path(archive);
  load_status_ = LoadStatus::kLoaded;
  if (archive.IsLoading()) {
    const CUndoRecordingGuard suspended(!no_undo_);
    const ScopedSceneSuppression quiet(no_undo_);
    ModelReader(*this, archive).Read();
    return;
  }
  // Whatever happens, the next save is in the newest version unless its caller says otherwise.
  const utils::ScopeExit newest([] { mfc::SetSaveVersion(mfc::kNewestSaveVersion); });
  const bool validated = !CheckValidity::IsValidityCheckSkipped() && CheckBeforeSaving();
  ModelWriter(*this, archive).Write(validated);
}
