/*
 * Keeps a photo's settings, storage and users, and works out where the photo lies once its
 * principal point is moved to the origin. Setters write to the source or to a field, and those
 * that affect the picture mark the GL tiles stale for the next drawing. The placement matrix is
 * the common base: the camera fit uses it forwards, and the photo projection inverts it to get
 * from model points to image coordinates. Both rest on the centre offset and on the width and
 * height of the source.
 */
#include "model/materials/background_image.h"

#include <cmath>
#include <utility>

#include "model/entity/validity_check.h"
#include "model/materials/dib.h"
#include "model/scenes/camera.h"

namespace {

/// A principal point closer than this to the present one changes nothing.
constexpr double kOffsetTolerance = 0.001;

}  // namespace

constinit const CRuntimeClass CBackgroundImage::kClass = CRuntimeClass::Persistent<CBackgroundImage, CEntity>(
    "CBackgroundImage", {10, 10, 10, 10, 10, 9, 1, kAbsent, kAbsent, kAbsent});

CBackgroundImage::CBackgroundImage() = default;

CBackgroundImage::CBackgroundImage(const CBackgroundImage& other)
    : CEntity(other),
      use_count_(other.use_count_),
      display_in_background_(other.display_in_background_),
      opacity_(other.opacity_),
      display_in_foreground_(other.display_in_foreground_),
      foreground_opacity_(other.foreground_opacity_),
      points_(other.points_),
      centre_offset_(other.centre_offset_),
      depth_value_(other.depth_value_),
      kind_(other.kind_) {
  source_.SetPath(other.source_.GetPath());
  source_.SetMode(other.source_.GetMode());
}

CBackgroundImage::~CBackgroundImage() {
  const LazyMutexLock lock(lock_);
  source_.SetOriginalDib(nullptr);
  source_.SetReducedDib(nullptr);
}

void CBackgroundImage::Erase() {
  gl_image_.ReleaseTexture(nullptr);
  CEntity::Erase();
}

// The other entity must be a CBackgroundImage, since the cast is not checked. Both sides are
// marked stale so that each builds its tiles anew at its next drawing.
void CBackgroundImage::Swap(CEntity& other) {
  CEntity::Swap(other);
  auto& image = static_cast<CBackgroundImage&>(other);
  std::swap(use_count_, image.use_count_);
  std::swap(display_in_background_, image.display_in_background_);
  std::swap(opacity_, image.opacity_);
  std::swap(points_, image.points_);
  source_.SwapPath(image.source_);
  std::swap(centre_offset_, image.centre_offset_);
  std::swap(depth_value_, image.depth_value_);
  const ImageStorageMode mine = source_.GetMode();
  source_.SetMode(image.source_.GetMode());
  image.source_.SetMode(mine);
  gl_image_stale_ = true;
  image.gl_image_stale_ = true;
}

// Users

int32_t CBackgroundImage::AddUse() {
  // The change is announced before the count is altered, the order that the other setters here
  // keep too.
  NotifyChanged();
  return ++use_count_;
}

int32_t CBackgroundImage::ReleaseUse() {
  NotifyChanged();
  if (use_count_ > 0) --use_count_;
  // Copied before Erase, so that the result does not depend on what erasing does to this object.
  const int32_t count = use_count_;
  if (count == 0) Erase();
  return count;
}

// The image

void CBackgroundImage::SetFilePath(const quillo_ustring& path) {
  if (path == source_.GetPath()) return;
  NotifyChanged();
  source_.SetPath(path);
}

// The order matters: the rebuild needs the new full image in place, and its test needs the former
// mode, so the mode is set last.
void CBackgroundImage::SetImage(const quillo_ustring& path, CDib* dib, int32_t mode) {
  gl_image_stale_ = true;
  source_.SetPath(path);
  source_.SetOriginalDib(dib);
  // A linked image that stays linked needs a reduced copy of its new picture, which the file then keeps.
  if (mode == static_cast<int32_t>(ImageStorageMode::kLinked) && source_.GetMode() == ImageStorageMode::kLinked) {
    source_.RebuildReducedDib();
  }
  source_.SetMode(mode);
}

void CBackgroundImage::SetDib(CDib* dib) {
  // Compares pointers, not pixels: a bitmap altered in place and passed again leaves the tiles as
  // they are.
  if (dib == source_.GetOriginalDib()) return;
  const LazyMutexLock lock(lock_);
  gl_image_stale_ = true;
  source_.SetOriginalDib(dib);
}

void CBackgroundImage::SetStorageMode(int32_t mode) {
  // -1 is compared as 0, so passing -1 while the mode is already 0 records nothing.
  if (static_cast<ImageStorageMode>(mode == -1 ? 0 : mode) == source_.GetMode()) return;
  NotifyChanged();
  source_.SetMode(mode);
}

void CBackgroundImage::SetKeepFullImage(bool keep) {
  // Every mode but kLinked counts as keeping the image, so asking to keep it leaves such a mode
  // alone and does not force kKeepFull.
  if (KeepsFullImage() == keep) return;
  NotifyChanged();
  source_.SetMode(keep ? ImageStorageMode::kKeepFull : ImageStorageMode::kLinked);
}

// Display settings and the application's data

void CBackgroundImage::SetDisplayInBackground(bool on) {
  if (!SetField(display_in_background_, on)) return;
  gl_image_stale_ = true;
}

void CBackgroundImage::SetOpacity(double opacity) {
  // Written as a negated range test so that NaN, which fails every comparison, is turned away too.
  if (!(opacity >= 0.0 && opacity <= 1.0)) return;
  SetField(opacity_, opacity);
}

void CBackgroundImage::AddPoint(const CPoint3d& point) {
  NotifyChanged();
  points_.push_back(point);
}

void CBackgroundImage::SetPoint(int32_t index, const CPoint3d& point) {
  if (index < 0 || static_cast<size_t>(index) >= points_.size()) return;
  NotifyChanged();
  points_[static_cast<size_t>(index)] = point;
}

void CBackgroundImage::ClearPoints() {
  if (points_.empty()) return;
  NotifyChanged();
  points_.clear();
}

void CBackgroundImage::SetDepthValue(double value) {
  if (!SetField(depth_value_, value)) return;
  gl_image_stale_ = true;
}

void CBackgroundImage::SetKind(int32_t kind) { SetField(kind_, kind); }

// Placement

double CBackgroundImage::GetImageAspect() const {
  if (GetHeight() == 0) return 1.0;
  return static_cast<double>(GetWidth()) / GetHeight();
}

// The area reaches equally far on both sides of the principal point, so each direction grows by
// twice the offset. An aspect of 1.5 with offset (0.1, 0.05) gives (1.5 + 0.2) / (0.1 + 1), about
// 1.545.
double CBackgroundImage::GetAspectRatio() const {
  const double aspect = GetImageAspect();
  if (centre_offset_.x == 0.0 && centre_offset_.y == 0.0) return aspect;
  return (aspect + 2 * std::abs(centre_offset_.x)) / (2 * std::abs(centre_offset_.y) + 1);
}

CPoint3d CBackgroundImage::GetPrincipalPoint() const { return GetImageCentre() + centre_offset_; }

void CBackgroundImage::SetPrincipalPoint(const CPoint3d& point) { SetCentreOffset(point - GetImageCentre()); }

void CBackgroundImage::SetCentreOffset(const CVector3d& offset) {
  // Measured against the stored offset, so small steps add up: moving on by 0.0004 at a time is
  // taken at the third step, when the change is 0.0012.
  const CVector3d change = offset - centre_offset_;
  if (std::abs(change.x) <= kOffsetTolerance && std::abs(change.y) <= kOffsetTolerance &&
      std::abs(change.z) <= kOffsetTolerance) {
    return;
  }
  NotifyChanged();
  centre_offset_ = offset;
}

// Scales the enlarged area to a height of 1 and centres it. A negative offset puts the spare room
// on the left or at the bottom, so the image is shifted by that room. For aspect 1.5 and offset
// (-0.1, 0.05) the scale is 0.909 and the shift (-0.591, -0.5), which takes the principal point
// (0.65, 0.55) to the origin.
RowMatrix4 CBackgroundImage::GetPlacementTransform() const {
  const double ox = centre_offset_.x;
  const double oy = centre_offset_.y;
  const double scale = 1.0 / (2 * std::abs(oy) + 1);
  const double tx = ox < 0 ? 2 * scale * std::abs(ox) : 0.0;
  const double ty = oy < 0 ? 2 * scale * std::abs(oy) : 0.0;
  const double extent = GetAspectRatio();
  RowMatrix4 matrix{};
  matrix[0][0] = scale;
  matrix[1][1] = scale;
  matrix[2][2] = 1.0;
  matrix[3][3] = 1.0;
  matrix[3][0] = tx - extent / 2;
  matrix[3][1] = ty - 0.5;
  return matrix;
}

CPoint3d CBackgroundImage::Place(double x, double y) const {
  const RowMatrix4 m = GetPlacementTransform();
  return CPoint3d(x * m[0][0] + y * m[1][0] + m[3][0], x * m[0][1] + y * m[1][1] + m[3][1], 0.0);
}

void CBackgroundImage::ApplyAspectToCamera(CCamera& camera) const {
  // The camera's own 2-D scale and centre are handed back to it, so a zoom or pan already set is
  // kept.
  camera.Set2DView(true, camera.Get2DScale(), camera.Get2DCenterX(), camera.Get2DCenterY());
  camera.SetImageAspectRatio(GetAspectRatio());
}

void CBackgroundImage::ComputeCameraOffset(double view_aspect, double& scale, double& centre_x,
                                           double& centre_y) const {
  const double aspect = GetImageAspect();
  const CPoint3d p0 = Place(0, 0);
  const CPoint3d p1 = Place(aspect, 1);
  const CPoint3d pc = Place(aspect / 2, 0.5);
  const double extent = GetAspectRatio();
  const double x = view_aspect;
  // The viewport's box is 1 high when the area is narrower than the view, else as wide as the
  // area. The scale is the image's share of that box, by height if the view is at least as wide as
  // the image, else by width. The centre is given in half box sizes: aspect 1.5, offset (0.1,
  // 0.05) and view aspect 2 give scale 0.909 and centre (-0.091, -0.091).
  if (extent <= x) {
    scale = x >= aspect ? p1.y - p0.y : (p1.x - p0.x) / x;
    centre_x = 2 * pc.x / x;
    centre_y = 2 * pc.y;
  } else {
    scale = (x >= aspect ? x * (p1.y - p0.y) : p1.x - p0.x) / extent;
    centre_x = 2 * pc.x / extent;
    centre_y = x * 2 * pc.y / extent;
  }
}

// The check

void CBackgroundImage::CheckValidity(ValidityCheck& check) {
  CEntity::CheckValidity(check);
  if (!check.IsClean()) return;
  for (const CDib* dib : {source_.GetOriginalDib(), source_.GetReducedDib()}) {
    if (!dib) continue;
    // The class is tested first, so IsValid is called only on an object known to be a CDib.
    if (!dib->IsKindOf<CDib>()) return check.Fail(Validity::kFatal, "The DIB for %s is not valid\n", this);
    if (!dib->IsValid()) return check.Fail(Validity::kInvalid, "The DIB for %s is not valid\n", this);
  }
  // Repairs stands last in the condition, so it is called only for a bad opacity and never in a
  // lenient check.
  if (!check.IsLenient() && !(std::isfinite(opacity_) && opacity_ >= 0.0 && opacity_ <= 1.0) &&
      check.Repairs("The opacity value for %s is not valid", this)) {
    NotifyChanged();
    opacity_ = 1.0;
  }
}

// Photo projection

PhotoProjection::PhotoProjection(const CCamera& camera, const CBackgroundImage* image)
    : matrix_(BuildPhotoProjection(camera)),
      aspect_(camera.GetImageAspectRatio() != 0.0 ? camera.GetImageAspectRatio() : 1.0),
      inverse_placement_{} {
  for (int i = 0; i < 4; ++i) inverse_placement_[i][i] = 1.0;
  if (!image) return;
  // The placement scales x and y alike and moves them; its inverse undoes that.
  const RowMatrix4 placement = image->GetPlacementTransform();
  const double scale = placement[0][0];
  inverse_placement_[0][0] = 1.0 / scale;
  inverse_placement_[1][1] = 1.0 / scale;
  inverse_placement_[3][0] = -placement[3][0] / scale;
  inverse_placement_[3][1] = -placement[3][1] / scale;
}

// Column 0 is the right axis, column 1 the up axis and column 3 the distance along the view
// direction, which becomes the divisor w; column 2 stays zero. The field of view is the full
// vertical angle in degrees: 90 gives f = 1, so with unit axes a point 10 ahead and 5 up has y / w
// = 0.5. The axes are not normalised here.
RowMatrix4 PhotoProjection::BuildPhotoProjection(const CCamera& camera) {
  const CVector3d d = static_cast<CVector3d>(camera.GetDirection());
  const CVector3d u = static_cast<CVector3d>(camera.GetUp());
  const CVector3d r = d.Cross(u);
  const CVector3d eye = camera.GetEye().AsVector();
  constexpr double kDegrees = 3.14159265358979323846 / 180.0;
  const double f = 1.0 / std::tan(camera.GetFieldOfView() * kDegrees / 2);
  const double g = camera.GetImageAspectRatio() != 0.0 ? camera.GetImageAspectRatio() : 1.0;
  const auto column = [](RowMatrix4& m, int index, const CVector3d& axis, double factor, const CVector3d& from) {
    m[0][index] = factor * axis.x;
    m[1][index] = factor * axis.y;
    m[2][index] = factor * axis.z;
    m[3][index] = -factor * axis.Dot(from);
  };
  RowMatrix4 matrix{};
  column(matrix, 0, r, f / g, eye);
  column(matrix, 1, u, f, eye);
  column(matrix, 3, d, 1.0, eye);
  return matrix;
}

CPoint3d PhotoProjection::ProjectToImagePlane(const CPoint3d& p) const {
  const auto& m = matrix_;
  const double x = p.x * m[0][0] + p.y * m[1][0] + p.z * m[2][0] + m[3][0];
  const double y = p.x * m[0][1] + p.y * m[1][1] + p.z * m[2][1] + m[3][1];
  const double z = p.x * m[0][2] + p.y * m[1][2] + p.z * m[2][2] + m[3][2];
  const double w = p.x * m[0][3] + p.y * m[1][3] + p.z * m[2][3] + m[3][3];
  // Halving turns the range -1 to 1 into an image plane 1 high, so y / w = 0.5 becomes 0.25. A
  // point level with the eye has no usable w and comes back undivided. The test takes the absolute
  // value, so points behind the eye are divided too.
  if (std::abs(w) > 1e-10) return CPoint3d(aspect_ * x / w / 2, y / w / 2, 0);
  return CPoint3d(x, y, z);
}

CPoint3d PhotoProjection::ProjectToImage(const CPoint3d& point) const {
  const CPoint3d p = ProjectToImagePlane(point);
  const auto& m = inverse_placement_;
  // Only the diagonal and the shift are needed, as the placement never rotates. Without an offset
  // and with aspect 1.5, the plane's origin gives (0.75, 0.5), the image centre.
  return CPoint3d(p.x * m[0][0] + m[3][0], p.y * m[1][1] + m[3][1], p.z);
}
