/*
 * Stores how a model is shown and carries it both ways: UpdateFromView() captures the state from
 * the model, and Activate() writes it back. The bits of use_flags_ choose which aspects take part
 * in either direction. The options, shadow info, axes and scene image are owned, while the hidden
 * elements, layers, section planes, style and photo are only pointed to, so watcher_ has to know
 * of them and Forget() drops the ones that are erased. Methods that call NotifyChanged() do so
 * before they alter the first field.
 */
#include "model/scenes/view_page.h"

#include <algorithm>
#include <cmath>

#include "model/components/component.h"
#include "model/components/layer.h"
#include "model/components/layer_manager.h"
#include "model/components/tavik_view.h"
#include "model/document/brixelon_model.h"
#include "model/entity/drawing_element.h"
#include "model/entity/validity_check.h"
#include "model/materials/background_image.h"
#include "model/scenes/bxm_style.h"
#include "model/scenes/bxm_style_manager.h"
#include "model/scenes/page_options.h"
#include "model/scenes/slideshow_options.h"
#include "model/scenes/style.h"
#include "model/scenes/view_definition.h"
#include "model/scenes/watermark_list.h"
#include "model/scenes/watermark_manager.h"
#include "model/topology/section_plane.h"
#include "quillo/imageutils/image_rep.h"
#include "quillo/utils/notification_center.h"

constinit const CRuntimeClass CViewPage::kClass =
    CRuntimeClass::Persistent<CViewPage, CBrixelonPage>("CViewPage", {12, 12, 12, 12, 12, 11, 11, 9, 9, 6});

namespace {

constexpr int32_t kAspectsWithTransition =
    kSceneCamera | kSceneRenderingOptions | kSceneShadowInfo | kSceneSectionPlanes;

/// The layer is hidden unless a scene says otherwise.
bool IsHiddenByDefault(const CLayer& layer) { return (layer.GetVisibilityFlags() & CLayer::kHiddenByDefault) != 0; }

/// Each drawing element of the model's root whose own hidden flag is set.
std::vector<CDrawingElement*> HiddenElementsOfRoot(const CBrixelonModel& model) {
  // Gathered in a list of its own, so Activate() can clear the flags while it walks the result.
  // Elements inside nested components are not looked at.
  std::vector<CDrawingElement*> hidden;
  const CComponent* root = model.GetRootComponent();
  if (!root) return hidden;
  for (int index = 0; index < root->GetCount(); ++index) {
    CDrawingElement* element = root->GetAt(index);
    if (element && element->IsHiddenFlagSet()) hidden.push_back(element);
  }
  return hidden;
}

/// The styles of the scene's model; a scene of no model has none.
CBxmStyleManager* StyleManagerOf(const CBrixelonModel* model) { return model ? model->GetStyleManager() : nullptr; }

}  // namespace

CViewPage::CViewPage(int32_t use_flags) : use_flags_(use_flags) {}

CViewPage::CViewPage(const quillo_ustring& name, const quillo_ustring& description, int32_t use_flags)
    : CBrixelonPage(name, description), use_flags_(use_flags) {}

// The copy gets its own options, shadow info, axes and scene image, but points to the same
// elements, layers, section planes, style and photo. It starts with listens_ off whatever the
// source has.
CViewPage::CViewPage(const CViewPage& other)
    : CBrixelonPage(other),
      use_flags_(other.use_flags_),
      camera_(other.camera_),
      hidden_geometry_(other.hidden_geometry_),
      style_(other.style_),
      layers_(other.layers_),
      section_planes_(other.section_planes_),
      in_slideshow_(other.in_slideshow_),
      tab_label_(other.tab_label_),
      transition_time_(other.transition_time_),
      delay_time_(other.delay_time_),
      background_flag_(other.background_flag_),
      listens_(false),
      style_modified_(other.style_modified_) {
  if (other.rendering_options_) rendering_options_.reset(new CRenderingOptions(*other.rendering_options_));
  if (other.shadow_info_) shadow_info_.reset(new CShadowInfo(*other.shadow_info_));
  if (other.axes_) {
    axes_.reset(new CTavikCS(*other.axes_));
    SetParent(axes_.get(), this);
  }
  // An undo snapshot must give the photo back when it is swapped in.
  if (other.scene_image_) {
    auto image = std::make_unique<quillo::imageutils::ImageRep>();
    if (image->CopyFrom(*other.scene_image_)) scene_image_ = std::move(image);
  }
  WatchAll();
  // Undo exchanges the photo with the snapshot, so the snapshot points to it too. Only the scene in the model holds a
  // use: the photo's own undo records keep its count.
  background_image_ = other.background_image_;
  // WatchAll() ran before this pointer was set, so the photo needs a registration of its own.
  watcher_.Watch(background_image_);
}

CViewPage::~CViewPage() {
  const LazyMutexLock lock(lock_);
  ReleaseOwned();
}

// Drops the photo's pointer without ReleaseUse(), so a scene that holds a use must give it back
// first, as Erase() does. The destructor and Erase() call this under lock_, which also guards the
// scene image in SetSceneImage().
void CViewPage::ReleaseOwned() {
  rendering_options_.reset();
  shadow_info_.reset();
  axes_.reset();
  style_ = nullptr;
  background_image_ = nullptr;
  scene_image_.reset();
}

void CViewPage::Erase() {
  if (IsErased()) return;
  NotifyChanged();
  {
    const LazyMutexLock lock(lock_);
    // Gives the photo's use back. ReleaseOwned() alone would null the pointer and the use would
    // stay counted.
    SetBackgroundImage(nullptr);
    ReleaseOwned();
  }
  CBrixelonPage::Erase();
}

void CViewPage::ApplyTransform(const CTransformation& transformation) {
  if (!Uses(kSceneCamera)) return;
  NotifyChanged();
  camera_.Transform(transformation);
}

// The cast is unchecked, so other must be a CViewPage. The photo changes sides without AddUse() or
// ReleaseUse(), the axes get their new owner as parent, and listens_ stays with its object.
void CViewPage::Swap(CEntity& other) {
  CBrixelonPage::Swap(other);
  auto& that = static_cast<CViewPage&>(other);
  using std::swap;
  swap(use_flags_, that.use_flags_);
  swap(camera_, that.camera_);
  swap(rendering_options_, that.rendering_options_);
  swap(shadow_info_, that.shadow_info_);
  swap(axes_, that.axes_);
  if (axes_) SetParent(axes_.get(), this);
  if (that.axes_) SetParent(that.axes_.get(), &that);
  swap(section_planes_, that.section_planes_);
  hidden_geometry_.SwapContents(that.hidden_geometry_);
  swap(layers_, that.layers_);
  swap(tab_label_, that.tab_label_);
  swap(style_, that.style_);
  swap(background_image_, that.background_image_);
  swap(scene_image_, that.scene_image_);
  swap(transition_time_, that.transition_time_);
  swap(delay_time_, that.delay_time_);
  swap(in_slideshow_, that.in_slideshow_);
  swap(background_flag_, that.background_flag_);
  WatchAll();
  that.WatchAll();
}

// What the scene lists and does not own

void CViewPage::WatchAll() {
  // Starts from nothing, which also ends the registrations of entries that have since left the
  // lists. Code that assigns the lists or style_ directly has to call this afterwards.
  watcher_.UnwatchAll();
  for (CDrawingElement* element : hidden_geometry_) watcher_.Watch(element);
  for (CLayer* layer : layers_) watcher_.Watch(layer);
  for (CSectionPlane* plane : section_planes_) watcher_.Watch(plane);
  watcher_.Watch(style_);
  watcher_.Watch(background_image_);
}

// The erased entity may be half destroyed: only its address is compared.
void CViewPage::Forget(CEntity* erased) {
  hidden_geometry_.Remove(static_cast<const CDrawingElement*>(erased));
  // An entity can still be watched after it left a list, as after RemoveLayer(); std::erase then
  // finds no match and changes nothing. A layer listed twice loses both entries.
  std::erase(layers_, static_cast<CLayer*>(erased));
  std::erase(section_planes_, static_cast<CSectionPlane*>(erased));
  if (erased == static_cast<CEntity*>(style_)) style_ = nullptr;
  if (erased == static_cast<CEntity*>(background_image_)) background_image_ = nullptr;
}

void CViewPage::SetStyle(CBxmStyle* style) {
  style_ = style;
  watcher_.Watch(style);
}

// The use moves to the new image before the old one may end.
void CViewPage::SetBackgroundImage(CBackgroundImage* image) {
  // Setting the image that is already held raises its count before lowering it, so it cannot lose
  // its last use in between.
  if (image) image->AddUse();
  CBackgroundImage* former = std::exchange(background_image_, image);
  watcher_.Watch(image);
  if (former) former->ReleaseUse();
}

// Hands out the stored camera, adjusted for the photo only when it has an identity 2D view and the
// asking view is known. camera_ itself stays unchanged, because the offset depends on that view's
// aspect.
void CViewPage::GetCameraForView(CCamera& out, ITavikView* view) const {
  out = camera_;
  if (!background_image_ || !view || !out.IsIdentity2DView()) return;
  const CViewDefinition* definition = view->GetCamera();
  if (!definition || background_image_->GetCentreOffset().Length() <= 0.001) return;
  double scale = 1;
  double x = 0;
  double y = 0;
  background_image_->ComputeCameraOffset(definition->GetAspect(), scale, x, y);
  out.Set2DView(true, scale, x, y);
}

void CViewPage::OnModelEvent(CBrixelonModel* /*model*/) {
  hidden_geometry_.Clear();
  layers_.clear();
  section_planes_.clear();
  // The style and the photo are still held, and must still be forgotten when they go.
  WatchAll();
}

// Does not look for duplicates: a layer added twice is listed twice, and RemoveLayer() then takes
// out only the first entry.
void CViewPage::AddLayer(CLayer* layer) {
  if (!layer) return;
  layers_.push_back(layer);
  watcher_.Watch(layer);
}

void CViewPage::RemoveLayer(CLayer* layer) {
  const auto found = std::find(layers_.begin(), layers_.end(), layer);
  if (found != layers_.end()) layers_.erase(found);
}

void CViewPage::ClearLayers() { layers_.clear(); }

// False means that the scene does not keep layers or that no layer was given. True also covers a
// state that was already recorded, which changes nothing and skips NotifyChanged().
bool CViewPage::SetLayerState(CLayer* layer, bool hidden) {
  if (!Uses(kSceneLayers) || !layer) return false;
  // Activation gives the listed layers the opposite of their default state.
  const bool listed_state = hidden != IsHiddenByDefault(*layer);
  // A layer hidden by default that should show gives false != true, so it is listed; one that
  // should stay hidden gives true != true and is not.
  const bool listed = std::find(layers_.begin(), layers_.end(), layer) != layers_.end();
  if (listed != listed_state) {
    NotifyChanged();
    listed_state ? AddLayer(layer) : RemoveLayer(layer);
  }
  return true;
}

// The use flags

void CViewPage::SetUseCamera(bool use) {
  if (Uses(kSceneCamera) == use || (!use && background_image_)) return;
  NotifyChanged();
  // The test above lets only a differing bit through, so flipping it gives exactly the requested
  // state.
  use_flags_ ^= kSceneCamera;
}

CRenderingOptions& CViewPage::RequireRenderingOptions() {
  if (!rendering_options_) rendering_options_.reset(new CRenderingOptions);
  return *rendering_options_;
}

CShadowInfo& CViewPage::RequireShadowInfo() {
  if (!shadow_info_) shadow_info_.reset(new CShadowInfo);
  return *shadow_info_;
}

// A scene that is not in a model yet keeps the defaults of a new object.
void CViewPage::SetUseRenderingOptions(bool use) {
  if (Uses(kSceneRenderingOptions) == use) return;
  NotifyChanged();
  use_flags_ ^= kSceneRenderingOptions;
  // Options kept from an earlier use win over the model's: switching off and on again brings back
  // the scene's own values.
  if (!use || rendering_options_) return;
  CRenderingOptions& options = RequireRenderingOptions();
  if (const CBrixelonModel* model = GetModel(); model && model->GetRenderingOptions()) {
    options.Assign(*model->GetRenderingOptions());
  }
}

void CViewPage::SetUseShadowInfo(bool use) {
  if (Uses(kSceneShadowInfo) == use) return;
  NotifyChanged();
  use_flags_ ^= kSceneShadowInfo;
  if (!use) return;
  // Unlike the rendering options, existing shadow info is overwritten with the model's when the
  // use is switched on.
  CShadowInfo& shadow_info = RequireShadowInfo();
  if (const CBrixelonModel* model = GetModel(); model && model->GetShadowInfo()) shadow_info = *model->GetShadowInfo();
}

CTavikCS& CViewPage::RequireAxes() {
  if (!axes_) {
    axes_.reset(new CTavikCS);
    SetParent(axes_.get(), this);
  }
  return *axes_;
}

void CViewPage::CopyModelAxes(const CBrixelonModel& model) {
  if (const CTavikCS* model_axes = model.GetAxes()) RequireAxes().CopyAxes(*model_axes);
}

void CViewPage::SetUseAxes(bool use) {
  if (Uses(kSceneAxes) == use || (!use && background_image_)) return;
  NotifyChanged();
  use_flags_ ^= kSceneAxes;
  if (!use) return;
  RequireAxes();
  if (const CBrixelonModel* model = GetModel()) CopyModelAxes(*model);
}

void CViewPage::SetUseHiddenGeometry(bool use) {
  if (Uses(kSceneHiddenGeometry) == use) return;
  NotifyChanged();
  use_flags_ ^= kSceneHiddenGeometry;
  // Switching on does not read the model: the list is filled by a later UpdateFromView().
  // Switching off discards it.
  if (!use) hidden_geometry_.Clear();
}

void CViewPage::SetUseHiddenLayers(bool use) {
  if (Uses(kSceneLayers) == use) return;
  NotifyChanged();
  use_flags_ ^= kSceneLayers;
  if (!use) layers_.clear();
}

void CViewPage::SetUseSectionPlanes(bool use) {
  if (Uses(kSceneSectionPlanes) == use) return;
  NotifyChanged();
  use_flags_ ^= kSceneSectionPlanes;
  if (!use) section_planes_.clear();
}

// Changes the bits alone. It creates no options, shadow info or axes and clears no list, so
// Activate() has to test the pointers too. When the photo forbids part of the mask, the whole call
// is refused, other bits included.
void CViewPage::SetUseFlags(int32_t mask, bool use) {
  // The photo needs the camera, and its matched points the axes.
  if (!use && background_image_ &&
      ((mask & kSceneCamera) || ((mask & kSceneAxes) && !background_image_->GetPoints().empty()))) {
    return;
  }
  NotifyChanged();
  use_flags_ = use ? use_flags_ | mask : use_flags_ & ~mask;
}

// Timing

double CViewPage::GetTransitionTime() const {
  // A negative time, such as the -1 that CheckValidity() stores, stands for the default of the
  // page options.
  return transition_time_ >= 0 ? transition_time_ : CPageOptions::GetTransitionTime();
}

double CViewPage::GetDelayTime(const CViewPage* scene) {
  return scene && scene->delay_time_ >= 0 ? scene->delay_time_ : CSlideshowOptions::GetSlideTime();
}

bool CViewPage::CanTransition() const {
  if (!CPageOptions::GetShowTransition()) return false;
  if (!Uses(kAspectsWithTransition)) return false;
  // The magnitude is tested, so -1, which stands for the default, passes, while 0 gives false.
  return std::abs(transition_time_) >= geometry::Tolerance;
}

quillo_ustring CViewPage::GetTabName() {
  // A scene named Front is labelled (Front) while it is left out of the slideshow. The label is
  // also kept in tab_label_, so the method is not const.
  tab_label_ = utils::Format(in_slideshow_ ? "%s" : "(%s)", GetName());
  return tab_label_;
}

void CViewPage::SetSceneImage(std::unique_ptr<quillo::imageutils::ImageRep> image) {
  const LazyMutexLock lock(lock_);
  scene_image_ = std::move(image);
}

void CViewPage::GetStyleWatermarks(std::vector<CWatermark*>& watermarks) const {
  watermarks.clear();
  if (!style_) return;
  if (const CWatermarkList* list = style_->GetStyle().GetWatermarkList()) watermarks = list->GetWatermarks();
}

void CViewPage::ApplyStyleWatermarks() {
  std::vector<CWatermark*> watermarks;
  GetStyleWatermarks(watermarks);
  const CBrixelonModel* model = GetModel();
  if (CWatermarkManager* manager = model ? model->GetWatermarkManager() : nullptr) manager->ReplaceAll(watermarks);
}

void CViewPage::ApplyStyleToRenderingOptions() {
  CBxmStyleManager* manager = StyleManagerOf(GetModel());
  if (!manager || !style_ || !rendering_options_ || !Uses(kSceneRenderingOptions)) return;
  // When style_ is the selected style, the manager's active style is applied in its place, if
  // there is one; otherwise style_ itself is used.
  const CBxmStyle* working_copy = style_ == manager->GetSelectedStyle() ? manager->GetActiveStyle() : nullptr;
  const utils::CNotificationBlocker blocker;
  manager->ApplyStyleToRenderingOptions(working_copy ? *working_copy : *style_, *rendering_options_, nullptr);
}

bool CViewPage::HasStyleManagerSelection() const {
  const CBxmStyleManager* manager = StyleManagerOf(GetModel());
  return Uses(kSceneRenderingOptions) && manager && manager->GetSelectedStyle();
}

void CViewPage::MarkStyleModified() {
  if (Uses(kSceneRenderingOptions)) style_modified_ = true;
}

void CViewPage::ClearStyleModified() {
  if (Uses(kSceneRenderingOptions)) style_modified_ = false;
}

void CViewPage::PostFrameNotification(CBrixelonPage* left, CBrixelonPage* entered, double progress) {
  // The frame lives on the stack, so a receiver must not keep the pointer it is given.
  PageFrame frame{left, entered, progress};
  utils::PostNotification(kPageFrameNotification, &frame);
}

// To and from the model

void CViewPage::Activate(ITavikView* view) {
  CBrixelonModel* model = GetModel();
  if (!model) return;
  if (Uses(kSceneCamera)) {
    CCamera camera;
    GetCameraForView(camera, view);
    model->SetCamera(camera);
    model->SetBackgroundImage(background_image_);
  }
  if (Uses(kSceneRenderingOptions) && rendering_options_) {
    // Receivers read 0 before the model's options are replaced and 1 afterwards, both times
    // through the address of this one local.
    int32_t stage = 0;
    utils::PostNotification(kPageActivationNotification, &stage);
    model->SetRenderingOptions(*rendering_options_);
    stage = 1;
    utils::PostNotification(kPageActivationNotification, &stage);
    if (CBxmStyleManager* styles = model->GetStyleManager()) {
      const CBxmStyle* working_copy = styles->GetActiveStyle();
      // If the scene's style is already selected and has a working copy, that copy is applied and
      // the style is not selected anew. In other cases, a null style_ included, SelectStyle() is
      // called.
      if (style_ && style_ == styles->GetSelectedStyle() && working_copy) {
        styles->ApplyStyleToRenderingOptions(*working_copy, *model->GetRenderingOptions(), nullptr);
        model->GetRenderingOptions()->NotifyChanged(RenderingOptionId::kAll);
      } else {
        styles->SelectStyle(style_, true);
      }
    }
    ApplyStyleWatermarks();
  }
  if (Uses(kSceneShadowInfo) && shadow_info_) model->SetShadowInfo(*shadow_info_);
  if (Uses(kSceneAxes) && axes_ && model->GetAxes()) model->GetAxes()->CopyAxes(*axes_);
  if (Uses(kSceneSectionPlanes)) model->ApplyActiveSectionPlanes(section_planes_);
  if (Uses(kSceneHiddenGeometry)) {
    // Clearing first is needed: an element hidden since the scene was captured, but not listed,
    // would otherwise stay hidden. An element in both groups ends up hidden.
    for (CDrawingElement* element : HiddenElementsOfRoot(*model)) element->SetHidden(false);
    for (CDrawingElement* element : hidden_geometry_) element->SetHidden(true);
  }
  ApplyHiddenLayers();
  CBrixelonPage::Activate(view);
}

// Works in two passes: layers away from their default are reset, then the listed ones get the
// opposite of it. True means that at least one layer was set, not that its state changed.
bool CViewPage::ApplyHiddenLayers() {
  CBrixelonModel* model = GetModel();
  if (!Uses(kSceneLayers) || !model) return false;
  CComponent* root = model->GetRootComponent();
  CLayerManager* manager = root ? root->GetLayerManager() : nullptr;
  if (!manager) return false;
  bool applied = false;
  for (int index = 0; index < manager->GetCount(); ++index) {
    CLayer* layer = manager->GetAt(index);
    // A false result is taken as a departure from the default, the same test by which
    // UpdateFromView() lists a layer.
    if (!layer || layer->EvaluateHiddenState(false)) continue;
    manager->SetLayerHidden(layer, IsHiddenByDefault(*layer));
    applied = true;
  }
  // Walks a copy, so a change of layers_ in the course of SetLayerHidden() cannot upset the loop.
  // A layer hidden by default gets false here and is shown.
  for (CLayer* layer : std::vector<CLayer*>(layers_)) {
    manager->SetLayerHidden(layer, !IsHiddenByDefault(*layer));
    applied = true;
  }
  return applied;
}

void CViewPage::UpdateFromView(CBrixelonModel& model, const CCamera* camera, const CRenderingOptions* options,
                               int32_t mask, bool evaluate_overrides) {
  const int32_t aspects = mask & use_flags_;
  if (aspects == 0) return;
  NotifyChanged();
  if (aspects & kSceneCamera) {
    camera_ = camera ? *camera : model.GetCamera();
    SetBackgroundImage(model.GetBackgroundImage());
  }
  if (!options) options = model.GetRenderingOptions();
  if ((aspects & kSceneRenderingOptions) && options) {
    RequireRenderingOptions().Assign(*options);
    const CBxmStyleManager* styles = model.GetStyleManager();
    SetStyle(styles ? styles->GetSelectedStyle() : nullptr);
  }
  if ((aspects & kSceneShadowInfo) && model.GetShadowInfo()) RequireShadowInfo() = *model.GetShadowInfo();
  if (aspects & kSceneAxes) CopyModelAxes(model);
  if (aspects & kSceneSectionPlanes) section_planes_ = model.CollectActiveSectionPlanes();
  if (aspects & kSceneHiddenGeometry) {
    hidden_geometry_.Clear();
    for (CDrawingElement* element : HiddenElementsOfRoot(model)) hidden_geometry_.Insert(element);
  }
  if (aspects & kSceneLayers) {
    layers_.clear();
    if (const CLayerManager* manager = model.GetLayerManager()) {
      for (int index = 0; index < manager->GetCount(); ++index) {
        CLayer* layer = manager->GetAt(index);
        if (layer && !layer->EvaluateHiddenState(evaluate_overrides)) layers_.push_back(layer);
      }
    }
  }
  // The lists were assigned without registering their entries; without this an erased layer or
  // section plane would remain in them as a dangling pointer.
  WatchAll();
}

void CViewPage::UpdateFromTavikView(ITavikView& view, int32_t mask, bool evaluate_overrides) {
  CBrixelonModel* model = view.GetModel();
  if (!model) return;
  const CViewDefinition* definition = view.GetCamera();
  UpdateFromView(*model, definition ? &definition->GetCamera() : nullptr, view.GetRenderingOptions(), mask,
                 evaluate_overrides);
}

// Copies only what both scenes use, so a bit set in one of them alone leaves that aspect
// unchanged. The flags themselves are not copied.
void CViewPage::CopySettingsFrom(const CViewPage& other) {
  const int32_t shared = use_flags_ & other.use_flags_;
  if (shared == 0) return;
  NotifyChanged();
  if (shared & kSceneCamera) {
    camera_ = other.camera_;
    SetBackgroundImage(other.background_image_);
  }
  if ((shared & kSceneRenderingOptions) && other.rendering_options_) {
    RequireRenderingOptions().Assign(*other.rendering_options_);
    style_ = other.style_;
  }
  if ((shared & kSceneShadowInfo) && other.shadow_info_) RequireShadowInfo() = *other.shadow_info_;
  if ((shared & kSceneAxes) && other.axes_) RequireAxes().CopyAxes(*other.axes_);
  if (shared & kSceneSectionPlanes) section_planes_ = other.section_planes_;
  // Copying a scene onto itself would clear the very list that is about to be read.
  if ((shared & kSceneHiddenGeometry) && &other != this) {
    hidden_geometry_.Clear();
    hidden_geometry_.InsertAll(other.hidden_geometry_);
  }
  if (shared & kSceneLayers) layers_ = other.layers_;
  WatchAll();
}

// Validity

void CViewPage::CheckValidity(ValidityCheck& check) {
  CBrixelonPage::CheckValidity(check);
  if (!check.IsClean()) return;
  if (rendering_options_ && !rendering_options_->IsKindOf<CRenderingOptions>()) {
    check.RecordValidityResult(rendering_options_.get(), Validity::kFatal);
    return check.Fail(Validity::kFatal, "The rendering options for %s are not valid\n", this);
  }
  if (rendering_options_ && check.IsDeep() && !check.Include(rendering_options_.get())) return;
  if (shadow_info_ && !shadow_info_->IsKindOf<CShadowInfo>()) {
    check.RecordValidityResult(shadow_info_.get(), Validity::kFatal);
    return check.Fail(Validity::kFatal, "The shadow info for %s is not valid\n", this);
  }
  if (shadow_info_ && check.IsDeep() && !check.Include(shadow_info_.get())) return;
  if (axes_ && !axes_->IsKindOf<CTavikCS>()) {
    check.RecordValidityResult(axes_.get(), Validity::kFatal);
    return check.Fail(Validity::kFatal, "The TavikCS info for %s is not valid\n", this);
  }
  if (axes_ && check.IsDeep() && !check.Include(axes_.get())) return;
  if (background_image_ && !background_image_->IsKindOf<CBackgroundImage>()) {
    check.RecordValidityResult(background_image_, Validity::kFatal);
    return check.Fail(Validity::kFatal, "The background image for %s is not valid\n", this);
  }
  if (background_image_ && check.IsDeep() && !check.Include(background_image_)) return;
  int index = 0;
  for (CDrawingElement* element : hidden_geometry_) {
    if (!element->IsKindOf<CDrawingElement>()) {
      return check.Fail(Validity::kFatal, "The hidden drawing element %d for %s is not valid\n", index, this);
    }
    if (check.IsDeep()) {
      const Validity result = Validate(element, check.GetMode());
      // An element that is invalid during a repair counts for the scene like a fatal one. Lesser
      // results only mark the scene repairable, and the loop goes on to the next element.
      if (result == Validity::kFatal || (result == Validity::kInvalid && check.IsRepairing())) {
        return check.Raise(Validity::kFatal);
      }
      if (result != Validity::kValid) check.Raise(Validity::kRepairable);
    }
    ++index;
  }
  for (int layer = static_cast<int>(layers_.size()) - 1; layer >= 0; --layer) {
    CLayer* entry = layers_[static_cast<size_t>(layer)];
    if (!entry || !entry->IsKindOf<CLayer>()) {
      return check.Fail(Validity::kFatal, "Layer %d for %s is not valid\n", layer, this);
    }
    if (check.IsDeep() && !check.Include(entry)) return;
  }
  for (int plane = static_cast<int>(section_planes_.size()) - 1; plane >= 0; --plane) {
    CSectionPlane* entry = section_planes_[static_cast<size_t>(plane)];
    if (!entry || !entry->IsKindOf<CSectionPlane>()) {
      return check.Fail(Validity::kFatal, "Section plane %d for %s is not valid\n", plane, this);
    }
    if (check.IsDeep() && !check.Include(entry)) return;
  }
  // A lenient check ends here and does not look at the camera or the times.
  if (check.IsLenient()) return;
  if (!camera_.IsValid()) return check.Fail(Validity::kInvalid, "The vamera for %s is not valid\n", this);
  const auto is_valid_time = [](double seconds) {
    // Accepts 0, 2.5 and -1, with a little tolerance around 0 and -1, and refuses -0.5, NaN and
    // infinity.
    return std::isfinite(seconds) && (seconds >= -geometry::Tolerance || std::abs(seconds + 1) < geometry::Tolerance);
  };
  if (!is_valid_time(transition_time_) && check.Repairs("The transition time for %s is not valid", this)) {
    NotifyChanged();
    transition_time_ = -1;
  }
  if (!is_valid_time(delay_time_) && check.Repairs("The delay time for %s is not valid", this)) {
    NotifyChanged();
    delay_time_ = -1;
  }
}
