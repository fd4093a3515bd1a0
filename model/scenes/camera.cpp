/*
 * Keeps a viewpoint usable while it is set, moved, projected, saved and loaded. Constructors,
 * copies and setters pass their eye, target and up through SetOrientation, which separates eye and
 * target and ends in MakeUpPerpendicular. Loading fills the members directly and calls Repair
 * afterwards. The projection methods convert between angles, heights and focal lengths with
 * half-angle tangents, and the 2-D methods change only a scale and a centre applied on top. Load
 * and Store must agree on the order of the fields, and the save version decides which record is
 * written.
 */
#include "model/scenes/camera.h"

#include <algorithm>
#include <cmath>

#include "quillo/geometry/transformation.h"
#include "quillo/mfc/archive.h"
#include "quillo/mfc/archive_operators.h"
#include "quillo/mfc/version_info.h"

using geometry::DegreesToRadians;
using geometry::RadiansToDegrees;
using geometry::Tolerance;

constinit const CRuntimeClass CCamera::kClass =
    CRuntimeClass::Persistent<CCamera, CObject>("CCamera", {5, 5, 5, 5, 5, 5, 5, 4, 4, kAbsent});

namespace {

// The schemas from which the record holds each group.
constexpr int32_t kSchemaWithExtraFlag = 2;
constexpr int32_t kSchemaWithText = 3;
constexpr int32_t kSchemaWithImageWidth = 4;
constexpr int32_t kSchemaWith2DView = 5;

/// Up is perpendicular enough when its cosine with the view direction stays below this.
constexpr double kPerpendicularCosine = 0.001;
constexpr double kShortestEyeTarget = 1e-10;
constexpr double kDefaultImageWidth = 36.0;
constexpr double kSmallestImageWidth = 0.1;
constexpr double kSmallestFocalLength = 1e-6;
constexpr double kParallelFocalLength = 1000.0;

// Full height of what the angle covers at that distance: 30 degrees at distance 1 gives 2 * tan(15
// degrees), about 0.536.
double HeightAtDistance(double field_of_view, double distance) {
  return 2 * std::tan(DegreesToRadians(field_of_view) / 2) * distance;
}

/// The second axis of the frame that the view direction completes: a perpendicular up for any direction.
CUnitVector3d PerpendicularUp(const CVector3d& direction) {
  CUnitVector3d x_axis;
  CUnitVector3d y_axis;
  CUnitVector3d(direction).GetArbitraryAxes(x_axis, y_axis);
  return y_axis;
}

}  // namespace

CCamera::CCamera(const CPoint3d& eye, const CPoint3d& target, const CVector3d& up) {
  SetOrientation(eye, target, up);
  // Computed after SetOrientation, which may have moved the target and so changed the distance.
  ortho_height_ = HeightAtDistance(field_of_view_, GetEyeTargetDistance());
}

CCamera CCamera::FromEyeAndDirection(const CPoint3d& eye, const CVector3d& direction, const CVector3d& up) {
  CCamera camera;
  // Assigned early because SetOrientation reads the old eye and target: with a zero direction its
  // fallback is then the offset from the default target, the origin, to this eye.
  camera.eye_ = eye;
  camera.up_ = up;
  camera.SetOrientation(eye, eye + direction, up);
  camera.ortho_height_ = HeightAtDistance(camera.field_of_view_, 1.0);
  return camera;
}

void CCamera::Copy(const CCamera& other) {
  if (&other == this) return;
  // Runs the same repairs as any other setting of the orientation, so the copy of a camera whose
  // members were loaded directly can differ from its source in target and up.
  SetOrientation(other.eye_, other.target_, other.up_);
  CopyValuesFrom(other);
}

// Carries everything but eye, target and up. A new member has to be added here too, since the copy
// constructor and the assignment both rely on Copy.
void CCamera::CopyValuesFrom(const CCamera& other) {
  near_distance_ = other.near_distance_;
  far_distance_ = other.far_distance_;
  perspective_ = other.perspective_;
  field_of_view_ = other.field_of_view_;
  ortho_height_ = other.ortho_height_;
  image_aspect_ratio_ = other.image_aspect_ratio_;
  fov_is_height_ = other.fov_is_height_;
  extra_flag_ = other.extra_flag_;
  auxiliary_point_ = other.auxiliary_point_;
  text_ = other.text_;
  image_width_ = other.image_width_;
  view_2d_ = other.view_2d_;
  scale_2d_ = other.scale_2d_;
  center_x_2d_ = other.center_x_2d_;
  center_y_2d_ = other.center_y_2d_;
}

// Orientation

bool CCamera::SetOrientation(const CPoint3d& eye, const CPoint3d& target, const CVector3d& up) {
  // Taken before the members are overwritten, because it depends on the old pair. It serves only
  // when the new eye and target coincide.
  CVector3d offset = eye_ - target_;
  // A camera that was never finite would otherwise grow its offset forever below.
  if (!offset.IsFinite()) offset = {0, 0, 1};
  eye_ = eye;
  target_ = target;
  if (target_ == eye_) {
    if (offset.SquaredLength() < Tolerance) offset = {0, 0, 1};
    // Beside large coordinates a small offset vanishes in rounding: an eye at z = 1e20 plus 1 is
    // still 1e20. The offset grows tenfold until the sum differs from the eye.
    do {
      target_ = eye_ + offset;
      offset *= 10;
    } while (target_ == eye_);
  }
  // A target too close to the eye for the size of the coordinates loses its direction to rounding.
  const double shortest = std::max(0.1 * eye_.AsVector().Length(), 0.1 * target_.AsVector().Length());
  const CVector3d view = target_ - eye_;
  // The least distance is a tenth of the larger distance from the origin. Eye (1000, 0, 0) with
  // target (1001, 0, 0) needs 100.1, so the target moves to x = 1100.1 along the same view
  // direction.
  if (view.Length() < shortest) target_ = eye_ + CUnitVector3d(view) * shortest;
  up_ = up;
  // The result speaks of up alone; a target moved above is not reported.
  return MakeUpPerpendicular();
}

bool CCamera::MakeUpPerpendicular() {
  const CUnitVector3d direction = GetDirection();
  // A zero up is no more perpendicular than a parallel one.
  if (up_.IsNonZero() && std::abs(up_.Dot(direction)) < kPerpendicularCosine) return true;
  // Crossing twice removes from up its part along the view and keeps the rest: looking along (0,
  // 0, -1), an up leaning as (0, 1, 1) becomes (0, 1, 0).
  const CUnitVector3d side(direction.Cross(up_));
  if (side.IsValid()) {
    up_ = side.Cross(direction);
  } else {
    // A zero or parallel up gives no side vector, so nothing of it can be kept and an arbitrary
    // perpendicular takes its place.
    up_ = PerpendicularUp(direction);
  }
  return false;
}

bool CCamera::SetOrientationFromDirection(const CPoint3d& eye, const CVector3d& direction, const CVector3d& up) {
  // The distance is read from the old eye and target before they are replaced. It multiplies the
  // direction as given, so the distance is kept for a direction of length 1.
  return SetOrientation(eye, eye + direction * GetEyeTargetDistance(), up);
}

// Aspect ratio, the meaning of the field of view, image width and the 2-D view keep their values,
// so a caller that reuses a camera has to set those itself.
void CCamera::Set(const CPoint3d& eye, const CPoint3d& target, const CVector3d& up, double near_distance,
                  double far_distance, bool perspective, double field_of_view, double ortho_height) {
  SetOrientation(eye, target, up);
  near_distance_ = near_distance;
  far_distance_ = far_distance;
  perspective_ = perspective;
  field_of_view_ = field_of_view;
  ortho_height_ = ortho_height;
  extra_flag_ = false;
}

void CCamera::SetFromEyeAndDirection(const CPoint3d& eye, const CVector3d& direction, const CVector3d& up,
                                     double near_distance, double far_distance, bool perspective, double field_of_view,
                                     double ortho_height) {
  Set(eye, eye + direction * GetEyeTargetDistance(), up, near_distance, far_distance, perspective, field_of_view,
      ortho_height);
}

void CCamera::SetEyeTargetDistance(double distance) {
  const CVector3d view = target_ - eye_;
  const double length = view.Length();
  if (length < kShortestEyeTarget) return;
  // The eye stays and the target slides along the view line: eye (0, 0, 1), target at the origin
  // and distance 5 give the target (0, 0, -4).
  target_ = eye_ + view * (distance / length);
}

void CCamera::Transform(const CTransformation& transformation) {
  // Read before the points move, since GetDirection derives it from eye and target.
  CUnitVector3d direction = GetDirection();
  transformation.TransformPoint(eye_);
  transformation.TransformPoint(target_);
  transformation.TransformUnitVector(up_);
  transformation.TransformUnitVector(direction);
  // A transformation may not preserve right angles, so up is rebuilt from the transformed
  // direction as its perpendicular part.
  const CVector3d right = direction.Cross(up_);
  up_ = right.Cross(direction);
}

void CCamera::ZoomAboutPoint(double factor, const CPoint3d& point) {
  // Such a factor would draw eye and target together onto the point and leave no view direction.
  if (std::abs(factor) < Tolerance) return;
  Transform(CTransformation::ScalingAboutPoint(point, factor));
}

// Projection

void CCamera::SetPerspective(bool perspective) {
  if (perspective == perspective_) return;
  // Makes the picture keep its size at the target: 30 degrees at distance 10 gives a height of
  // about 5.36. Turning perspective on leaves the field of view as it was.
  if (perspective_) ortho_height_ = HeightAtDistance(field_of_view_, GetEyeTargetDistance());
  perspective_ = perspective;
}

double CCamera::GetVerticalFieldOfView(double viewport_aspect) const {
  const double half_tangent = std::tan(DegreesToRadians(field_of_view_) / 2);
  const double ratio = image_aspect_ratio_;
  if (fov_is_height_) {
    // A picture wider than the viewport fills its width, so the viewport's height covers more than
    // the picture's. With 90 degrees, ratio 2 and a square viewport the tangent goes from 1 to 2,
    // giving about 126.9 degrees.
    if (ratio > 0 && ratio > viewport_aspect) {
      return RadiansToDegrees(2 * std::atan(half_tangent * ratio / viewport_aspect));
    }
    return field_of_view_;
  }
  // Here the angle spans the width, so dividing its tangent by width over height gives the
  // vertical one. Once the viewport is at least as wide as the picture, the picture fills the
  // height and its own ratio counts instead.
  double tangent = half_tangent / viewport_aspect;
  if (ratio > 0 && viewport_aspect >= ratio) tangent = half_tangent / ratio;
  return RadiansToDegrees(2 * std::atan(tangent));
}

double CCamera::FocalLengthFromFieldOfView(double degrees) const {
  const double width = image_width_ < kSmallestImageWidth ? kDefaultImageWidth : image_width_;
  // Beyond 180 degrees the tangent of the half angle turns negative, and so would the focal
  // length. As an ordinary case, width 36 and 90 degrees give 18.
  if (degrees >= 180) return 0;
  return (width / 2) / std::tan(DegreesToRadians(degrees) / 2);
}

// The inverse of FocalLengthFromFieldOfView, with the same replacement for a missing width: 18 at
// width 36 gives 90 degrees back.
double CCamera::FieldOfViewFromFocalLength(double focal_length) const {
  const double width = image_width_ < kSmallestImageWidth ? kDefaultImageWidth : image_width_;
  if (focal_length < kSmallestFocalLength) return 180;
  return RadiansToDegrees(2 * std::atan(width / 2 / focal_length));
}

double CCamera::GetFocalLength() const {
  return perspective_ ? FocalLengthFromFieldOfView(field_of_view_) : kParallelFocalLength;
}

void CCamera::SetFocalLength(double focal_length) {
  if (perspective_) field_of_view_ = FieldOfViewFromFocalLength(focal_length);
}

double CCamera::ComputeViewTransformation(CTransformation& out, bool centre_at_eye) const {
  const CPoint3d& centre = centre_at_eye ? eye_ : target_;
  // Points from the target back to the eye, so the camera looks along its negative z axis.
  const CUnitVector3d z_axis(target_, eye_);
  const double distance = GetEyeTargetDistance();
  CUnitVector3d x_axis;
  if (!x_axis.Set(up_.Cross(z_axis))) return -1;
  const CVector3d y_axis = z_axis.Cross(x_axis);
  const CTransformation::LinearPart rows = {x_axis.x, x_axis.y, x_axis.z, y_axis.x, y_axis.y,
                                            y_axis.z, z_axis.x, z_axis.y, z_axis.z};
  const CVector3d c = centre.AsVector();
  // The rows are the camera's axes, and the negated dot products send the centre to the origin.
  // For the default camera the translation is (0, 0, -1), which puts the target at (0, 0, -1).
  out.Set(rows, -CVector3d(x_axis.Dot(c), y_axis.Dot(c), z_axis.Dot(c)), 1.0);
  return distance;
}

// The 2-D view

void CCamera::Set2DView(bool on, double scale, double x, double y) {
  view_2d_ = on;
  scale_2d_ = scale;
  Set2DCenter(x, y);
}

void CCamera::Set2DCenter(double x, double y) {
  center_x_2d_ = x;
  center_y_2d_ = y;
}

void CCamera::Copy2DView(const CCamera& other) {
  Set2DView(other.view_2d_, other.scale_2d_, other.center_x_2d_, other.center_y_2d_);
}

bool CCamera::IsIdentity2DView() const {
  return view_2d_ && std::abs(scale_2d_ - 1) < Tolerance && std::abs(center_x_2d_) < Tolerance &&
         std::abs(center_y_2d_) < Tolerance;
}

void CCamera::Pan2D(double dx, double dy) {
  // The shift is multiplied by the current scale: at scale 2 a dx of 0.5 moves the centre by 1.
  center_x_2d_ += dx * scale_2d_;
  center_y_2d_ += dy * scale_2d_;
}

void CCamera::Zoom2DAboutPoint(double px, double py, double k) {
  // Keeps centre + scale * p fixed, so the centre must change while the old scale is still there.
  // Scale 2, centre 0, p = 3 and k = 0.5 give centre -3 and scale 3, and -3 + 3 * 3 is still 6.
  center_x_2d_ -= scale_2d_ * k * px;
  center_y_2d_ -= scale_2d_ * k * py;
  scale_2d_ = (k + 1) * scale_2d_;
}

void CCamera::PanAndScale2D(double dx, double dy, double scale) {
  // Panning comes first so that the shift is measured in the old scale.
  Pan2D(dx, dy);
  scale_2d_ *= scale;
}

// Checks

bool CCamera::IsValid() const {
  using geometry::IsFiniteNumber;
  return eye_.IsFinite() && target_.IsFinite() && auxiliary_point_.IsFinite() && up_.IsFinite() && up_.IsValid() &&
         IsFiniteNumber(near_distance_) && IsFiniteNumber(far_distance_) && IsFiniteNumber(field_of_view_) &&
         IsFiniteNumber(ortho_height_) && IsFiniteNumber(image_aspect_ratio_) && IsFiniteNumber(image_width_);
}

bool CCamera::Repair() {
  bool unchanged = true;
  CVector3d view = target_ - eye_;
  if (view.Length() < Tolerance) {
    view = {0, 0, -1};
    // The replacement view must not run along up, or the next test would discard an up that is
    // still good.
    if (up_.IsParallelUnit(view)) view = {0, 1, 0};
    target_ = eye_ + view;
    unchanged = false;
  }
  if (!up_.IsNonZero() || up_.IsParallelUnit(CUnitVector3d(view))) {
    up_ = PerpendicularUp(view);
    unchanged = false;
  }
  // Comes last and replaces all three with the default orientation, whatever the steps above made
  // of them.
  if (!eye_.IsFinite()) {
    eye_ = {0, 0, 1};
    target_ = {0, 0, 0};
    up_ = geometry::kYAxis;
    unchanged = false;
  }
  return unchanged;
}

bool CCamera::IsEqual(const CCamera& other) const {
  if (eye_ != other.eye_ || target_ != other.target_ || up_ != other.up_) return false;
  if (perspective_ != other.perspective_ || fov_is_height_ != other.fov_is_height_) return false;
  if (std::abs(image_aspect_ratio_ - other.image_aspect_ratio_) >= Tolerance) return false;
  if (std::abs(field_of_view_ - other.field_of_view_) >= Tolerance) return false;
  // Two perspective cameras may differ in parallel height and still be equal, as the height does
  // not show in their picture.
  if (!perspective_ && std::abs(ortho_height_ - other.ortho_height_) >= Tolerance) return false;
  if (view_2d_ != other.view_2d_) return false;
  if (!view_2d_) return true;
  return std::abs(scale_2d_ - other.scale_2d_) < Tolerance && std::abs(center_x_2d_ - other.center_x_2d_) < Tolerance &&
         std::abs(center_y_2d_ - other.center_y_2d_) < Tolerance;
}

// The record

void CCamera::Serialize(CArchive& archive) {
  if (archive.IsStoring()) {
    Store(archive);
  } else {
    Load(archive);
  }
}

void CCamera::Load(CArchive& archive) {
  const int32_t schema = GetClassSchema<CCamera>();
  archive >> eye_ >> target_ >> up_;
  archive >> near_distance_ >> far_distance_ >> perspective_ >> field_of_view_ >> ortho_height_ >> auxiliary_point_;
  archive >> image_aspect_ratio_ >> fov_is_height_;
  // The flag is cleared when the record lacks it. Text, image width and the 2-D view are instead
  // left as the object had them, which means the defaults for a newly constructed camera.
  extra_flag_ = schema >= kSchemaWithExtraFlag ? archive.ReadBool() : false;
  if (schema >= kSchemaWithText) archive >> text_;
  if (schema >= kSchemaWithImageWidth) archive >> image_width_;
  if (schema >= kSchemaWith2DView) archive >> view_2d_ >> scale_2d_ >> center_x_2d_ >> center_y_2d_;
  Repair();
}

void CCamera::Store(CArchive& archive) const {
  if (!mfc::IsSaveVersionAtLeast4000()) return StoreOldRecord(archive);
  // Files before 6000 know no 2-D view, and its aspect ratio alone would distort the picture.
  const int32_t version = mfc::GetSaveVersion();
  const bool drops_aspect = view_2d_ && (version == 4000 || version == 5000);
  archive << eye_ << target_ << up_;
  archive << near_distance_ << far_distance_ << perspective_ << field_of_view_ << ortho_height_ << auxiliary_point_;
  archive << (drops_aspect ? 0.0 : image_aspect_ratio_) << fov_is_height_;
  archive << extra_flag_ << text_ << image_width_;
  // Load reads this group last, so it can be left off without shifting the fields before it.
  if (mfc::IsSaveVersionAtLeast6000()) archive << view_2d_ << scale_2d_ << center_x_2d_ << center_y_2d_;
}

void CCamera::StoreOldRecord(CArchive& archive) const {
  // Writes the direction in place of the target, so the distance is lost: a target 10 away comes
  // back 1 away through LoadOldRecord.
  archive << eye_ << GetDirection() << up_;
  archive << near_distance_ << far_distance_ << perspective_ << field_of_view_ << ortho_height_ << auxiliary_point_;
}

void CCamera::LoadOldRecord(CArchive& archive) {
  CUnitVector3d direction;
  archive >> eye_ >> direction >> up_;
  archive >> near_distance_ >> far_distance_ >> perspective_ >> field_of_view_ >> ortho_height_ >> auxiliary_point_;
  target_ = eye_ + direction;
  // The old record has none of the following values, so they get their defaults explicitly, in
  // case this camera held others.
  image_aspect_ratio_ = 0;
  fov_is_height_ = true;
  extra_flag_ = false;
  text_.Empty();
  image_width_ = 0;
  Set2DView(false, 1, 0, 0);
  Repair();
}

void CCamera::SerializeByCopy(CArchive& archive, bool old_record) {
  if (old_record) return LoadOldRecord(archive);
  // Every camera read here is kept by the archive until it ends, so a second reference to one is a plain copy.
  CCamera* stored = archive.ReadObject<CCamera>();
  // A null reference leaves this camera as it was.
  if (!stored) return;
  archive.AddDeferredObject(stored);
  Copy(*stored);
}
