/*
 * Writes a component definition to an archive, reads it back, and manages the thumbnail it holds.
 * Store writes one layout, base part first. Load reads the base part and passes the class schema
 * to LoadDefinitionPart, which takes or skips parts by that number. Values are matched by position
 * alone, so both sides must keep the same order. While the base part is written, a scoped guard
 * can take classification dictionaries out of the entity's attributes.
 */
#include <vector>

#include "model/components/component_behavior.h"
#include "model/components/component_definition.h"
#include "model/components/component_instance.h"
#include "model/document/thumbnail.h"
#include "model/entity/attribute_container.h"
#include "model/entity/attribute_named.h"
#include "quillo/mfc/archive.h"
#include "quillo/mfc/archive_operators.h"
#include "quillo/mfc/version_info.h"
#include "quillo/utils/scoped_value.h"

namespace {

// The definition schemas at which the record gained its parts.
constexpr int32_t kSchemaWithBehavior = 2;
constexpr int32_t kSchemaWithNames = 3;
constexpr int32_t kSchemaWithSinglePath = 4;
constexpr int32_t kSchemaWithInsertionPoint = 5;
constexpr int32_t kSchemaWithoutInstanceList = 6;
constexpr int32_t kSchemaWithoutLayer = 7;
constexpr int32_t kSchemaWithKind = 8;
constexpr int32_t kSchemaWithAxesChanged = 9;
constexpr int32_t kSchemaWithThumbnail = 10;

/// Keeps the classification dictionaries out of a record for a version that does not know them: "AppliedSchemaTypes"
/// and every dictionary that it names. They go back, in their places, however the record ends.
class ClassificationsWithheld {
 public:
  // Unless the save version is older and the applied dictionary exists, original_ stays empty,
  // which tells the destructor that there is nothing to restore.
  explicit ClassificationsWithheld(const CEntity& entity) : attributes_(entity.GetAttributeContainer()) {
    if (!attributes_ || mfc::IsSaveVersionAtLeast14000()) return;
    const CAttributeNamed* applied = attributes_->FindDictionary(kAppliedSchemaTypesDictionary);
    if (!applied) return;
    const CUndoRecordingGuard quiet;
    for (CAttribute* attribute : *attributes_) {
      original_.push_back(attribute);
      // The extra reference keeps an attribute alive while it is out of the container.
      attribute->AddRef();
    }
    for (CAttribute* attribute : original_) {
      if (IsWithheld(*attribute, *applied)) attributes_->Remove(attribute);
    }
  }
  ClassificationsWithheld(const ClassificationsWithheld&) = delete;
  ClassificationsWithheld& operator=(const ClassificationsWithheld&) = delete;

  ~ClassificationsWithheld() {
    if (original_.empty()) return;
    // All attributes are taken out and added again in the recorded order; adding back only the
    // withheld ones would put them behind the rest.
    const CUndoRecordingGuard quiet;
    while (attributes_->GetCount() > 0) attributes_->Remove(attributes_->GetAt(attributes_->GetCount() - 1));
    for (CAttribute* attribute : original_) attributes_->Add(attribute);
    for (CAttribute* attribute : original_) attribute->Release();
  }

 private:
  static bool IsWithheld(const CAttribute& attribute, const CAttributeNamed& applied) {
    if (&attribute == &applied) return true;
    if (!attribute.IsKindOf(&CAttributeNamed::kClass)) return false;
    return applied.GetEntries().contains(static_cast<const CAttributeNamed&>(attribute).GetName());
  }

  CAttributeContainer* attributes_;
  std::vector<CAttribute*> original_;
};

}  // namespace

void CComponentDefinition::Store(CArchive& archive) const {
  {
    const ClassificationsWithheld withheld(*this);
    CComponent::Store(archive);
  }
  archive << guid_ << name_ << description_ << path_;
  archive << static_cast<int32_t>(time_stamp_) << axes_changed_ << insertion_point_;
  if (behavior_) {
    behavior_->SerializeInPlace(archive);
  } else {
    // Load reads a behaviour from every record of schema 2 or later, so one is written even when
    // the definition has none; otherwise the values after it would be read from the wrong place.
    CComponentBehavior defaults;
    defaults.SerializeInPlace(archive);
  }
  archive << static_cast<int32_t>(kind_);
  archive.WriteObject(thumbnail_);
}

void CComponentDefinition::Load(CArchive& archive) {
  CComponent::Load(archive);
  LoadDefinitionPart(archive, GetClassSchema<CComponentDefinition>());
  // Records before schema 10 bring no thumbnail and a later one may hold null; either way the
  // definition ends up with one.
  if (!thumbnail_) {
    thumbnail_ = new CThumbnail;
    SetParent(thumbnail_, this);
  }
}

// A record of schema 5, for example, gives the guid, names, one path, time stamp, insertion point,
// an instance list and a behaviour; axes_changed_, kind_ and thumbnail_ keep the values they had.
void CComponentDefinition::LoadDefinitionPart(CArchive& archive, int32_t schema) {
  archive >> guid_;
  if (schema >= kSchemaWithNames) archive >> name_ >> description_;
  if (schema >= kSchemaWithSinglePath) {
    archive >> path_;
  } else {
    const int32_t count = archive.ReadInt();
    // Each path overwrites the one before, so the last is kept; a count of zero leaves path_ as it
    // was.
    for (int32_t index = 0; index < count; ++index) archive >> path_;
  }
  time_stamp_ = archive.ReadInt();
  if (schema >= kSchemaWithAxesChanged) axes_changed_ = archive.ReadBool();
  if (schema >= kSchemaWithInsertionPoint) archive >> insertion_point_;
  if (schema < kSchemaWithoutInstanceList) {
    // The instances list themselves as they load.
    ClearInstanceList();
    const int32_t count = archive.ReadInt();
    for (int32_t index = 0; index < count; ++index) archive.ReadObject<CComponentInstance>();
  }
  if (schema >= kSchemaWithBehavior) {
    if (!behavior_) {
      behavior_ = new CComponentBehavior(nullptr);
      SetParent(behavior_, this);
    }
    behavior_->SerializeInPlace(archive);
  }
  if (schema < kSchemaWithoutLayer) PutLayer(nullptr);
  if (schema >= kSchemaWithKind) kind_ = static_cast<DefinitionKind>(archive.ReadInt());
  if (schema >= kSchemaWithThumbnail) {
    if (thumbnail_) CEntity::Destroy(std::exchange(thumbnail_, nullptr));
    thumbnail_ = archive.ReadObject<CThumbnail>();
    if (thumbnail_) SetParent(thumbnail_, this);
  }
}

// Thumbnails

void CComponentDefinition::AttachNewThumbnail() { SetThumbnail(new CThumbnail); }

void CComponentDefinition::SetThumbnail(CThumbnail* thumbnail) {
  // Setting the current thumbnail again must stop here, or it would be erased below and then kept.
  if (thumbnail == thumbnail_) return;
  NotifyChanged();
  if (thumbnail_) thumbnail_->Erase();
  thumbnail_ = thumbnail;
  if (thumbnail_) SetParent(thumbnail_, this);
}

// The pointer stays, so that undo finds the thumbnail again.
void CComponentDefinition::EraseThumbnail() {
  if (thumbnail_) thumbnail_->Erase();
}

void CComponentDefinition::RefreshThumbnail() {
  if (!thumbnail_) return;
  thumbnail_->SetCamera(thumbnail_->GetCamera());
  thumbnail_->SetDib(nullptr);
}
