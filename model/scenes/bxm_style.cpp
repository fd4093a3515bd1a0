/*
 * Wraps a quillo::Style as an entity with a GUID, a path and a use count. Most setters first call
 * NotifyChanged(), so that undo sees the former state, then change the field, and then announce
 * the event through NotifyStyle(). That announcement goes out only for a style whose parent is a
 * style manager, so a free-standing style changes silently.
 */
#include "model/scenes/bxm_style.h"

#include <utility>

#include "model/entity/validity_check.h"
#include "model/scenes/bxm_style_manager.h"
#include "quillo/utils/notification_center.h"

namespace {

constexpr std::u16string_view kExtension = u".style";

}  // namespace

constinit const CRuntimeClass CBxmStyle::kClass =
    CRuntimeClass::Persistent<CBxmStyle, CEntity>("CBxmStyle", {1, 1, 1, 1, 1, 1, 1, kAbsent, kAbsent, kAbsent});

CBxmStyle::CBxmStyle() { RegenerateGuid(); }

CBxmStyle::CBxmStyle(const CBxmStyle& other)
    : CEntity(other), guid_(other.guid_), path_(other.path_), use_count_(other.use_count_) {
  style_.Assign(other.style_);
}

void CBxmStyle::Swap(CEntity& other) {
  CEntity::Swap(other);
  auto& style = static_cast<CBxmStyle&>(other);
  std::swap(guid_, style.guid_);
  path_.Swap(style.path_);
  std::swap(use_count_, style.use_count_);
  // The contents change places through a temporary in three assignments. The announcement names
  // this object alone, not the other one.
  quillo::Style mine;
  mine.Assign(style_);
  style_.Assign(style.style_);
  style.style_.Assign(mine);
  NotifyStyle(this, StyleEvent::kSwapped);
}

void CBxmStyle::CopyFrom(const CBxmStyle& other) {
  if (&other == this) return;
  guid_ = other.guid_;
  path_ = other.path_;
  style_.Assign(other.style_);
  use_count_ = other.use_count_;
}

void CBxmStyle::Reset() {
  // Recorded before anything changes, so that undo brings back the contents and not the identity alone.
  NotifyChanged();
  use_count_ = 0;
  style_.ResetItems(0);
  path_.Empty();
  RegenerateGuid();
}

void CBxmStyle::SetGuid(const utils::Guid& guid) {
  NotifyChanged();
  guid_ = guid;
}

void CBxmStyle::RegenerateGuid() {
  NotifyChanged();
  utils::CreateGuid(guid_);
}

void CBxmStyle::SetPath(const quillo_ustring& path) {
  // The stored spelling wins: with "C:\A.style" held, setting "c:\a.style" neither records a
  // change nor replaces the text.
  if (path.CompareNoCase(path_.View()) == 0) return;
  NotifyChanged();
  path_ = path;
}

void CBxmStyle::SetName(const quillo_ustring& name) {
  if (name == style_.GetName()) return;
  NotifyChanged();
  style_.SetName(name);
  NotifyStyle(this, StyleEvent::kChanged);
}

void CBxmStyle::SetDescription(const quillo_ustring& description) {
  if (description == style_.GetDescription()) return;
  NotifyChanged();
  style_.SetDescription(description);
  NotifyStyle(this, StyleEvent::kChanged);
}

void CBxmStyle::CopyContentsFrom(const CBxmStyle& source) {
  // With itself as the source nothing is copied, but kChanged is still announced.
  if (&source != this) {
    style_.SetDescription(source.style_.GetDescription());
    style_.SetName(source.style_.GetName());
    style_.ReplaceContents(source.style_, 0);
  }
  NotifyStyle(this, StyleEvent::kChanged);
}

quillo_ustring CBxmStyle::GetFileName() const {
  quillo_ustring name = style_.GetName();
  name.Replace(u"[", u"");
  name.Replace(u"]", u"");
  // "[Blue] Sky" gives "Blue Sky.style", while "Sky.STYLE" stays as it is, since the ending is
  // compared without regard to case. An empty name gives ".style" alone.
  const bool has_extension = name.GetLength() >= kExtension.size() &&
                             name.Right(static_cast<int32_t>(kExtension.size())).CompareNoCase(kExtension) == 0;
  if (!has_extension) name += quillo_ustring(kExtension);
  return name;
}

bool CBxmStyle::IsTemporaryName() const {
  const quillo_ustring& name = style_.GetName();
  return !name.IsEmpty() && name[0] == u'*';
}

void CBxmStyle::AddUse(bool notify) {
  NotifyChanged();
  ++use_count_;
  if (notify) NotifyStyle(this, StyleEvent::kUseCountChanged);
}

void CBxmStyle::RemoveUse(bool notify) {
  NotifyChanged();
  // The count stops at zero, so a surplus call cannot make it negative; the change is recorded and
  // announced all the same.
  if (use_count_ > 0) --use_count_;
  if (notify) NotifyStyle(this, StyleEvent::kUseCountChanged);
}

void CBxmStyle::NotifyStyle(CBxmStyle* style, StyleEvent code) {
  if (!style || !DynamicDownCast<CBxmStyleManager>(style->GetParent())) return;
  if (CBxmStyleManager::AreStyleNotificationsSuppressed()) return;
  // The payload lives on the stack, so a receiver must copy what it wants to keep.
  StyleNotification payload{static_cast<int32_t>(code), style};
  utils::PostNotification(kStyleNotification, &payload);
}

void CBxmStyle::CheckValidity(ValidityCheck& check) {
  CEntity::CheckValidity(check);
  // An earlier failure stands and is not replaced by the complaint about the name.
  if (!check.IsClean()) return;
  if (style_.GetName().IsEmpty()) return check.Fail(Validity::kInvalid, "The name for %s is not valid.\n", this);
}
