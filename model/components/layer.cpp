/*
 * Keeps a layer's name, visibility and colour material in step through creation, undo, renaming
 * and file records. Setters such as SetName() and SetColor() announce the change before writing,
 * so that the former state can be recorded, while PutName(), CopyDisplayProperties() and Load()
 * write directly. Name changes reach the layer manager through PutName(), and colour changes go
 * out as notifications. Store() and Load() must agree on the order of fields, and the version
 * decides which fields there are.
 */
#include "model/components/layer.h"

#include "model/components/layer_manager.h"
#include "model/entity/undo_operation.h"
#include "model/entity/undo_recording.h"
#include "model/entity/validity_check.h"
#include "model/materials/material.h"
#include "quillo/mfc/archive.h"
#include "quillo/mfc/version_info.h"
#include "quillo/utils/notification_center.h"

namespace {

constexpr int32_t kSchemaWithColorBytes = 0;
constexpr int32_t kSchemaWithMaterialRecord = 1;
constexpr int32_t kSchemaWithVisibilityFlags = 2;

constexpr char16_t kNewMaterialName[] = u"Layer";
constexpr char16_t kMaterialNamePrefix[] = u"Layer_";

/// Empty unless a host names the default layer otherwise. Made on first use, so that no static initialiser needs it.
quillo_ustring& DefaultDisplayName() {
  static quillo_ustring name;
  return name;
}

/// The steps of a constructor after it made its material: a constructor that throws runs no destructor, so the
/// material goes here.
template <typename Steps>
void EraseIfStepsThrow(CMaterial* material, Steps&& steps) {
  try {
    steps();
  } catch (...) {
    // Cleaning up after a failed constructor must not enter the undo record. The exception then
    // goes on to the caller.
    const CUndoRecordingGuard suspended;
    material->Erase();
    throw;
  }
}

}  // namespace

constinit const CRuntimeClass CLayer::kClass =
    CRuntimeClass::Persistent<CLayer, CEntity>("CLayer", {2, 2, 2, 2, 2, 2, 2, 2, 2, 1});

CLayer::CLayer() : material_(new CMaterial), owns_material_(GetRecordingOperation() == nullptr) {
  EraseIfStepsThrow(material_, [&] {
    SetParent(material_, this);
    material_->SetName(kNewMaterialName);
    material_->SetInternal(true);
  });
}

// The entity base is default-constructed, not copied, so nothing of the other layer's entity state
// comes along.
CLayer::CLayer(const CLayer& other, CopyWithOwnMaterial)
    : name_(other.name_),
      hidden_(other.hidden_),
      material_(new CMaterial),
      visibility_flags_(other.visibility_flags_),
      owns_material_(GetRecordingOperation() == nullptr) {
  EraseIfStepsThrow(material_, [&] {
    SetParent(material_, this);
    if (other.material_) material_->CopyFrom(*other.material_);
  });
}

// The ownership flag is left out and keeps its initial false, so destroying a snapshot does not
// free the material it shares.
CLayer::CLayer(const CLayer& other)
    : CEntity(other),
      name_(other.name_),
      hidden_(other.hidden_),
      material_(other.material_),
      visibility_flags_(other.visibility_flags_) {}

CLayer::~CLayer() {
  CLayerManager::ForgetStrayLayer(this);
  if (!owns_material_ || !material_) return;
  // Never erased, the material still holds its texture and its attributes.
  material_->DeleteOwned(/*with_attributes=*/false);
  CEntity::DestroyUnerased(material_);
}

void CLayer::Erase() {
  if (IsErased()) return;
  NotifyChanged();
  // Cleared before the material is erased, so that the destructor does not free it a second time.
  owns_material_ = false;
  if (material_) material_->Erase();
  CEntity::Erase();
}

void CLayer::Swap(CEntity& other) {
  CEntity::Swap(other);
  auto& layer = static_cast<CLayer&>(other);
  // Copied first, because the next line overwrites the name that the other layer is still to
  // receive.
  const quillo_ustring former_name = name_;
  // PutName() and not SetName(): the materials change hands below and bring their own names with
  // them.
  PutName(layer.name_);
  layer.PutName(former_name);
  std::swap(hidden_, layer.hidden_);
  std::swap(visibility_flags_, layer.visibility_flags_);
  std::swap(material_, layer.material_);
  PostColorChanged();
}

void CLayer::CopyDisplayProperties(const CLayer& other) {
  hidden_ = other.hidden_;
  // Copies the contents and not the pointer, so each layer keeps its own material.
  if (material_ && other.material_) material_->CopyFrom(*other.material_);
  visibility_flags_ = other.visibility_flags_;
}

void CLayer::SetName(const quillo_ustring& name) {
  if (name_ == name) return;
  NotifyChanged();
  PutName(name);
  // A layer renamed to "Walls" gets a material named "Layer_Walls".
  SetMaterialName();
}

void CLayer::PutName(quillo_ustring name) {
  // After the exchange the parameter holds the former name, so the manager is handed the renamed
  // layer together with the name it had.
  std::swap(name_, name);
  if (CLayerManager* manager = GetLayerManager()) manager->OnLayerRenamed(*this, name);
}

void CLayer::SetMaterialName() {
  if (material_) material_->SetName(quillo_ustring(kMaterialNamePrefix) + name_);
}

void CLayer::Rename(const quillo_ustring& name) {
  if (const CLayerManager* manager = GetLayerManager()) return SetName(manager->GetUniqueName(name));
  SetName(name);
}

quillo_ustring CLayer::GetDefaultLayerName() {
  const quillo_ustring& display_name = DefaultDisplayName();
  return display_name.IsEmpty() ? quillo_ustring(kInternalDefaultName) : display_name;
}

void CLayer::SetDefaultLayerDisplayName(const quillo_ustring& name) {
  // An empty name is accepted and brings "Layer0" back as the default name.
  if (name != quillo_ustring(kInternalDefaultName)) DefaultDisplayName() = name;
}

// Compares with the display name in force: once that is set to "Ground", a layer called "Ground"
// counts as the default one and "Layer0" does not.
bool CLayer::IsDefaultLayer(const CLayer* layer) { return !layer || layer->name_ == GetDefaultLayerName(); }

quillo_ustring CLayer::GetDisplayName(const CLayer* layer) {
  return IsDefaultLayer(layer) ? GetDefaultLayerName() : layer->name_;
}

bool CLayer::HasNonBlankCharacter(const quillo_ustring& text) {
  for (const char16_t unit : text.View()) {
    // Just these two characters count as blank, so a line break gives true and an empty text gives
    // false.
    if (unit != u' ' && unit != u'\t') return true;
  }
  return false;
}

quillo_ustring CLayer::ToFileLayerName(int32_t save_version, const quillo_ustring& name) {
  // For save version 4000, "Location Terrain" is written as "Terravue Terrain"; names other than
  // the two location names pass unchanged.
  if (save_version == 16000) return name;
  if (name == quillo_ustring(kLocationSnapshotName)) return kEarlierSnapshotName;
  if (name == quillo_ustring(kLocationTerrainName)) return kEarlierTerrainName;
  return name;
}

quillo_ustring CLayer::FromFileLayerName(const quillo_ustring& name) {
  if (name == quillo_ustring(kEarlierSnapshotName)) return kLocationSnapshotName;
  if (name == quillo_ustring(kEarlierTerrainName)) return kLocationTerrainName;
  return name;
}

void CLayer::SetColor(CColor color) {
  // Left before NotifyChanged(), so an ignored colour leaves no trace in the undo record.
  if (color.GetWord() == 0) return;
  NotifyChanged();
  if (material_) material_->SetColor(color);
  if (GetLayerManager()) PostColorChanged();
}

void CLayer::PostColorChanged() {
  // The argument is a local, so an observer must not keep its address after the notification.
  LayerChange change{LayerChangeCode::kColorChanged, this};
  utils::PostNotification(kLayerChanged, &change);
}

void CLayer::SetHiddenFlag(bool hidden) { SetField(hidden_, hidden); }

void CLayer::SetHidden(bool hidden) {
  if (CLayerManager* manager = GetLayerManager()) {
    manager->SetLayerHidden(this, hidden);
  } else {
    SetHiddenFlag(hidden);
  }
}

void CLayer::SetVisibilityFlags(int32_t flags) {
  NotifyChanged();
  visibility_flags_ = flags;
}

void CLayer::ResetToDefaultVisibility() { SetHiddenFlag((visibility_flags_ & kHiddenByDefault) != 0); }

bool CLayer::EvaluateHiddenState(bool use_overrides) const {
  bool hidden = hidden_;
  if (use_overrides) {
    // When both forcing bits are set the layer counts as visible, because that bit is applied
    // last.
    if (visibility_flags_ & kForceHidden) hidden = true;
    if (visibility_flags_ & kForceVisible) hidden = false;
  }
  // With flags 0 a visible layer gives true and a hidden one false; with kHiddenByDefault set the
  // two results change places.
  return (visibility_flags_ & kHiddenByDefault) ? hidden : !hidden;
}

CLayerManager* CLayer::GetLayerManager() const { return DynamicDownCast<CLayerManager>(GetParent()); }

CBrixelonModel* CLayer::GetParentModel() const {
  const CEntity* parent = GetParent();
  return parent ? parent->GetModel() : nullptr;
}

void CLayer::Store(CArchive& archive) const {
  CEntity::Store(archive);
  const int32_t save_version = mfc::GetSaveVersion();
  const bool with_flags = mfc::IsSaveVersionAtLeast4000();
  // Versions below 4000 other than 3000 get the entity part alone.
  if (!with_flags && save_version != 3000) return;
  archive << ToFileLayerName(save_version, name_) << hidden_;
  // Written in place, between the hidden state and the flags; Load() reads it at the same point
  // into the material that the constructor made.
  material_->Serialize(archive);
  if (with_flags) archive.WriteInt(visibility_flags_);
}

void CLayer::Load(CArchive& archive) {
  CEntity::Load(archive);
  const int32_t schema = GetClassSchema<CLayer>();
  // Uses PutName(), so the manager learns the name but no change is recorded for reading a file.
  PutName(FromFileLayerName(archive.ReadString()));
  hidden_ = archive.ReadBool();
  if (schema == kSchemaWithColorBytes) {
    // Read into variables one by one, since C++ does not fix the order in which the arguments of a
    // call are evaluated.
    const uint8_t red = archive.ReadByte();
    const uint8_t green = archive.ReadByte();
    const uint8_t blue = archive.ReadByte();
    const uint8_t alpha = archive.ReadByte();
    material_->SetColor(CColor(red, green, blue, alpha));
    // The object is not used, but it has to be read to bring the archive to the next field.
    archive.ReadObject<CMaterial>();
  } else if (schema >= kSchemaWithMaterialRecord) {
    material_->Serialize(archive);
  }
  visibility_flags_ = schema >= kSchemaWithVisibilityFlags ? archive.ReadInt() : 0;
}

void CLayer::CheckValidity(ValidityCheck& check) {
  CEntity::CheckValidity(check);
  if (!check.IsClean()) return;
  if (!check.IsLenient() && name_.IsEmpty())
    return check.Fail(Validity::kInvalid, "The name for %s is not valid\n", this);
  // Catches a null material as well as an object of another class, before the deep check below
  // goes into it.
  if (!DynamicDownCast<CMaterial>(material_)) {
    check.RecordValidityResult(material_, Validity::kFatal);
    return check.Fail(Validity::kFatal, "The material for %s is not valid\n", this);
  }
  if (check.IsDeep() && !check.Include(material_)) return;
  // The valid bits add up to 49, so flags of 3 fail because of bit 2. The repair then clears all
  // flags, the valid bit 1 included.
  if (!check.IsLenient() && (visibility_flags_ & ~kValidVisibilityFlags) != 0 &&
      check.Repairs("The behavior for %s is not valid", this)) {
    NotifyChanged();
    visibility_flags_ = 0;
  }
}
