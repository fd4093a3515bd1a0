#pragma once

#include <array>
#include <cstdint>

#include "model/scenes/camera.h"
#include "quillo/geometry/line3d.h"
#include "quillo/geometry/matrix4d.h"
#include "quillo/geometry/plane3d.h"
#include "quillo/geometry/point2d.h"

using geometry::CMatrix4d;

/// A camera on a drawing surface: the viewport in pixels, the clipping distances, the projection and view matrices
/// (row vectors, in OpenGL's element order), the frustum, the mapping between pixels and model space, and the camera
/// motions of the view tools. Window pixels count y downwards from the viewport's top.
class CViewDefinition {
 public:
  struct Viewport {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;
  };
  struct Extents {
    double left = 0;
    double right = 0;
    double bottom = 0;
    double top = 0;
  };
  using Planes = std::array<CPlane3d, 6>;

  CViewDefinition() { Update(); }
  CViewDefinition(const CPoint3d& eye, const CPoint3d& target, const CVector3d& up);
  virtual ~CViewDefinition() = default;

  const CCamera& GetCamera() const { return camera_; }
  /// Call Update() after changing it.
  CCamera& GetCamera() { return camera_; }
  void SetCamera(const CCamera& camera);

  double GetAspect() const { return aspect_; }
  double GetNear() const { return near_; }
  double GetFar() const { return far_; }
  void SetClipping(double near_distance, double far_distance);
  bool IsClippingLocked() const { return clipping_locked_; }
  void SetClippingLocked(bool locked) { clipping_locked_ = locked; }
  const Viewport& GetViewport() const { return viewport_; }
  /// In whole pixels.
  CPoint2d GetViewportCentre() const;
  /// (x + width) / 2 and (y + height) / 2.
  CPoint2d GetScreenCentre() const { return screen_centre_; }
  /// Right, up, and from the target towards the eye.
  const CUnitVector3d& GetXAxis() const { return x_axis_; }
  const CUnitVector3d& GetYAxis() const { return y_axis_; }
  const CUnitVector3d& GetZAxis() const { return z_axis_; }
  double GetOrthoWidth() const { return ortho_width_; }
  /// Model units per pixel at the target.
  double GetPixelSize() const { return pixel_size_; }
  /// 2 tan of half the vertical field of view.
  double GetHeightFactor() const { return height_factor_; }
  bool IsModelBehindEye() const { return model_behind_eye_; }
  double GetVisibleHeight() const;
  double GetVisibleHeightAt(double distance) const;
  /// The cameras agree.
  bool IsEqual(const CViewDefinition& other) const { return camera_.IsEqual(other.camera_); }

  // The frustum

  Extents GetFrustum() const { return GetFrustumAt(near_); }
  /// The fixed extents when the frustum is fixed, which the result says; else those at the near distance.
  bool GetFrustumExtents(Extents& extents) const;
  Extents ComputeFrustumExtents(double distance, bool apply_2d) const;
  Extents ComputeNearPlaneExtents(bool apply_2d) const { return ComputeFrustumExtents(near_, apply_2d); }
  Extents GetFrustumAt(double distance) const;
  void SetFixedFrustum(bool fixed, double left, double right, double bottom, double top);
  /// Left, right, top, bottom, near and far, facing out.
  void ComputeFrustumPlanes();
  const Planes& GetFrustumPlanes() const { return frustum_planes_; }
  void CopyFrustumPlanes(Planes& planes) const { planes = frustum_planes_; }

  // Matrices

  /// Rebuilds the axes, sizes and the projection from the camera and the viewport. Always true.
  bool Update();
  void SetPerspectiveProjection(double left, double right, double bottom, double top, double near_distance,
                                double far_distance);
  void SetOrthographicProjection(double left, double right, double bottom, double top, double near_distance,
                                 double far_distance);
  const CMatrix4d& GetProjection() const { return projection_; }
  const CMatrix4d& GetViewProjectionMatrix() const;

  // Pixels and model space

  /// False, with undivided coordinates, for a point in the plane of the eye.
  bool ProjectPoint(const CPoint3d& point, CPoint3d& window) const;
  /// False when the matrix cannot be inverted.
  bool UnprojectPoint(const CPoint3d& window, CPoint3d& point) const;
  CLine3d GetPickRay(const CPoint2d& pixel) const;
  /// Where the pick ray meets the plane through the point facing the view; the origin when they do not meet.
  CPoint3d PickPointOnViewPlane(const CPoint2d& pixel, const CPoint3d& point) const;
  CPoint3d ScreenToNearPlane(double x, double y) const;
  CPoint3d ScreenToNearPlane(int32_t x, int32_t y) const {
    return ScreenToNearPlane(static_cast<double>(x), static_cast<double>(y));
  }
  CVector3d ScreenToViewPlane(const CPoint2d& pixel) const;
  CVector3d ViewToWorldVector(const CVector3d& vector) const;
  CVector3d WorldToViewVector(const CVector3d& vector) const;
  double DepthFromNormalized(double normalized) const;
  double NormalizedFromDepth(double depth) const;
  /// The smallest step of a single-precision depth buffer at the point's distance.
  double DepthResolutionAt(const CPoint3d& point) const;
  /// The planes that bound what shows in the pixel rectangle; the sixth bounds nothing.
  Planes GetPickPlanes(double x0, double x1, double y0, double y1) const;
  Planes GetPickPlanesAroundPixel(const CPoint2d& pixel, double aperture) const;
  Planes GetPickPlanesForRect(const CPoint2d& first, const CPoint2d& second) const;
  /// The faces of the box, facing out, carried by the transformation.
  static Planes BuildBoxPlanes(const CBoundingBox3d& box, const CTransformation& transformation);

  // Clipping

  /// Fits the clipping distances to the box along the view direction.
  void FitClippingToBox(const CBoundingBox3d& box);
  void AdjustClippingDistances();

  // Motions, each followed by Update()

  void SetCameraFromDirection(const CPoint3d& eye, const CVector3d& direction, const CVector3d& up);
  void SetPerspective(bool perspective);
  /// The value is the field of view when perspective, else the parallel height.
  void SetViewportAndFieldOfView(double value, int32_t width, int32_t height);
  /// Gives the former field of view or parallel height.
  double ResizeViewport(int32_t width, int32_t height);
  /// Narrows the viewport to the camera's image aspect ratio, in the one direction that it exceeds it, and resizes it
  /// as ResizeViewport() does. Without an image aspect ratio the viewport stays as it is. Gives the former field of
  /// view or parallel height.
  double FitViewportToImageAspect();
  void Translate(const CVector3d& offset);
  /// Radians.
  void OrbitAbout(const CPoint3d& point, const CVector3d& axis, double angle);
  /// About the view's x axis for 1, its y axis for 2, else its z axis, through the target; degrees.
  void RotateAboutViewAxis(int32_t axis, double degrees);
  void Zoom(double amount, double factor);
  void ZoomAtPixel(const CPoint2d& pixel, double amount, double factor);
  void Pan2DPixels(double dx, double dy);
  void Zoom2DAtPixel(double x, double y, double k);
  void PanAndScale2DAtPixel(double x, double y, double scale);

 private:
  CPoint2d ToNormalizedPixel(double x, double y) const;
  void MarkStale() {
    view_projection_stale_ = true;
    inverse_stale_ = true;
  }

  CCamera camera_;
  double aspect_ = 1.0;
  double near_ = 1.0;
  double far_ = 10000.0;
  bool clipping_locked_ = false;
  Viewport viewport_;
  double depth_near_ = 0;
  double depth_far_ = 0;
  bool model_behind_eye_ = false;
  bool fixed_frustum_ = false;
  Extents fixed_extents_;
  Planes frustum_planes_;
  CPoint2d screen_centre_;
  CUnitVector3d x_axis_;
  CUnitVector3d y_axis_;
  CUnitVector3d z_axis_;
  double ortho_width_ = 0;
  double pixel_size_ = 0;
  double height_factor_ = 0;
  CMatrix4d projection_;
  mutable CMatrix4d view_projection_;
  mutable bool view_projection_stale_ = false;
  mutable CMatrix4d inverse_;
  mutable bool inverse_stale_ = false;
};
