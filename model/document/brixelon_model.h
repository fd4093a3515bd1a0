#pragma once

#include <absl/functional/function_ref.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "model/base_types.h"
#include "model/document/current_model.h"
#include "model/entity/db_listener.h"
#include "model/entity/entity_type.h"
#include "model/entity/instance_path.h"
#include "model/materials/dib.h"
#include "quillo/mfc/version_info.h"
#include "quillo/utils/guid.h"
#include "quillo/utils/ref_ptr.h"
#include "quillo/utils/ustring.h"

class CBackReferenceMap;
struct ImageHolder;
class CBackgroundImage;
class CBxmStyleManager;
class CDimensionStyle;
class CFontManager;
class CSchemaManager;
class CTextStyle;
class CWatermark;
class CWatermarkManager;
class CCamera;
class CNamedOptions;
class COptionsManager;
class CUnitsOptions;
class CComponentBehavior;
class CComponentCS;
class CContributorManager;
class CPageList;
class CSelectionSet;
class CShadowInfo;
class CTavikCS;
class CUndoManager;
class CLayerManager;
class CMaterialManager;
class CViewPage;
enum class CheckMode : int32_t;
enum class DefinitionKind : int32_t;
enum class Validity : int32_t;

/// Both are posted with the model.
inline constexpr char kDeleteModelNotification[] = "DeleteModelNotification";
inline constexpr char kModelMipmapChangedNotification[] = "ModelMipmapChangedNotification";

/// How the last load ended. A load that fails inside the stream throws instead.
enum class LoadStatus : int32_t { kLoaded = 0, kNotAModelFile = 1, kTooNew = 2 };

/// The header texts of a model file: every save writes the first, and a load accepts both.
inline constexpr char16_t kModelFileHeader[] = u"Brixelon Model";
inline constexpr char16_t kLegacyModelFileHeader[] = u"Velmora page";

/// Keeps scenes from posting their notifications, when asked to, until the end of the scope.
class [[nodiscard]] ScopedSceneSuppression {
 public:
  explicit ScopedSceneSuppression(bool suppress);
  ScopedSceneSuppression(const ScopedSceneSuppression&) = delete;
  ScopedSceneSuppression& operator=(const ScopedSceneSuppression&) = delete;
  ~ScopedSceneSuppression();

 private:
  bool suppress_;
  bool former_ = false;
};

/// The path of the model file that is being read or written; empty otherwise.
const quillo_ustring& GetPathBeingSerialized();

/// The document. It owns the model's attributes, undo history and back references, and the managers that hang off it.
/// The host's way of reloading a scene photo from its file. None is installed at start-up.
class IScenePhotoReloadHook {
 public:
  virtual ~IScenePhotoReloadHook() = default;
  virtual void Reload(CBrixelonModel& model, CBackgroundImage& image, const quillo_ustring& path) = 0;
};
/// Null removes the hook; the caller keeps ownership.
void SetScenePhotoReloadHook(IScenePhotoReloadHook* hook);
IScenePhotoReloadHook* GetScenePhotoReloadHook();

class CBrixelonModel : public CObject, public CDBListener {
 public:
  static const CRuntimeClass kClass;
  const CRuntimeClass* GetRuntimeClass() const override { return &kClass; }

  /// An empty model with one reference. Without undo it has no undo manager.
  explicit CBrixelonModel(bool no_undo = false);
  /// A model without undo around a definition's elements, for saving them as a file of their own. Call
  /// CopyDefinitionContents() before the save and ReleaseBorrowedManagers() after it.
  explicit CBrixelonModel(CComponentDefinition& definition);
  CBrixelonModel(const CBrixelonModel&) = delete;
  CBrixelonModel& operator=(const CBrixelonModel&) = delete;
  /// Posts kDeleteModelNotification first; a model that is current leaves no current model.
  ~CBrixelonModel() override;

  /// Reads or writes the whole model file; see docs/file-format.md. Writing returns the save version to the newest.
  void Serialize(CArchive& archive) override;
  virtual EntityType GetType() const { return EntityType::kModel; }
  virtual CRenderingOptions* GetRenderingOptions() const { return rendering_options_; }
  virtual CShadowInfo* GetShadowInfo() const { return shadow_info_; }
  /// Returns to the state of a new file.
  virtual void ResetToEmpty();
  void OnOperationEnd(OperationKind kind, OperationCode code, CommitFlags flags) override;
  bool WantsChangesAtCommit() const override { return false; }

  /// Both give the new count. The last release deletes the model, with undo recording suspended.
  int32_t AddRef() { return ++reference_count_; }
  int32_t Release();
  int32_t GetReferenceCount() const { return reference_count_; }

  /// Makes each manager that is missing, with the model current meanwhile.
  void InitManagers();
  /// Erases and deletes every manager, with the model current meanwhile.
  void ReleaseManagers();
  /// Lists in this model's managers the definitions, materials and layers of the source that the elements use.
  void CopyDefinitionContents(const CBrixelonModel& source);
  /// Gives all that was borrowed back to the definition and to the source's managers, and each borrowed object the
  /// parent it had: a layer's colour or a material of no manager is not the source's to adopt.
  void ReleaseBorrowedManagers(CBrixelonModel& source, CComponentDefinition& definition);

  // The parts. None is null between construction and destruction, but for those said to be.

  CComponent* GetRootComponent() const { return root_; }
  /// Those of the root component.
  CLayerManager* GetLayerManager() const;
  CMaterialManager* GetMaterialManager() const;
  CDefinitionList* GetDefinitionList() const;
  CCamera& GetCamera() const { return *camera_; }
  CSelectionSet& GetSelection() const { return *selection_; }
  CBxmStyleManager* GetStyleManager() const { return style_manager_; }
  CWatermarkManager* GetWatermarkManager() const { return watermark_manager_; }
  /// May be null.
  CBackgroundImage* GetBackgroundImage() const { return background_image_; }
  /// Null: the model does not make these yet.
  CFontManager* GetFontManager() const { return font_manager_; }
  CSchemaManager* GetSchemaManager() const { return schema_manager_; }
  CDimensionStyle* GetDimensionStyle() const { return dimension_style_; }
  CTextStyle* GetTextStyle() const { return text_style_; }
  COptionsManager* GetOptionsManager() const { return options_manager_.get(); }
  /// The providers "UnitsOptions" and "NamedOptions"; null when there is none.
  CUnitsOptions* GetUnitsOptions() const;
  CNamedOptions* GetNamedOptions() const;
  CTavikCS* GetAxes() const { return axes_; }
  CComponentCS* GetComponentAxes() const { return component_axes_; }
  CComponentBehavior* GetBehavior() const { return behavior_; }
  CPageList* GetPageList() const { return page_list_; }
  const CPageList* GetPageListConst() const { return page_list_; }
  CContributorManager* GetContributorManager() const { return contributor_manager_.get(); }
  /// Created on first use.
  CBackReferenceMap& GetBackReferenceMap();
  /// Null until the map is first used: until then nothing refers back to anything.
  CBackReferenceMap* FindBackReferenceMap() const { return back_references_.get(); }
  /// Visits the map of every model that has one, oldest model first.
  static void ForEveryBackReferenceMap(absl::FunctionRef<void(CBackReferenceMap&)> visit);
  /// Adds an empty definition to the root's list, under the name made unique there.
  CComponentDefinition* CreateComponentDefinition(const quillo_ustring& name, DefinitionKind kind = {});
  /// Null for a model without undo.
  CUndoManager* GetUndoManager() const { return undo_manager_.get(); }

  // These copy the values.
  void SetCamera(const CCamera& camera);
  void SetRenderingOptions(const CRenderingOptions& options);
  /// The origin and the three axes.
  void SetAxes(const CTavikCS& axes);
  /// Sets the component axes, unrecorded.
  void SetAxesFromTransformation(const CTransformation& transformation);
  /// Posts the shadow notification of a replacement.
  void SetShadowInfo(const CShadowInfo& shadow_info);
  /// Moves one use from the former image to the new one, which may be null.
  void SetBackgroundImage(CBackgroundImage* image);
  /// Eye (0, 0, 500) looking at the origin with y up, in perspective with a field of view of 30 degrees.
  void SetDefaultCamera();

  // State

  bool HasNoUndo() const { return no_undo_; }
  /// Whether the undo manager has changes since the last save; false without one.
  bool IsModified() const;
  /// Operations committed or redone, less those undone; never below 0.
  int32_t GetChangeCount() const { return change_count_; }
  /// While this is set on the current model, entities post no changes.
  bool AreNotificationsHeld() const { return notifications_held_; }
  void SetNotificationsHeld(bool held) { notifications_held_ = held; }
  bool IsMipmapping() const { return mipmapping_; }
  /// Whether a load reloads the scene photos whose files are newer.
  bool GetRefreshScenePhotosOnLoad() const { return refresh_scene_photos_on_load_; }
  void SetRefreshScenePhotosOnLoad(bool on) { refresh_scene_photos_on_load_ = on; }
  /// Posts kModelMipmapChangedNotification when the value changes.
  void SetMipmapping(bool mipmapping);
  /// The image mode of the photo of a new match-photo scene: 0 or 2.
  int32_t GetDefaultMatchPhotoMode() const { return match_photo_mode_; }
  void SetDefaultMatchPhotoMode(int32_t mode) { match_photo_mode_ = mode; }
  /// The two pictures of the file; either may be null. Only pictures that hold encoded data are saved.
  CDib* GetPreviewImage() const { return preview_image_.get(); }
  CDib* GetThumbnailImage() const { return thumbnail_image_.get(); }
  void SetPreviewImage(utils::RefPtr<CDib> image);
  void SetThumbnailImage(utils::RefPtr<CDib> image);
  utils::RefPtr<CDib> TakePreviewImage() { return std::exchange(preview_image_, nullptr); }
  utils::RefPtr<CDib> TakeThumbnailImage() { return std::exchange(thumbnail_image_, nullptr); }
  bool GetPreviewFlag() const { return preview_flag_; }
  void SetPreviewFlag(bool flag) { preview_flag_ = flag; }

  // The file

  /// Reads the stream into the model. A failure inside it is reported, unless it is a quiet abort, and leaves an empty
  /// model: all that was read is freed and no class-version table stays active.
  bool Load(CArchive& archive);
  /// True when the stream could be read: GetLoadStatus() then tells whether it held a model. A failure inside the
  /// stream leaves an empty model without a file path, and gives false.
  bool LoadFromFile(const quillo_ustring& path);
  /// Writes in the save version in force, beside the target and then over it. A failure leaves the target as it was
  /// and no file beside it. The save version is the newest again afterwards. The GUID is renewed first when it is null
  /// or the model changed since its last save, and a save that succeeds marks the model unchanged.
  bool SaveToFile(const quillo_ustring& path);
  /// Loads the source, and saves it in its own version when it loaded whole and that version can be written; false
  /// otherwise, with the target untouched.
  bool ResaveInFileVersion(const quillo_ustring& source_path, const quillo_ustring& target_path);

  LoadStatus GetLoadStatus() const { return load_status_; }
  /// That of the file last loaded; empty after a failed load.
  const quillo_ustring& GetFilePath() const { return file_path_; }
  /// Of the file last read or written.
  const mfc::CVersionInfo& GetVersion() const { return version_; }
  const utils::Guid& GetGuid() const { return guid_; }
  void SetGuid(const utils::Guid& guid) { guid_ = guid; }
  /// Read from the file and set to 0 by every save; nothing else uses it.
  int32_t GetReservedNumber() const { return reserved_number_; }

  /// Loads the file as a new, nameless model. A failed load leaves an empty model with all its managers.
  bool OpenAsTemplate(const quillo_ustring& path);

  // Upkeep

  /// Removes the definitions and layers that nothing uses; with `as_undo_operation`, as one operation.
  void Purge(bool as_undo_operation);
  /// Whether some definition or material is unused. Layers are not asked.
  bool HasUnusedItems() const;
  /// Null when the file cannot be read. With `share`, an equal image that the model holds is given instead.
  utils::RefPtr<CDib> LoadDib(const quillo_ustring& path, bool share) const;
  /// An image of the model's textures that equals this one; null when there is none.
  CDib* FindSharedDib(const CDib& image) const;
  /// Lets the textures with equal images hold the first of them.
  void ShareEqualImages();
  /// Takes each scene photo's file time, and reloads a linked photo whose file is newer than its picture, or that
  /// has none; with a reload hook installed the hook reloads it instead. True when anything changed.
  bool RefreshSceneImages();
  /// A scene for matching the photo of the image file, appended to the scenes and selected, with the drawing axes shown
  /// and the ground, horizon and fog hidden. It is named `name`, or after the file when that is empty, numbered "#2",
  /// "#3", ... while a scene has the name; with a camera given, its camera takes the eye, target, up and field of
  /// view. Null, with nothing changed, when the image cannot be loaded. Records nothing.
  CViewPage* AddMatchPhotoScene(const quillo_ustring& image_path, const CCamera* camera, const quillo_ustring& name);
  /// Gives the dimensions inside definitions the model's dimension style.
  void UpgradeDimensions();
  /// Gives the text style its default fonts when it has none, unrecorded.
  void RefreshTextFonts();
  /// Releases the textures' graphics resources and the display caches through the helper.
  void UpdateTextureResources(IDrawingHelper* helper);
  /// Puts all that the component holds, at any depth, on the manager's layers of the same names, adding the layers that
  /// it lacks; definitions lose their own layer.
  static void AdoptLayersByName(CComponent& component, CLayerManager& layers);

  // The place on the earth

  /// The root's "GeoReference" dictionary; may be null.
  CAttributeNamed* GetGeoReferenceDictionary() const;
  bool UsesGeoReferencing() const;
  /// True without a dictionary, and for a location set by hand.
  bool IsLocationManual() const;
  /// Adds the entries that older files lack.
  void CompleteGeoReference();
  /// Those of the terrain and snapshot layers that exist.
  std::vector<CLayer*> GetLocationLayers() const;
  /// Adds the groups that hold a snapshot of the location, at any depth within the component or else the root.
  void CollectLocationSnapshots(CEntitySet& snapshots, const CComponent* component = nullptr) const;
  void LockLocationSnapshots(bool locked);
  /// Moves the component being edited and every scene, and, for a geo-referenced model, the reference point with
  /// them, so that the model keeps its place on the Earth. A view, when given, moves its camera likewise and is
  /// drawn again.
  void TransformWithGeoLocation(const CTransformation& transformation, ITavikView* view = nullptr);

  // Validity

  /// Checks every manager, whether or not checks are switched on, and gives the worst result. With `use_results`,
  /// an entity that several managers share is examined once.
  Validity CheckManagers(CheckMode mode, bool use_results);
  /// Repairs the component's dimensions and texts; true when all of them are valid then.
  bool IsComponentValid(CComponent& component);
  /// IsComponentValid() for the root and every definition.
  bool CheckEntities();
  bool IsValidityCheckRunning() const { return validity_check_running_; }
  /// Lets a load repair what it can without asking the host.
  void SetRepairWithoutAsking(bool repair) { repair_without_asking_ = repair; }
  bool IsRepairingWithoutAsking() const { return repair_without_asking_; }

  // Properties. Changes to them are not recorded.

  /// The model's own attributes; null while it has none.
  CAttributeContainer* GetAttributeContainer() const { return attributes_; }
  /// Creates the container on first use.
  void AddAttribute(CAttribute* attribute);
  /// Null without container.
  CAttribute* FindAttributeByType(EntityType type) const;
  /// A container left empty is erased.
  void RemoveAttribute(CAttribute* attribute);

  /// The dictionary "ModelProperties", or null.
  CAttributeNamed* GetModelProperties() const;
  /// Creates the container and the dictionary when they are missing.
  CAttributeNamed& GetOrCreateModelProperties();
  /// Empty when there is no such text, and for the text "NULL" in any case.
  quillo_ustring GetPropertyText(const quillo_ustring& key) const;
  void SetProperty(const quillo_ustring& key, const CTypedValue& value);
  quillo_ustring GetName() const;
  quillo_ustring GetDescription() const;
  quillo_ustring GetTags() const;
  void SetName(const quillo_ustring& name);
  void SetDescription(const quillo_ustring& description);
  void SetTags(const quillo_ustring& tags);
  /// Notes in the properties whether the root has behaviours and classified entities, and the contributors.
  void UpdatePropertyFlags();
  bool HasBehaviors() const;
  bool HasAppliedSchemaTypes() const;

  // Contributors

  /// An array of nicknames, which may be empty.
  CTypedValue GetContributorList() const;
  bool AddContributor(const quillo_ustring& user_id, const quillo_ustring& nickname);
  /// False for an entity of another model.
  bool AddContributorTo(const quillo_ustring& user_id, const quillo_ustring& nickname, CEntity* entity);
  void ClearContributors();
  /// Notes the user as the last to modify the model, if it has changes.
  void RecordContributor(const quillo_ustring& user);

  // The instances that are open for editing, outermost first

  const CInstancePath& GetActivePath() const { return active_path_; }
  void PushActivePath(CEntity* entity) { active_path_.Push(entity); }
  void PopActivePath() { active_path_.Pop(); }
  void ClearActivePath() { active_path_.Clear(); }
  bool IsActivePath(const CInstancePath& path) const { return active_path_ == path; }
  /// Whether an entry of the path is an instance of the definition.
  bool IsOnActivePath(const CComponentDefinition* definition) const;
  /// The innermost entry when it is an instance, a group or an image; null otherwise.
  CComponentInstance* GetActivePathInstance() const;
  /// The component being edited: the definition of GetActivePathInstance(), else the root.
  CComponent* GetActiveEntities() const;
  const CTransformation& GetActiveTransform() const;
  CDrawingElement* AddToActiveEntities(CDrawingElement* element);
  void AddToActiveEntities(const std::vector<CEntity*>& elements);
  bool RemoveFromActiveEntities(CDrawingElement* element);

  /// That of the component being edited; may be null.
  CSectionPlane* GetActiveSectionPlane() const;
  /// Drops the cached cuts of the former and the new plane, then activates the plane in the component being edited.
  void SetActiveSectionPlane(CSectionPlane* plane);
  /// Those of the root and of the definitions that are placed in the model, as scenes keep them.
  std::vector<CSectionPlane*> CollectActiveSectionPlanes() const;
  /// Makes exactly these the active planes of those components.
  void ApplyActiveSectionPlanes(const std::vector<CSectionPlane*>& planes);
  /// While section cuts are displayed, visits the active planes of the components that hold the entries of the path,
  /// outermost first, and then, with `include_edited`, that of the component being edited.
  void ForEachActiveComponent(const std::function<void(CSectionPlane&)>& visit, bool include_edited) const;
  /// The same walk for a visitor that only counts: `mark` runs once for each plane that would be visited.
  void ForEachActiveComponent(const std::function<void()>& mark, bool include_edited) const;

 private:
  friend class ModelReader;
  friend class ModelWriter;
  friend class ValidityCheckScope;

  /// The layers post their changes, and the contributors and the model hear of the operations.
  void ConnectToUndo();
  /// The destructor's work, also for a constructor that throws, whose destructor never runs.
  void Dismantle();
  /// Gives the definition back the elements and attributes that this model's root shares with it.
  void GiveBackTo(CComponentDefinition& definition);
  void CheckAfterLoading();
  /// True when the model is known to be valid: it was, or a repair made it so.
  bool CheckBeforeSaving();
  bool Repair();
  bool IsOnlyModel() const;
  /// The holders of the model's images, in the order in which an equal image is looked for: textures, photos, the
  /// model's watermarks and those of its styles.
  std::vector<ImageHolder> CollectImageHolders() const;
  /// The watermarks of the watermark manager, then those of each style's list, each once. The active style is not
  /// one of the styles.
  std::vector<CWatermark*> CollectWatermarks() const;
  /// The shadow time keeps its time of day on the date of today.
  void MoveShadowDateToToday();

  bool notifications_held_ = false;
  bool no_undo_ = false;
  quillo_ustring file_path_;
  CAttributeContainer* attributes_ = nullptr;
  CComponent* root_ = nullptr;
  CTavikCS* axes_ = nullptr;
  std::unique_ptr<CCamera> camera_;
  CRenderingOptions* rendering_options_ = nullptr;
  CShadowInfo* shadow_info_ = nullptr;
  std::unique_ptr<COptionsManager> options_manager_;
  CPageList* page_list_ = nullptr;
  CBxmStyleManager* style_manager_ = nullptr;
  CWatermarkManager* watermark_manager_ = nullptr;
  utils::Guid guid_;
  CComponentBehavior* behavior_ = nullptr;
  utils::RefPtr<CDib> preview_image_;
  utils::RefPtr<CDib> thumbnail_image_;
  bool preview_flag_ = true;
  CDimensionStyle* dimension_style_ = nullptr;
  CTextStyle* text_style_ = nullptr;
  CFontManager* font_manager_ = nullptr;
  CSchemaManager* schema_manager_ = nullptr;
  CBackgroundImage* background_image_ = nullptr;
  mfc::CVersionInfo version_;
  int32_t reserved_number_ = 0;
  int32_t match_photo_mode_ = 0;
  std::unique_ptr<CContributorManager> contributor_manager_;
  CComponentCS* component_axes_ = nullptr;
  LoadStatus load_status_ = LoadStatus::kLoaded;
  CInstancePath active_path_;
  std::unique_ptr<CSelectionSet> selection_;
  std::unique_ptr<CUndoManager> undo_manager_;
  std::unique_ptr<CBackReferenceMap> back_references_;
  int32_t reference_count_ = 1;
  bool validity_check_running_ = false;
  bool mipmapping_ = true;
  bool refresh_scene_photos_on_load_ = true;
  bool repair_without_asking_ = false;
  int32_t change_count_ = 0;
  /// What CopyDefinitionContents() listed in this model's managers, each with the parent it had before.
  std::vector<std::pair<CEntity*, CEntity*>> borrowed_parents_;
};

/// Reads the header text; false when it is not that of a model file, or cannot be read at all.
bool ReadModelFileHeader(CArchive& archive);

/// Called before the process ends on a problem that the host would not have repaired; none is installed at first.
using FatalErrorHook = void (*)();
void SetFatalErrorHook(FatalErrorHook hook);
/// Calls the hook, then ends the process with a failure.
[[noreturn]] void ProcessFatalError();
/// Once the host has answered that problems are always to be repaired, they are, for the rest of the process or until
/// this is called.
void ResetRepairFromNowOn();

/// A file's GUID without building a model.
enum class HeadReadResult : int32_t { kRead = 0, kNotOpened = 1, kNotAModelFile = 2, kFailed = 3 };
/// Reads the head up to the GUID. A file older than the GUID leaves `guid` alone; a failure makes it null.
HeadReadResult ReadModelGuid(const quillo_ustring& path, utils::Guid& guid);

/// The material manager and the layer manager of the model's root component; null for no model, no root or none.
CMaterialManager* GetModelMaterialManager(const CBrixelonModel* model);
CLayerManager* GetModelLayerManager(const CBrixelonModel* model);
