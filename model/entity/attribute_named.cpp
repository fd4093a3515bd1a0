#include "model/entity/attribute_named.h"

#include <algorithm>
#include <iterator>
#include <string_view>

#include "model/entity/validity_check.h"
#include "quillo/mfc/archive.h"
#include "quillo/mfc/archive_operators.h"
#include "quillo/mfc/version_info.h"

namespace {

constexpr int32_t kSchemaWithTagsFlag = 1;

/// A name or key that files older than version 16000 spell differently.
struct Renaming {
  std::u16string_view old_text;
  std::u16string_view current_text;
};

constexpr Renaming kRenamings[] = {{u"Terravue Snapshot", u"Location Snapshot"},
                                   {u"Terravue Terrain", u"Location Terrain"}};

quillo_ustring ReadName(CArchive& archive) {
  quillo_ustring text = archive.ReadString();
  for (const Renaming& renaming : kRenamings) {
    if (text.View() == renaming.old_text) return quillo_ustring(renaming.current_text);
  }
  return text;
}

void WriteName(CArchive& archive, const quillo_ustring& text) {
  if (!mfc::IsSaveVersion16000()) {
    for (const Renaming& renaming : kRenamings) {
      if (text.View() == renaming.current_text) return archive.WriteString(quillo_ustring(renaming.old_text));
    }
  }
  archive.WriteString(text);
}

/// The message for an entry that is not valid; null for one that is.
const char* FindProblem(const quillo_ustring& key, const CTypedValue& value) {
  const bool blank = key.FindFirstNotOf(u" \t") == quillo_ustring::kNotFound;
  if (blank) return "The key (%s) in named attribute %s (%s) is not valid.\n";
  if (!value.IsValid()) return "The value for key (%s) in named attribute %s (%s) is not valid.\n";
  return nullptr;
}

}  // namespace

constinit const CRuntimeClass CAttributeNamed::kClass =
    CRuntimeClass::Persistent<CAttributeNamed, CAttribute>("CAttributeNamed", {1, 1, 1, 1, 1, 1, 0, 0, 0, kAbsent});

bool CAttributeNamed::IsNameKeptByFiles(const quillo_ustring& name) {
  return std::none_of(std::begin(kRenamings), std::end(kRenamings),
                      [&](const Renaming& renaming) { return name.View() == renaming.old_text; });
}

bool CAttributeNamed::IsKeyKeptByFiles(const quillo_ustring& key) {
  return key.FindFirstNotOf(u" \t") != quillo_ustring::kNotFound && IsNameKeptByFiles(key);
}

CTypedValue CAttributeNamed::GetValue(const quillo_ustring& key) const {
  const auto found = entries_.find(key);
  return found != entries_.end() ? found->second : CTypedValue();
}

const CTypedValue& CAttributeNamed::SetValue(const quillo_ustring& key, CTypedValue value) {
  NotifyChanged();
  return entries_[key] = std::move(value);
}

CTypedValue CAttributeNamed::RemoveKey(const quillo_ustring& key) {
  if (!entries_.contains(key)) return {};
  NotifyChanged();
  // An observer may have removed the key by now.
  const auto entry = entries_.extract(key);
  return entry ? std::move(entry.mapped()) : CTypedValue();
}

void CAttributeNamed::Erase() {
  NotifyChanged();
  entries_.clear();
  CAttribute::Erase();
}

void CAttributeNamed::ApplyTransform(const CTransformation& transformation) {
  const auto has_geometry = [](const Entries::value_type& entry) { return entry.second.HasGeometry(); };
  if (std::none_of(entries_.begin(), entries_.end(), has_geometry)) return;
  NotifyChanged();
  for (Entries::value_type& entry : entries_) {
    if (has_geometry(entry)) entry.second.Transform(transformation);
  }
}

void CAttributeNamed::Swap(CEntity& other) {
  CAttribute::Swap(other);
  auto& dictionary = static_cast<CAttributeNamed&>(other);
  name_.Swap(dictionary.name_);
  entries_.swap(dictionary.entries_);
}

bool CAttributeNamed::ShouldSave() const {
  return mfc::IsSaveVersionAtLeast7000() || name_.CompareNoCase(u"dynamic_attributes") != 0;
}

void CAttributeNamed::Load(CArchive& archive) {
  CAttribute::Load(archive);
  name_ = ReadName(archive);
  for (quillo_ustring key = ReadName(archive); !key.IsEmpty(); key = ReadName(archive)) {
    CTypedValue value;
    ReadTypedValue(archive, value);
    entries_.insert_or_assign(entries_.end(), std::move(key), std::move(value));
  }
  if (GetClassSchema<CAttributeNamed>() >= kSchemaWithTagsFlag) archive >> tags_flag_;
}

void CAttributeNamed::Store(CArchive& archive) const {
  CAttribute::Store(archive);
  if (!mfc::IsSaveVersionAtLeast4000()) return;
  WriteName(archive, name_);
  for (const auto& [key, value] : entries_) {
    // An empty key would read as the end of the entries.
    if (key.IsEmpty()) continue;
    WriteName(archive, key);
    WriteTypedValue(archive, value);
  }
  archive.WriteString({});
  if (mfc::IsSaveVersionAtLeast7000()) archive << tags_flag_;
}

void CAttributeNamed::CheckValidity(ValidityCheck& check) {
  CAttribute::CheckValidity(check);
  if (!check.IsClean()) return;
  CheckEntries(check);
  if (tags_flag_ != 0 && tags_flag_ != 1 && check.Repairs("The tags map for %s is not valid.\n", this)) {
    SetField(tags_flag_, 1);
  }
}

void CAttributeNamed::CheckEntries(ValidityCheck& check) {
  for (auto entry = entries_.begin(); entry != entries_.end();) {
    const char* problem = FindProblem(entry->first, entry->second);
    if (problem && check.Repairs(problem, entry->first, name_, this)) {
      NotifyChanged();
      entry = entries_.erase(entry);
    } else {
      ++entry;
    }
  }
}
