/*
 * Turns the corners that the tessellator delivers into indexed triangles of a polygon mesh. A
 * constructor sets up the texture mapping and reserves room; then EdgeFlag() sets the state that
 * the following Vertex() calls use, and each third corner completes a triangle. A point new to the
 * mesh also gets its texture coordinates and normal. The normal depends on the edge use that
 * starts at the point, found by a scan on small faces and through a lazily built cell map on large
 * ones.
 */
#include "model/topology/face_mesh.h"

#include <absl/container/inlined_vector.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "model/components/component.h"
#include "model/topology/edge_use.h"
#include "model/topology/face.h"
#include "model/topology/loop.h"
#include "model/topology/loop_ring.h"
#include "model/topology/smooth_normals.h"
#include "model/topology/vertex.h"
#include "quillo/geometry/polygon_mesh.h"
#include "quillo/utils/hash_tables.h"
#include "quillo/utils/to_integer.h"

namespace {

/// Two points within this are one.
constexpr double kPointTolerance = 0.001;

// A null mesh wants nothing, so the constructors can ask without testing it first.
bool Wants(const CPolygonMesh* mesh, uint32_t flag) { return mesh && (mesh->GetFlags() & flag) != 0; }

/// A face with more uses than this is searched through a FaceUsesByPoint.
constexpr int kScannedUseCount = 32;
/// Beyond this a coordinate is not put in a cell, and the face is scanned.
constexpr double kLargestCellCoordinate = 1e15;

bool StartsAt(const CEdgeUse* use, const CPoint3d& point) {
  return use->GetStartVertex() && use->GetStartVertex()->GetPosition().IsEqual(point, kPointTolerance);
}

/// The face's first use, in its use order, that starts at the point.
const CEdgeUse* ScanForEdgeUseAtPoint(const CFace& face, const CPoint3d& point) {
  for (int index = 0; index < face.GetLoopCount(); ++index) {
    for (const CEdgeUse* use : RingOf(face.GetLoop(index))) {
      if (StartsAt(use, point)) return use;
    }
  }
  return nullptr;
}

}  // namespace

/// What ScanForEdgeUseAtPoint finds, without the scan: the uses lie in cubic cells twice as wide as the tolerance, so a
/// use within the tolerance of a point lies in the point's cell or in one of the 26 around it.
class FaceUsesByPoint {
 public:
  explicit FaceUsesByPoint(const CFace& face) {
    uint32_t rank = 0;
    for (int index = 0; index < face.GetLoopCount(); ++index) {
      for (const CEdgeUse* use : RingOf(face.GetLoop(index))) {
        if (const CVertex* start = use->GetStartVertex()) {
          // One coordinate that does not fit discards the whole map, since a partly filled one
          // would miss uses that the scan finds.
          if (!Fits(start->GetPosition())) {
            cells_.clear();
            usable_ = false;
            return;
          }
          cells_[CellOf(start->GetPosition())].push_back({use, rank});
        }
        // Uses without a start vertex are counted too; ranks need only rise in use order, not be
        // consecutive among the entries.
        ++rank;
      }
    }
  }

  /// False when a coordinate of the face is too far out for a cell.
  bool IsUsable() const { return usable_; }

  /// The point must fit in a cell.
  const CEdgeUse* Find(const CPoint3d& point) const {
    const Cell centre = CellOf(point);
    const Entry* first = nullptr;
    for (int64_t dx = -1; dx <= 1; ++dx) {
      for (int64_t dy = -1; dy <= 1; ++dy) {
        for (int64_t dz = -1; dz <= 1; ++dz) {
          const auto found = cells_.find(Cell{centre[0] + dx, centre[1] + dy, centre[2] + dz});
          if (found == cells_.end()) continue;
          for (const Entry& entry : found->second) {
            // Cells are visited by position, not in use order, so the lowest rank must be kept:
            // with ranks 7 and 2 both within the tolerance, rank 2 wins, as it would in the scan.
            if ((!first || entry.rank < first->rank) && StartsAt(entry.use, point)) first = &entry;
          }
        }
      }
    }
    return first ? first->use : nullptr;
  }

  // At the limit a cell number is about 1e15 / 0.002 = 5e17, far below the int64 limit of about
  // 9.2e18, so neither the conversion nor the step to a neighbour overflows. A NaN coordinate
  // fails the comparison and does not fit.
  static bool Fits(const CPoint3d& point) {
    return std::abs(point.x) < kLargestCellCoordinate && std::abs(point.y) < kLargestCellCoordinate &&
           std::abs(point.z) < kLargestCellCoordinate;
  }

 private:
  using Cell = std::array<int64_t, 3>;
  struct Entry {
    const CEdgeUse* use;
    uint32_t rank;  ///< the place in the face's use order
  };

  // Rounding down keeps cells equally wide across zero: -0.001 gives cell -1 and 0.001 gives cell
  // 0, where truncation would put both in 0.
  static Cell CellOf(const CPoint3d& point) {
    constexpr double kWidth = 2 * kPointTolerance;
    return {quillo::utils::ToInt64(std::floor(point.x / kWidth)), quillo::utils::ToInt64(std::floor(point.y / kWidth)),
            quillo::utils::ToInt64(std::floor(point.z / kWidth))};
  }

  utils::FlatHashMap<Cell, absl::InlinedVector<Entry, 1>> cells_;
  bool usable_ = true;
};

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

// Defined here because the unique_ptr member needs the complete FaceUsesByPoint, which the header
// only declares.
CFaceToMesh::~CFaceToMesh() = default;

void CFaceToMesh::ResetAndReserve() {
  corner_ = 0;
  // The map holds plain pointers to the face's uses, so it is dropped here and built again when
  // next needed.
  uses_by_point_.reset();
  if (!mesh_) return;
  const int uses = face_ ? std::max(0, face_->GetEdgeUseCount()) : 0;
  large_face_ = uses > kScannedUseCount;
  const int loops = face_ ? face_->GetLoopCount() : 0;
  // A square has 4 uses and 1 loop: 4 + 2 - 4 = 2 triangles. With a square hole it has 8 uses and
  // 2 loops: 8 + 4 - 4 = 8.
  const int triangles = std::max(0, uses + 2 * loops - 4);
  mesh_->Reserve(static_cast<size_t>(uses), static_cast<size_t>(triangles));
}

void CFaceToMesh::Begin() { corner_ = 0; }

void CFaceToMesh::EdgeFlag(bool on_contour) { boundary_edge_ = on_contour; }

void CFaceToMesh::Vertex(const CPoint3d& point) {
  if (!mesh_) return;
  const int32_t count_before = mesh_->GetPointCount();
  const int32_t index = mesh_->AddPoint(point);
  // The sign carries the edge's visibility, negative for hidden. This works because point numbers
  // start at 1; a zero could not be negated.
  const int32_t signed_index = boundary_edge_ ? index : -index;
  indices_[static_cast<size_t>(corner_)] = signed_index;
  if (++corner_ == 3) {
    mesh_->AddPolygon(indices_);
    corner_ = 0;
  }
  // With 5 points before the call, a new point gets number 6 and goes on; a shared one gets at
  // most 5 and keeps the attributes it has.
  if (index <= count_before) return;
  if (Wants(mesh_, CPolygonMesh::kFrontUVQ)) mesh_->SetFrontUVQ(signed_index, mapping_.GetFrontUVQ(point));
  if (Wants(mesh_, CPolygonMesh::kBackUVQ)) mesh_->SetBackUVQ(signed_index, mapping_.GetBackUVQ(point));
  if (Wants(mesh_, CPolygonMesh::kNormals)) mesh_->SetNormal(signed_index, CUnitVector3d(PointNormal(point)));
}

// Needs a face; PointNormal() returns before this call when there is none.
const CEdgeUse* CFaceToMesh::FindEdgeUseAtPoint(const CPoint3d& point) {
  if (!large_face_ || !FaceUsesByPoint::Fits(point)) {
    return ScanForEdgeUseAtPoint(*face_, point);
  }
  if (!uses_by_point_) uses_by_point_ = std::make_unique<FaceUsesByPoint>(*face_);
  return uses_by_point_->IsUsable() ? uses_by_point_->Find(point) : ScanForEdgeUseAtPoint(*face_, point);
}

// Falls back in steps: the z axis without a face, and the face's own normal without a parent
// component, a matching use or a nonzero smoothed normal.
CVector3d CFaceToMesh::PointNormal(const CPoint3d& point) {
  if (!face_) return CVector3d(0, 0, 1);
  const CVector3d own = face_->GetNormal();
  if (!face_->GetParentComponent()) return own;
  const CEdgeUse* const use = FindEdgeUseAtPoint(point);
  if (!use) return own;
  const CSmoothNormals* const normals = GetFaceSmoothNormals(face_);
  const CVector3d smoothed = normals ? normals->GetNormal(use) : CVector3d();
  return smoothed.IsNonZero() ? smoothed : own;
}
