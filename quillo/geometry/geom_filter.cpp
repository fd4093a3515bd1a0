#include "quillo/geometry/geom_filter.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "quillo/geometry/transformation.h"

namespace quillo::geometry {

std::span<const CPlane3d> CGeomFilterVolume::GetPresentPlanes() const {
  const bool last_absent = planes_.back().d == std::numeric_limits<double>::infinity();
  return std::span(planes_).first(last_absent ? kPlaneCount - 1 : kPlaneCount);
}

bool CGeomFilterVolume::ClassifyBox(const CBoundingBox3d& box, bool& fully_inside) const {
  fully_inside = false;
  bool cut = false;
  for (const CPlane3d& plane : GetPresentPlanes()) {
    const CPlane3d::BoxSide side = plane.ClassifyBox(box);
    if (side == CPlane3d::kBoxInFront) return false;
    cut |= side == CPlane3d::kBoxCut;
  }
  fully_inside = !cut;
  return true;
}

bool CGeomFilterVolume::AcceptsBox(const CBoundingBox3d& box) const {
  bool fully_inside = false;
  return ClassifyBox(box, fully_inside);
}

bool CGeomFilterVolume::AcceptsPoint(const CPoint3d& point) const {
  return std::ranges::all_of(GetPresentPlanes(), [&](const CPlane3d& plane) { return plane.Evaluate(point) <= 0; });
}

void CGeomFilterVolume::Transform(const CTransformation& transformation) {
  for (CPlane3d& plane : std::span(planes_).first(GetPresentPlanes().size())) transformation.TransformPlane(plane);
}

const CPlane3d* CGeomFilterVolume::GetPlane(int index) const {
  return index >= 0 && index < kPlaneCount ? &planes_[index] : nullptr;
}

bool CGeomFilterInsideVolume::AcceptsSegment(const CPoint3d& start, const CPoint3d& end) const {
  return AcceptsPoint(start) && AcceptsPoint(end);
}

std::unique_ptr<IGeomFilter> CGeomFilterInsideVolume::Clone() const {
  return std::make_unique<CGeomFilterInsideVolume>(*this);
}

bool CGeomFilterCrossingVolume::AcceptsSegment(const CPoint3d& start, const CPoint3d& end) const {
  CPoint3d kept_start = start;
  CPoint3d kept_end = end;
  for (const CPlane3d& plane : GetPresentPlanes()) {
    if (plane.ClipSegment(kept_start, kept_end) == CPlane3d::kNothingKept) return false;
  }
  return true;
}

std::unique_ptr<IGeomFilter> CGeomFilterCrossingVolume::Clone() const {
  return std::make_unique<CGeomFilterCrossingVolume>(*this);
}

bool CGeomFilterSelectAll::ClassifyBox(const CBoundingBox3d&, bool& fully_inside) const {
  fully_inside = true;
  return true;
}

std::unique_ptr<IGeomFilter> CGeomFilterSelectAll::Clone() const { return std::make_unique<CGeomFilterSelectAll>(); }

bool CGeomFilterPlane::ClassifyBox(const CBoundingBox3d& box, bool& fully_inside) const {
  fully_inside = false;
  return AcceptsBox(box);
}

bool CGeomFilterPlane::AcceptsBox(const CBoundingBox3d& box) const {
  return plane_.ClassifyBox(box) == CPlane3d::kBoxCut;
}

bool CGeomFilterPlane::AcceptsSegment(const CPoint3d& start, const CPoint3d& end) const {
  const double start_height = plane_.Evaluate(start);
  const double end_height = plane_.Evaluate(end);
  return IsZero(start_height) || IsZero(end_height) || !HaveSameSign(start_height, end_height);
}

bool CGeomFilterPlane::AcceptsPoint(const CPoint3d& point) const { return IsZero(plane_.Evaluate(point)); }

std::unique_ptr<IGeomFilter> CGeomFilterPlane::Clone() const { return std::make_unique<CGeomFilterPlane>(*this); }

void CGeomFilterPlane::Transform(const CTransformation& transformation) { transformation.TransformPlane(plane_); }

bool CGeomFilterAbovePlane::ClassifyBox(const CBoundingBox3d& box, bool& fully_inside) const {
  const CPlane3d::BoxSide side = plane_.ClassifyBox(box);
  fully_inside = side == CPlane3d::kBoxInFront;
  return side != CPlane3d::kBoxBehind;
}

bool CGeomFilterAbovePlane::AcceptsBox(const CBoundingBox3d& box) const {
  return plane_.ClassifyBox(box) != CPlane3d::kBoxBehind;
}

bool CGeomFilterAbovePlane::AcceptsSegment(const CPoint3d& start, const CPoint3d& end) const {
  return AcceptsPoint(start) || AcceptsPoint(end);
}

bool CGeomFilterAbovePlane::AcceptsPoint(const CPoint3d& point) const { return IsNotLess(plane_.Evaluate(point), 0); }

std::unique_ptr<IGeomFilter> CGeomFilterAbovePlane::Clone() const {
  return std::make_unique<CGeomFilterAbovePlane>(*this);
}

CGeomFilterCombined::CGeomFilterCombined(std::unique_ptr<IGeomFilter> first, std::unique_ptr<IGeomFilter> second) {
  AddFilter(std::move(first));
  AddFilter(std::move(second));
}

void CGeomFilterCombined::AddFilter(std::unique_ptr<IGeomFilter> filter) { members_.push_back(std::move(filter)); }

bool CGeomFilterCombined::ClassifyBox(const CBoundingBox3d& box, bool& fully_inside) const {
  fully_inside = false;
  bool inside_all = true;
  for (const auto& member : members_) {
    bool inside_member = false;
    if (!member->ClassifyBox(box, inside_member)) return false;
    inside_all &= inside_member;
  }
  fully_inside = inside_all;
  return true;
}

bool CGeomFilterCombined::AcceptsBox(const CBoundingBox3d& box) const {
  return std::ranges::all_of(members_, [&](const auto& member) { return member->AcceptsBox(box); });
}

bool CGeomFilterCombined::AcceptsSegment(const CPoint3d& start, const CPoint3d& end) const {
  return std::ranges::all_of(members_, [&](const auto& member) { return member->AcceptsSegment(start, end); });
}

bool CGeomFilterCombined::AcceptsPoint(const CPoint3d& point) const {
  return std::ranges::all_of(members_, [&](const auto& member) { return member->AcceptsPoint(point); });
}

std::unique_ptr<IGeomFilter> CGeomFilterCombined::Clone() const {
  auto clone = std::make_unique<CGeomFilterCombined>();
  for (const auto& member : members_) clone->AddFilter(member->Clone());
  return clone;
}

void CGeomFilterCombined::Transform(const CTransformation& transformation) {
  for (const auto& member : members_) member->Transform(transformation);
}

const CPlane3d* CGeomFilterCombined::GetPlane(int index) const {
  for (const auto& member : members_) {
    if (const CPlane3d* plane = member->GetPlane(index)) return plane;
  }
  return nullptr;
}

}  // namespace quillo::geometry
