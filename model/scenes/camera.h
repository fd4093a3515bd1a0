#pragma once

#include <cstdint>

#include "model/base_types.h"
#include "model/entity/entity_type.h"
#include "quillo/geometry/point3d.h"
#include "quillo/geometry/unit_vector3d.h"
#include "quillo/utils/ustring.h"

/// The type code of a camera, which is not an entity.
inline constexpr EntityType kCameraType = EntityType{45};

/// A viewpoint: eye, target and up, a perspective or parallel projection, clipping distances, an optional fixed
/// aspect ratio of the picture, and an optional 2-D pan and zoom of the finished picture. A value with no identity: its
/// owners record their own change before they change it.
///
/// The eye and the target never coincide, and up stays perpendicular to the view direction: every way of setting the
/// orientation, copies included, repairs what it is given.
class CCamera : public CObject {
 public:
  static const CRuntimeClass kClass;
  const CRuntimeClass* GetRuntimeClass() const override { return &kClass; }

  /// Eye (0, 0, 1) looking at the origin, y up, perspective with a field of view of 30 degrees.
  CCamera() = default;
  /// Parallel height as seen at the target.
  CCamera(const CPoint3d& eye, const CPoint3d& target, const CVector3d& up);
  /// Parallel height as seen at a distance of 1.
  static CCamera FromEyeAndDirection(const CPoint3d& eye, const CVector3d& direction, const CVector3d& up);
  CCamera(const CCamera& other) : CObject(other) { Copy(other); }
  CCamera& operator=(const CCamera& other) {
    Copy(other);
    return *this;
  }
  void Copy(const CCamera& other);

  void Serialize(CArchive& archive) override;
  virtual EntityType GetType() const { return kCameraType; }

  // Orientation

  /// Moves a target that lies on the eye or too close to it, and makes up perpendicular. False when up had to change.
  bool SetOrientation(const CPoint3d& eye, const CPoint3d& target, const CVector3d& up);
  /// Keeps the eye-target distance.
  bool SetOrientationFromDirection(const CPoint3d& eye, const CVector3d& direction, const CVector3d& up);
  /// Clears the extra flag.
  void Set(const CPoint3d& eye, const CPoint3d& target, const CVector3d& up, double near_distance, double far_distance,
           bool perspective, double field_of_view, double ortho_height);
  void SetFromEyeAndDirection(const CPoint3d& eye, const CVector3d& direction, const CVector3d& up,
                              double near_distance, double far_distance, bool perspective, double field_of_view,
                              double ortho_height);
  /// False when up had to change; the camera is unchanged when it was perpendicular within 0.001.
  bool MakeUpPerpendicular();

  const CPoint3d& GetEye() const { return eye_; }
  const CPoint3d& GetTarget() const { return target_; }
  const CUnitVector3d& GetUp() const { return up_; }
  CUnitVector3d GetDirection() const { return CUnitVector3d(eye_, target_); }
  double GetEyeTargetDistance() const { return eye_.DistanceTo(target_); }
  /// Moves the target; nothing happens while eye and target are closer than 1e-10.
  void SetEyeTargetDistance(double distance);

  void Transform(const CTransformation& transformation);
  /// Both do nothing for a factor within the tolerance of 0.
  void ZoomAboutPoint(double factor, const CPoint3d& point);
  void ZoomAboutOrigin(double factor) { ZoomAboutPoint(factor, CPoint3d()); }

  // Projection

  bool IsPerspective() const { return perspective_; }
  /// Leaving perspective gives the parallel projection the height that the field of view has at the target.
  void SetPerspective(bool perspective);
  /// Degrees.
  double GetFieldOfView() const { return field_of_view_; }
  void SetFieldOfView(double degrees) { field_of_view_ = degrees; }
  bool IsFieldOfViewHeight() const { return fov_is_height_; }
  void SetFieldOfViewIsHeight(bool is_height) { fov_is_height_ = is_height; }
  double GetOrthoHeight() const { return ortho_height_; }
  void SetOrthoHeight(double height) { ortho_height_ = height; }
  double GetNearDistance() const { return near_distance_; }
  double GetFarDistance() const { return far_distance_; }
  void SetNearDistance(double distance) { near_distance_ = distance; }
  void SetFarDistance(double distance) { far_distance_ = distance; }
  /// Width over height; 0 follows the viewport.
  double GetImageAspectRatio() const { return image_aspect_ratio_; }
  void SetImageAspectRatio(double ratio) { image_aspect_ratio_ = ratio; }
  /// Of the imaging area, for focal lengths; below 0.1 it counts as 36.
  double GetImageWidth() const { return image_width_; }
  void SetImageWidth(double width) { image_width_ = width; }

  /// In degrees, for a viewport of this width over height.
  double GetVerticalFieldOfView(double viewport_aspect) const;
  /// 0 for an angle of 180 degrees or more.
  double FocalLengthFromFieldOfView(double degrees) const;
  /// 180 for a focal length below 1e-6.
  double FieldOfViewFromFocalLength(double focal_length) const;
  /// 1000 for a parallel projection.
  double GetFocalLength() const;
  /// Only a perspective camera takes it.
  void SetFocalLength(double focal_length);

  /// The transformation from model space to camera space, with the origin at the eye (or at the target); gives the
  /// eye-target distance, or -1, leaving `out` alone, when up is parallel to the view.
  double ComputeViewTransformation(CTransformation& out, bool centre_at_eye = true) const;

  // The 2-D view

  bool Is2DView() const { return view_2d_; }
  double Get2DScale() const { return scale_2d_; }
  double Get2DCenterX() const { return center_x_2d_; }
  double Get2DCenterY() const { return center_y_2d_; }
  void Set2DView(bool on, double scale, double x, double y);
  void Set2DCenter(double x, double y);
  void Copy2DView(const CCamera& other);
  /// True only while the 2-D view is on and neither pans nor zooms.
  bool IsIdentity2DView() const;
  void Pan2D(double dx, double dy);
  /// Zooms by k + 1 about the point.
  void Zoom2DAboutPoint(double px, double py, double k);
  void PanAndScale2D(double dx, double dy, double scale);

  // Stored values that no operation here reads

  bool GetExtraFlag() const { return extra_flag_; }
  void SetExtraFlag(bool flag) { extra_flag_ = flag; }
  const CPoint3d& GetAuxiliaryPoint() const { return auxiliary_point_; }
  void SetAuxiliaryPoint(const CPoint3d& point) { auxiliary_point_ = point; }
  const quillo_ustring& GetText() const { return text_; }
  void SetText(const quillo_ustring& text) { text_ = text; }

  // Checks

  /// Every stored number but those of the 2-D view is finite, and up has length 1.
  bool IsValid() const;
  /// Mends coincident eye and target, a bad up and a non-finite eye. True when nothing changed.
  bool Repair();
  /// Compares what shows on the picture: clipping, the stored values and the image width are left out.
  bool IsEqual(const CCamera& other) const;

  // The record

  /// Loading only: the old inline record, or else a camera object read by reference and copied in.
  void SerializeByCopy(CArchive& archive, bool old_record);
  /// The inline record of version 3000 files.
  void LoadOldRecord(CArchive& archive);
  void StoreOldRecord(CArchive& archive) const;

 private:
  void Load(CArchive& archive);
  void Store(CArchive& archive) const;
  void CopyValuesFrom(const CCamera& other);

  CPoint3d eye_{0, 0, 1};
  CPoint3d target_{0, 0, 0};
  CUnitVector3d up_ = geometry::kYAxis;
  double near_distance_ = 0.1;
  double far_distance_ = 2.0;
  bool perspective_ = true;
  double field_of_view_ = 30.0;
  double ortho_height_ = 1.0;
  double image_aspect_ratio_ = 0.0;
  bool fov_is_height_ = true;
  bool extra_flag_ = false;
  CPoint3d auxiliary_point_;
  quillo_ustring text_;
  double image_width_ = 0.0;
  bool view_2d_ = false;
  double scale_2d_ = 1.0;
  double center_x_2d_ = 0.0;
  double center_y_2d_ = 0.0;
};
