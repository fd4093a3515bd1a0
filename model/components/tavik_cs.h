#pragma once

#include <memory>

#include "model/entity/drawing_element.h"
#include "quillo/geometry/point3d.h"
#include "quillo/geometry/unit_vector3d.h"

/// The drawing axes of a model: the reference frame for new geometry, saved with the model. The axes are kept as
/// they are given; nothing forces them to be perpendicular. They never have a material, and a file never gives them a
/// layer.
class CTavikCS : public CDrawingElement {
 public:
  static const CRuntimeClass kClass;
  const CRuntimeClass* GetRuntimeClass() const override { return &kClass; }

  /// The model's axes: the origin and the three unit axes, with no layer.
  CTavikCS();
  /// Axes as given, on the layer that a new element takes.
  CTavikCS(const CPoint3d& origin, const CUnitVector3d& x_axis, const CUnitVector3d& y_axis,
           const CUnitVector3d& z_axis);
  /// Without the material and the owning model.
  CTavikCS(const CTavikCS& other);

  /// Applies only a transformation that keeps lengths and handedness.
  void ApplyTransform(const CTransformation& transformation) override;
  std::unique_ptr<CEntity> Clone() const override { return std::make_unique<CTavikCS>(*this); }
  void Swap(CEntity& other) override;
  /// The owning model when there is one, else the parent's.
  CBrixelonModel* GetModel() const override;
  void CheckValidity(ValidityCheck& check) override;
  EntityType GetType() const override { return EntityType::kTavikCS; }
  /// Three coloured lines through the origin, solid along the axes and dotted the other way.
  void Draw(ITavikView& view) override;
  /// The nearest of the axis lines to the start of the pick ray.
  bool GetDistanceRange(IPickHelper& pick, double& nearest, double& farthest) override;
  /// The hidden flag alone: layers do not hide axes.
  bool IsHidden(ITavikView* view) const override;
  /// Point picks only: the helper's answer for the first axis line that it hits.
  int Pick(IPickHelper& pick) override;
  bool CanHaveMaterial() const override { return false; }
  /// Axes are never erased from a component.
  bool EraseFromComponent(CComponent* /*component*/) override { return false; }

  const CPoint3d& GetOrigin() const { return origin_; }
  const CUnitVector3d& GetXAxis() const { return x_axis_; }
  const CUnitVector3d& GetYAxis() const { return y_axis_; }
  const CUnitVector3d& GetZAxis() const { return z_axis_; }
  /// 1 gives the Y axis, 2 the Z axis, any other index the X axis.
  const CUnitVector3d& GetAxis(int index) const;
  /// The model whose own axes these are; set by the model.
  void SetOwningModel(CBrixelonModel* model) { owning_model_ = model; }

  /// Copies origin and axes, recording nothing.
  void CopyAxes(const CTavikCS& other);
  /// These record the change.
  void Set(const CPoint3d& origin, const CUnitVector3d& x_axis, const CUnitVector3d& y_axis,
           const CUnitVector3d& z_axis);
  void SetOrigin(const CPoint3d& origin);
  void SetXAxis(const CUnitVector3d& axis);
  void SetYAxis(const CUnitVector3d& axis);
  void SetZAxis(const CUnitVector3d& axis);
  /// The origin and the unit axes.
  void Reset();

  /// Maps axes coordinates to model coordinates.
  CTransformation GetTransformation() const;
  CTransformation GetTransformationAt(const CPoint3d& origin) const;
  /// Takes the origin and the directions of the axes; scales are dropped.
  void SetFromTransformation(const CTransformation& transformation);
  /// Through the origin, with the Z axis as its normal.
  CPlane3d GetPlane() const;
  /// A frame at the origin with the normal as its z axis, and an x axis square to the normal and to this Z axis (to
  /// the Y axis when the two are parallel).
  CTransformation GetPlaneFrame(const CVector3d& normal, const CPoint3d& origin) const;
  /// Moves the origin along the axes, then turns about the X, Y and Z axes in turn; angles below 0.001 are skipped.
  void MoveAndRotate(double dx, double dy, double dz, double rx, double ry, double rz);

 protected:
  void Load(CArchive& archive) override;
  void Store(CArchive& archive) const override;

 private:
  template <typename Visit>
  void ForEachAxisLine(Visit visit) const;

  CPoint3d origin_;
  CUnitVector3d x_axis_ = geometry::kXAxis;
  CUnitVector3d y_axis_ = geometry::kYAxis;
  CUnitVector3d z_axis_ = geometry::kZAxis;
  CBrixelonModel* owning_model_ = nullptr;
};
