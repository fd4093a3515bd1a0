#pragma once

#include <cstdint>
#include <memory>

#include "model/components/construction_geometry.h"
#include "model/topology/line_provider.h"
#include "quillo/geometry/line_range3d.h"

/// A guide line: unbounded, a ray or a segment, with the dash pattern it is drawn with.
class CConstructionLine : public CConstructionGeometry, public ILineProvider {
 public:
  static const CRuntimeClass kClass;
  const CRuntimeClass* GetRuntimeClass() const override { return &kClass; }

  /// The z axis through the origin, unbounded, with the default pattern.
  CConstructionLine() = default;
  /// The unbounded line through the point.
  CConstructionLine(const CPoint3d& point, const CVector3d& direction);
  /// The segment: it starts at `start`, at parameter 0, and ends at the distance to `end`.
  CConstructionLine(const CPoint3d& start, const CPoint3d& end);
  /// The line as given.
  explicit CConstructionLine(const CLineRange3d& line) : line_(line) {}
  CConstructionLine(const CConstructionLine& other) = default;

  std::unique_ptr<CEntity> Clone() const override { return std::make_unique<CConstructionLine>(*this); }
  /// The range is kept; the direction is renormalised.
  void ApplyTransform(const CTransformation& transformation) override;
  void Swap(CEntity& other) override;
  void CheckValidity(ValidityCheck& check) override;
  EntityType GetType() const override { return EntityType::kConstructionLine; }
  /// The distance along the pick ray to the point of the ray nearest to the guide; false for a parallel guide.
  bool GetDistanceRange(IPickHelper& pick, double& nearest, double& farthest) override;
  /// Dashed in its draw colour; seen end-on, a point when the soft flag asks for one.
  void Draw(ITavikView& view) override;
  /// The helper's line test, or 2 when the section planes cut the whole line away.
  int Pick(IPickHelper& pick) override;
  /// Both ends of a bounded line, else only its point.
  void AddToBounds(const CTransformation& transformation, CBoundingBox3d& box) const override;
  void AddToBounds(CBoundingBox3d& box) const override;
  bool IntersectPickRay(const CLineRange3d& ray, double scale, CPoint3d& point, CInstancePath& path,
                        bool skip_hidden) override;
  /// Moves the line's point; the direction and the range stay.
  void SetPosition(const CPoint3d& point) override;

  /// The point and the unit direction, without the range.
  void GetLine(CPoint3d& point, CVector3d& direction) const override;

  const CLineRange3d& GetLineRange() const { return line_; }
  /// The unbounded line through the point.
  void SetLine(const CPoint3d& point, const CVector3d& direction);
  /// 0 stands for the default pattern.
  uint16_t GetStipple() const { return stipple_; }
  void SetStipple(uint16_t stipple);
  /// The pattern a view draws the line with.
  uint16_t GetDrawStipple() const;
  /// A line seen end-on: the point where it crosses the plane just beyond the view's near distance.
  void DrawEndOn(ITavikView& view, const CLineRange3d& line) const;
  /// A line open at both ends, a ray or a segment, as the range bounds it.
  static void DrawLineRange(uint16_t pattern, CColor color, ITavikView& view, const CLineRange3d& line);

 protected:
  void Load(CArchive& archive) override;
  void Store(CArchive& archive) const override;

 private:
  CLineRange3d line_;
  uint16_t stipple_ = 0;
};
