/*
 * Stores polygons as runs of signed, 1-based point indices in one flat list, with a second list
 * that says where each run starts. Points go through a grid that gives near points the same index,
 * so polygons added one after another share their corners. The texture coordinates and normals sit
 * in parallel lists, looked up by the same position as the point, and these may be shorter or
 * longer than the list of points.
 */
#include "quillo/geometry/polygon_mesh.h"

#include <algorithm>
#include <utility>

#include "absl/container/inlined_vector.h"
#include "quillo/geometry/plane3d.h"
#include "quillo/geometry/transformation.h"
#include "quillo/utils/reserve_more.h"

namespace quillo::geometry {
namespace {

constexpr size_t kTriangleSize = 3;
constexpr CUnitVector3d kNoNormal = CUnitVector3d::FromNormalized({0, 0, 0});

// Numbering from 1 leaves 0 free to mean "no such point" and lets the sign of an index carry a
// mark.
int32_t IndexAt(size_t position) { return static_cast<int32_t>(position + 1); }

// An append lands at the end whatever `position` says, so a list that was not lengthened
// beforehand lines up with the points only when it is filled in index order.
template <typename Entry>
void ReplaceOrAppend(std::vector<Entry>& entries, size_t position, const Entry& entry) {
  if (position < entries.size()) {
    entries[position] = entry;
  } else {
    entries.push_back(entry);
  }
}

template <typename Entry>
Entry EntryOr(const std::vector<Entry>& entries, size_t position, const Entry& fallback) {
  return position < entries.size() ? entries[position] : fallback;
}

}  // namespace

void CPolygonMesh::Reserve(size_t point_count, size_t polygon_count) {
  points_.ReserveMore(point_count);
  utils::ReserveMore(polygon_starts_, polygon_count);
  // Counts on triangles; polygons with more corners simply make the list grow later.
  utils::ReserveMore(polygon_indices_, kTriangleSize * polygon_count);
  if (flags_ & kFrontUVQ) front_uvqs_.resize(front_uvqs_.size() + point_count);
  if (flags_ & kBackUVQ) back_uvqs_.resize(back_uvqs_.size() + point_count);
  if (flags_ & kNormals) normals_.resize(normals_.size() + point_count, kNoNormal);
}

int32_t CPolygonMesh::FindPoint(const CPoint3d& point) const {
  const std::optional<size_t> position = points_.Find(point);
  return position ? IndexAt(*position) : 0;
}

int32_t CPolygonMesh::AddPoint(const CPoint3d& point) { return IndexAt(points_.FindOrAdd(point)); }

int32_t CPolygonMesh::AddPolygon(std::span<const int32_t> indices) {
  if (indices.size() < kTriangleSize) return 0;
  // All indices are checked before anything is stored, so a refused polygon leaves neither a start
  // nor part of a run behind.
  if (!std::all_of(indices.begin(), indices.end(), [this](int32_t index) { return HasPoint(index); })) return 0;

  polygon_starts_.push_back(static_cast<uint32_t>(polygon_indices_.size()));
  polygon_indices_.insert(polygon_indices_.end(), indices.begin(), indices.end());
  return GetPolygonCount();
}

// Corners closer than the tolerance come back as the same index, and AddPolygon() counts entries,
// not distinct points.
int32_t CPolygonMesh::AddPolygonFromPoints(std::span<const CPoint3d> points) {
  absl::InlinedVector<int32_t, 8> indices;
  for (const CPoint3d& point : points) indices.push_back(AddPoint(point));
  return AddPolygon(indices);
}

void CPolygonMesh::SetFrontUVQ(int32_t index, const CPoint3d& uvq) {
  ReplaceOrAppend(front_uvqs_, PositionOf(index), uvq);
}

void CPolygonMesh::SetBackUVQ(int32_t index, const CPoint3d& uvq) {
  ReplaceOrAppend(back_uvqs_, PositionOf(index), uvq);
}

void CPolygonMesh::SetNormal(int32_t index, const CUnitVector3d& normal) {
  ReplaceOrAppend(normals_, PositionOf(index), normal);
}

std::span<const int32_t> CPolygonMesh::GetPolygon(int32_t polygon) const {
  const size_t start = polygon_starts_[polygon - 1];
  // A run ends where the next begins, and the last one at the end of the list. With a triangle and
  // then a quadrilateral the starts are 0 and 3, so polygon 2 takes positions 3 to 6 of seven.
  const size_t end = polygon < GetPolygonCount() ? polygon_starts_[polygon] : polygon_indices_.size();
  return {polygon_indices_.data() + start, end - start};
}

CPoint3d CPolygonMesh::GetFrontUVQ(int32_t index) const { return EntryOr(front_uvqs_, PositionOf(index), {}); }

CPoint3d CPolygonMesh::GetBackUVQ(int32_t index) const { return EntryOr(back_uvqs_, PositionOf(index), {}); }

CUnitVector3d CPolygonMesh::GetNormal(int32_t index) const {
  return flags_ & kNormals ? EntryOr(normals_, PositionOf(index), kNoNormal) : kNoNormal;
}

void CPolygonMesh::Transform(const CTransformation& transformation) {
  if (transformation.IsIdentity()) return;

  // The grid hands out its points read-only, so a copy is transformed and given back whole through
  // Assign().
  std::vector<CPoint3d> points = GetPoints();
  for (CPoint3d& point : points) transformation.TransformPoint(point);
  points_.Assign(std::move(points));

  for (CUnitVector3d& normal : normals_) {
    normal = CUnitVector3d::FromNormalized(transformation.TransformedPlane(CPlane3d(normal, 0.0)).GetNormal());
  }
}

}  // namespace quillo::geometry
