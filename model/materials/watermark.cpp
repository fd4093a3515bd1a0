/*
 * Keeps a watermark's image, placement and blending settings, and carries them through copying,
 * swapping, comparison, archiving and checking. The bitmap is shared by reference count, and
 * changes of that pointer go through one helper that keeps the count right. From the bitmap come a
 * prepared image and a GL texture, which are dropped or marked stale when what they were made from
 * changes. Setters that report a change call NotifyChanged before they touch the field, and post
 * their event, if they have one, once the new value is in place.
 */
#include "model/materials/watermark.h"

#include <utility>

#include "model/annotations/drawing_helper.h"
#include "model/entity/validity_check.h"
#include "model/materials/dib.h"
#include "quillo/imageutils/image_rep.h"
#include "quillo/mfc/archive.h"
#include "quillo/mfc/archive_operators.h"
#include "quillo/utils/notification_center.h"

namespace {

bool SameText(const quillo_ustring& a, const quillo_ustring& b) { return a.CompareNoCase(b.View()) == 0; }

}  // namespace

constinit const CRuntimeClass CWatermark::kClass =
    CRuntimeClass::Persistent<CWatermark, CEntity>("CWatermark", ClassSchemas::Always(1));

CWatermark::CWatermark() { file_info_.time = CLocalTime::Now(); }

CWatermark::CWatermark(const quillo_ustring& name) : name_(name), maintain_aspect_ratio_(false) {
  file_info_.time = CLocalTime::Now();
}

// The bitmap, the prepared image, the GL texture and the reference count are left out. A bitmap
// pointer copied here without AddRef would be released once too often by the destructor.
CWatermark::CWatermark(const CWatermark& other)
    : CEntity(other),
      file_info_(other.file_info_),
      name_(other.name_),
      position_(other.position_),
      tiled_(other.tiled_),
      stretched_(other.stretched_),
      maintain_aspect_ratio_(other.maintain_aspect_ratio_),
      background_(other.background_),
      alpha_scale_(other.alpha_scale_),
      scale_(other.scale_),
      intensity_for_alpha_(other.intensity_for_alpha_) {}

CWatermark::~CWatermark() {
  // No helper is at hand here to delete the texture.
  gl_texture_.MarkStale();
  TakeDib(nullptr);
}

void CWatermark::Erase() {
  // Done before the base call, after which no member is touched.
  DropPreparedImage();
  CEntity::Erase();
}

// The other entity must be a CWatermark, as the cast is unchecked. The bitmaps stay where they
// are, but both prepared images go, since the settings around them have changed hands.
void CWatermark::Swap(CEntity& other) {
  CEntity::Swap(other);
  auto& watermark = static_cast<CWatermark&>(other);
  std::swap(file_info_, watermark.file_info_);
  std::swap(position_, watermark.position_);
  std::swap(tiled_, watermark.tiled_);
  std::swap(stretched_, watermark.stretched_);
  std::swap(maintain_aspect_ratio_, watermark.maintain_aspect_ratio_);
  std::swap(background_, watermark.background_);
  std::swap(intensity_for_alpha_, watermark.intensity_for_alpha_);
  std::swap(alpha_scale_, watermark.alpha_scale_);
  std::swap(scale_, watermark.scale_);
  name_.Swap(watermark.name_);
  DropPreparedImage();
  watermark.DropPreparedImage();
}

int32_t CWatermark::Release() {
  if (reference_count_ > 0) --reference_count_;
  // Copied before Erase, so that the member is not read afterwards.
  const int32_t count = reference_count_;
  if (count == 0) Erase();
  return count;
}

void CWatermark::PostNotification(CWatermark* watermark, WatermarkEvent kind) {
  // The payload lives on the stack: an observer must not keep its address beyond the call.
  WatermarkNotification payload{static_cast<int32_t>(kind), watermark};
  utils::PostNotification(kWatermarkNotification, &payload);
}

void CWatermark::SetName(const quillo_ustring& name) {
  // A change of letter case alone is ignored: renaming "Logo" to "LOGO" keeps "Logo".
  if (SameText(name_, name)) return;
  NotifyChanged();
  name_ = name;
  PostNotification(this, WatermarkEvent::kRenamed);
}

void CWatermark::SetFileName(const quillo_ustring& name) {
  NotifyChanged();
  file_info_.file_name = name;
}

// Replaces all three values at once and, unlike SetFileName, does not call NotifyChanged.
void CWatermark::SetFileInfo(const quillo_ustring& file_name, bool found, CLocalTime time) {
  file_info_ = {file_name, found, time};
}

// Tiled and stretched exclude each other, so turning one on clears the other; with both off the
// watermark is positioned.
void CWatermark::SetTiled(bool tiled) {
  if (tiled == tiled_) return;
  NotifyChanged();
  tiled_ = tiled;
  if (IsStretched()) stretched_ = 0;
}

void CWatermark::SetStretched(bool stretched) {
  if (stretched == IsStretched()) return;
  NotifyChanged();
  stretched_ = stretched ? 1 : 0;
  tiled_ = false;
}

void CWatermark::SetPositioned(bool positioned) {
  if (positioned == IsPositioned()) return;
  NotifyChanged();
  tiled_ = false;
  stretched_ = 0;
}

void CWatermark::SetBackground(bool background) {
  if (background == background_) return;
  NotifyChanged();
  background_ = background;
  PostNotification(this, WatermarkEvent::kBackgroundChanged);
}

void CWatermark::SetAlphaScale(double scale) {
  if (!SetField(alpha_scale_, scale)) return;
  // The prepared image is kept here; only the texture has to be made again.
  gl_texture_.MarkStale();
}

void CWatermark::SetIntensityForAlpha(bool on) {
  if (!SetField(intensity_for_alpha_, on)) return;
  gl_texture_.MarkStale();
}

void CWatermark::TakeDib(CDib* dib) {
  // The new reference is taken before the old one is given up, so passing the bitmap already held
  // cannot destroy it in between.
  if (dib) dib->AddRef();
  if (dib_) dib_->Release();
  dib_ = dib;
}

void CWatermark::SetDib(CDib* dib) {
  // Compares pointers, not pixels: another CDib with the same picture still counts as a
  // replacement.
  if (dib == dib_) return;
  NotifyChanged();
  TakeDib(dib);
  DropPreparedImage();
  PostNotification(this, WatermarkEvent::kImageReplaced);
}

void CWatermark::DropInvalidDib() {
  if (dib_ && !dib_->HasEncodedImage()) TakeDib(nullptr);
}

// The image can be freed at once, but the texture needs a drawing helper, so it waits for
// ReleaseGLTexture.
void CWatermark::DropPreparedImage() {
  prepared_image_.reset();
  gl_texture_.MarkStale();
}

void CWatermark::ReleaseGLTexture(IDrawingHelper* helper) { gl_texture_.Release(helper); }

// Compares what the watermark amounts to: separate bitmaps with equal content match, and the
// position counts only if either side is positioned, so two tiled watermarks with different
// positions can be equal. The background flag, the found flag and the time are not compared.
bool CWatermark::IsEqual(const CWatermark& other) const {
  const bool images_equal = dib_ == other.dib_ || (dib_ && other.dib_ && dib_->IsEqual(*other.dib_));
  const bool positions_count = IsPositioned() || other.IsPositioned();
  return images_equal && SameText(file_info_.file_name, other.file_info_.file_name) && tiled_ == other.tiled_ &&
         IsStretched() == other.IsStretched() && (!positions_count || position_ == other.position_) &&
         maintain_aspect_ratio_ == other.maintain_aspect_ratio_ && intensity_for_alpha_ == other.intensity_for_alpha_ &&
         alpha_scale_ == other.alpha_scale_ && scale_ == other.scale_ && SameText(name_, other.name_);
}

// Stricter than IsEqual: the bitmap must be the same object, the position always counts, and so
// does the background flag.
bool CWatermark::SameSettings(const CWatermark& other) const {
  return SameText(file_info_.file_name, other.file_info_.file_name) && position_ == other.position_ &&
         dib_ == other.dib_ && tiled_ == other.tiled_ && IsStretched() == other.IsStretched() &&
         maintain_aspect_ratio_ == other.maintain_aspect_ratio_ && background_ == other.background_ &&
         intensity_for_alpha_ == other.intensity_for_alpha_ && alpha_scale_ == other.alpha_scale_ &&
         scale_ == other.scale_ && SameText(name_, other.name_);
}

// The record, the same in every version

void CWatermark::Store(CArchive& archive) const {
  CEntity::Store(archive);
  archive << file_info_.found << file_info_.file_name << file_info_.time;
  archive << position_;
  // The order of the fields must match Load. The stretched state goes out as a bool, so a loaded
  // byte of 2 is written back as 0.
  archive << tiled_ << IsStretched() << maintain_aspect_ratio_ << background_ << intensity_for_alpha_;
  archive << alpha_scale_ << scale_;
  archive << name_;
  archive.WriteObject(dib_);
}

void CWatermark::Load(CArchive& archive) {
  CEntity::Load(archive);
  archive >> file_info_.found >> file_info_.file_name >> file_info_.time;
  archive >> position_;
  archive >> tiled_;
  // The byte is kept as it stands: only 1 counts as stretched.
  stretched_ = archive.Read<uint8_t>();
  archive >> maintain_aspect_ratio_ >> background_ >> intensity_for_alpha_;
  archive >> alpha_scale_ >> scale_;
  archive >> name_;
  // The old bitmap is let go first, so if the read throws, the watermark holds none rather than
  // one that does not belong to the record.
  TakeDib(nullptr);
  TakeDib(archive.ReadObject<CDib>());
}

// The check

void CWatermark::CheckValidity(ValidityCheck& check) {
  CEntity::CheckValidity(check);
  if (!check.IsClean()) return;
  // A lenient check passes over the position. Otherwise a value out of range becomes bottom right,
  // but only when the check agrees to repair it.
  if (!check.IsLenient() && (position_ < kWatermarkTopLeft || position_ > kWatermarkBottomRight) &&
      check.Repairs("The position value for %s is not valid", this)) {
    NotifyChanged();
    position_ = kWatermarkBottomRight;
  }
  // A missing bitmap is fatal, and this test must come first because the next one dereferences the
  // pointer.
  if (!dib_ || !dib_->IsKindOf<CDib>()) return check.Fail(Validity::kFatal, "The DIB for %s is not valid\n", this);
  if (!dib_->IsValid()) return check.Fail(Validity::kInvalid, "The DIB for %s is not valid\n", this);
}
