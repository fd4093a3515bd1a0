#include "model/topology/face_mesh.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "model/components/component.h"
#include "model/topology/edge_use.h"
#include "model/topology/face.h"
#include "model/topology/loop.h"
#include "model/topology/loop_ring.h"
#include "model/topology/smooth_normals.h"
#include "model/topology/vertex.h"
#include "quillo/geometry/polygon_mesh.h"
#include "quillo/utils/to_integer.h"

namespace {

/// Two points within this are one.
constexpr double kPointTolerance = 0.001;

bool Wants(const CPolygonMesh* mesh, uint32_t flag) { return mesh && (mesh->GetFlags() & flag) != 0; }

/// Two points within kPointTolerance on every axis lie in the same or neighbouring cells of this size, with room for
/// rounding.
constexpr double kCellSize = 2 * kPointTolerance;

std::array<int64_t, 3> CellOf(const CPoint3d& point) {
  return {utils::ToInt64(std::floor(point.x / kCellSize)), utils::ToInt64(std::floor(point.y / kCellSize)),
          utils::ToInt64(std::floor(point.z / kCellSize))};
}

/// The cell beside, wrapping around at the ends of the range instead of overflowing.
int64_t Beside(int64_t cell, int64_t step) {
  return static_cast<int64_t>(static_cast<uint64_t>(cell) + static_cast<uint64_t>(step));
}

}  // namespace

CFaceToMesh::CFaceToMesh(CFace* face, CPolygonMesh* mesh, const CTextureWriter* writer, int fallback_texture_id)
    : CFaceTesselator(face), mesh_(mesh) {
  mapping_.Setup(face, Wants(mesh, CPolygonMesh::kFrontUVQ), Wants(mesh, CPolygonMesh::kBackUVQ), writer,
                 fallback_texture_id);
  ResetAndReserve();
}

CFaceToMesh::CFaceToMesh(CFace* face, CPolygonMesh* mesh, const CUVHelper& mapping)
    : CFaceTesselator(face), mesh_(mesh), mapping_(mapping) {
  ResetAndReserve();
}

CFaceToMesh::CFaceToMesh(CFace* face, CPolygonMesh* mesh, const CMaterial* material)
    : CFaceTesselator(face), mesh_(mesh) {
  mapping_.SetupFromMaterial(face, Wants(mesh, CPolygonMesh::kFrontUVQ), Wants(mesh, CPolygonMesh::kBackUVQ), material);
  ResetAndReserve();
}

void CFaceToMesh::ResetAndReserve() {
  corner_ = 0;
  if (!mesh_) return;
  const int uses = face_ ? std::max(0, face_->GetEdgeUseCount()) : 0;
  const int loops = face_ ? face_->GetLoopCount() : 0;
  const int triangles = std::max(0, uses + 2 * loops - 4);
  mesh_->Reserve(static_cast<size_t>(uses), static_cast<size_t>(triangles));
}

void CFaceToMesh::Begin() { corner_ = 0; }

void CFaceToMesh::EdgeFlag(bool on_contour) { boundary_edge_ = on_contour; }

void CFaceToMesh::Vertex(const CPoint3d& point) {
  if (!mesh_) return;
  const int32_t count_before = mesh_->GetPointCount();
  const int32_t index = mesh_->AddPoint(point);
  const int32_t signed_index = boundary_edge_ ? index : -index;
  indices_[static_cast<size_t>(corner_)] = signed_index;
  if (++corner_ == 3) {
    mesh_->AddPolygon(indices_);
    corner_ = 0;
  }
  if (index <= count_before) return;
  if (Wants(mesh_, CPolygonMesh::kFrontUVQ)) mesh_->SetFrontUVQ(signed_index, mapping_.GetFrontUVQ(point));
  if (Wants(mesh_, CPolygonMesh::kBackUVQ)) mesh_->SetBackUVQ(signed_index, mapping_.GetBackUVQ(point));
  if (Wants(mesh_, CPolygonMesh::kNormals)) mesh_->SetNormal(signed_index, CUnitVector3d(PointNormal(point)));
}

CVector3d CFaceToMesh::PointNormal(const CPoint3d& point) const {
  if (!face_) return CVector3d(0, 0, 1);
  const CVector3d own = face_->GetNormal();
  if (!face_->GetParentComponent()) return own;
  const CEdgeUse* const use = FindEdgeUseAtPoint(point);
  if (!use) return own;
  const CSmoothNormals* const normals = GetFaceSmoothNormals(face_);
  const CVector3d smoothed = normals ? normals->GetNormal(use) : CVector3d();
  return smoothed.IsNonZero() ? smoothed : own;
}

const CEdgeUse* CFaceToMesh::FindEdgeUseAtPoint(const CPoint3d& point) const {
  if (!use_index_) {
    use_index_ = std::make_unique<UseIndex>();
    for (int index = 0; index < face_->GetLoopCount(); ++index) {
      for (const CEdgeUse* use : RingOf(face_->GetLoop(index))) {
        if (!use->GetStartVertex()) continue;
        use_index_->cells[CellOf(use->GetStartVertex()->GetPosition())].push_back(
            static_cast<uint32_t>(use_index_->uses.size()));
        use_index_->uses.push_back(use);
      }
    }
  }
  // The neighbouring cells hold every use that starts within the tolerance; the first in use order wins, as in a scan.
  const std::array<int64_t, 3> centre = CellOf(point);
  std::optional<uint32_t> first;
  for (int64_t dx = -1; dx <= 1; ++dx) {
    for (int64_t dy = -1; dy <= 1; ++dy) {
      for (int64_t dz = -1; dz <= 1; ++dz) {
        const auto found = use_index_->cells.find(
            std::array<int64_t, 3>{Beside(centre[0], dx), Beside(centre[1], dy), Beside(centre[2], dz)});
        if (found == use_index_->cells.end()) continue;
        for (const uint32_t order : found->second) {
          if (first && *first <= order) break;
          if (use_index_->uses[order]->GetStartVertex()->GetPosition().IsEqual(point, kPointTolerance)) first = order;
        }
      }
    }
  }
  return first ? use_index_->uses[*first] : nullptr;
}
