#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "model/entity/drawing_element.h"
#include "quillo/geometry/point3d.h"

/// A free line through a list of points, drawn as one connected strip. It has no topology and bounds no faces; one with
/// fewer than two points is kept but neither drawn nor picked.
class CPolyline3d : public CDrawingElement {
 public:
  static const CRuntimeClass kClass;
  const CRuntimeClass* GetRuntimeClass() const override { return &kClass; }

  CPolyline3d() = default;
  /// Reserves room for `count` points.
  explicit CPolyline3d(size_t count) { points_.reserve(count); }
  CPolyline3d(const CPolyline3d& other) = default;

  void ApplyTransform(const CTransformation& transformation) override;
  std::unique_ptr<CEntity> Clone() const override;
  void Swap(CEntity& other) override;
  void CheckValidity(ValidityCheck& check) override;
  EntityType GetType() const override { return EntityType::kPolyline3d; }
  /// A polyline reports no distance range along a pick ray.
  bool GetDistanceRange(IPickHelper& pick, double& nearest, double& farthest) override;
  /// A line strip through the points, dashed when hidden; nothing for fewer than two points.
  void Draw(ITavikView& view) override;
  /// A point pick hits a segment; an area pick offers the points that the section planes leave, and answers as the
  /// last point offered. 2 when the planes leave none.
  int Pick(IPickHelper& pick) override;
  void AddToBounds(const CTransformation& transformation, CBoundingBox3d& box) const override;
  void AddToBounds(CBoundingBox3d& box) const override;
  /// Draws an edge between each two points in the parent component and merges them with its geometry, joining
  /// coincident vertices and splitting at crossings. The new vertices and edges go into the result when it is given.
  /// The polyline stays; the caller erases it.
  void Explode(ITavikView* view, CEntitySet* result) override;
  bool CanExplode() const override { return true; }

  const std::vector<CPoint3d>& GetPoints() const { return points_; }
  size_t GetPointCount() const { return points_.size(); }
  /// Each of these records the change.
  void AddPoint(const CPoint3d& point);
  /// Replaces the last point, or appends the point when there is none.
  void SetLastPoint(const CPoint3d& point);
  void ClearPoints();

 protected:
  void Load(CArchive& archive) override;
  void Store(CArchive& archive) const override;

 private:
  std::vector<CPoint3d> points_;
};
