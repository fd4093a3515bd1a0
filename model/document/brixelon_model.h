#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "model/base_types.h"
#include "model/document/current_model.h"
#include "model/entity/db_listener.h"
#include "model/entity/entity.h"
#include "model/entity/instance_path.h"
#include "quillo/mfc/version_info.h"
#include "quillo/utils/guid.h"
#include "quillo/utils/ref_ptr.h"
#include "quillo/utils/ustring.h"

class CBackgroundImage;
class CBxmStyleManager;
class CCamera;
class CComponentBehavior;
class CComponentCS;
class CContributorManager;
class CDimensionStyle;
class CFontManager;
class CNamedOptions;
class COptionsManager;
class CPageList;
class CSchemaManager;
class CSelectionSet;
class CShadowInfo;
class CTavikCS;
class CTextStyle;
class CUnitsOptions;
class CViewPage;
class CWatermarkManager;
enum class CheckMode : int32_t;
enum class DefinitionKind : int32_t;
enum class Validity : int32_t;

/// Both are posted with the model.
inline constexpr char kDeleteModelNotification[] = "DeleteModelNotification";
inline constexpr char kModelMipmapChangedNotification[] = "ModelMipmapChangedNotification";

enum class LoadStatus : int32_t { kLoaded = 0, kNotAModelFile = 1, kTooNew = 2 };

/// The path of the model file that is being read or written; empty otherwise.
const quillo_ustring& GetPathBeingSerialized();

/// A host's own way to read a scene's photo again when its file has changed.
class ScenePhotoReloader {
 public:
  virtual ~ScenePhotoReloader() = default;
  virtual void Reload(CBrixelonModel& model, CBackgroundImage& image, const quillo_ustring& path) = 0;

  /// None is installed at first; null removes it.
  static void Install(ScenePhotoReloader* reloader);
};

/// The document. It owns the root component, which holds the geometry, layers, materials and definitions, and all
/// other managers. None of them is null between construction and destruction.
class CBrixelonModel : public CObject, public CDBListener {
 public:
  static const CRuntimeClass kClass;
  const CRuntimeClass* GetRuntimeClass() const override { return &kClass; }

  /// An empty model with one reference.
  explicit CBrixelonModel(bool no_undo = false);
  /// A model around a definition's entities, for saving them as a file. Call CopyDefinitionContents() before the save
  /// and ReleaseBorrowedManagers() after it.
  explicit CBrixelonModel(CComponentDefinition& definition);
  CBrixelonModel(const CBrixelonModel&) = delete;
  CBrixelonModel& operator=(const CBrixelonModel&) = delete;
  ~CBrixelonModel() override;

  /// Reads or writes the whole model file; see docs/file-format.md. Writing returns the save version to the newest.
  void Serialize(CArchive& archive) override;
  virtual EntityType GetType() const { return EntityType::kModel; }
  virtual CRenderingOptions* GetRenderingOptions() const { return rendering_options_; }
  virtual CShadowInfo* GetShadowInfo() const { return shadow_info_; }
  /// Returns to the state of a new file.
  virtual void ResetToEmpty();
  void OnOperationEnd(OperationKind kind, OperationCode code, CommitFlags flags) override;

  /// Both give the new count. The last release deletes the model.
  int32_t AddRef() { return ++reference_count_; }
  int32_t Release();

  /// Makes each manager that is missing.
  void InitManagers();
  void ReleaseManagers();
  /// Lists in this model's managers what the definition's entities use of the source model.
  void CopyDefinitionContents(const CBrixelonModel& source);
  /// Gives all that was borrowed back.
  void ReleaseBorrowedManagers(CBrixelonModel& source, CComponentDefinition& definition);

  // The parts

  CComponent* GetRootComponent() const { return root_; }
  CLayerManager* GetLayerManager() const;
  CMaterialManager* GetMaterialManager() const;
  CDefinitionList* GetDefinitionList() const;
  CTavikCS* GetAxes() const { return axes_; }
  CComponentCS* GetComponentAxes() const { return component_axes_; }
  CComponentBehavior* GetBehavior() const { return behavior_; }
  CPageList* GetPageList() const { return page_list_; }
  const CPageList* GetPageListConst() const { return page_list_; }
  CBxmStyleManager* GetStyleManager() const { return style_manager_; }
  CWatermarkManager* GetWatermarkManager() const { return watermark_manager_; }
  CSchemaManager* GetSchemaManager() const { return schema_manager_; }
  CFontManager* GetFontManager() const { return font_manager_; }
  CDimensionStyle* GetDimensionStyle() const { return dimension_style_; }
  CTextStyle* GetTextStyle() const { return text_style_; }
  COptionsManager* GetOptionsManager() const { return options_manager_.get(); }
  CUnitsOptions* GetUnitsOptions() const;
  CNamedOptions* GetNamedOptions() const;
  CContributorManager* GetContributorManager() const { return contributor_manager_.get(); }
  CCamera& GetCamera() const { return *camera_; }
  CSelectionSet& GetSelection() const { return *selection_; }
  CBackReferenceMap& GetBackReferenceMap();
  /// Null for a model without undo.
  CUndoManager* GetUndoManager() const { return undo_manager_.get(); }
  /// May be null.
  CBackgroundImage* GetBackgroundImage() const { return background_image_; }

  // These four copy the values.
  void SetCamera(const CCamera& camera);
  void SetRenderingOptions(const CRenderingOptions& options);
  void SetShadowInfo(const CShadowInfo& shadow_info);
  void SetAxes(const CTavikCS& axes);
  void SetDefaultCamera();
  /// Sets the component axes, unrecorded.
  void SetAxesFromTransformation(const CTransformation& transformation);
  /// Moves one use from the former image to this one, which may be null.
  void SetBackgroundImage(CBackgroundImage* image);

  /// Adds an empty definition under the name, made unique.
  CComponentDefinition* CreateComponentDefinition(const quillo_ustring& name, DefinitionKind kind = {});
  /// Gives the text style its default fonts when it has none.
  void RefreshTextFonts();
  /// Releases every texture and display cache through the helper.
  void UpdateTextureResources(IDrawingHelper* helper);
  /// Puts all that the component holds, at any depth, on the manager's layers of the same names.
  static void AdoptLayersByName(CComponent& component, CLayerManager& layers);

  // State

  bool HasNoUndo() const { return no_undo_; }
  /// Whether the undo manager has changes since the last save.
  bool IsModified() const;
  /// Operations committed or redone, less those undone.
  int32_t GetChangeCount() const { return change_count_; }
  /// While this is set on the current model, entities post no changes.
  bool AreNotificationsHeld() const { return notifications_held_; }
  void SetNotificationsHeld(bool held) { notifications_held_ = held; }
  bool IsMipmapping() const { return mipmapping_; }
  void SetMipmapping(bool mipmapping);
  int32_t GetDefaultMatchPhotoMode() const { return match_photo_mode_; }
  void SetDefaultMatchPhotoMode(int32_t mode) { match_photo_mode_ = mode; }

  // The file

  /// True when the stream could be read: GetLoadStatus() then tells whether it held a model. A failure inside the
  /// stream leaves an empty model.
  bool LoadFromFile(const quillo_ustring& path);
  /// Writes in the save version in force. A failure leaves the target as it was.
  bool SaveToFile(const quillo_ustring& path);
  /// Loads the source, and saves it in its own version if it loaded whole and that version can be written.
  bool ResaveInFileVersion(const quillo_ustring& source_path, const quillo_ustring& target_path);
  /// Loads the file as a new, nameless model whose shadows are those of today.
  bool OpenAsTemplate(const quillo_ustring& path);

  LoadStatus GetLoadStatus() const { return load_status_; }
  const quillo_ustring& GetFilePath() const { return file_path_; }
  /// Of the file last read or written.
  const mfc::CVersionInfo& GetVersion() const { return version_; }
  const utils::Guid& GetGuid() const { return guid_; }
  void SetGuid(const utils::Guid& guid) { guid_ = guid; }
  void SetRefreshScenePhotosOnLoad(bool refresh) { refresh_photos_on_load_ = refresh; }

  /// The two pictures in the file's head; they may be null.
  CDib* GetPreviewImage() const { return preview_image_.get(); }
  CDib* GetThumbnailImage() const { return thumbnail_image_.get(); }
  void SetPreviewImage(utils::RefPtr<CDib> image);
  void SetThumbnailImage(utils::RefPtr<CDib> image);
  utils::RefPtr<CDib> TakePreviewImage();
  utils::RefPtr<CDib> TakeThumbnailImage();
  bool GetPreviewFlag() const { return preview_flag_; }
  void SetPreviewFlag(bool flag) { preview_flag_ = flag; }

  // Validity

  /// Checks every manager and entity, whether or not checks are switched on, and gives the worst result.
  Validity CheckManagers(CheckMode mode, bool use_results);
  /// Repairs the component's dimensions and texts; true when all are valid then.
  bool IsComponentValid(CComponent& component);
  /// IsComponentValid() for the root and every definition, and a check of the back references.
  bool CheckEntities();
  bool IsValidityCheckRunning() const { return validity_check_running_; }
  /// Lets a load repair what it can without asking the host.
  void SetRepairWithoutAsking(bool repair) { repair_without_asking_ = repair; }

  // Properties. Changes to them are not recorded.

  /// The model's own attributes; null while it has none.
  CAttributeContainer* GetAttributeContainer() const { return attributes_; }
  void AddAttribute(CAttribute* attribute);
  CAttribute* FindAttributeByType(EntityType type) const;
  void RemoveAttribute(CAttribute* attribute);

  /// The dictionary "ModelProperties", or null.
  CAttributeNamed* GetModelProperties() const;
  CAttributeNamed& GetOrCreateModelProperties();
  /// Empty when there is no such text, and for the text "NULL".
  quillo_ustring GetPropertyText(const quillo_ustring& key) const;
  void SetProperty(const quillo_ustring& key, const CTypedValue& value);
  quillo_ustring GetName() const;
  quillo_ustring GetDescription() const;
  quillo_ustring GetTags() const;
  void SetName(const quillo_ustring& name);
  void SetDescription(const quillo_ustring& description);
  void SetTags(const quillo_ustring& tags);
  /// Brings the properties that describe the contents up to date.
  void UpdatePropertyFlags();
  bool HasBehaviors() const;
  bool HasAppliedSchemaTypes() const;

  /// An array of nicknames, which may be empty.
  CTypedValue GetContributorList() const;
  bool AddContributor(const quillo_ustring& user_id, const quillo_ustring& nickname);
  /// False for an entity of another model.
  bool AddContributorTo(const quillo_ustring& user_id, const quillo_ustring& nickname, CEntity* entity);
  void ClearContributors();
  /// Notes the user as the last to modify the model, if it has changes.
  void RecordContributor(const quillo_ustring& user);

  // Upkeep

  /// Removes the definitions, layers, materials and styles that nothing uses.
  void Purge(bool as_undo_operation);
  /// Layers are not asked.
  bool HasUnusedItems() const;
  /// Null when the file cannot be read. With `share`, an equal image that the model holds is given instead.
  utils::RefPtr<CDib> LoadDib(const quillo_ustring& path, bool share) const;
  CDib* FindSharedDib(const CDib& image) const;
  /// Lets the owners of equal images hold the first of them.
  void ShareEqualImages();
  /// Gives the dimensions inside definitions the model's dimension style.
  void UpgradeDimensions();
  /// Reads the scenes' photos again from newer files; true when a file's time has changed.
  bool RefreshSceneImages();
  /// Adds and selects a scene for the photo; null when that cannot be read. The camera may be null, the name empty.
  CViewPage* AddMatchPhotoScene(const quillo_ustring& image_path, const CCamera* camera, const quillo_ustring& name);

  // The place on the earth; see also geo_reference.h

  /// May be null.
  CAttributeNamed* GetGeoReferenceDictionary() const;
  bool UsesGeoReferencing() const;
  bool IsLocationManual() const;
  /// Adds the entries that older files lack.
  void CompleteGeoReference();
  /// Those of the terrain and snapshot layers that exist.
  std::vector<CLayer*> GetLocationLayers() const;
  /// Adds the groups that hold a snapshot of the location, at any depth within the component or else the root.
  void CollectLocationSnapshots(CEntitySet& snapshots, const CComponent* component = nullptr) const;
  void LockLocationSnapshots(bool locked);
  /// Moves the edited component, the scenes and the view, which may be null, and keeps them in their place on earth.
  void TransformWithGeoLocation(const CTransformation& transformation, ITavikView* view);

  // The instances that are open for editing, outermost first

  const CInstancePath& GetActivePath() const { return active_path_; }
  void PushActivePath(CEntity* entity) { active_path_.Push(entity); }
  void PopActivePath() { active_path_.Pop(); }
  void ClearActivePath() { active_path_.Clear(); }
  bool IsActivePath(const CInstancePath& path) const { return active_path_ == path; }
  bool IsOnActivePath(const CComponentDefinition* definition) const;
  /// The innermost; null while the root is being edited.
  CComponentInstance* GetActivePathInstance() const;
  /// The component being edited.
  CComponent* GetActiveEntities() const;
  const CTransformation& GetActiveTransform() const;
  CDrawingElement* AddToActiveEntities(CDrawingElement* element);
  void AddToActiveEntities(const std::vector<CDrawingElement*>& elements);
  bool RemoveFromActiveEntities(CDrawingElement* element);

  /// That of the component being edited; may be null.
  CSectionPlane* GetActiveSectionPlane() const;
  void SetActiveSectionPlane(CSectionPlane* plane);
  /// Those of the root and of the definitions that are placed in it.
  std::vector<CSectionPlane*> CollectActiveSectionPlanes() const;
  /// Makes exactly these the active planes of their components.
  void ApplyActiveSectionPlanes(const std::vector<CSectionPlane*>& planes);
  /// While section cuts are displayed, visits the active planes of the components that lead to the edited one.
  void ForEachActiveComponent(const std::function<void(CSectionPlane&)>& visit, bool include_edited) const;

 private:
  friend class ModelReader;
  friend class ModelWriter;
  friend class ValidityCheckScope;

  void Destruct();
  bool ReadFile(const quillo_ustring& path, bool report_failure);
  void CheckAfterLoading();
  /// True when the model is known to be valid.
  bool CheckBeforeSaving();

  bool notifications_held_ = false;
  bool no_undo_ = false;
  quillo_ustring file_path_;
  CAttributeContainer* attributes_ = nullptr;
  CComponent* root_ = nullptr;
  CTavikCS* axes_ = nullptr;
  CSchemaManager* schema_manager_ = nullptr;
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
  bool refresh_photos_on_load_ = true;
  bool repair_without_asking_ = false;
  int32_t change_count_ = 0;
};
