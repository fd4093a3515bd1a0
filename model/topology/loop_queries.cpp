/*
 * Answers geometric and topological questions about one loop by walking its ring of edge uses,
 * leaving the links unchanged. Corners are the start vertices of the uses, moved by the
 * transformation when one is given. The searches for edges and uses return the first match in ring
 * order, while the search for a duplicate face starts from a list of candidates and narrows it
 * edge by edge.
 */
#include <vector>

#include "model/topology/edge.h"
#include "model/topology/edge_use.h"
#include "model/topology/enumerators.h"
#include "model/topology/face.h"
#include "model/topology/loop.h"
#include "model/topology/loop_ring.h"
#include "model/topology/vertex.h"
#include "quillo/geometry/polygon2d.h"
#include "quillo/geometry/proximity.h"
#include "quillo/geometry/transformation.h"

namespace {

CPoint3d StartOf(const CEdgeUse* use, const CTransformation* transformation) {
  const CPoint3d position = VertexPosition(use->GetStartVertex());
  return transformation ? *transformation * position : position;
}

/// -1 below the ray's line, 0 on it, +1 above, in the second coordinate of the plane.
int SideOf(const CPoint3d& end, const CPoint3d& point, int j, double tolerance) {
  const double offset = end[j] - point[j];
  if (std::abs(offset) < tolerance) return 0;
  return offset > 0 ? 1 : -1;
}

}  // namespace

// The sign gives the direction: positive when the ring runs counter-clockwise seen from the tip of
// the normal, which must have unit length for a true area. For a unit square with normal (0, 0, 1)
// the third and fourth corners add 1 each, so the result is 2 / 2 = 1. Fewer than three corners
// give 0.
double CLoop::ComputeArea(const CVector3d& normal, const CTransformation* transformation) const {
  // The fan of triangles from the first corner, summed in ring order as the corners arrive.
  double twice_area = 0;
  CPoint3d p0;
  CPoint3d previous;
  int corners = 0;
  for (CEdgeUse* use : RingOf(this)) {
    const CPoint3d point = StartOf(use, transformation);
    if (corners == 0) {
      p0 = point;
    } else if (corners >= 2) {
      twice_area += (previous - p0).Cross(point - p0).Dot(normal);
    }
    previous = point;
    ++corners;
  }
  return twice_area / 2;
}

bool CLoop::HasNonZeroArea(const CVector3d& normal, double* area) const {
  const double signed_area = ComputeArea(normal);
  // The signed area is handed out even when it is too small to count.
  if (area) *area = signed_area;
  return std::abs(signed_area) >= geometry::SquaredTolerance;
}

int CLoop::ClassifyPoint(const CPoint3d& point, double tolerance, int axis,
                         const CTransformation* transformation) const {
  // The ray runs from the point towards larger i, and j tells above from below. An axis of 2 gives
  // i = 2 and j = 0.
  const int i = axis % 3;
  const int j = (axis + 1) % 3;
  int crossings = 0;
  bool first = true;
  CPoint3d a;
  int side_a = 0;
  for (CEdgeUse* use : RingOf(this)) {
    if (first) {
      a = StartOf(use, transformation);
      if (a.IsEqualWithin(point, tolerance)) return kOnVertex;
      side_a = SideOf(a, point, j, tolerance);
      first = false;
    }
    CPoint3d b = VertexPosition(use->GetEndVertex());
    if (transformation) b = *transformation * b;
    if (b.IsEqualWithin(point, tolerance)) return kOnVertex;
    const int side_b = SideOf(b, point, j, tolerance);
    if (side_a != side_b) {
      if (geometry::IsPointOnSegment(a, b, point, tolerance)) return kOnEdge;
      if (side_a + side_b == 0) {
        // The ends lie on opposite sides, so b[j] - a[j] is not 0. x is how far the crossing lies
        // beyond the point: for a = (0, -1), b = (4, 1) and point (1, 0) it is 4 * 1 / 2 + 0 - 1 =
        // 1, a crossing.
        const double x = (b[i] - a[i]) * (point[j] - a[j]) / (b[j] - a[j]) + a[i] - point[i];
        if (std::abs(x) < tolerance) return kOnEdge;
        if (x > 0) ++crossings;
      } else if (side_a + side_b == -1) {
        // An end on the line counts when the other end is below, not when it is above. Sides -1,
        // 0, 1 thus add one crossing at most, and a peak -1, 0, -1 adds two or none, which keeps
        // the parity right.
        const double on_line = side_a == 0 ? a[i] : b[i];
        if (point[i] < on_line) ++crossings;
      }
    } else if (side_a == 0 && (point[i] - a[i]) * (point[i] - b[i]) < 0) {
      // The edge lies along the ray's line, and the product is negative when the point is between
      // its ends.
      return kOnEdge;
    }
    a = b;
    side_a = side_b;
  }
  return crossings % 2 == 1 ? kInside : kOutside;
}

bool CLoop::UsesEdge(const CEdge* edge) const {
  for (CEdgeUse* use : RingOf(this)) {
    if (use->GetEdge() == edge) return true;
  }
  return false;
}

CEdge* CLoop::FindCommonEdge(const CLoop* other) const {
  for (CEdgeUse* use : RingOf(this)) {
    CEdge* const edge = use->GetEdge();
    if (edge && edge->FindUseInLoop(other)) return edge;
  }
  return nullptr;
}

CEdge* CLoop::FindEdgeUsedTwice() const {
  for (CEdgeUse* use : RingOf(this)) {
    std::unique_ptr<CEnumEdgeUse> partners = use->NewPartnerEnumerator();
    CEdgeUse* partner = nullptr;
    while (partners->Next(partner)) {
      if (partner->GetLoop() == this) return use->GetEdge();
    }
  }
  return nullptr;
}

bool CLoop::FindUseSharedWithOtherLoop(CEdgeUse*& found, CEdgeUse*& found_partner) const {
  if (!face_) return false;
  for (CEdgeUse* use : RingOf(this)) {
    std::unique_ptr<CEnumEdgeUse> partners = use->NewPartnerEnumerator();
    CEdgeUse* partner = nullptr;
    while (partners->Next(partner)) {
      const CLoop* const loop = partner->GetLoop();
      // A partner in this same loop does not count here; FindEdgeUsedTwice looks for that case.
      // The outputs are written on success alone.
      if (loop && loop != this && loop->GetFace() == face_) {
        found = use;
        found_partner = partner;
        return true;
      }
    }
  }
  return false;
}

bool CLoop::FindUsesAtVertex(const CVertex* vertex, CEdgeUse*& incoming, CEdgeUse*& outgoing) const {
  if (!first_use_) return false;
  if (first_use_->GetStartVertex() == vertex) {
    incoming = first_use_->GetPrevious();
    outgoing = first_use_;
    return true;
  }
  // A vertex that the ring passes more than once yields its first passing.
  for (CEdgeUse* use : RingOf(this)) {
    if (use->GetEndVertex() == vertex) {
      incoming = use;
      outgoing = use->GetNext();
      return true;
    }
  }
  return false;
}

CFace* CLoop::FindDuplicateFace() const {
  if (!face_ || !first_use_) return nullptr;
  std::vector<CFace*> candidates;
  std::unique_ptr<CEnumEdgeUse> partners = first_use_->NewPartnerEnumerator();
  CEdgeUse* partner = nullptr;
  while (partners->Next(partner)) {
    const CLoop* const loop = partner->GetLoop();
    if (!loop || !loop->IsOuter() || !loop->GetFace()) continue;
    CFace* const face = loop->GetFace();
    if (face->GetPlane().IsEqual(face_->GetPlane(), false, geometry::Tolerance)) candidates.push_back(face);
  }
  bool first = true;
  for (CEdgeUse* use : RingOf(this)) {
    if (first) {
      first = false;
      continue;
    }
    const CEdge* const edge = use->GetEdge();
    // A candidate survives when every further edge of this loop bounds it too; a use without an
    // edge rules out all of them.
    std::erase_if(candidates, [edge](CFace* face) { return !edge || !edge->BoundsFace(face); });
    if (candidates.empty()) return nullptr;
  }
  return candidates.empty() ? nullptr : candidates.front();
}

void CLoop::ProjectToPolygon2d(const CPlane3d& plane, geometry::CPolygon2d& polygon,
                               const CTransformation* transformation) const {
  const LoopRing ring(this);
  polygon.FreePoints();
  polygon.ReservePoints(static_cast<size_t>(ring.size()));
  CPlane3d canonical = plane;
  canonical.Canonicalize();
  // Origin and axes depend on the plane alone, so loops projected with the same plane share one 2D
  // frame.
  const CPoint3d origin = canonical.PointNearestOrigin();
  CUnitVector3d x_axis;
  CUnitVector3d y_axis;
  CUnitVector3d(canonical.GetNormal()).GetArbitraryAxes(x_axis, y_axis);
  for (CEdgeUse* use : ring) {
    const CVector3d offset = StartOf(use, transformation) - origin;
    polygon.AddPoint({offset.Dot(x_axis), offset.Dot(y_axis)});
  }
}
