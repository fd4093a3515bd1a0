#pragma once

#include <cstdint>
#include <memory>

#include "model/annotations/dimension.h"
#include "quillo/geometry/arc3d.h"

/// The radius or the diameter of a circular arc edge. It keeps its own copy of the arc, so that it can still be shown
/// and stored once the edge is gone or has been cut loose. The leader's direction is an angle on the arc, its length a
/// ratio of the radius (or, when negative, a distance beyond the circle).
class CDimensionRadial : public CDimension {
 public:
  static const CRuntimeClass kClass;
  const CRuntimeClass* GetRuntimeClass() const override { return &kClass; }

  /// No edge; the unit circle about the origin.
  CDimensionRadial();
  /// Registers as a referrer of the edge.
  explicit CDimensionRadial(CEdge* edge);
  /// Every field but the mark for the next store; registers nowhere.
  CDimensionRadial(const CDimensionRadial& other);
  ~CDimensionRadial() override = default;

  std::unique_ptr<CEntity> Clone() const override { return std::make_unique<CDimensionRadial>(*this); }
  void Swap(CEntity& other) override;
  void OnReferenceEvent(ReferenceEvent event, CEntity* referenced, void* extra) override;
  void OnRestore() override { Register(); }
  void OnRemove() override;
  void CheckValidity(ValidityCheck& check) override;
  EntityType GetType() const override { return EntityType::kDimensionRadial; }
  void AddToBounds(const CTransformation& transformation, CBoundingBox3d& box) const override;
  /// 2 when the arrow's point, or a diameter's far point, is cut away by the section planes; else the answer for the
  /// leader, then for the text.
  int Pick(IPickHelper& pick) override;

  bool IsAttachedTo(const CEntity* entity) const override;
  void CollectAttached(CEntitySet& set, bool include) const override;
  /// A null `former` changes nothing; a replacement that is no edge drops the edge.
  void RebindAttachment(CEntity* former, CEntity* replacement) override;
  void TransformGeometry(const CTransformation& transformation, int32_t second, int32_t mode) override;
  CPlane3d GetPlane() const override;
  CPoint3d GetReferencePoint() const override;
  void DetachOutsideSet(const CEntitySet& set, bool keep) override;
  void DetachInsideSet(const CEntitySet& set, CComponentInstance* instance) override;
  /// Whether the edge is there and its curve is a circular arc.
  bool IsAttached() const override;
  /// "?" when the view scales the arc unevenly.
  quillo_ustring GetMeasurementText(ITavikView* view) const override;
  /// The radius, or the diameter, in pixels at the centre; 0 when a pixel has no length there.
  int32_t GetScreenLength(ITavikView& view) const override;
  /// Beside the leader's end on the screen, a text height along the screen's horizontal; a diameter's text within
  /// the circle stays on its line.
  DimensionTextPlacement GetTextPlacement(ITavikView& view) const override;
  /// The leader or the diameter's line with its arrowheads, and the text.
  void DrawGeometry(IAnnotationDrawer& drawer, ITavikView& view, bool solid) override;

  CEdge* GetArcEdge() const { return arc_edge_; }
  void SetArcEdge(CEdge* edge);
  /// Refreshed from the edge's circular arc curve when there is one.
  const CArc3d& GetArc() const;
  double GetAngle() const { return angle_; }
  double GetRatio() const { return ratio_; }
  bool IsDiameter() const { return is_diameter_; }
  void SetAngle(double angle) { SetField(angle_, angle); }
  void SetRatio(double ratio) { SetField(ratio_, ratio); }
  void SetDiameter(bool on) { SetField(is_diameter_, on); }
  /// Points the leader at the point; `reset` gives the default length, and without `keep_multiple` a leader that
  /// reaches beyond the circle is measured from it.
  void SetLeaderFromPoint(const CPoint3d& point, bool reset, bool keep_multiple);

  /// The leader's points: on the text side, at the arrow, and across the circle.
  struct LeaderPoints {
    CPoint3d text;
    CPoint3d arrow;
    CPoint3d far;
  };
  LeaderPoints GetLeaderPoints() const;

 protected:
  void Load(CArchive& archive) override;
  void Store(CArchive& archive) const override;
  bool VisitDependents(DependentsWalk& walk) override;

 private:
  void Register();
  void DropEdge();

  CEdge* arc_edge_ = nullptr;
  mutable CArc3d arc_;
  double angle_ = 0.0;
  double ratio_ = 0.0;
  bool is_diameter_ = false;
  mutable bool write_free_arc_ = false;
};
