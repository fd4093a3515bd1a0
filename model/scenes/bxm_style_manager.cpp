/*
 * Holds a model's styles and a separate working copy, active_, that follows the model's display
 * settings. Selecting a style copies it into active_ and can write its items to the rendering
 * options; in the other direction, OnNotification() captures changes of options and watermarks
 * into active_ and compares it with selected_ to set active_modified_. UpdateSelectedStyle()
 * carries the working copy back into the selected style and its scenes. While the manager itself
 * writes options, suspended_ stops the capture. styles_ gives the order and members_ the quick
 * lookup, and the two must hold the same styles.
 */
#include "model/scenes/bxm_style_manager.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "model/annotations/drawing_helper.h"
#include "model/document/brixelon_model.h"
#include "model/entity/undo_recording.h"
#include "model/entity/validity_check.h"
#include "model/materials/watermark.h"
#include "model/scenes/bxm_style.h"
#include "model/scenes/npr_edge.h"
#include "model/scenes/page_list.h"
#include "model/scenes/rendering_options.h"
#include "model/scenes/style_item_binding.h"
#include "model/scenes/view_page.h"
#include "model/scenes/watermark_list.h"
#include "model/scenes/watermark_manager.h"
#include "quillo/mfc/archive.h"
#include "quillo/os/localization.h"
#include "quillo/utils/scoped_value.h"

namespace {

constexpr std::u16string_view kDigits = u"0123456789";
// From this schema on, the record ends with active_modified_.
constexpr int32_t kSchemaWithModifiedFlag = 2;
constexpr int32_t kActivationBegins = 0;
constexpr int32_t kActivationEnds = 1;
constexpr int32_t kAnimationBegins = 0;
constexpr int32_t kAnimationEnds = 2;
/// Watermark codes that no operation here posts, and that the capture still understands.
constexpr int32_t kWatermarkImageChanged = 8;
constexpr int32_t kWatermarksReplaced = 9;

bool SameText(const quillo_ustring& a, const quillo_ustring& b) { return a.CompareNoCase(b.View()) == 0; }

/// The localised "Style", or "default" when there is no such text.
quillo_ustring BaseStyleName() {
  quillo_ustring name = utils::GetLocalizedString("Style");
  return name.IsEmpty() ? quillo_ustring("default") : name;
}

/// A working copy of the style, which no undo operation takes over.
CBxmStyle* NewWorkingCopy(const CBxmStyle& style, CBxmStyleManager* parent) {
  // The guard has to cover the construction as well, since the constructor already records a
  // change when it makes a GUID. CopyFrom() then replaces that GUID with the original's, so the
  // two share one identity.
  const CUndoRecordingGuard no_recording;
  auto* copy = new CBxmStyle;
  copy->CopyFrom(style);
  CEntity::SetParent(copy, parent);
  return copy;
}

void DeleteStrokeTextures(const CBxmStyle* style, IDrawingHelper* helper) {
  if (!style) return;
  if (quillo::NPREdge* strokes = style->GetStyle().GetNPREdge()) strokes->DeleteTextures(helper);
}

/// Hands a new style to the manager. When the addition throws, a style that the list took stays there, and one that
/// it did not take goes with its holder.
CBxmStyle* AddNewStyle(CBxmStyleManager& manager, EntityPtr<CBxmStyle>& style) {
  try {
    manager.AddStyle(style.get());
  } catch (...) {
    if (manager.HasStyle(style.get())) static_cast<void>(style.release());
    throw;
  }
  return style.release();
}

}  // namespace

constinit const CRuntimeClass CBxmStyleManager::kClass = CRuntimeClass::Persistent<CBxmStyleManager, CEntity>(
    "CBxmStyleManager", {2, 2, 2, 2, 2, 2, 2, kAbsent, kAbsent, kAbsent});

CBxmStyleManager::CBxmStyleManager() { RegisterObservers(); }

CBxmStyleManager::CBxmStyleManager(CBrixelonModel* model) : model_(model) {
  RegisterObservers();
  const utils::CNotificationBlocker no_posting;
  try {
    ResetToDefaultStyle();
  } catch (...) {
    // A constructor that throws runs no destructor: the styles made so far go here.
    const CUndoRecordingGuard suspended;
    EraseAll();
    throw;
  }
}

// Takes the selection pointer but not the styles, the working copy or the model, and does not
// register for notifications.
CBxmStyleManager::CBxmStyleManager(const CBxmStyleManager& other) : CEntity(other), selected_(other.selected_) {}

CBxmStyleManager::~CBxmStyleManager() = default;

void CBxmStyleManager::RegisterObservers() {
  // A name observed here also needs a branch in OnNotification(), which ignores names that it does
  // not know.
  registration_.Observe(kRenderingOptionsChangeNotification);
  registration_.Observe(kWatermarkNotification);
  registration_.Observe(kAnimationNotification);
  registration_.Observe(kPageActivationNotification);
}

void CBxmStyleManager::Erase() {
  // styles_ and active_ are plain pointers that the destructor does not follow, so the styles are
  // erased here.
  EraseAll();
  CEntity::Erase();
}

void CBxmStyleManager::Swap(CEntity& other) {
  CEntity::Swap(other);
  std::swap(selected_, static_cast<CBxmStyleManager&>(other).selected_);
}

// Unlike CBxmStyle::NotifyStyle(), this does not look at the style's parent, so it can also
// announce kAllErased with a null style.
void CBxmStyleManager::Post(CBxmStyle* style, StyleEvent code) const {
  if (notifications_suppressed_) return;
  StyleNotification payload{static_cast<int32_t>(code), style};
  utils::PostNotification(kStyleNotification, &payload);
}

bool CBxmStyleManager::SetStyleNotificationsSuppressed(bool suppressed) {
  return std::exchange(notifications_suppressed_, suppressed);
}

CBxmStyleManager* CBxmStyleManager::GetActiveManager() {
  const CBrixelonModel* model = GetCurrentModel();
  return model ? model->GetStyleManager() : nullptr;
}

CWatermarkManager* CBxmStyleManager::GetModelWatermarks() const {
  return model_ ? model_->GetWatermarkManager() : nullptr;
}

// The container

bool CBxmStyleManager::Contains(const CEntity* entity) const { return HasStyle(DynamicDownCast<CBxmStyle>(entity)); }

bool CBxmStyleManager::HasStyle(const CBxmStyle* style) const { return style && members_.contains(style); }

// The plain container operation: it checks no names and journals nothing, which AddStyle() does
// before calling it. Room is asked for in steps of 1, 3, 7 and so on, so that adding many styles
// does not reallocate each time.
void CBxmStyleManager::Add(CEntity* entity) {
  auto* style = DynamicDownCast<CBxmStyle>(entity);
  if (!style) return;
  SetParent(style, this);
  // Room first, so that a failure leaves no member without its place in the list.
  if (styles_.size() == styles_.capacity()) styles_.reserve(2 * styles_.size() + 1);
  // A style already held ends here, without a second place in the list or a second kAdded.
  if (!members_.insert(style).second) return;
  styles_.push_back(style);
  Post(style, StyleEvent::kAdded);
}

bool CBxmStyleManager::Remove(CEntity* entity) {
  auto* style = DynamicDownCast<CBxmStyle>(entity);
  if (!HasStyle(style)) return false;
  // HasStyle() has made sure that the search succeeds; erasing at end() would be undefined.
  styles_.erase(std::find(styles_.begin(), styles_.end(), style));
  members_.erase(style);
  if (style == selected_) selected_ = nullptr;
  // Receivers see the style already out of the list but still with its parent. It is not erased,
  // so the caller has to keep it or erase it.
  Post(style, StyleEvent::kRemoved);
  SetParent(style, nullptr);
  return true;
}

void CBxmStyleManager::RemoveAll() {
  selected_ = nullptr;
  members_.clear();
  // The list is emptied before the loop, so a receiver of kRemoved that asks the manager finds no
  // styles, not a mixture of live and erased ones.
  for (CBxmStyle* style : std::exchange(styles_, {})) {
    Post(style, StyleEvent::kRemoved);
    style->Erase();
  }
}

std::unique_ptr<IEntityIterator> CBxmStyleManager::NewIterator() const {
  return std::make_unique<CBxmStyleIterator>(*this);
}

bool CBxmStyleIterator::Next(CEntity*& entity) {
  const std::vector<CBxmStyle*>& styles = manager_.GetStyles();
  // The position is an index, so a list that grows during the walk does no harm, but removing a
  // style already visited makes the walk skip one.
  entity = index_ < styles.size() ? styles[index_++] : nullptr;
  return entity != nullptr;
}

void CBxmStyleManager::ReparentStyles() {
  for (CBxmStyle* style : styles_) SetParent(style, this);
}

bool CBxmStyleManager::RemoveStyleRecorded(CBxmStyle* style) {
  if (!Remove(style)) return false;
  // Journalled only once the removal has happened, and the style is still alive at this point;
  // PurgeUnused() erases it afterwards.
  JournalRemoval(style, this);
  return true;
}

// Styles

void CBxmStyleManager::AddStyle(CBxmStyle* style) { AddStyle(style, /*read=*/false); }

void CBxmStyleManager::AddStyle(CBxmStyle* style, bool read) {
  if (!style || HasStyle(style)) return;
  // The name is settled before the style is journalled and added, so that kAdded goes out with the
  // final one. With "Style" held, a new "style" clashes and becomes "style1".
  if (style->GetName().IsEmpty()) style->SetName(BaseStyleName());
  const quillo_ustring name = style->GetName();
  // A style read from a file keeps a name that the file told apart from the others by its own rule.
  const auto clashes = [&](const CBxmStyle* other) {
    return read ? utils::IsEqualIgnoringAsciiCase(other->GetName(), name) : SameText(other->GetName(), name);
  };
  if (std::any_of(styles_.begin(), styles_.end(), clashes)) style->SetName(UniqueName(name));
  JournalAddition(style, this);
  Add(style);
}

quillo_ustring CBxmStyleManager::UniqueName(const quillo_ustring& base) const {
  // Trailing digits are dropped before numbering: with "Style1" and "Style2" held, "Style12" gives
  // "Style3". A name of digits alone has an empty stem and gives a bare number. The result is
  // numbered even when the base itself is free. Each held style can block one candidate at most,
  // so the loop ends after at most one try more than there are styles.
  const quillo_ustring stem = base.TrimmedRight(kDigits);
  for (int32_t number = 1;; ++number) {
    quillo_ustring candidate = utils::Format("%s%d", stem, number);
    if (std::none_of(styles_.begin(), styles_.end(),
                     [&candidate](const CBxmStyle* style) { return SameText(style->GetName(), candidate); })) {
      return candidate;
    }
  }
}

quillo_ustring CBxmStyleManager::UniqueNameFor(const CBxmStyle& style) const { return UniqueName(style.GetName()); }

CBxmStyle* CBxmStyleManager::FindByName(const quillo_ustring& name) const {
  if (name.IsEmpty()) return nullptr;
  for (CBxmStyle* style : styles_) {
    if (SameText(style->GetName(), name)) return style;
  }
  return nullptr;
}

CBxmStyle* CBxmStyleManager::FindByGuid(const utils::Guid& guid) const {
  for (CBxmStyle* style : styles_) {
    if (style->GetGuid() == guid) return style;
  }
  return nullptr;
}

CBxmStyle* CBxmStyleManager::FindSameItems(const CBxmStyle& style) const {
  // Only the items are compared, so the result may have another name or description. The first
  // match in list order wins.
  for (CBxmStyle* held : styles_) {
    if (held->GetStyle().ItemsEqual(style.GetStyle())) return held;
  }
  return nullptr;
}

CBxmStyle* CBxmStyleManager::FindIdentical(const CBxmStyle& style) const {
  // Names count as the same when they differ only in trailing digits, so "Sketch" matches
  // "Sketch2" if items and description agree too.
  const quillo_ustring stem = style.GetName().TrimmedRight(kDigits);
  for (CBxmStyle* held : styles_) {
    if (held->GetStyle().ItemsEqual(style.GetStyle()) && held->GetName().TrimmedRight(kDigits) == stem &&
        held->GetDescription() == style.GetDescription()) {
      return held;
    }
  }
  return nullptr;
}

CBxmStyle* CBxmStyleManager::GetAnyOtherThan(const CBxmStyle* style) const {
  for (CBxmStyle* held : styles_) {
    if (held != style) return held;
  }
  return nullptr;
}

std::unique_ptr<CBxmStyle> CBxmStyleManager::CloneActiveStyle() const {
  return active_ ? std::make_unique<CBxmStyle>(*active_) : nullptr;
}

void CBxmStyleManager::DiscardActiveStyle() {
  // Cleared before the copy is erased, so that a notification arriving meanwhile finds no working
  // copy and is ignored.
  CBxmStyle* active = std::exchange(active_, nullptr);
  active_modified_ = false;
  if (!active) return;
  DeleteStrokeTextures(active, nullptr);
  active->Erase();
}

void CBxmStyleManager::ReleaseNPRTextures(IDrawingHelper* helper) { DeleteStrokeTextures(active_, helper); }

// Selection and application

void CBxmStyleManager::SelectStyle(CBxmStyle* style, bool apply) {
  // The working copy cannot be selected: DiscardActiveStyle() would erase it while `style` still
  // pointed to it.
  if (style && style == active_) return;
  DiscardActiveStyle();
  selected_ = style;
  if (!style) return;
  // Adds a style that is not yet held, possibly under a new name, so the working copy is made
  // after it and carries the same name. A null style has returned by now, leaving neither
  // selection nor working copy and posting nothing.
  AddStyle(style);
  active_ = NewWorkingCopy(*style, this);
  active_modified_ = false;
  if (apply) ApplyToModel(*active_, model_);
  Post(selected_, StyleEvent::kSelected);
}

void CBxmStyleManager::SelectFirstStyleByName() {
  CBxmStyle* first = nullptr;
  for (CBxmStyle* style : styles_) {
    // Compared without regard to case; of equal names the one earlier in the list stays.
    if (!first || style->GetName().CompareNoCase(first->GetName().View()) < 0) first = style;
  }
  if (first) SelectStyle(first, /*apply=*/true);
}

void CBxmStyleManager::SelectStyleForScene(CBxmStyle* style, CViewPage* scene, bool apply) {
  // Tested here as well as in SelectStyle(), or the scene would be given the working copy as its
  // style.
  if (style && style == active_) return;
  // Without `apply`, the style does not go through ApplyToModel(); the scene's own options receive
  // it instead.
  SelectStyle(style, /*apply=*/false);
  if (style && apply && scene) ApplyStyleToScene(*style, *scene, /*set_style=*/true, /*with_watermarks=*/true);
}

void CBxmStyleManager::UpdateSelectedStyle() {
  if (!selected_ || !active_) return;
  selected_->CopyContentsFrom(*active_);
  active_modified_ = false;
  for (CViewPage* scene : GetScenes()) {
    // Scenes that refer to the style but do not use rendering options of their own have nothing to
    // bring up to date.
    if (scene->GetStyle() != selected_ || !scene->Uses(kSceneRenderingOptions)) continue;
    ApplyStyleToScene(*selected_, *scene, /*set_style=*/false, /*with_watermarks=*/false);
  }
  // CopyContentsFrom() has already announced kChanged; this one comes once the scenes have
  // followed.
  Post(selected_, StyleEvent::kChanged);
}

void CBxmStyleManager::ApplyStyleToScene(CBxmStyle& style, CViewPage& scene, bool set_style, bool with_watermarks) {
  if (CRenderingOptions* options = scene.GetRenderingOptions()) {
    const CBrixelonModel* model = scene.GetModel();
    // The watermarks belong to the model and not to the scene, so replacing them affects more than
    // this one scene, and without a model they are left out.
    CWatermarkManager* watermarks = with_watermarks && model ? model->GetWatermarkManager() : nullptr;
    ApplyStyleToRenderingOptions(style, *options, watermarks);
  }
  if (set_style) scene.SetStyle(&style);
}

void CBxmStyleManager::SetActiveFrom(CBxmStyle* style) {
  if (!style || style == active_) return;
  // Changes the working copy and the model's display, but leaves selected_ and active_modified_ as
  // they are.
  if (!active_) active_ = NewWorkingCopy(*style, this);
  active_->CopyFrom(*style);
  ApplyToModel(*active_, model_);
}

void CBxmStyleManager::ApplyStyleToRenderingOptions(const CBxmStyle& style, CRenderingOptions& options,
                                                    CWatermarkManager* watermarks) {
  // Writing an option can post a change that OnNotification() would capture into active_. The
  // style is often active_ itself, whose items are being walked below and must not change
  // meanwhile.
  const utils::ScopedValue suspended(suspended_, true);
  // Ascending keys, so that the edges are set before the render mode.
  for (const auto& [key, value] : style.GetStyle().GetItems()) {
    if (const StyleItemBinding* binding = FindStyleItemBinding(key)) binding->write(options, value);
  }
  // No manager means that the watermarks stay untouched, whereas a style without a list clears
  // them.
  if (!watermarks) return;
  if (const CWatermarkList* list = style.GetStyle().GetWatermarkList()) {
    watermarks->ReplaceAll(list->GetWatermarks());
  } else {
    watermarks->ReplaceAll({});
  }
}

void CBxmStyleManager::ApplyToModel(const CBxmStyle& style, CBrixelonModel* model) {
  if (!model || !model->GetRenderingOptions()) return;
  CRenderingOptions* options = model->GetRenderingOptions();
  ApplyStyleToRenderingOptions(style, *options, model->GetWatermarkManager());
  // One kAll change stands for all the writes. The suspension has ended by now, and it is this id
  // that keeps CaptureOptionChange() from capturing the style that was just applied.
  RenderingOptionsChange change{static_cast<int32_t>(RenderingOptionId::kAll), options};
  utils::PostNotification(kRenderingOptionsChangeNotification, &change);
}

EntityPtr<CBxmStyle> CBxmStyleManager::CaptureStyle(const CRenderingOptions& options,
                                                    const CWatermarkManager* watermarks) {
  EntityPtr<CBxmStyle> style(new CBxmStyle);
  quillo::Style& contents = style->GetStyle();
  for (const StyleItemBinding& binding : GetStyleItemBindings()) {
    contents.SetItem(binding.key, binding.read(options));
    if (binding.key == style_item::kDisplayWatermarks) {
      auto* list = watermarks ? new CWatermarkList(watermarks->GetWatermarks()) : new CWatermarkList;
      contents.SetItem(style_item::kWatermarks, quillo::XmlVariant(list));
    }
  }
  // Set after the loop, so this fixed value holds whatever the options say.
  contents.SetItem(style_item::kEdgeType, quillo::XmlVariant(int32_t{0}));
  return style;
}

void CBxmStyleManager::ResetToDefaultStyle() {
  EraseAll();
  const CRenderingOptions* options = model_ ? model_->GetRenderingOptions() : nullptr;
  // Without options there is nothing to capture, and the manager stays empty.
  if (!options) return;
  const quillo_ustring base_name = BaseStyleName();
  {
    const CUndoRecordingGuard no_recording;
    active_ = CaptureStyle(*options, GetModelWatermarks()).release();
  }
  SetParent(active_, this);
  // Counts as modified until a stored style with the same items turns up in one of the two calls
  // below. The scenes go first, so that the selected scene's style becomes the selection;
  // SelectDefault() acts only when that gave none.
  active_modified_ = true;
  CaptureSceneStyles(base_name);
  SelectDefault(base_name);
}

std::vector<CViewPage*> CBxmStyleManager::GetScenes() const {
  std::vector<CViewPage*> scenes;
  const CPageList* pages = model_ ? model_->GetPageList() : nullptr;
  if (!pages) return scenes;
  for (CBrixelonPage* page : pages->GetPages()) {
    if (auto* scene = DynamicDownCast<CViewPage>(page)) scenes.push_back(scene);
  }
  return scenes;
}

void CBxmStyleManager::CaptureSceneStyles(const quillo_ustring& base_name) {
  const CPageList* pages = model_->GetPageList();
  const CBrixelonPage* selected_scene = pages ? pages->GetSelectedPage() : nullptr;
  for (CViewPage* scene : GetScenes()) {
    // Scenes with equal options share one style. If A and B agree, C differs and D has no options
    // of its own, A and B get "Style", C gets "Style1", and D gets none unless it is the selected
    // scene.
    const bool own_options = scene->Uses(kSceneRenderingOptions) && scene->GetRenderingOptions();
    const bool is_selected = scene == selected_scene;
    if (!own_options && !is_selected) {
      scene->SetStyle(nullptr);
      continue;
    }
    // The selected scene gets a style in any case, taken from the model's options when it has none
    // of its own.
    const CRenderingOptions& options = own_options ? *scene->GetRenderingOptions() : *model_->GetRenderingOptions();
    EntityPtr<CBxmStyle> captured = CaptureStyle(options, GetModelWatermarks());
    CBxmStyle* style = FindSameItems(*captured);
    if (style) {
      captured.reset();
    } else {
      captured->SetName(base_name);
      style = AddNewStyle(*this, captured);
    }
    scene->SetStyle(style);
    if (!is_selected) continue;
    selected_ = style;
    // Set on the contents directly, since CBxmStyle::SetName() would record a change and announce
    // it.
    active_->GetStyle().SetName(style->GetName());
    // active_ is not in styles_, so a match is a stored style and never the working copy itself.
    if (FindSameItems(*active_)) active_modified_ = false;
  }
}

void CBxmStyleManager::SelectDefault(const quillo_ustring& base_name) {
  if (selected_) return;
  EntityPtr<CBxmStyle> style(new CBxmStyle);
  // A separate style is made from the working copy's items, because the selection must be a member
  // of the list and active_ must not be.
  style->GetStyle().CopyItemsFrom(active_->GetStyle(), 0, /*merge=*/false);
  style->GetStyle().SetName(base_name);
  if (CBxmStyle* same = FindSameItems(*style)) {
    selected_ = same;
    style.reset();
  } else {
    selected_ = AddNewStyle(*this, style);
  }
  active_->GetStyle().SetName(selected_->GetName());
  active_modified_ = false;
}

void CBxmStyleManager::EraseAll() {
  // Posted while the styles still exist, and only for the model that is current.
  if (model_ && model_ == GetCurrentModel()) Post(nullptr, StyleEvent::kAllErased);
  selected_ = nullptr;
  members_.clear();
  for (CBxmStyle* style : std::exchange(styles_, {})) style->Erase();
  DiscardActiveStyle();
}

// Purging

void CBxmStyleManager::ComputeUseCounts() {
  // The counts are rebuilt from zero: one use for each scene that refers to a held style, and one
  // for being selected. A selected style in two scenes ends with 3. AddUse() and RemoveUse()
  // record changes, so a call does so even when the counts end as they began.
  for (CBxmStyle* style : styles_) {
    while (style->GetUseCount() > 0) style->RemoveUse(/*notify=*/false);
  }
  for (CViewPage* scene : GetScenes()) {
    if (CBxmStyle* style = scene->GetStyle(); HasStyle(style)) style->AddUse(/*notify=*/false);
  }
  if (selected_) selected_->AddUse(/*notify=*/false);
}

bool CBxmStyleManager::HasUnusedStyles() {
  ComputeUseCounts();
  return std::any_of(styles_.begin(), styles_.end(), [](const CBxmStyle* style) { return style->GetUseCount() == 0; });
}

int32_t CBxmStyleManager::CountUsedStyles() {
  if (styles_.empty()) return 0;
  ComputeUseCounts();
  return static_cast<int32_t>(
      std::count_if(styles_.begin(), styles_.end(), [](const CBxmStyle* style) { return style->GetUseCount() > 0; }));
}

void CBxmStyleManager::PurgeUnused() {
  ComputeUseCounts();
  // Collected first, because removing a style changes the list being walked. The selected style
  // has at least one use and so is not purged.
  std::vector<CBxmStyle*> unused;
  for (CBxmStyle* style : styles_) {
    if (style->GetUseCount() == 0) unused.push_back(style);
  }
  for (CBxmStyle* style : unused) {
    if (RemoveStyleRecorded(style)) style->Erase();
  }
}

// Capturing the model's display

void CBxmStyleManager::OnNotification(const char* name, void* argument) {
  if (!model_ || !active_) return;
  if (std::strcmp(name, kPageActivationNotification) == 0 || std::strcmp(name, kAnimationNotification) == 0) {
    if (!argument) return;
    // Both kinds of argument begin with an int32_t code. Between the begin and end codes the
    // display changes because a scene is shown, which must not count as an edit of the style.
    const int32_t code = *static_cast<const int32_t*>(argument);
    const bool activation = std::strcmp(name, kPageActivationNotification) == 0;
    if (code == (activation ? kActivationBegins : kAnimationBegins)) suspended_ = true;
    if (code == (activation ? kActivationEnds : kAnimationEnds)) suspended_ = false;
    return;
  }
  if (suspended_ || !argument) return;
  bool captured = false;
  if (std::strcmp(name, kRenderingOptionsChangeNotification) == 0) {
    const auto* change = static_cast<const RenderingOptionsChange*>(argument);
    captured = CaptureOptionChange(change->id, change->options);
  } else if (std::strcmp(name, kWatermarkNotification) == 0) {
    const auto* change = static_cast<const WatermarkNotification*>(argument);
    captured = CaptureWatermarkChange(change->kind, change->watermark);
  }
  if (!captured) return;
  active_modified_ = true;
  // A comparison rather than a plain true: setting an option to another value and back again
  // leaves the style unmodified. With nothing selected, a captured change always counts as a
  // modification.
  if (selected_) active_modified_ = !selected_->Equals(*active_);
  Post(active_, StyleEvent::kChanged);
}

bool CBxmStyleManager::CaptureOptionChange(int32_t id, CRenderingOptions* options) {
  // Only the model's own options count; those of scenes are left alone.
  if (!options || options != model_->GetRenderingOptions() || id == static_cast<int32_t>(RenderingOptionId::kAll)) {
    return false;
  }
  bool captured = false;
  for (const StyleItemBinding& binding : GetStyleItemBindings()) {
    // Several items can depend on one option id, so the loop goes on after a match.
    if (static_cast<int32_t>(binding.change_id) != id) continue;
    active_->GetStyle().SetItem(binding.key, binding.read(*options));
    captured = true;
  }
  return captured;
}

bool CBxmStyleManager::CaptureWatermarkChange(int32_t kind, CWatermark* watermark) {
  quillo::Style& active = active_->GetStyle();
  switch (kind) {
    case static_cast<int32_t>(WatermarkEvent::kErased):
      // Nothing is written to the items, yet the caller compares the styles and posts kChanged.
      return true;
    case static_cast<int32_t>(WatermarkEvent::kAddedOrRemoved):
    case kWatermarksReplaced: {
      // The model's own watermarks, whichever model is current.
      const CWatermarkManager* watermarks = GetModelWatermarks();
      auto* list = watermarks ? new CWatermarkList(watermarks->GetWatermarks()) : new CWatermarkList;
      active.SetItem(style_item::kWatermarks, quillo::XmlVariant(list));
      return true;
    }
    case static_cast<int32_t>(WatermarkEvent::kAllRemoved):
      return false;
    default: {
      const CWatermarkList* list = active.GetWatermarkList();
      // The remaining kinds concern a single watermark and count only when the working copy's list
      // holds it.
      if (!list || !list->Contains(watermark)) return false;
      if (kind == static_cast<int32_t>(WatermarkEvent::kImageReplaced) || kind == kWatermarkImageChanged) {
        active.ReleaseThumbnail();
      }
      return true;
    }
  }
}

// The record

void CBxmStyleManager::Store(CArchive& archive) const {
  CEntity::Store(archive);
  archive << static_cast<int32_t>(styles_.size());
  // An empty manager stores its zero count and nothing more, so Load() must not read the
  // selection, the working copy or the flag in that case. Otherwise both go in the same order:
  // styles, selected, active, flag.
  if (styles_.empty()) return;
  for (const CBxmStyle* style : styles_) archive.WriteObject(style);
  archive.WriteObject(selected_);
  archive.WriteObject(active_);
  archive << active_modified_;
}

void CBxmStyleManager::Load(CArchive& archive) {
  CEntity::Load(archive);
  EraseAll();
  const int32_t count = archive.ReadInt();
  // A record without styles leads to the default styles, captured from the model.
  if (count < 1) return ResetToDefaultStyle();
  for (int32_t i = 0; i < count; ++i) {
    // A null reference is skipped.
    if (auto* style = archive.ReadObject<CBxmStyle>()) AddStyle(style, /*read=*/true);
  }
  CBxmStyle* selected = archive.ReadObject<CBxmStyle>();
  CBxmStyle* active = archive.ReadObject<CBxmStyle>();
  // Does nothing for a style that the loop has already added; one that was not among them joins
  // the list, so that the selection is a member.
  if (selected) AddStyle(selected, /*read=*/true);
  selected_ = selected;
  // The working copy must be an object of its own. If the record names a listed style as active,
  // edits would go straight into the stored style, and DiscardActiveStyle() would erase a member
  // of the list.
  if (active && HasStyle(active)) active = NewWorkingCopy(*active, this);
  active_ = active;
  if (active_) SetParent(active_, this);
  // In an older record the flag stays false, as EraseAll() left it.
  if (GetClassSchema<CBxmStyleManager>() >= kSchemaWithModifiedFlag) archive >> active_modified_;
}

// The check

void CBxmStyleManager::CheckValidity(ValidityCheck& check) {
  CEntity::CheckValidity(check);
  if (!check.IsClean()) return;
  for (CBxmStyle* style : styles_) {
    // Null is tested before the class, and a bad entry ends the check at once as fatal, before
    // anything else is asked of it.
    if (!style || !style->IsKindOf<CBxmStyle>()) {
      check.RecordValidityResult(style, Validity::kFatal);
      return check.Fail(Validity::kFatal, "An invalid style %s was found in the style manager.", this);
    }
    // The styles themselves are visited only in a deep check, and the walk stops as soon as
    // Include() gives false.
    if (check.IsDeep() && !check.Include(style)) return;
  }
}
