#pragma once

#include <memory>

#include "model/components/construction_geometry.h"
#include "quillo/geometry/point3d.h"

/// A guide point, which may be shown with a line to it from another point.
class CConstructionPoint : public CConstructionGeometry {
 public:
  static const CRuntimeClass kClass;
  const CRuntimeClass* GetRuntimeClass() const override { return &kClass; }

  /// At the origin, with no line.
  CConstructionPoint() = default;
  explicit CConstructionPoint(const CPoint3d& position) : position_(position) {}
  /// Shown with the line from `from_position`.
  CConstructionPoint(const CPoint3d& position, const CPoint3d& from_position)
      : position_(position), from_position_(from_position), display_as_line_(true) {}
  CConstructionPoint(const CConstructionPoint& other) = default;

  std::unique_ptr<CEntity> Clone() const override { return std::make_unique<CConstructionPoint>(*this); }
  void ApplyTransform(const CTransformation& transformation) override;
  void Swap(CEntity& other) override;
  void CheckValidity(ValidityCheck& check) override;
  EntityType GetType() const override { return EntityType::kConstructionPoint; }
  /// The distance from the start of the pick ray to the position.
  bool GetDistanceRange(IPickHelper& pick, double& nearest, double& farthest) override;
  /// A cross of 6 pixels, with the dotted line from the from position when it is shown; in the view's detail pass
  /// only.
  void Draw(ITavikView& view) override;
  /// The line when it is shown, else the position, as the section planes leave them; 2 when they leave nothing.
  int Pick(IPickHelper& pick) override;
  void AddToBounds(const CTransformation& transformation, CBoundingBox3d& box) const override;
  void AddToBounds(CBoundingBox3d& box) const override;
  /// Tests the position alone, whatever the line shows.
  bool IntersectPickRay(const CLineRange3d& ray, double scale, CPoint3d& point, CInstancePath& path,
                        bool skip_hidden) override;
  void SetPosition(const CPoint3d& position) override;

  const CPoint3d& GetPosition() const { return position_; }
  const CPoint3d& GetFromPosition() const { return from_position_; }
  bool IsDisplayedAsLine() const { return display_as_line_; }

 protected:
  void Load(CArchive& archive) override;
  void Store(CArchive& archive) const override;

 private:
  CPoint3d position_;
  CPoint3d from_position_;
  bool display_as_line_ = false;
};
