#include "model/entity/attribute_container.h"

#include <algorithm>
#include <utility>

#include "model/entity/attribute_named.h"
#include "model/entity/dependents_walk.h"
#include "model/entity/validity_check.h"
#include "quillo/mfc/archive.h"
#include "quillo/mfc/version_info.h"

namespace {

/// Attributes carry attributes, and erasing and checking recurse through them. By references to earlier objects a file
/// can chain them deeper than the archive lets records nest.
constexpr int kMaxNesting = CArchive::kMaxObjectDepth / 2;

/// Shared attributes that share attributes in turn would be checked once for every path to them.
bool IncludeAttribute(ValidityCheck& check, CAttribute& attribute) {
  if (attribute.GetRefCount() <= 1) return check.Include(&attribute);
  return check.IncludeOnce(attribute, [&] { return Validate(&attribute, check.GetMode(), check.GetResults()); });
}

}  // namespace

constinit const CRuntimeClass CAttributeContainer::kClass = CRuntimeClass::Persistent<CAttributeContainer, CEntity>(
    "CAttributeContainer", {0, 0, 0, 0, 0, 0, 0, 0, 0, kAbsent});

CAttribute* CAttributeContainer::FindByType(EntityType type) const {
  for (CAttribute* attribute : list_) {
    if (attribute->GetType() == type) return attribute;
  }
  return nullptr;
}

CAttribute* CAttributeContainer::Find(EntityType type, const quillo_ustring& name) const {
  for (CAttribute* attribute : list_) {
    if (attribute->GetType() == type && attribute->MatchesName(name)) return attribute;
  }
  return nullptr;
}

CAttributeNamed* CAttributeContainer::FindDictionary(const quillo_ustring& name) const {
  return DynamicDownCast<CAttributeNamed>(Find(EntityType::kAttributeNamed, name));
}

CAttributeNamed* CAttributeContainer::GetGeoReference() const { return FindDictionary(u"GeoReference"); }

int32_t CAttributeContainer::Add(CAttribute* attribute) {
  if (GetCount() == kMaxCount) return 0;
  NotifyChanged();
  return Append(*attribute);
}

int32_t CAttributeContainer::Append(CAttribute& attribute) {
  list_.push_back(&attribute);
  NestAbove(attribute);
  SetParent(&attribute, this);
  return attribute.AddRef();
}

void CAttributeContainer::NestAbove(const CEntity& part) {
  if (const CAttributeContainer* below = part.GetAttributeContainer()) {
    nesting_ = std::max(nesting_, static_cast<uint16_t>(below->nesting_ + 1));
  }
}

void CAttributeContainer::Remove(CAttribute* attribute) {
  const auto found = std::find(list_.begin(), list_.end(), attribute);
  if (found == list_.end()) return;
  RemoveAt(static_cast<int>(found - list_.begin()));
  ReleaseAttribute(*attribute);
}

void CAttributeContainer::RemoveAt(int index) {
  NotifyChanged();
  list_.erase(list_.begin() + index);
}

void CAttributeContainer::ReleaseAll() {
  // The list goes first, so that no observer finds a freed attribute in it.
  const List held = std::move(list_);
  list_.clear();
  for (CAttribute* attribute : held) ReleaseAttribute(*attribute);
}

void CAttributeContainer::DropShared() {
  const List held = std::move(list_);
  list_.clear();
  for (CAttribute* attribute : held) {
    if (attribute->GetRefCount() > 1) attribute->Release();
    Disown(*attribute);
  }
}

void CAttributeContainer::ReleaseAttribute(CAttribute& attribute) {
  if (attribute.Release() > 0) Disown(attribute);
}

void CAttributeContainer::ReparentAll() {
  for (CAttribute* attribute : list_) SetParent(attribute, this);
}

void CAttributeContainer::Disown(CAttribute& attribute) const {
  if (attribute.GetParent() == this) SetParent(&attribute, nullptr);
}

void CAttributeContainer::DisownAll() const {
  for (CAttribute* attribute : list_) Disown(*attribute);
}

void CAttributeContainer::Erase() {
  NotifyChanged();
  ReleaseAll();
  CEntity::Erase();
}

// No snapshot keeps a parent, so the parents follow the list here: otherwise undo would leave a shared attribute with
// a parent that is deleted later.
void CAttributeContainer::Swap(CEntity& other) {
  CEntity::Swap(other);
  DisownAll();
  list_.swap(static_cast<CAttributeContainer&>(other).list_);
  ReparentAll();
}

bool CAttributeContainer::VisitDependents(DependentsWalk& walk) {
  if (!CEntity::VisitDependents(walk)) return false;
  for (CAttribute* attribute : list_) walk.Visit(attribute);
  return true;
}

void CAttributeContainer::Load(CArchive& archive) {
  CEntity::Load(archive);
  NestAbove(*this);
  list_.clear();
  while (auto* attribute = archive.ReadObject<CAttribute>()) {
    // An attribute that is still loading is an ancestor of this container.
    if (attribute->IsLoading() || GetCount() == kMaxCount) archive.Fail();
    Append(*attribute);
  }
  if (nesting_ > kMaxNesting) archive.Fail();
}

void CAttributeContainer::Store(CArchive& archive) const {
  CEntity::Store(archive);
  if (!mfc::IsSaveVersionAtLeast4000()) return;
  for (const CAttribute* attribute : list_) {
    if (attribute->ShouldSave()) archive.WriteObject(attribute);
  }
  archive.WriteObject(nullptr);
}

void CAttributeContainer::CheckValidity(ValidityCheck& check) {
  CEntity::CheckValidity(check);
  if (!check.IsClean()) return;
  for (int index = GetCount() - 1; index >= 0; --index) {
    CAttribute* attribute = list_[index];
    if (!DynamicDownCast<CAttribute>(attribute)) {
      if (check.Repairs("Attribute %d (%s) in %s is not valid.\n", index, attribute, this)) RemoveAt(index);
      continue;
    }
    if (attribute->GetRefCount() == 0 &&
        check.Repairs("Reference count for attribute %d (%s) in %s is invalid.\n", index, attribute, this)) {
      RemoveAt(index);
    }
    if (check.IsDeep() && !IncludeAttribute(check, *attribute)) return;
  }
}
