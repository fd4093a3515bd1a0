/*
 * Keeps a model's scenes in order as plain pointers, edits and announces that order, works out
 * slideshow timing, and reads and writes the list. InsertPage(), RemovePage(), MovePage() and
 * Clear() call NotifyChanged() before they touch pages_ and tell observers through Post(); Add()
 * and Remove() do neither. Adopt() gives a scene its model and parent when it joins through
 * editing or loading. The selection is kept apart from pages_, so it proves nothing about
 * membership.
 */
#include "model/scenes/page_list.h"

#include <algorithm>

#include "model/entity/validity_check.h"
#include "model/scenes/brixelon_page.h"
#include "model/scenes/view_page.h"
#include "quillo/mfc/archive.h"
#include "quillo/utils/notification_center.h"

constinit const CRuntimeClass CPageList::kClass =
    CRuntimeClass::Persistent<CPageList, CEntity>("CPageList", {1, 1, 1, 1, 1, 1, 1, 1, 1, kAbsent});

namespace {

/// Scenes that take part in the slideshow.
const CViewPage* AsSlide(const CBrixelonPage* scene) {
  const auto* slide = DynamicDownCast<CViewPage>(scene);
  return slide && slide->IsInSlideshow() ? slide : nullptr;
}

}  // namespace

// The pointers are shared, not cloned, and Adopt() is not called, so the scenes keep the parent
// they had.
CPageList::CPageList(const CPageList& other)
    : CEntity(other), IEntityContainer(other), pages_(other.pages_), selected_(other.selected_), model_(other.model_) {}

void CPageList::Post(PageListCode code, CBrixelonPage* scene) const {
  if (CBrixelonPage::AreNotificationsSuppressed()) return;
  PageNotification notification{static_cast<int32_t>(code), scene, 0};
  utils::PostNotification(kPageNotification, &notification);
}

void CPageList::Adopt(CBrixelonPage* scene) {
  scene->SetModel(model_);
  SetParent(scene, this);
}

void CPageList::Erase() {
  // Goes first, while the list is still whole, because Clear() records and announces the change.
  Clear();
  CEntity::Erase();
}

void CPageList::Swap(CEntity& other) {
  CEntity::Swap(other);
  std::swap(pages_, static_cast<CPageList&>(other).pages_);
}

// Editing

int32_t CPageList::InsertPage(CBrixelonPage* scene, int32_t index) {
  NotifyChanged();
  Adopt(scene);
  int32_t position = index;
  // Both -1 and the count itself append: with 3 scenes either one gives position 3.
  if (index < 0 || index >= GetCount()) {
    position = GetCount();
    pages_.push_back(scene);
  } else {
    pages_.insert(pages_.begin() + index, scene);
  }
  Post(PageListCode::kAdded, scene);
  return position;
}

CBrixelonPage* CPageList::RemovePage(CBrixelonPage* scene) {
  if (pages_.empty()) return nullptr;
  NotifyChanged();
  CBrixelonPage* removed = nullptr;
  if (const auto found = std::find(pages_.begin(), pages_.end(), scene); found != pages_.end()) {
    pages_.erase(found);
    removed = scene;
    if (scene) {
      SetParent(scene, nullptr);
      Post(PageListCode::kRemoved, scene);
    }
  }
  if (removed == selected_.get()) SetSelectedPage(nullptr);
  return removed;
}

int32_t CPageList::MovePage(CBrixelonPage* scene, int32_t index) {
  NotifyChanged();
  if (pages_.empty()) return -1;
  // A negative index means the front here, while InsertPage() takes it as the end.
  index = std::max(index, 0);
  if (index < GetCount() && pages_[static_cast<size_t>(index)] == scene) return index;
  // The scene comes out first, so the index counts positions in the list without it and is also
  // the final position. Moving A to 1 in A, B, C leaves B, C and then gives B, A, C; moving it to
  // 2 finds only two scenes left and appends, giving B, C, A.
  if (const auto found = std::find(pages_.begin(), pages_.end(), scene); found != pages_.end()) {
    pages_.erase(found);
  } else if (scene) {
    Adopt(scene);
  }
  int32_t position = index;
  if (index < GetCount()) {
    pages_.insert(pages_.begin() + index, scene);
  } else {
    position = GetCount();
    pages_.push_back(scene);
  }
  Post(PageListCode::kMoved, scene);
  return position;
}

void CPageList::Clear() {
  selected_ = nullptr;
  if (pages_.empty()) return;
  NotifyChanged();
  // The notification names the first scene and goes out while the scenes still exist and are in
  // the list.
  Post(PageListCode::kCleared, pages_.front());
  // The list is emptied before the loop, so code that runs inside a scene's Erase() and looks at
  // this list finds no half-erased scenes, and a removal from there cannot disturb the iteration.
  const std::vector<CBrixelonPage*> scenes = std::exchange(pages_, {});
  for (CBrixelonPage* scene : scenes) scene->Erase();
}

void CPageList::SetSelectedPage(CBrixelonPage* scene) {
  selected_ = Contains(scene) ? scene : nullptr;
  Post(PageListCode::kSelected, scene);
}

void CPageList::AnnounceAll() {
  PageNotification notification{static_cast<int32_t>(PageListCode::kCleared), nullptr, 0};
  utils::PostNotification(kPageNotification, &notification);
  // Walks a copy, so an observer that edits the list does not invalidate the loop.
  for (CBrixelonPage* scene : std::vector<CBrixelonPage*>(pages_)) Post(PageListCode::kAdded, scene);
  if (selected_) Post(PageListCode::kSelected, selected_);
}

// The container

bool CPageList::Contains(const CEntity* entity) const {
  const auto* scene = DynamicDownCast<CBrixelonPage>(entity);
  return scene && std::find(pages_.begin(), pages_.end(), scene) != pages_.end();
}

void CPageList::Add(CEntity* entity) {
  auto* scene = DynamicDownCast<CBrixelonPage>(entity);
  if (!scene) return;
  pages_.push_back(scene);
  SetParent(scene, this);
}

bool CPageList::Remove(CEntity* entity) {
  const auto found = std::find(pages_.begin(), pages_.end(), entity);
  if (found == pages_.end()) return false;
  SetParent(*found, nullptr);
  pages_.erase(found);
  return true;
}

void CPageList::RemoveAll() {
  if (pages_.empty()) return;
  Post(PageListCode::kCleared, pages_.front());
  pages_.clear();
}

std::unique_ptr<IEntityIterator> CPageList::NewIterator() const { return CreateIterator(); }

// Queries

CEntity* CPageList::GetAt(int index) const { return GetPage(index); }

CBrixelonPage* CPageList::GetPage(int32_t index) const {
  return index >= 0 && index < GetCount() ? pages_[static_cast<size_t>(index)] : nullptr;
}

CBrixelonPage* CPageList::FindByName(const quillo_ustring& name) const {
  const auto found =
      std::find_if(pages_.begin(), pages_.end(), [&](const CBrixelonPage* scene) { return scene->GetName() == name; });
  return found == pages_.end() ? nullptr : *found;
}

int32_t CPageList::IndexOf(const CBrixelonPage* scene) const {
  if (!scene) return -1;
  const auto found = std::find(pages_.begin(), pages_.end(), scene);
  return found == pages_.end() ? -1 : static_cast<int32_t>(found - pages_.begin());
}

// There are only as many names as scenes, so one of the next count + 1 numbers is free.
quillo_ustring CPageList::GetUniqueName(const quillo_ustring& name_template) const {
  // The search starts at the second character, so a template that is just "#" counts as having no
  // placeholder: with two scenes it gives "#3", if that name is free.
  const bool has_placeholder = name_template.View().find(u'#', 1) != std::u16string_view::npos;
  for (int32_t number = GetCount() + 1;; ++number) {
    const quillo_ustring digits = utils::Format("%d", number);
    quillo_ustring candidate;
    if (has_placeholder) {
      for (const char16_t unit : name_template.View()) {
        if (unit == u'#') {
          candidate += digits;
        } else {
          candidate += unit;
        }
      }
    } else {
      candidate = name_template + digits;
    }
    if (!FindByName(candidate)) return candidate;
  }
}

// The slideshow

double CPageList::GetSlideshowDuration() const {
  double duration = 0;
  bool first = true;
  for (const CBrixelonPage* scene : pages_) {
    const CViewPage* slide = AsSlide(scene);
    if (!slide) continue;
    duration += slide->GetDelayTime();
    // The first slide's transition is left out, since no slide precedes it. Two slides with a
    // delay of 5 and a transition of 2 last 5 + 2 + 5 = 12, provided the second can transition.
    if (!first && slide->CanTransition()) duration += slide->GetTransitionTime();
    first = false;
  }
  return duration;
}

CBrixelonPage* CPageList::GetNextSlideshowPage(const CBrixelonPage* scene) const {
  auto next = pages_.begin();
  if (scene) {
    // A scene that is not in the list leaves next at the end, so the result is null; the search
    // does not wrap round to the start either.
    next = std::find(pages_.begin(), pages_.end(), scene);
    if (next != pages_.end()) ++next;
  }
  const auto found = std::find_if(next, pages_.end(), [](const CBrixelonPage* page) { return AsSlide(page); });
  return found == pages_.end() ? nullptr : *found;
}

CBrixelonPage* CPageList::GetSlideshowPageAt(double time, double& fraction) const {
  using geometry::Tolerance;
  // The timeline runs delay, transition, delay and so on, with start as the beginning of the
  // current stretch. For slides A and B with a delay of 5 and a transition of 2, time 6 is past
  // A's delay, so start is 5 and end is 7; the result is A with fraction (6 - 5) / 2 = 0.5.
  double start = 0;
  CBrixelonPage* previous = nullptr;
  for (CBrixelonPage* scene : pages_) {
    const CViewPage* slide = AsSlide(scene);
    if (!slide) continue;
    if (previous) {
      const double transition = slide->GetTransitionTime();
      const double end = start + transition;
      if (time - end < Tolerance) {
        // A transition of 0 does not get here: time was already past start by the tolerance when
        // the previous delay was left, so the test above fails.
        fraction = (time - start) / transition;
        if (fraction > 1 - Tolerance) {
          fraction = 0;
          return scene;
        }
        return previous;
      }
      start = end;
    }
    const double delay = slide->GetDelayTime();
    if (time - (start + delay) < Tolerance) {
      fraction = 0;
      return scene;
    }
    previous = scene;
    start += delay;
  }
  // Past the last delay the last slide stays; without slides the result is null.
  fraction = 0;
  return previous;
}

// The record

void CPageList::Load(CArchive& archive) {
  CEntity::Load(archive);
  const int32_t count = archive.ReadInt();
  for (int32_t index = 0; index < count; ++index) {
    CBrixelonPage* scene = archive.ReadObject<CBrixelonPage>();
    // A scene that the file names twice would be erased twice.
    if (!scene || Contains(scene)) continue;
    NotifyChanged();
    Adopt(scene);
    pages_.push_back(scene);
    Post(PageListCode::kAdded, scene);
  }
  // Only the list holds scenes, so a selected scene that the file brings only here belongs to nobody.
  const uint32_t first_new = archive.GetMapCount();
  CBrixelonPage* selected = archive.ReadObject<CBrixelonPage>();
  if (selected && !Contains(selected)) {
    const std::vector<CObject*> created = archive.GetCreatedObjects(first_new);
    // A scene made by an earlier read is not among the created objects and is left alone.
    if (std::find(created.begin(), created.end(), selected) != created.end()) {
      archive.AddDeferredObject(selected,
                                [](CObject* object) { CEntity::DestroyUnerased(static_cast<CEntity*>(object)); });
    }
  }
  selected_ = selected;
}

void CPageList::Store(CArchive& archive) const {
  // Load() relies on this order: base record, count, scenes, then the selection.
  CEntity::Store(archive);
  archive.WriteCount(pages_.size());
  for (const CBrixelonPage* scene : pages_) archive.WriteObject(scene);
  archive.WriteObject(selected_.get());
}

// Validity

void CPageList::CheckValidity(ValidityCheck& check) {
  CEntity::CheckValidity(check);
  if (!check.IsClean()) return;
  for (int index = GetCount() - 1; index >= 0; --index) {
    CBrixelonPage* scene = pages_[static_cast<size_t>(index)];
    if (!scene || !scene->IsKindOf<CBrixelonPage>()) {
      check.RecordValidityResult(scene, Validity::kFatal);
      return check.Fail(Validity::kFatal, "The scene %d for %s is not valid\n", index, this);
    }
    // A shallow check stops at the type of each scene; a deep one also goes into it.
    if (check.IsDeep() && !check.Include(scene)) return;
  }
  CBrixelonPage* selected = selected_.get();
  if (!selected) return;
  if (!selected->IsKindOf<CBrixelonPage>()) {
    check.RecordValidityResult(selected, Validity::kFatal);
    return check.Fail(Validity::kFatal, "The selected scene for %s is not valid", this);
  }
  if (check.IsDeep()) check.Include(selected);
}
