/*
 * Keeps a definition's placement and drawing settings, and moves them between objects and
 * archives. Copying goes through the setters, while Swap() and Load() write the fields directly.
 * Store() picks its layout by the save version and Load() by the class schema read from the file,
 * so the two must agree on the order of the fields.
 */
#include "model/components/component_behavior.h"

#include <utility>

#include "model/entity/validity_check.h"
#include "quillo/mfc/archive.h"
#include "quillo/mfc/version_info.h"

constinit const CRuntimeClass CComponentBehavior::kClass =
    CRuntimeClass::Persistent<CComponentBehavior, CEntity>("CComponentBehavior", {5, 5, 5, 5, 5, 5, 4, 4, 4, 3});

namespace {

constexpr uint8_t kFacesCamera = 1 << 0;
constexpr uint8_t kSecondFlag = 1 << 1;

constexpr int32_t kHighestSnapToKind = 3;

}  // namespace

CComponentBehavior::CComponentBehavior(const CComponentBehavior& other)
    : CEntity(other),
      snap_to_(other.snap_to_),
      snap_to_kind_(other.snap_to_kind_),
      cuts_opening_(other.cuts_opening_),
      reserved_value_(other.reserved_value_),
      always_face_camera_(other.always_face_camera_),
      second_flag_(other.second_flag_),
      model_(other.model_) {}

std::unique_ptr<CEntity> CComponentBehavior::Clone() const { return std::make_unique<CComponentBehavior>(*this); }

// `other` must be a CComponentBehavior, since the cast isn't checked.
void CComponentBehavior::Swap(CEntity& other) {
  CEntity::Swap(other);
  auto& snapshot = static_cast<CComponentBehavior&>(other);
  std::swap(snap_to_, snapshot.snap_to_);
  std::swap(snap_to_kind_, snapshot.snap_to_kind_);
  std::swap(cuts_opening_, snapshot.cuts_opening_);
  std::swap(reserved_value_, snapshot.reserved_value_);
  std::swap(always_face_camera_, snapshot.always_face_camera_);
  std::swap(second_flag_, snapshot.second_flag_);
}

CBrixelonModel* CComponentBehavior::GetModel() const { return model_ ? model_ : CEntity::GetModel(); }

void CComponentBehavior::CopyFrom(const CComponentBehavior& other) {
  SetSnapTo(other.snap_to_);
  SetSnapToKind(other.snap_to_kind_);
  SetCutsOpening(other.cuts_opening_);
  SetAlwaysFaceCamera(other.always_face_camera_);
  SetSecondFlag(other.second_flag_);
  reserved_value_ = other.reserved_value_;
}

void CComponentBehavior::Reset() {
  // One notification covers all six fields and goes out while they still hold their old values.
  NotifyChanged();
  snap_to_ = false;
  snap_to_kind_ = 0;
  cuts_opening_ = false;
  always_face_camera_ = false;
  second_flag_ = false;
  reserved_value_ = 0;
}

void CComponentBehavior::SerializeInPlace(CArchive& archive) {
  if (archive.IsStoring()) {
    Store(archive);
  } else {
    Load(archive);
  }
}

void CComponentBehavior::Store(CArchive& archive) const {
  CEntity::Store(archive);
  // Load() reads these three in the same order; swapping any two would misread existing files.
  archive << snap_to_ << cuts_opening_ << snap_to_kind_;
  if (mfc::IsSaveVersionAtLeast5000()) {
    uint8_t flags = 0;
    // The second flag is written only along with the first: both on gives 3, the first alone 1,
    // and the second alone 0, so it is lost on saving.
    if (always_face_camera_) flags = kFacesCamera | (second_flag_ ? kSecondFlag : 0);
    archive << flags;
    if (mfc::IsSaveVersionAtLeast7000()) archive << reserved_value_;
  } else if (mfc::IsSaveVersionAtLeast4000()) {
    archive << always_face_camera_;
  }
}

// Writers of version 4 and before knew no second flag, and those of 5.0 up to build 150 meant it whenever the first was
// on.
bool CComponentBehavior::ReadSecondFlag(uint8_t flags) const {
  const mfc::CVersionInfo& writer = mfc::GetFileVersion();
  if (writer.GetMajor() <= 4) return false;
  // Relies on Load() having set always_face_camera_ already. With the first flag off, the field
  // keeps the value it had before loading.
  if (!always_face_camera_) return second_flag_;
  // A flags byte of 1 gives true from 5.0 build 150, but false from build 151, where bit 1
  // decides.
  if (writer.GetMajor() == 5 && writer.GetMinor() == 0 && writer.GetBuild() <= 150) return true;
  return (flags & kSecondFlag) != 0;
}

void CComponentBehavior::Load(CArchive& archive) {
  CEntity::Load(archive);
  const int32_t schema = GetClassSchema<CComponentBehavior>();
  // Files before schema 3 hold no such value and count as snapping, unlike a new object, which
  // starts with false.
  snap_to_ = schema >= 3 ? archive.ReadBool() : true;
  cuts_opening_ = archive.ReadBool();
  // For schema 1 the kind isn't touched, so a newly built object stays at 0.
  if (schema >= 2) snap_to_kind_ = archive.ReadInt();
  if (schema >= 4) {
    const uint8_t flags = archive.ReadByte();
    always_face_camera_ = (flags & kFacesCamera) != 0;
    second_flag_ = ReadSecondFlag(flags);
  } else {
    always_face_camera_ = false;
    second_flag_ = false;
  }
  if (schema >= 5) reserved_value_ = archive.ReadInt();
}

void CComponentBehavior::CheckValidity(ValidityCheck& check) {
  CEntity::CheckValidity(check);
  if (!check.IsClean() || check.IsLenient()) return;
  // Kinds 0 to 3 pass; -1 or 4 is reported, and becomes 0 only if Repairs() returns true.
  if ((snap_to_kind_ < 0 || snap_to_kind_ > kHighestSnapToKind) && check.Repairs("Snap-to for %s is not valid", this)) {
    SetSnapToKind(0);
  }
}
