/*
 * Keeps an ordered list of points as a drawing element and covers how that list is edited,
 * transformed, measured for bounds, checked and archived. The methods that edit or transform the
 * points call NotifyChanged() before they touch them, so the change is announced while the old
 * state is still in place. Store() and Load() mirror each other: the base class record first, then
 * the count, then the points in order.
 */
#include "model/topology/polyline3d.h"

#include "model/components/component.h"
#include "model/entity/validity_check.h"
#include "quillo/geometry/bounding_box3d.h"
#include "quillo/geometry/transformation.h"
#include "quillo/mfc/archive.h"
#include "quillo/mfc/archive_operators.h"

constinit const CRuntimeClass CPolyline3d::kClass =
    CRuntimeClass::Persistent<CPolyline3d, CDrawingElement>("CPolyline3d", ClassSchemas::Always(0));

std::unique_ptr<CEntity> CPolyline3d::Clone() const { return std::make_unique<CPolyline3d>(*this); }

// The cast is unchecked, so `other` must be a CPolyline3d. The two vectors trade their buffers and
// no point is copied.
void CPolyline3d::Swap(CEntity& other) {
  CDrawingElement::Swap(other);
  points_.swap(static_cast<CPolyline3d&>(other).points_);
}

void CPolyline3d::AddPoint(const CPoint3d& point) {
  NotifyChanged();
  points_.push_back(point);
  // The polyline counts in the box of the list that holds it, and so in those of the lists that place that one.
  if (CComponent* component = GetParentComponent()) component->InvalidateBoundsIfOutside(point);
}

void CPolyline3d::SetLastPoint(const CPoint3d& point) {
  NotifyChanged();
  if (points_.empty()) {
    points_.push_back(point);
  } else {
    points_.back() = point;
  }
}

void CPolyline3d::ClearPoints() {
  NotifyChanged();
  points_.clear();
}

void CPolyline3d::ApplyTransform(const CTransformation& transformation) {
  NotifyChanged();
  for (CPoint3d& point : points_) transformation.TransformPoint(point);
}

void CPolyline3d::AddToBounds(CBoundingBox3d& box) const {
  for (const CPoint3d& point : points_) box.Add(point);
}

void CPolyline3d::AddToBounds(const CTransformation& transformation, CBoundingBox3d& box) const {
  for (const CPoint3d& point : points_) box.Add(transformation * point);
}

// The answer is false on both paths, so a caller must go by it and not by the zeroed distances.
bool CPolyline3d::GetDistanceRange(IPickHelper& /*pick*/, double& nearest, double& farthest) {
  if (points_.size() < 2) return false;
  nearest = 0;
  farthest = 0;
  return false;
}

void CPolyline3d::Store(CArchive& archive) const {
  CDrawingElement::Store(archive);
  archive.WriteCount(points_.size());
  for (const CPoint3d& point : points_) archive << point;
}

void CPolyline3d::Load(CArchive& archive) {
  CDrawingElement::Load(archive);
  const int32_t count = archive.ReadInt();
  // Without this test a negative count would skip the loop below and pass for an empty polyline.
  if (count < 0) archive.Fail();
  // The storage grows only as the points arrive: the count comes from the file.
  points_.clear();
  for (int32_t index = 0; index < count; ++index) points_.push_back(archive.Read<CPoint3d>());
}

void CPolyline3d::CheckValidity(ValidityCheck& check) {
  CDrawingElement::CheckValidity(check);
  if (!check.IsClean() || check.IsLenient()) return;
  // The test compares the index with 0 and then lowers it, so three points are visited as 2, 1, 0
  // and the unsigned index is never used after wrapping. The point reported is the bad one nearest
  // the end.
  for (size_t index = points_.size(); index-- > 0;) {
    if (!points_[index].IsFinite()) {
      return check.Fail(Validity::kInvalid, "Point %d for %s is not valid\n", static_cast<int32_t>(index), this);
    }
  }
}
