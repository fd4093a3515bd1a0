/*
 * Builds, connects, empties and tears down a document and the managers it owns. Both constructors
 * enter the model in a shared list of live models, fill in the managers through InitManagers()
 * and, on failure, run the same Dismantle() as the destructor. The constructor that takes a
 * definition lends that definition's elements to a temporary model: CopyDefinitionContents() must
 * follow it, then the save, then ReleaseBorrowedManagers(), or the temporary model would still
 * hold objects of the source when it is destroyed. Much of the code depends on order, because
 * managers refer to each other, to the undo manager and to the back reference map while they are
 * erased.
 */
#include "model/document/brixelon_model.h"

#include "model/annotations/dimension.h"
#include "model/annotations/dimension_style.h"
#include "model/annotations/font_manager.h"
#include "model/annotations/text.h"
#include "model/annotations/text_style.h"
#include "model/components/component.h"
#include "model/components/component_behavior.h"
#include "model/components/component_cs.h"
#include "model/components/component_definition.h"
#include "model/components/definition_list.h"
#include "model/components/layer.h"
#include "model/components/layer_manager.h"
#include "model/components/tavik_cs.h"
#include "model/document/contributor_manager.h"
#include "model/document/options_manager.h"
#include "model/entity/attribute_container.h"
#include "model/entity/back_reference_map.h"
#include "model/entity/entity_set.h"
#include "model/entity/selection_set.h"
#include "model/entity/undo_manager.h"
#include "model/entity/undo_recording.h"
#include "model/materials/background_image.h"
#include "model/materials/dib.h"
#include "model/materials/material.h"
#include "model/materials/material_manager.h"
#include "model/scenes/brixelon_page.h"
#include "model/scenes/bxm_style_manager.h"
#include "model/scenes/camera.h"
#include "model/scenes/named_options.h"
#include "model/scenes/page_list.h"
#include "model/scenes/rendering_options.h"
#include "model/scenes/shadow_info.h"
#include "model/scenes/units_options.h"
#include "model/scenes/watermark_manager.h"
#include "model/schemas/schema_manager.h"
#include "platform/console.h"
#include "quillo/utils/notification_center.h"

constinit const CRuntimeClass CBrixelonModel::kClass =
    CRuntimeClass::Persistent<CBrixelonModel, CObject>("CBrixelonModel", {25, 24, 24, 22, 22, 22, 18, 12, 12, 10});

namespace {

/// The models that exist, oldest first: entity ids are given out again only when no other model holds any, and an
/// entity that has left its model finds the referrers that were listed for it there.
std::vector<CBrixelonModel*>& LiveModels() {
  // Constructed at the first call, so the list exists however early a model is made. The pointers
  // do not own: each constructor adds its model and Dismantle() takes it out.
  static std::vector<CBrixelonModel*> models;
  return models;
}

/// The shadow notification of settings that were replaced as a whole.
constexpr auto kShadowSettingsReplaced = static_cast<ShadowChangeCode>(6);

/// Erases what the model owns and forgets it. With recording off, as while a model is released, erasing frees.
template <typename T>
void EraseOwned(T*& owned) {
  // The member is null before Erase() runs, so code that the erasure sets off and that reads the
  // member finds nothing instead of an entity half gone. A null member is skipped, which lets
  // teardown run on a model that was only partly built.
  if (T* entity = std::exchange(owned, nullptr)) entity->Erase();
}

}  // namespace

ScopedSceneSuppression::ScopedSceneSuppression(bool suppress) : suppress_(suppress) {
  // The switch is static and so covers the scenes of all models. Keeping the former value makes
  // scopes nest: an inner scope that finds it true puts back true, and the outer one stays in
  // force.
  if (suppress_) former_ = CBrixelonPage::SuppressNotifications(true);
}

ScopedSceneSuppression::~ScopedSceneSuppression() {
  if (suppress_) CBrixelonPage::SuppressNotifications(former_);
}

// The undo manager is made after the managers and the default camera, so setting these up cannot
// enter this model's own history. The reference count starts at 1, which is the creator's
// reference.
CBrixelonModel::CBrixelonModel(bool no_undo)
    : no_undo_(no_undo), camera_(std::make_unique<CCamera>()), selection_(std::make_unique<CSelectionSet>()) {
  LiveModels().push_back(this);
  try {
    InitManagers();
    SetDefaultCamera();
    if (!no_undo_) {
      undo_manager_ = std::make_unique<CUndoManager>(this, CUndoManager::kDefaultLevelLimit);
      // Only fills a gap: when another model's undo manager is current already, it stays current.
      if (!GetCurrentUndoManager()) SetCurrentUndoManager(undo_manager_.get());
    }
    ConnectToUndo();
  } catch (...) {
    // The managers made so far have registered with others, which must not hear from them once they are freed.
    const CUndoRecordingGuard suspended;
    Dismantle();
    throw;
  }
}

CBrixelonModel::CBrixelonModel(CComponentDefinition& definition)
    : camera_(std::make_unique<CCamera>()), selection_(std::make_unique<CSelectionSet>()) {
  LiveModels().push_back(this);
  const CurrentModelGuard current(this);
  try {
    // The root and the behavior are set before InitManagers(), which makes only what is still null
    // and therefore keeps them.
    root_ = new CComponent;
    root_->SetModel(this);
    // The elements are shared, not copied: the definition takes them back when the save is done.
    for (CDrawingElement* element : definition.GetElementSet()) root_->Add(element);
    root_->CopyAttributesFrom(&definition, /*share=*/true);
    root_->TakeAttributesFrom(&definition);
    behavior_ = definition.GetBehavior();
    guid_ = definition.GetGuid();
    InitManagers();
    SetName(definition.GetName());
    SetDescription(definition.GetDescription());
    // Needs the contributor manager that InitManagers() has just made.
    contributor_manager_->CopyNicknamesToProperties();
    SetDefaultCamera();
  } catch (...) {
    // What the definition lent goes back to it before the rest is torn down, as no destructor runs.
    const CUndoRecordingGuard suspended;
    GiveBackTo(definition);
    Dismantle();
    throw;
  }
}

// Runs on the temporary model, with the model that the definition belongs to as `source`. Despite
// the name the objects themselves are listed here, not copies; only the default layer's material
// is copied by value.
void CBrixelonModel::CopyDefinitionContents(const CBrixelonModel& source) {
  // Each manager's Add makes it the parent of what it lists; the parent before goes back after the save.
  const auto borrow = [this]<typename Borrowed>(Borrowed* entity) {
    // The parent is noted while the argument of Add is evaluated, thus before Add changes it.
    borrowed_parents_.emplace_back(entity, entity->GetParent());
    return entity;
  };
  CEntitySet definitions;
  // Recursive, so definitions nested in other definitions are listed too; the layer and font walks
  // below rely on this set being complete, as each looks at the direct elements of one component
  // only.
  root_->CollectDefinitions(definitions, /*recursive=*/true);
  for (CEntity* definition : definitions) GetDefinitionList()->Add(borrow(definition));
  std::vector<CMaterial*> materials;
  root_->CollectUsedMaterials(materials);
  for (CMaterial* material : materials) GetMaterialManager()->Add(borrow(material));
  const CLayerManager* source_layers = source.GetLayerManager();
  // A source without a layer manager ends the work here: definitions and materials are borrowed by
  // then, layers and fonts are not.
  if (!source_layers) return;
  const CLayer* source_default = source_layers->GetDefaultLayer();
  CLayer* own_default = GetLayerManager()->GetDefaultLayer();
  if (source_default && own_default && source_default->GetMaterial() && own_default->GetMaterial()) {
    // The model's own layer material, which goes with the model: no undo operation may hold it.
    const CUndoRecordingGuard suspended;
    own_default->GetMaterial()->CopyFrom(*source_default->GetMaterial());
  }
  const auto borrow_layers_of = [&](const CComponent& component) {
    for (const CDrawingElement* element : component.GetElementSet()) {
      CLayer* layer = element->GetLayer();
      // The default layer is left out because this model has its own, which was given the source's
      // material above. A layer that the source does not list is left out as well.
      if (layer && !CLayer::IsDefaultLayer(layer) && source_layers->Contains(layer)) {
        GetLayerManager()->Add(borrow(layer));
      }
    }
  };
  const auto borrow_fonts_of = [&](const CComponent& component) {
    for (const CDrawingElement* element : component.GetElementSet()) {
      CBxFont* font = nullptr;
      if (const auto* dimension = DynamicDownCast<CDimension>(element)) font = dimension->GetOwnFont();
      if (const auto* text = DynamicDownCast<CText>(element)) font = text->GetOwnFont();
      // Elements without a font of their own add nothing.
      if (font) font_manager_->AddFont(borrow(font));
    }
  };
  borrow_layers_of(*root_);
  borrow_fonts_of(*root_);
  for (const CEntity* definition : definitions) {
    // The cast is unchecked and relies on CollectDefinitions() putting nothing but definitions in
    // the set.
    borrow_layers_of(static_cast<const CComponentDefinition&>(*definition));
    borrow_fonts_of(static_cast<const CComponentDefinition&>(*definition));
  }
}

// Works in three stages: this model's lists are emptied, so that its teardown cannot reach the
// source's objects; the source's managers become parents of what they list again; and last the
// noted parents are set, which overrides the adoption where the two differ.
void CBrixelonModel::ReleaseBorrowedManagers(CBrixelonModel& source, CComponentDefinition& definition) {
  font_manager_->ClearList();
  GetLayerManager()->KeepOnlyDefaultLayer();
  GetMaterialManager()->Clear();
  GetDefinitionList()->RemoveAll();
  GiveBackTo(definition);
  if (CLayerManager* layers = source.GetLayerManager()) layers->AdoptLayers();
  if (CMaterialManager* materials = source.GetMaterialManager()) materials->ReparentMaterials();
  if (CDefinitionList* definitions = source.GetDefinitionList()) definitions->AdoptDefinitions();
  if (CFontManager* fonts = source.GetFontManager()) fonts->AdoptFonts();
  // Backwards, as an object that several elements use was borrowed once for each, and only its first borrowing
  // knows the parent that it had.
  const std::vector<std::pair<CEntity*, CEntity*>> borrowed = std::exchange(borrowed_parents_, {});
  // Example: two elements share a layer whose parent was A. The first borrowing notes A and Add
  // makes the parent B, so the second notes B. Going backwards sets B and then A; going forwards
  // would end with B.
  for (auto lent = borrowed.rbegin(); lent != borrowed.rend(); ++lent) CEntity::SetParent(lent->first, lent->second);
}

// Also serves the constructor's failure path, where the root may not have been made yet.
void CBrixelonModel::GiveBackTo(CComponentDefinition& definition) {
  // The behavior belongs to the definition. With the member null, ReleaseManagers() has nothing to
  // erase there.
  behavior_ = nullptr;
  if (!root_) return;
  for (CDrawingElement* element : root_->GetElementSet()) CEntity::SetParent(element, &definition);
  // The elements must outlive this root, as they are the definition's; hence they are kept when
  // the list is emptied.
  root_->RemoveAll(/*keep_owned=*/true);
  // The same two calls as in the constructor, with the roles of root and definition swapped.
  definition.CopyAttributesFrom(root_, /*share=*/true);
  definition.TakeAttributesFrom(root_);
}

// Expects InitManagers() to have run, since it uses the root and the managers unchecked. Each
// listener added here is removed in ReleaseManagers(), so a listener added here needs its removal
// there.
void CBrixelonModel::ConnectToUndo() {
  if (!undo_manager_) return;
  if (CLayerManager* layers = root_->GetLayerManager()) layers->SetPostingNotifications(true);
  CUndoManager::AddListener(undo_manager_.get(), contributor_manager_.get());
  CUndoManager::AddListener(undo_manager_.get(), this);
  CUndoManager::AddListener(undo_manager_.get(), watermark_manager_);
}

CBrixelonModel::~CBrixelonModel() { Dismantle(); }

void CBrixelonModel::Dismantle() {
  // Posted while the managers still exist, so receivers can read the model. After a constructor
  // that failed, some managers may be null.
  utils::PostNotification(kDeleteModelNotification, this);
  if (undo_manager_) undo_manager_->GetBroadcaster().BroadcastModelDestroyed(this);
  ReleaseManagers();
  preview_image_ = nullptr;
  thumbnail_image_ = nullptr;
  // The undo manager outlives the managers because ReleaseManagers() still removes listeners from
  // it. The back references go later still, as erasing entities may look up their referrers.
  undo_manager_.reset();
  back_references_.reset();
  if (GetCurrentModel() == this) {
    document_detail::current_model = nullptr;
    // Receivers get a pointer to a model whose managers are already gone; it serves to tell which
    // model it was, not to read from.
    ModelSwitch change{this, nullptr};
    utils::PostNotification(kModelSwitchedNotification, &change);
  }
  // Comes last, so that ForEveryBackReferenceMap() still reaches this model's map while its
  // entities are erased.
  std::erase(LiveModels(), this);
}

// Example: from 2 the count drops to 1 and the model lives on; from 1 it drops to 0 and the model
// is deleted. A call at 0 changes nothing, so the count never becomes negative.
int32_t CBrixelonModel::Release() {
  if (reference_count_ == 0) {
    platform::WriteToConsole("CBrixelonModel::Release called with reference count == 0\n");
    return 0;
  }
  const int32_t count = --reference_count_;
  if (count == 0) {
    const CUndoRecordingGuard suspended;
    delete this;
  }
  // Returns the local copy, since the member no longer exists after the deletion.
  return count;
}

// Can be called again at any time: what exists is kept and only gaps are filled. The order of
// creation matters, as later managers use earlier ones.
void CBrixelonModel::InitManagers() {
  const CurrentModelGuard current(this);
  if (!root_) root_ = new CComponent;
  if (!behavior_) behavior_ = new CComponentBehavior(this);
  if (!axes_) axes_ = new CTavikCS;
  if (!component_axes_) {
    component_axes_ =
        new CComponentCS(0, /*glued_marker=*/false, /*depth_tested=*/true, /*thick_lines=*/false, 1.0 / 15);
  }
  if (!rendering_options_) rendering_options_ = new CRenderingOptions;
  if (!shadow_info_) shadow_info_ = new CShadowInfo;
  if (!options_manager_) options_manager_ = COptionsManager::CreateForModel();
  if (!page_list_) page_list_ = new CPageList(this);
  if (!watermark_manager_) watermark_manager_ = new CWatermarkManager(this);
  // The default style takes the model's display settings and watermarks.
  if (!style_manager_) style_manager_ = new CBxmStyleManager(this);
  if (!schema_manager_) schema_manager_ = new CSchemaManager(this);
  // The styles take their fonts from the font manager, whose parent is the root.
  if (!font_manager_) font_manager_ = new CFontManager(root_);
  if (!dimension_style_) dimension_style_ = new CDimensionStyle(this);
  if (!text_style_) text_style_ = new CTextStyle(this);
  if (!contributor_manager_) contributor_manager_ = std::make_unique<CContributorManager>(this);
  // The links back to the model are set on every call, also for a root that a constructor
  // supplied.
  root_->SetModel(this);
  shadow_info_->SetOwner(this);
  rendering_options_->SetOwner(this);
  axes_->SetOwningModel(this);
}

// Leaves each member null, so InitManagers() could make the managers anew. The camera, the
// selection and the undo manager are not touched.
void CBrixelonModel::ReleaseManagers() {
  const CurrentModelGuard current(this);
  const CUndoRecordingGuard suspended;
  EraseOwned(attributes_);
  {
    // A model without undo is a file being read for another one, whose scenes must not hear of these.
    const ScopedSceneSuppression quiet(no_undo_);
    EraseOwned(page_list_);
  }
  EraseOwned(style_manager_);
  // Taken off the listener list before it is erased, or the undo manager would keep a pointer to a
  // freed object.
  CUndoManager::RemoveListener(undo_manager_.get(), watermark_manager_);
  EraseOwned(watermark_manager_);
  EraseOwned(shadow_info_);
  EraseOwned(rendering_options_);
  options_manager_.reset();
  EraseOwned(component_axes_);
  EraseOwned(axes_);
  EraseOwned(behavior_);
  // The styles let go of their fonts here because the font manager is erased further down.
  if (dimension_style_) dimension_style_->SetFont(nullptr, false);
  EraseOwned(dimension_style_);
  if (text_style_) {
    text_style_->SetFont(nullptr, false);
    text_style_->SetSecondFont(nullptr, false);
  }
  EraseOwned(text_style_);
  // Erased before the font manager, since texts and dimensions below the root can hold fonts that
  // it lists.
  EraseOwned(root_);
  EraseOwned(font_manager_);
  EraseOwned(background_image_);
  EraseOwned(schema_manager_);
  if (contributor_manager_) {
    CUndoManager::RemoveListener(undo_manager_.get(), contributor_manager_.get());
    contributor_manager_.reset();
  }
  CUndoManager::RemoveListener(undo_manager_.get(), this);
}

// Empties the managers but keeps the objects, so pointers to them that others hold stay valid. The
// exceptions are the attributes, the pictures, the background image and the back references, which
// are dropped.
void CBrixelonModel::ResetToEmpty() {
  if (undo_manager_) {
    undo_manager_->BroadcastEntityEvent(EntityEvent::kModelReset, this);
    // The history goes first, before the entities that its operations may refer to are erased.
    undo_manager_->Reset();
  }
  // Contributor tracking is off while the contents are erased, so that the reset does not count as
  // somebody's edit. SetEnabled() gives the former setting, which is put back at the end.
  const bool contributors_enabled = contributor_manager_ && contributor_manager_->SetEnabled(false);
  active_path_.Clear();
  // Ids are unique across the open models, so the counter only starts again for the only one.
  if (!no_undo_ && IsOnlyModel()) CEntity::ResetIdCounter();
  if (page_list_) page_list_->Clear();
  if (style_manager_) style_manager_->EraseAll();
  if (watermark_manager_) watermark_manager_->RemoveAll();
  if (shadow_info_) shadow_info_->SetDefaults();
  if (rendering_options_) rendering_options_->SetDefaults();
  if (component_axes_) component_axes_->ResetSettings();
  if (axes_) axes_->Reset();
  if (behavior_) behavior_->Reset();
  // Must follow the resets of watermarks, shadows and rendering options, because the default style
  // is taken from them; earlier it would pick up the old document's settings.
  if (style_manager_) style_manager_->ResetToDefaultStyle();
  if (root_) root_->EraseAll();
  if (schema_manager_) schema_manager_->RemoveAll();
  utils::ClearGuid(guid_);
  EraseOwned(attributes_);
  preview_image_ = nullptr;
  thumbnail_image_ = nullptr;
  // Freed only after the root's contents are erased; the next use makes an empty map.
  back_references_.reset();
  EraseOwned(background_image_);
  SetDefaultCamera();
  if (contributor_manager_) {
    contributor_manager_->ResetChangeState();
    contributor_manager_->SetEnabled(contributors_enabled);
  }
  change_count_ = 0;
}

// Counts every live model, including those without undo, so a second file being read makes this
// false.
bool CBrixelonModel::IsOnlyModel() const { return LiveModels().size() == 1; }

void CBrixelonModel::ForEveryBackReferenceMap(absl::FunctionRef<void(CBackReferenceMap&)> visit) {
  // By index and without a copy: it runs while an erasure is told, where nothing may be allocated.
  const std::vector<CBrixelonModel*>& models = LiveModels();
  // The size is read afresh on each pass and no iterator is held, so a list that grows during a
  // visit does no harm.
  for (size_t index = 0; index < models.size(); ++index) {
    if (CBackReferenceMap* map = models[index]->FindBackReferenceMap()) visit(*map);
  }
}

// Arrives through the registration in ConnectToUndo(), so the count of a model without an undo
// manager stays 0.
void CBrixelonModel::OnOperationEnd(OperationKind kind, OperationCode /*code*/, CommitFlags /*flags*/) {
  change_count_ = ChangeCountAfter(kind, change_count_);
}

// The reference holds until ResetToEmpty() or the destruction frees the map; do not keep it across
// either.
CBackReferenceMap& CBrixelonModel::GetBackReferenceMap() {
  if (!back_references_) back_references_ = std::make_unique<CBackReferenceMap>();
  return *back_references_;
}

// The definition may end up with another name than the one asked for, so read the name from the
// result. Null comes back when there is no root or no definition list.
CComponentDefinition* CBrixelonModel::CreateComponentDefinition(const quillo_ustring& name, DefinitionKind kind) {
  CDefinitionList* definitions = root_ ? root_->GetDefinitionList() : nullptr;
  if (!definitions) return nullptr;
  CComponentDefinition* definition = CComponentDefinition::Create(definitions->GetUniqueName(name), kind);
  definitions->AddDefinition(definition);
  return definition;
}

// The root is null early in construction and after ReleaseManagers(), so this and the two getters
// below test for it.
CLayerManager* CBrixelonModel::GetLayerManager() const { return root_ ? root_->GetLayerManager() : nullptr; }

CMaterialManager* CBrixelonModel::GetMaterialManager() const { return root_ ? root_->GetMaterialManager() : nullptr; }

CDefinitionList* CBrixelonModel::GetDefinitionList() const { return root_ ? root_->GetDefinitionList() : nullptr; }

CUnitsOptions* CBrixelonModel::GetUnitsOptions() const {
  if (!options_manager_) return nullptr;
  // Null both when no provider has this name and when the one found is of another type.
  return dynamic_cast<CUnitsOptions*>(options_manager_->FindProvider(u"UnitsOptions"));
}

CNamedOptions* CBrixelonModel::GetNamedOptions() const {
  if (!options_manager_) {
    NoOptionsManagerHook();
    return nullptr;
  }
  return dynamic_cast<CNamedOptions*>(options_manager_->FindProvider(u"NamedOptions"));
}

// Assigns into the existing camera, so references from GetCamera() stay valid and show the new
// values.
void CBrixelonModel::SetCamera(const CCamera& camera) { *camera_ = camera; }

void CBrixelonModel::SetDefaultCamera() {
  camera_->Set(CPoint3d(0, 0, 500), CPoint3d(0, 0, 0), CVector3d(0, 1, 0), 1.0, 1000.0, /*perspective=*/true, 30.0,
               133.0);
  camera_->Set2DView(false, 1.0, 0, 0);
  camera_->SetImageAspectRatio(0);
}

void CBrixelonModel::SetAxes(const CTavikCS& axes) { axes_->CopyAxes(axes); }

// Changes the component axes, not the drawing axes that SetAxes() changes.
void CBrixelonModel::SetAxesFromTransformation(const CTransformation& transformation) {
  const CUndoRecordingGuard suspended;
  component_axes_->SetFromTransformation(transformation);
}

void CBrixelonModel::SetRenderingOptions(const CRenderingOptions& options) { rendering_options_->Assign(options); }

void CBrixelonModel::SetShadowInfo(const CShadowInfo& shadow_info) {
  *shadow_info_ = shadow_info;
  // Posted on each call, even when the new settings equal the old ones.
  PostShadowNotification(kShadowSettingsReplaced, shadow_info_);
}

void CBrixelonModel::SetBackgroundImage(CBackgroundImage* image) {
  // The new use is added before the old one is released. Setting the image that is already held
  // then takes its uses from 1 to 2 and back to 1; the other way round they would touch 0 in
  // between.
  if (image) image->AddUse();
  if (background_image_) background_image_->ReleaseUse();
  background_image_ = image;
}

void CBrixelonModel::SetPreviewImage(utils::RefPtr<CDib> image) { preview_image_ = std::move(image); }

void CBrixelonModel::SetThumbnailImage(utils::RefPtr<CDib> image) { thumbnail_image_ = std::move(image); }

bool CBrixelonModel::IsModified() const { return undo_manager_ && undo_manager_->IsModified(); }

void CBrixelonModel::SetMipmapping(bool mipmapping) {
  if (mipmapping_ == mipmapping) return;
  // Stored before the notification is posted, so receivers that ask the model get the new value.
  mipmapping_ = mipmapping;
  utils::PostNotification(kModelMipmapChangedNotification, this);
}

// Unlike the member function, this accepts a null model, which spares callers the test.
CMaterialManager* GetModelMaterialManager(const CBrixelonModel* model) {
  const CComponent* root = model ? model->GetRootComponent() : nullptr;
  return root ? root->GetMaterialManager() : nullptr;
}

CLayerManager* GetModelLayerManager(const CBrixelonModel* model) {
  const CComponent* root = model ? model->GetRootComponent() : nullptr;
  return root ? root->GetLayerManager() : nullptr;
}
