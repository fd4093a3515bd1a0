#include "model/document/thumbnail.h"

#include "model/entity/validity_check.h"
#include "quillo/mfc/archive.h"
#include "quillo/mfc/version_info.h"
#include "quillo/utils/notification_center.h"

constinit const CRuntimeClass CThumbnail::kClass =
    CRuntimeClass::Persistent<CThumbnail, CEntity>("CThumbnail", {1, 1, 1, 1, 1, 1, 1, 1, 1, 0});

namespace {

/// Files of this schema hold the view as a record of its own, without a class.
constexpr int32_t kSchemaWithCameraRecord = 0;

}  // namespace

CThumbnail::CThumbnail() { ResetCamera(); }

CThumbnail::CThumbnail(const CCamera& camera, utils::RefPtr<CDib> image) : camera_(camera), image_(std::move(image)) {}

CThumbnail::CThumbnail(const CThumbnail& other) : CEntity(other), camera_(other.camera_) {}

void CThumbnail::SetCamera(const CCamera& camera) {
  NotifyChanged();
  camera_ = camera;
}

void CThumbnail::ResetCamera() {
  camera_.SetFromEyeAndDirection(CPoint3d(0, 0, 1), CVector3d(0, 0, 1), CVector3d(0, 1, 0), 0, 0, /*perspective=*/true,
                                 30, 1.0);
}

void CThumbnail::SetDib(utils::RefPtr<CDib> image) {
  image_ = std::move(image);
  if (!image_) utils::PostNotification(kThumbnailCleared, this);
}

void CThumbnail::Swap(CEntity& other) {
  CEntity::Swap(other);
  auto& thumbnail = static_cast<CThumbnail&>(other);
  std::swap(camera_, thumbnail.camera_);
  SetDib(nullptr);
}

void CThumbnail::Store(CArchive& archive) const {
  CEntity::Store(archive);
  if (mfc::IsSaveVersionAtLeast4000()) {
    archive.WriteObject(&camera_);
    archive.WriteObject(image_ && image_->HasEncodedImage() ? image_.get() : nullptr);
  } else if (mfc::GetSaveVersion() == 3000) {
    const_cast<CCamera&>(camera_).Serialize(archive);
    archive.WriteObject(image_.get());
  }
}

void CThumbnail::Load(CArchive& archive) {
  CEntity::Load(archive);
  camera_.SerializeByCopy(archive, /*old_record=*/GetClassSchema<CThumbnail>() == kSchemaWithCameraRecord);
  image_ = ReadEncodedImage(archive);
}

utils::RefPtr<CDib> ReadEncodedImage(CArchive& archive, bool* dropped) {
  CDib* image = archive.ReadObject<CDib>();
  if (dropped) *dropped = image && !image->HasEncodedImage();
  if (!image) return nullptr;
  // A file may give several owners the same image, and one that is dropped here may still be named later.
  // The archive holds one use of it, however often the file names it.
  if (!archive.IsDeferred(image)) {
    // The use is taken once the archive holds it, so that a deferral that fails takes none.
    archive.AddDeferredObject(image, [](CObject* object) { static_cast<CDib*>(object)->Release(); });
    image->AddRef();
  }
  return image->HasEncodedImage() ? utils::RefPtr<CDib>(image) : nullptr;
}

void CThumbnail::CheckValidity(ValidityCheck& check) {
  CEntity::CheckValidity(check);
  if (!check.IsClean()) return;
  if (!check.IsLenient() && !camera_.IsValid()) {
    return check.Fail(Validity::kInvalid, "The camera for %s is not valid\n", this);
  }
  if (!image_) return;
  if (!image_->IsKindOf<CDib>()) return check.Fail(Validity::kFatal, "The DIB for %s is not valid\n", this);
  if (!image_->IsValid()) check.Fail(Validity::kInvalid, "The DIB for %s is not valid\n", this);
}
