/*
 * Keeps a model's descriptive properties in one named dictionary inside an attribute container
 * that exists only while it holds something. The text getters share a lookup that never creates
 * anything, while the setters go through a path that makes the dictionary on first use and keeps
 * the change out of undo. Contributor calls are forwarded to the contributor manager and do
 * nothing when the model has none.
 */
#include "model/components/component.h"
#include "model/document/brixelon_model.h"
#include "model/document/contributor_manager.h"
#include "model/entity/attribute_container.h"
#include "model/entity/attribute_named.h"
#include "model/entity/undo_recording.h"
#include "quillo/utils/typed_value.h"

namespace {

// The dictionary is looked up by this name and is stored with the model's attributes, so changing
// the text would hide the properties of files already saved.
constexpr char16_t kModelProperties[] = u"ModelProperties";
constexpr char16_t kName[] = u"Name";
constexpr char16_t kDescription[] = u"Description";
constexpr char16_t kTags[] = u"Tags";
constexpr char16_t kIsDynamic[] = u"IsDynamic";
constexpr char16_t kIsClassified[] = u"IsClassified";

}  // namespace

void CBrixelonModel::AddAttribute(CAttribute* attribute) {
  if (!attribute) return;
  if (!attributes_) attributes_ = new CAttributeContainer;
  attributes_->Add(attribute);
}

CAttribute* CBrixelonModel::FindAttributeByType(EntityType type) const {
  return attributes_ ? attributes_->FindByType(type) : nullptr;
}

void CBrixelonModel::RemoveAttribute(CAttribute* attribute) {
  if (!attributes_) return;
  attributes_->Remove(attribute);
  // The member is cleared before the erasure, so code that reaches the model meanwhile finds no
  // container rather than one being erased.
  if (attributes_->GetCount() == 0) std::exchange(attributes_, nullptr)->Erase();
}

CAttributeNamed* CBrixelonModel::GetModelProperties() const {
  return attributes_ ? attributes_->FindDictionary(kModelProperties) : nullptr;
}

CAttributeNamed& CBrixelonModel::GetOrCreateModelProperties() {
  const CUndoRecordingGuard suspended;
  if (CAttributeNamed* properties = GetModelProperties()) return *properties;
  auto* properties = new CAttributeNamed(kModelProperties);
  try {
    AddAttribute(properties);
  } catch (...) {
    // Only a dictionary that the model took is held by anybody.
    if (GetModelProperties() != properties) CEntity::Destroy(properties);
    throw;
  }
  return *properties;
}

// A missing dictionary, a value that is not a string and the word NULL in any case all read as
// empty text, so a name set to "null" comes back empty.
quillo_ustring CBrixelonModel::GetPropertyText(const quillo_ustring& key) const {
  const CAttributeNamed* properties = GetModelProperties();
  if (!properties) return {};
  const CTypedValue value = properties->GetValue(key);
  if (value.GetType() != utils::ValueType::kString) return {};
  quillo_ustring text = value.GetString();
  if (text.CompareNoCase(u"NULL") == 0) return {};
  return text;
}

void CBrixelonModel::SetProperty(const quillo_ustring& key, const CTypedValue& value) {
  // The guard inside GetOrCreateModelProperties ends when that call returns, so SetValue needs
  // this one.
  const CUndoRecordingGuard suspended;
  GetOrCreateModelProperties().SetValue(key, value);
}

quillo_ustring CBrixelonModel::GetName() const { return GetPropertyText(kName); }
quillo_ustring CBrixelonModel::GetDescription() const { return GetPropertyText(kDescription); }
quillo_ustring CBrixelonModel::GetTags() const { return GetPropertyText(kTags); }
void CBrixelonModel::SetName(const quillo_ustring& name) { SetProperty(kName, CTypedValue(name)); }
// A load calls this after the stored attributes have replaced the container; earlier, the text
// would be erased with the former one.
void CBrixelonModel::SetDescription(const quillo_ustring& description) {
  SetProperty(kDescription, CTypedValue(description));
}
void CBrixelonModel::SetTags(const quillo_ustring& tags) { SetProperty(kTags, CTypedValue(tags)); }

bool CBrixelonModel::HasBehaviors() const { return root_ && root_->HasBehaviors(); }

bool CBrixelonModel::HasAppliedSchemaTypes() const { return root_ && root_->HasAppliedSchemaTypes(); }

// A save from version 7000 on calls this just before writing the attributes, so the stored flags
// match the root component and the dictionary exists by then.
void CBrixelonModel::UpdatePropertyFlags() {
  const CUndoRecordingGuard suspended;
  SetProperty(kIsDynamic, CTypedValue(HasBehaviors()));
  SetProperty(kIsClassified, CTypedValue(HasAppliedSchemaTypes()));
  if (contributor_manager_) contributor_manager_->CopyNicknamesToProperties();
}

// The result is an array in every case: a missing dictionary or a value of another type gives an
// empty one.
CTypedValue CBrixelonModel::GetContributorList() const {
  const CAttributeNamed* properties = GetModelProperties();
  CTypedValue list = properties ? properties->GetValue(kContributorsProperty) : CTypedValue();
  if (list.GetType() != utils::ValueType::kArray) list = CTypedValue(std::vector<CTypedValue>());
  return list;
}

bool CBrixelonModel::AddContributor(const quillo_ustring& user_id, const quillo_ustring& nickname) {
  return contributor_manager_ && contributor_manager_->AddContributor(user_id, nickname);
}

bool CBrixelonModel::AddContributorTo(const quillo_ustring& user_id, const quillo_ustring& nickname, CEntity* entity) {
  // An entity of another model is refused, as this manager serves only its own model.
  if (!contributor_manager_ || !entity || entity->GetModel() != this) return false;
  return contributor_manager_->AddContributorTo(user_id, nickname, *entity);
}

void CBrixelonModel::ClearContributors() {
  if (!contributor_manager_) return;
  contributor_manager_->Clear();
  // Resetting comes last, so that changes noted during the clearing are dropped too.
  contributor_manager_->ResetChangeState();
}

void CBrixelonModel::RecordContributor(const quillo_ustring& user) {
  if (contributor_manager_) contributor_manager_->SetLastModifiedByIfChanged(user);
}
