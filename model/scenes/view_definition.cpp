/*
 * Ties a camera to a viewport and a pair of clipping distances, and converts between model space
 * and pixels. Changes to the camera, the viewport or the clipping end in Update(), which derives
 * the view axes, the pixel size and the projection matrix again. The combined view and projection
 * matrix and its inverse are computed only when a conversion asks for them, and kept until they
 * are stale. Picking turns pixels into rays or sets of bounding planes, and the motions at the end
 * move the camera or change its height, field of view or 2D scale. A fixed frustum, when set,
 * replaces the extents that would come from the camera.
 */
#include "model/scenes/view_definition.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <limits>

#include "quillo/geometry/bounding_box3d.h"
#include "quillo/geometry/transformation.h"

using geometry::DegreesToRadians;
using geometry::RadiansToDegrees;

namespace {

// Below this size of w a homogeneous point is left undivided.
constexpr double kNegligibleW = 1e-10;
/// How far the depth range reaches beyond the box.
constexpr double kDepthMargin = 0.5;
// A depth of the box that is not above this is not used as a clipping distance.
constexpr double kShortestClipping = 0.01;
// The largest ratio of far to near that AdjustClippingDistances() leaves; a larger one would spend
// the depth buffer's precision close to the eye.
constexpr double kClippingRatio = 1000;
/// The steps of a 32-bit depth buffer that DepthResolutionAt() measures.
constexpr uint32_t kDepthSteps = 2047;

}  // namespace

CViewDefinition::CViewDefinition(const CPoint3d& eye, const CPoint3d& target, const CVector3d& up)
    : camera_(eye, target, up) {
  Update();
}

void CViewDefinition::SetCamera(const CCamera& camera) {
  camera_ = camera;
  Update();
}

// The two distances must differ, since both projections divide by their difference, and a
// perspective one needs a near distance other than zero.
void CViewDefinition::SetClipping(double near_distance, double far_distance) {
  near_ = near_distance;
  far_ = far_distance;
  Update();
}

// Integer division rounds an odd size down: a height of 101 at y 0 gives 50.
CPoint2d CViewDefinition::GetViewportCentre() const {
  // The centre is a whole pixel.
  const int32_t x = viewport_.x + viewport_.width / 2;
  const int32_t y = viewport_.y + viewport_.height / 2;
  return {static_cast<double>(x), static_cast<double>(y)};
}

// The height of a parallel view, which is the same at every distance; GetVisibleHeightAt() is the
// counterpart for perspective.
double CViewDefinition::GetVisibleHeight() const {
  return fixed_frustum_ ? fixed_extents_.top - fixed_extents_.bottom : camera_.GetOrthoHeight();
}

double CViewDefinition::GetVisibleHeightAt(double distance) const {
  // The fixed extents hold at the near distance and grow in proportion: 2 high at near 1 is 20
  // high at distance 10.
  if (fixed_frustum_) return (fixed_extents_.top - fixed_extents_.bottom) * distance / near_;
  return height_factor_ * distance;
}

// The frustum

bool CViewDefinition::GetFrustumExtents(Extents& extents) const {
  // The extents are filled in either way; the result tells whether they are the fixed ones.
  extents = fixed_frustum_ ? fixed_extents_ : GetFrustumAt(near_);
  return fixed_frustum_;
}

// Extents of the camera's own frustum at a distance. In a parallel view the distance does not
// matter. With apply_2d, the scale and centre of a 2D view change the symmetric extents.
CViewDefinition::Extents CViewDefinition::ComputeFrustumExtents(double distance, bool apply_2d) const {
  double height = height_factor_ * distance;
  if (!camera_.IsPerspective())
    height = fixed_frustum_ ? fixed_extents_.top - fixed_extents_.bottom : camera_.GetOrthoHeight();
  Extents extents;
  if (apply_2d && camera_.Is2DView()) {
    const double scale = camera_.Get2DScale();
    const double half_width = aspect_ * height / 2;
    // Scale 1 and centre 0 give the symmetric extents. Scale 2 shows twice the width, and centre
    // 0.5 at scale 1 runs from -0.5 to 1.5 half widths, a shift to the right.
    extents.left = -half_width * (scale - camera_.Get2DCenterX());
    extents.right = half_width * (scale + camera_.Get2DCenterX());
    extents.bottom = -(height / 2) * (scale - camera_.Get2DCenterY());
    extents.top = (height / 2) * (scale + camera_.Get2DCenterY());
    return extents;
  }
  extents.top = height / 2;
  extents.bottom = -extents.top;
  extents.right = aspect_ * extents.top;
  extents.left = -extents.right;
  return extents;
}

CViewDefinition::Extents CViewDefinition::GetFrustumAt(double distance) const {
  if (!fixed_frustum_) return ComputeFrustumExtents(distance, true);
  // At the near distance the factor is 1, so Update() projects with the fixed extents exactly as
  // they were given.
  const double factor = camera_.IsPerspective() ? distance / near_ : 1.0;
  return {fixed_extents_.left * factor, fixed_extents_.right * factor, fixed_extents_.bottom * factor,
          fixed_extents_.top * factor};
}

// The extents are stored even when fixed is false, but are not used then. Left and right, and
// bottom and top, must differ, as the projection divides by their differences.
void CViewDefinition::SetFixedFrustum(bool fixed, double left, double right, double bottom, double top) {
  fixed_frustum_ = fixed;
  fixed_extents_ = {left, right, bottom, top};
  Update();
}

void CViewDefinition::ComputeFrustumPlanes() {
  const CMatrix4d& matrix = GetViewProjectionMatrix();
  // Points are multiplied as rows from the left, so column j holds the coefficients of clip
  // coordinate j, and column 3 those of w.
  const auto column = [&](int j) {
    return std::array<double, 4>{matrix[j], matrix[4 + j], matrix[8 + j], matrix[12 + j]};
  };
  const auto plane = [](const std::array<double, 4>& a, double sign_a, const std::array<double, 4>& b, double sign_b) {
    return CPlane3d(sign_a * a[0] + sign_b * b[0], sign_a * a[1] + sign_b * b[1], sign_a * a[2] + sign_b * b[2],
                    sign_a * a[3] + sign_b * b[3]);
  };
  const auto c0 = column(0);
  const auto c1 = column(1);
  const auto c2 = column(2);
  const auto c3 = column(3);
  // A visible point has x, y and z between -w and w. Each plane is one of these limits written so
  // that the visible side is not positive: -w - x for the left, x - w for the right, then top,
  // bottom, near and far.
  frustum_planes_ = {plane(c3, -1, c0, -1), plane(c0, 1, c3, -1),  plane(c1, 1, c3, -1),
                     plane(c3, -1, c1, -1), plane(c3, -1, c2, -1), plane(c2, 1, c3, -1)};
}

// Matrices

bool CViewDefinition::Update() {
  // A viewport without height counts as one pixel high with aspect 1, which avoids a division by
  // zero before a size is set.
  const double height = viewport_.height > 0 ? viewport_.height : 1.0;
  aspect_ = viewport_.height > 0 ? viewport_.width / height : 1.0;
  // Visible height per unit of distance in perspective: a vertical field of 90 degrees gives 2, so
  // 20 at distance 10.
  height_factor_ = 2 * std::tan(DegreesToRadians(camera_.GetVerticalFieldOfView(aspect_)) / 2);
  // Comes before the axes, so that they are taken from the camera as Repair() leaves it.
  camera_.Repair();
  // The z axis points from the target back to the eye, so the view looks along -z; x points to the
  // right and y up on the screen.
  z_axis_ = camera_.GetEye() - camera_.GetTarget();
  x_axis_ = camera_.GetUp().Cross(z_axis_);
  y_axis_ = z_axis_.Cross(x_axis_);
  double visible = 0;
  if (camera_.IsPerspective()) {
    visible = camera_.GetEyeTargetDistance() * height_factor_;
  } else {
    visible = GetVisibleHeight();
    ortho_width_ = visible * aspect_;
  }
  // Model length of one pixel: 10 visible over 500 pixels is 0.02. In perspective this holds only
  // at the target's distance.
  pixel_size_ = visible / height;
  screen_centre_ = {(viewport_.x + viewport_.width) / 2.0, (viewport_.y + viewport_.height) / 2.0};
  // Taken at the near distance because the perspective matrix expects its extents there.
  const Extents extents = GetFrustumAt(near_);
  if (camera_.IsPerspective()) {
    SetPerspectiveProjection(extents.left, extents.right, extents.bottom, extents.top, near_, far_);
  } else {
    SetOrthographicProjection(extents.left, extents.right, extents.bottom, extents.top, near_, far_);
  }
  return true;
}

// Maps the near distance to -1 and the far one to 1 after the division by w.
void CViewDefinition::SetPerspectiveProjection(double left, double right, double bottom, double top,
                                               double near_distance, double far_distance) {
  CMatrix4d::Elements elements{};
  elements[0] = 2 * near_distance / (right - left);
  elements[5] = 2 * near_distance / (top - bottom);
  // These two are zero for a symmetric frustum and shift the picture for an off-centre one, such
  // as a panned 2D view.
  elements[8] = (right + left) / (right - left);
  elements[9] = (top + bottom) / (top - bottom);
  elements[10] = -(far_distance + near_distance) / (far_distance - near_distance);
  // Makes w equal to -z, the depth in front of the eye, so the division by w shrinks what is
  // farther away.
  elements[11] = -1;
  elements[14] = -2 * far_distance * near_distance / (far_distance - near_distance);
  projection_ = CMatrix4d(elements);
  MarkStale();
}

void CViewDefinition::SetOrthographicProjection(double left, double right, double bottom, double top,
                                                double near_distance, double far_distance) {
  CMatrix4d::Elements elements{};
  elements[0] = 2 / (right - left);
  elements[5] = 2 / (top - bottom);
  elements[10] = -2 / (far_distance - near_distance);
  elements[12] = -(right + left) / (right - left);
  elements[13] = -(top + bottom) / (top - bottom);
  elements[14] = -(far_distance + near_distance) / (far_distance - near_distance);
  // Keeps w at 1, so depth stays linear between near and far.
  elements[15] = 1;
  projection_ = CMatrix4d(elements);
  MarkStale();
}

const CMatrix4d& CViewDefinition::GetViewProjectionMatrix() const {
  // Kept between calls, since many points are usually projected with the same matrix.
  if (!view_projection_stale_) return view_projection_;
  CTransformation view;
  camera_.ComputeViewTransformation(view, true);
  CMatrix4d::Elements elements;
  view.ToMatrix4d(elements);
  projection_.Multiply(view_projection_, CMatrix4d(elements));
  view_projection_stale_ = false;
  // The inverse belongs to the former matrix; UnprojectPoint() computes it again when it needs it.
  inverse_stale_ = true;
  return view_projection_;
}

// Pixels and model space

bool CViewDefinition::ProjectPoint(const CPoint3d& point, CPoint3d& window) const {
  std::array<double, 4> row = {point.x, point.y, point.z, 1};
  GetViewProjectionMatrix().TransformVector4(row);
  // In perspective w is zero for a point level with the eye. The window point is then filled from
  // undivided values and the result is false. A point behind the eye has a negative w and is still
  // divided, so true does not mean visible.
  const bool divided = std::abs(row[3]) > kNegligibleW;
  if (divided) {
    for (int i = 0; i < 3; ++i) row[static_cast<size_t>(i)] /= row[3];
  }
  window.x = viewport_.x + viewport_.width * (row[0] + 1) / 2;
  // Window y runs downwards while normalised y runs up: in a viewport 400 high at y 0, normalised
  // 1 becomes 0 and -1 becomes 400.
  window.y = viewport_.height - (viewport_.height * (row[1] + 1) / 2 + viewport_.y);
  // Depth runs from 0 at the near plane to 1 at the far plane.
  window.z = (row[2] + 1) / 2;
  return divided;
}

bool CViewDefinition::UnprojectPoint(const CPoint3d& window, CPoint3d& point) const {
  // Must come before the test of inverse_stale_, because rebuilding the matrix sets that flag.
  const CMatrix4d& matrix = GetViewProjectionMatrix();
  if (inverse_stale_) {
    // Without an inverse the point stays untouched, and the flag stays set, so the next call tries
    // again.
    if (!matrix.Invert(inverse_)) return false;
    inverse_stale_ = false;
  }
  // Undoes the window mapping of ProjectPoint(): x 400 in a viewport 800 wide at x 0 becomes 0.
  std::array<double, 4> row = {(window.x - viewport_.x) * 2 / viewport_.width - 1,
                               (viewport_.height - window.y - viewport_.y) * 2 / viewport_.height - 1, 2 * window.z - 1,
                               1};
  inverse_.TransformVector4(row);
  if (std::abs(row[3]) > kNegligibleW) {
    for (int i = 0; i < 3; ++i) row[static_cast<size_t>(i)] /= row[3];
  }
  point = {row[0], row[1], row[2]};
  return true;
}

CLine3d CViewDefinition::GetPickRay(const CPoint2d& pixel) const {
  CPoint3d on_near;
  // Window depth 0 lies on the near plane.
  UnprojectPoint({pixel.x, pixel.y, 0}, on_near);
  if (camera_.IsPerspective()) {
    const CPoint3d& eye = camera_.GetEye();
    // Two equal points give no direction, so a fixed one stands in.
    if (on_near == eye) return {eye, geometry::kZAxis};
    return {eye, CUnitVector3d(eye, on_near)};
  }
  const CUnitVector3d direction = camera_.GetDirection();
  // Stepping back by the near distance starts the ray level with the eye, so distances along it
  // compare with those of a perspective ray.
  return {on_near - direction * near_, direction};
}

// Meets the pick ray with the plane through the point that faces the camera. Without an
// intersection it returns a default point.
CPoint3d CViewDefinition::PickPointOnViewPlane(const CPoint2d& pixel, const CPoint3d& point) const {
  const CPlane3d plane(point, camera_.GetDirection());
  CPoint3d hit;
  if (!plane.IntersectLine(GetPickRay(pixel), hit)) return {};
  return hit;
}

// Works from the extents and the view axes, without the inverse matrix. Pixel y 0 is the top edge
// and y equal to the height the bottom one.
CPoint3d CViewDefinition::ScreenToNearPlane(double x, double y) const {
  const Extents extents = GetFrustumAt(near_);
  const double across = extents.left + (extents.right - extents.left) * x / viewport_.width;
  const double up = extents.bottom + (extents.top - extents.bottom) * (viewport_.height - y) / viewport_.height;
  return camera_.GetEye() + x_axis_ * across + y_axis_ * up - z_axis_ * near_;
}

// The pixel's offset from the screen centre in view axes, at the scale of pixel_size_: 50 pixels
// to the right at 0.02 give x = 1. ViewToWorldVector() carries the result into model space.
CVector3d CViewDefinition::ScreenToViewPlane(const CPoint2d& pixel) const {
  return {(pixel.x - screen_centre_.x) * pixel_size_, (screen_centre_.y - pixel.y) * pixel_size_, 0};
}

CVector3d CViewDefinition::ViewToWorldVector(const CVector3d& vector) const {
  return x_axis_ * vector.x + y_axis_ * vector.y + z_axis_ * vector.z;
}

// The reverse of ViewToWorldVector(), as the axes are perpendicular to each other.
CVector3d CViewDefinition::WorldToViewVector(const CVector3d& vector) const {
  return {x_axis_.Dot(vector), y_axis_.Dot(vector), z_axis_.Dot(vector)};
}

double CViewDefinition::DepthFromNormalized(double normalized) const {
  if (!camera_.IsPerspective()) return near_ + (far_ - near_) * normalized;
  // In perspective, depth is far from linear: with near 1 and far 1000, a normalised 0.5 lies at
  // only 2000 / 1001, about 2.
  return near_ * 2 * far_ / (far_ + near_ - (far_ - near_) * (2 * normalized - 1));
}

// The reverse of DepthFromNormalized(). In perspective the depth must not be zero.
double CViewDefinition::NormalizedFromDepth(double depth) const {
  if (!camera_.IsPerspective()) return (depth - near_) / (far_ - near_);
  return ((far_ + near_ - 2 * near_ * far_ / depth) / (far_ - near_) + 1) / 2;
}

// The depth buffer holds single-precision numbers: the step is that of the float just below the point's depth.
double CViewDefinition::DepthResolutionAt(const CPoint3d& point) const {
  const float distance = static_cast<float>(camera_.GetEye().DistanceTo(point));
  const float normalized = static_cast<float>(NormalizedFromDepth(distance));
  // The bit patterns of positive floats are ordered like their values, so subtracting from the
  // pattern steps down by that many representable numbers. This needs a normalised depth clearly
  // above zero.
  const float lower = std::bit_cast<float>(std::bit_cast<uint32_t>(normalized) - kDepthSteps);
  // The model distance that those steps span; in perspective it grows quickly with the distance
  // from the eye.
  return static_cast<float>(distance - static_cast<float>(DepthFromNormalized(lower)));
}

// Builds planes whose normals point out of the picked region, in the order left, right, bottom,
// top, then the one through the eye. Needs x0 <= x1 and y0 <= y1; swapped limits would turn the
// normals inwards.
CViewDefinition::Planes CViewDefinition::GetPickPlanes(double x0, double x1, double y0, double y1) const {
  // The corners go round from the bottom left to the bottom right, top right and top left; y1 is
  // the lower edge because pixel y runs downwards.
  const CPoint3d p1 = ScreenToNearPlane(x0, y1);
  const CPoint3d p2 = ScreenToNearPlane(x1, y1);
  const CPoint3d p3 = ScreenToNearPlane(x1, y0);
  const CPoint3d p4 = ScreenToNearPlane(x0, y0);
  const CPoint3d& eye = camera_.GetEye();
  Planes planes;
  if (camera_.IsPerspective()) {
    const CVector3d v1 = p1 - eye;
    const CVector3d v2 = p2 - eye;
    const CVector3d v3 = p3 - eye;
    const CVector3d v4 = p4 - eye;
    // Each side plane holds the eye and two neighbouring corners. The order of the factors decides
    // which way the normal points.
    planes[0] = CPlane3d(eye, CUnitVector3d(v4.Cross(v1)));
    planes[1] = CPlane3d(eye, CUnitVector3d(v2.Cross(v3)));
    planes[2] = CPlane3d(eye, CUnitVector3d(v1.Cross(v2)));
    planes[3] = CPlane3d(eye, CUnitVector3d(v3.Cross(v4)));
  } else {
    planes[0] = CPlane3d(p1, -x_axis_);
    planes[1] = CPlane3d(p3, x_axis_);
    planes[2] = CPlane3d(p1, -y_axis_);
    planes[3] = CPlane3d(p3, y_axis_);
  }
  // Cuts off what lies behind the eye, not what lies before the near plane.
  planes[4] = CPlane3d(eye, z_axis_);
  planes[5] = CPlane3d(CVector3d(), std::numeric_limits<double>::infinity());
  return planes;
}

// The aperture is the full width of the square: 10 around x 100 reaches from 95 to 105.
CViewDefinition::Planes CViewDefinition::GetPickPlanesAroundPixel(const CPoint2d& pixel, double aperture) const {
  return GetPickPlanes(pixel.x - aperture / 2, pixel.x + aperture / 2, pixel.y - aperture / 2, pixel.y + aperture / 2);
}

// The corners may come in any order; sorting them meets what GetPickPlanes() needs.
CViewDefinition::Planes CViewDefinition::GetPickPlanesForRect(const CPoint2d& first, const CPoint2d& second) const {
  return GetPickPlanes(std::min(first.x, second.x), std::max(first.x, second.x), std::min(first.y, second.y),
                       std::max(first.y, second.y));
}

CViewDefinition::Planes CViewDefinition::BuildBoxPlanes(const CBoundingBox3d& box,
                                                        const CTransformation& transformation) {
  const CPoint3d& low = box.GetMin();
  const CPoint3d& high = box.GetMax();
  // The normals point out of the box, so a point inside is not on the positive side of any plane:
  // with low.x = 2, x = 3 gives -3 + 2 = -1.
  Planes planes = {CPlane3d({-1, 0, 0}, low.x),  CPlane3d({1, 0, 0}, -high.x), CPlane3d({0, -1, 0}, low.y),
                   CPlane3d({0, 1, 0}, -high.y), CPlane3d({0, 0, -1}, low.z),  CPlane3d({0, 0, 1}, -high.z)};
  for (CPlane3d& plane : planes) transformation.TransformPlane(plane);
  return planes;
}

// Clipping

void CViewDefinition::FitClippingToBox(const CBoundingBox3d& box) {
  // An empty box keeps both depths at zero, which the margin widens to -0.5 and 0.5.
  double nearest = 0;
  double farthest = 0;
  if (!box.IsEmpty()) {
    const CUnitVector3d direction = camera_.GetDirection();
    nearest = 1e30;
    farthest = -1e30;
    // The three bits of the number choose low or high on x, y and z, which visits all eight
    // corners.
    for (int corner = 0; corner < 8; ++corner) {
      const CPoint3d point((corner & 1) ? box.GetMax().x : box.GetMin().x,
                           (corner & 2) ? box.GetMax().y : box.GetMin().y,
                           (corner & 4) ? box.GetMax().z : box.GetMin().z);
      // Depth along the view direction; negative behind the eye.
      const double depth = (point - camera_.GetEye()).Dot(direction);
      nearest = std::min(nearest, depth);
      farthest = std::max(farthest, depth);
    }
  }
  model_behind_eye_ = nearest < 0;
  const double new_near = nearest - kDepthMargin;
  const double new_far = farthest + kDepthMargin;
  // Compared with the range of the former fit, not with near_ and far_, which are scaled
  // afterwards. Distances given to SetClipping() therefore survive another fit to the same range.
  const bool unchanged =
      std::abs(new_near - depth_near_) < geometry::Tolerance && std::abs(new_far - depth_far_) < geometry::Tolerance;
  depth_near_ = new_near;
  depth_far_ = new_far;
  if (unchanged) return;
  AdjustClippingDistances();
  Update();
}

void CViewDefinition::AdjustClippingDistances() {
  // Locked distances stay, though the range of the box has already been stored.
  if (clipping_locked_) return;
  if (depth_far_ > kShortestClipping) far_ = depth_far_;
  // When the box reaches the eye or lies behind it, its near depth is of no use and a fraction of
  // the far distance stands in.
  const double nearest = depth_near_ > kShortestClipping ? depth_near_ : far_ / kClippingRatio;
  near_ = 0.9 * nearest;
  far_ = 1.1 * far_;
  // For a range of -5 to 100, near starts at 0.1 and becomes 0.09, far becomes 110; their ratio of
  // about 1222 is too large, so near is raised to 0.11.
  if (far_ / near_ > kClippingRatio) near_ = far_ / kClippingRatio;
}

// Motions

void CViewDefinition::SetCameraFromDirection(const CPoint3d& eye, const CVector3d& direction, const CVector3d& up) {
  camera_.SetOrientationFromDirection(eye, direction, up);
  Update();
}

void CViewDefinition::SetPerspective(bool perspective) {
  camera_.SetPerspective(perspective);
  Update();
}

// The value is the field of view in degrees for a perspective camera and the visible height for a
// parallel one. The viewport's origin returns to zero.
void CViewDefinition::SetViewportAndFieldOfView(double value, int32_t width, int32_t height) {
  viewport_ = {0, 0, width, height};
  Update();
  if (camera_.IsPerspective()) {
    camera_.SetFieldOfView(value);
  } else {
    camera_.SetOrthoHeight(value);
  }
  Update();
}

// Keeps the visible width when the window becomes taller in proportion, by widening the field of
// view or the height. Returns the value from before the change, in the form that
// SetViewportAndFieldOfView() takes.
double CViewDefinition::ResizeViewport(int32_t width, int32_t height) {
  const double former = camera_.IsPerspective() ? camera_.GetFieldOfView() : camera_.GetOrthoHeight();
  // The ratios need both sizes; without them only the new size is stored.
  if (width > 0 && viewport_.width > 0 && viewport_.height > 0) {
    const double new_ratio = static_cast<double>(height) / width;
    const double old_ratio = static_cast<double>(viewport_.height) / viewport_.width;
    // From 800 by 400 to 800 by 600 the ratio goes from 0.5 to 0.75, so a parallel height of 10
    // becomes 15 and the width stays 20. In perspective the tangent of the half angle grows by the
    // same 1.5.
    if (new_ratio > old_ratio) {
      if (camera_.IsPerspective()) {
        const double half = DegreesToRadians(camera_.GetFieldOfView()) / 2;
        camera_.SetFieldOfView(
            RadiansToDegrees(2 * std::atan(std::tan(half) * viewport_.width * new_ratio / viewport_.height)));
      } else {
        camera_.SetOrthoHeight(camera_.GetOrthoHeight() * new_ratio / old_ratio);
      }
      Update();
    }
  }
  viewport_ = {0, 0, width, height};
  Update();
  return former;
}

// Moving eye and target together keeps the direction and the distance between them.
void CViewDefinition::Translate(const CVector3d& offset) {
  camera_.SetOrientation(camera_.GetEye() + offset, camera_.GetTarget() + offset, camera_.GetUp());
  Update();
}

// The angle is in radians. The point becomes the new target, so the view turns to face it even if
// it looked elsewhere before.
void CViewDefinition::OrbitAbout(const CPoint3d& point, const CVector3d& axis, double angle) {
  const CTransformation rotation = CTransformation::Rotation(point, CUnitVector3d(axis), angle);
  CUnitVector3d up = camera_.GetUp();
  // The up vector turns too, so the picture does not roll against the motion.
  rotation.TransformUnitVector(up);
  camera_.SetOrientation(rotation * camera_.GetEye(), point, up);
  Update();
}

void CViewDefinition::RotateAboutViewAxis(int32_t axis, double degrees) {
  // Any number other than 1 and 2 means the z axis, which rolls the view about its line of sight.
  const CUnitVector3d& about = axis == 1 ? x_axis_ : (axis == 2 ? y_axis_ : z_axis_);
  const CTransformation rotation = CTransformation::Rotation(camera_.GetTarget(), about, DegreesToRadians(degrees));
  CUnitVector3d up = camera_.GetUp();
  rotation.TransformUnitVector(up);
  camera_.SetOrientation(rotation * camera_.GetEye(), camera_.GetTarget(), up);
  Update();
}

void CViewDefinition::Zoom(double amount, double factor) {
  // Tested first, so a 2D view changes its scale whatever the projection. The amount counts only
  // in perspective, where the camera moves along its direction.
  if (camera_.Is2DView()) {
    camera_.Set2DView(true, camera_.Get2DScale() * (factor + 1), camera_.Get2DCenterX(), camera_.Get2DCenterY());
  } else if (camera_.IsPerspective()) {
    const CVector3d step = camera_.GetDirection() * (factor * amount);
    camera_.SetOrientation(camera_.GetEye() + step, camera_.GetTarget() + step, camera_.GetUp());
  } else {
    camera_.SetOrthoHeight((factor + 1) * GetVisibleHeight());
  }
  Update();
}

void CViewDefinition::ZoomAtPixel(const CPoint2d& pixel, double amount, double factor) {
  if (!camera_.IsPerspective()) {
    // Keeps the model under the pixel in place: if it lies 4 to the right of the eye, a factor of
    // 0.5 moves the eye 2 to the left, and the offset of 6 matches a height 1.5 times as large.
    const CVector3d step = (camera_.GetEye() - PickPointOnViewPlane(pixel, camera_.GetEye())) * factor;
    camera_.SetOrientation(camera_.GetEye() + step, camera_.GetTarget() + step, camera_.GetUp());
    // A factor of -1 or less would make the height zero or negative.
    if (factor > -1) camera_.SetOrthoHeight((factor + 1) * GetVisibleHeight());
  } else if (camera_.Is2DView()) {
    return Zoom2DAtPixel(pixel.x, pixel.y, factor);
  } else {
    // Moving along the pick ray without turning keeps what lies on that ray under the same pixel.
    const CVector3d step = GetPickRay(pixel).direction * (factor * amount);
    camera_.SetOrientation(camera_.GetEye() + step, camera_.GetTarget() + step, camera_.GetUp());
  }
  Update();
}

// Pixels to the range -1 to 1 with y up, as the camera's 2D methods take them: x 600 of 800 gives
// 0.5.
CPoint2d CViewDefinition::ToNormalizedPixel(double x, double y) const {
  return {2 * x / viewport_.width - 1, 2 * (viewport_.height - y) / viewport_.height - 1};
}

void CViewDefinition::Pan2DPixels(double dx, double dy) {
  // The visible range is 2 wide, so 40 pixels of 800 are 0.1. These are offsets, so nothing is
  // subtracted, and the sign of dy is passed on as given.
  camera_.Pan2D(2 * dx / viewport_.width, 2 * dy / viewport_.height);
  Update();
}

void CViewDefinition::Zoom2DAtPixel(double x, double y, double k) {
  const CPoint2d point = ToNormalizedPixel(x, y);
  camera_.Zoom2DAboutPoint(point.x, point.y, k);
  Update();
}

void CViewDefinition::PanAndScale2DAtPixel(double x, double y, double scale) {
  const CPoint2d point = ToNormalizedPixel(x, y);
  camera_.PanAndScale2D(point.x, point.y, scale);
  Update();
}
