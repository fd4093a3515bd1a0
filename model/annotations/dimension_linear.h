#pragma once

#include <cstdint>
#include <memory>

#include "model/annotations/annotation_anchor.h"
#include "model/annotations/dimension.h"
#include "quillo/geometry/unit_vector3d.h"

/// The distance between two anchored points, measured in the plane of `normal`: the true distance (aligned), or its
/// projection on `xAxis` or on the axis perpendicular to it. The points follow the entities they are bound to.
class CDimensionLinear : public CDimension {
 public:
  static const CRuntimeClass kClass;
  const CRuntimeClass* GetRuntimeClass() const override { return &kClass; }

  enum DimensionType : int32_t { kAligned = 0, kAlongXAxis = 1, kAlongYAxis = 2 };

  CDimensionLinear() = default;
  /// Registers as a referrer of both anchors' entities.
  CDimensionLinear(const AnnotationAnchor& first, const AnnotationAnchor& second);
  /// Every field; registers nowhere.
  CDimensionLinear(const CDimensionLinear& other) = default;
  ~CDimensionLinear() override = default;

  std::unique_ptr<CEntity> Clone() const override { return std::make_unique<CDimensionLinear>(*this); }
  void Swap(CEntity& other) override;
  void OnReferenceEvent(ReferenceEvent event, CEntity* referenced, void* extra) override;
  void OnRestore() override { Register(); }
  void OnRemove() override;
  void CheckValidity(ValidityCheck& check) override;
  EntityType GetType() const override { return EntityType::kDimensionLinear; }
  void AddToBounds(const CTransformation& transformation, CBoundingBox3d& box) const override;
  /// 2 when a point is cut away by the section planes; else the answer for the lines, then for the text.
  int Pick(IPickHelper& pick) override;

  bool IsAttachedTo(const CEntity* entity) const override;
  void CollectAttached(CEntitySet& set, bool include) const override;
  void RebindAttachment(CEntity* former, CEntity* replacement) override;
  /// RebindAttachment() for the ends whose paths lead through the instance only.
  void RebindAttachmentThrough(const CEntity* instance, CEntity* former, CEntity* replacement);
  void TransformGeometry(const CTransformation& transformation, int32_t second, int32_t mode) override;
  void ApplyStyle(CDimensionStyle* style) override;
  CPlane3d GetPlane() const override;
  CPoint3d GetReferencePoint() const override;
  void DetachOutsideSet(const CEntitySet& set, bool keep) override;
  void DetachInsideSet(const CEntitySet& set, CComponentInstance* instance) override;
  void OnAttachedChanged(CComponentInstance* instance, const EntityMap<CEntity, CEntity*>* map) override;
  /// False while either point has been cut loose.
  bool IsAttached() const override;
  quillo_ustring GetMeasurementText(ITavikView* view) const override;
  /// The dimension line's length in pixels at the text point; 0 when a pixel has no length there.
  int32_t GetScreenLength(ITavikView& view) const override;
  /// In the local frame: above, on or below the dimension line as the text position says, or beyond an end.
  DimensionTextPlacement GetTextPlacement(ITavikView& view) const override;
  /// In the local frame: the extension lines, connectors to points off the plane, the arrowheads, the dimension
  /// line, broken around a text that sits on it, and the text.
  void DrawGeometry(IAnnotationDrawer& drawer, ITavikView& view, bool solid) override;

  const AnnotationAnchor& GetReference1() const { return reference1_; }
  const AnnotationAnchor& GetReference2() const { return reference2_; }
  void SetReference1(const AnnotationAnchor& anchor) { SetReference(reference1_, anchor); }
  void SetReference2(const AnnotationAnchor& anchor) { SetReference(reference2_, anchor); }
  CPoint3d GetPosition1() const { return reference1_.GetPosition(); }
  CPoint3d GetPosition2() const { return reference2_.GetPosition(); }

  const CUnitVector3d& GetNormal() const { return normal_; }
  const CUnitVector3d& GetXAxis() const { return x_axis_; }
  int32_t GetDimensionType() const { return dimension_type_; }
  double GetYPosition() const { return y_position_; }
  double GetXPosition() const { return x_position_; }
  int32_t GetTextPosition() const { return text_position_; }
  /// Both compare within the tolerance.
  void SetNormal(const CUnitVector3d& normal);
  void SetXAxis(const CUnitVector3d& axis);
  void SetDimensionType(int32_t type) { SetField(dimension_type_, type); }
  void SetYPosition(double position) { SetField(y_position_, position); }
  void SetXPosition(double position) { SetField(x_position_, position); }
  void SetTextPosition(int32_t position) { SetField(text_position_, position); }
  /// -1, 0 or 1; other values change nothing.
  void SetXPositionSide(int32_t side);
  int32_t GetXPositionSide() const;
  /// The y of the point in the local frame.
  void SetYPositionFromPoint(const CPoint3d& point);

  /// The local frame: its origin the first point, its x axis from the first point towards the measured direction.
  CTransformation GetLocalFrame() const;
  /// The ends of the dimension line in the local frame.
  void GetDimensionLine(CPoint3d& first, CPoint3d& second) const;
  /// In the local frame, before the text is placed: the middle of the dimension line, or a text height beyond the end
  /// that the X position names.
  CPoint3d GetTextPoint(ITavikView* view) const;
  /// The measured length in the model, before any instance's scaling.
  double GetLength() const;
  /// Each point's side vector: the local y axis, turned towards the dimension line; both zero for a line through the
  /// first point.
  void GetSideVectors(CVector3d& first, CVector3d& second) const;
  /// Whether both extension lines leave their points towards the same side.
  bool IsSameSide() const;

 protected:
  void Load(CArchive& archive) override;
  void Store(CArchive& archive) const override;
  bool VisitDependents(DependentsWalk& walk) override;

 private:
  void Register();
  void SetReference(AnnotationAnchor& reference, const AnnotationAnchor& anchor);

  mutable AnnotationAnchor reference1_;
  mutable AnnotationAnchor reference2_;
  CUnitVector3d normal_{0.0, 0.0, 1.0};
  CUnitVector3d x_axis_{1.0, 0.0, 0.0};
  int32_t dimension_type_ = kAligned;
  double y_position_ = 0.0;
  double x_position_ = 0.0;
  int32_t text_position_ = 1;
};
