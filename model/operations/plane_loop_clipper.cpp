/*
 * Holds a face's loops as flat point lists and cuts them down to the positive side of one plane
 * after another. Loading appends points and records where each loop ends; each clip reads the
 * lists it finds and replaces them with its output, so successive clips add up. The first loop is
 * treated as the outer one, and when it is lost the holes go with it. Every point carries the edge
 * that arrives at it, or null where there is none to name, and a normal that is interpolated at
 * cuts only when normals are carried.
 */
#include "model/operations/plane_loop_clipper.h"

#include "model/operations/free_list.h"
#include "model/topology/edge_use.h"
#include "model/topology/face.h"
#include "model/topology/loop.h"
#include "model/topology/loop_ring.h"
#include "model/topology/opening.h"
#include "model/topology/smooth_normals.h"
#include "quillo/geometry/plane_cut.h"
#include "quillo/geometry/tolerance.h"
#include "quillo/geometry/transformation.h"

namespace {

/// The stored normal of the use, or the fallback where the use has none.
CVector3d StoredNormal(const CSmoothNormals& normals, const CEdgeUse* use, const CVector3d& fallback) {
  // Indices are one-based: 0 or less means that the use has no normal, and index 1 reads entry 0.
  const int32_t index = use ? use->GetNormalIndex() : 0;
  if (index <= 0 || index > normals.GetCount()) return fallback;
  return normals.GetAt(index - 1);
}

/// The smoothed normal at the use, turned to the face's side; the face's normal where the use has none.
CVector3d SmoothedNormal(const CSmoothNormals& normals, const CEdgeUse* use, const CVector3d& face_normal) {
  // The default vector as fallback lets one test catch both a missing normal and a stored one of
  // zero length.
  const CVector3d stored = StoredNormal(normals, use, CVector3d());
  if (!stored.IsNonZero()) return face_normal;
  return stored.Dot(face_normal) < 0 ? -stored : stored;
}

/// The loop's uses from its last one on, so that the use at position i arrives at the start of the loop's use i.
std::vector<CEdgeUse*> RotatedUses(const CLoop* loop) {
  std::vector<CEdgeUse*> uses = FreeList<CEdgeUse*>::Take();
  for (CEdgeUse* use : RingOf(loop)) uses.push_back(use);
  if (!uses.empty()) std::rotate(uses.begin(), uses.end() - 1, uses.end());
  return uses;
}

/// The use after position i of a rotated list: the one that starts where use i ends.
CEdgeUse* NextOf(const std::vector<CEdgeUse*>& uses, size_t index) { return uses[(index + 1) % uses.size()]; }

}  // namespace

PlaneLoopClipper::PlaneLoopClipper() : points_(FreeList<LoopPoint>::Take()), loop_ends_(FreeList<uint32_t>::Take()) {}

PlaneLoopClipper::PlaneLoopClipper(CFace* face, ITavikView* view, bool outer_only) : PlaneLoopClipper() {
  SetLoops(face, view, outer_only);
}

PlaneLoopClipper::~PlaneLoopClipper() { Clear(); }

void PlaneLoopClipper::Clear() {
  FreeList<LoopPoint>::GiveBack(points_);
  FreeList<uint32_t>::GiveBack(loop_ends_);
}

void PlaneLoopClipper::SetLoops(CFace* face, ITavikView* view, bool outer_only) {
  face_ = face;
  // A null face is recorded, but the plane, the default normal and the loops stay as they were.
  if (!face) return;
  face_plane_ = face->GetPlane();
  // Set before any loop is added, because AddLoop gives this normal to each point that gets no
  // smoothed one.
  default_normal_ = face_plane_.GetNormal();
  const CLoop* const outer = face->GetOuterLoop();
  convex_ = face->GetLoopCount() == 1 && outer && outer->IsConvex();
  if (outer_only) {
    AddLoop(outer, nullptr, nullptr, false, true);
    return;
  }
  for (int index = 0; index < face->GetLoopCount(); ++index)
    AddLoop(face->GetLoop(index), nullptr, nullptr, false, true);
  ReadOpenings(face, view);
}

void PlaneLoopClipper::ReadOpenings(CFace* face, ITavikView* view) {
  const std::unique_ptr<CEnumOpeningLoop> openings = face->NewOpeningLoopEnumerator(view);
  if (openings->GetCount() > 0) convex_ = false;
  // An opening that runs as the face does is read backwards, so that it winds as a hole.
  for (COpeningLoop* opening = nullptr; openings->Next(opening);) {
    AddLoop(opening->GetLoop(), &opening->GetLoopTransformation(), nullptr, opening->IsSameOrientation(), false);
  }
}

// Completes a clipper that already holds the outer loop: it rewrites that loop's normals in place,
// then appends the inner loops and openings. The plane and default normal are not set here, so
// they have to be in place from before.
void PlaneLoopClipper::SetFace(CFace* face, ITavikView* view, const CSmoothNormals* normals) {
  carries_normals_ = normals != nullptr;
  if (!face) return;
  if (normals && !loop_ends_.empty()) {
    std::vector<CEdgeUse*> uses = RotatedUses(face->GetOuterLoop());
    // The shorter length bounds the copy, since the loop held here may differ in point count from
    // the face's outer loop.
    const size_t count = std::min<size_t>(uses.size(), loop_ends_[0]);
    for (size_t index = 0; index < count; ++index) {
      points_[index].normal = normals->GetVertexNormal(NextOf(uses, index), default_normal_);
    }
    FreeList<CEdgeUse*>::GiveBack(uses);
  }
  for (int index = 1; index < face->GetLoopCount(); ++index)
    AddLoop(face->GetLoop(index), nullptr, normals, false, true);
  // Also for a face of one loop: its openings are holes all the same. The convex hint stays as it was.
  const bool convex = convex_;
  ReadOpenings(face, view);
  convex_ = convex;
}

void PlaneLoopClipper::AddLoop(const CLoop* loop, const CTransformation* transformation, const CSmoothNormals* normals,
                               bool reversed, bool keep_edges) {
  std::vector<CEdgeUse*> uses = RotatedUses(loop);
  // A loop of fewer than three uses encloses no area and adds neither points nor an end, so loop
  // numbers here can differ from the face's.
  if (uses.size() >= 3) {
    const size_t first_new = points_.size();
    for (size_t index = 0; index < uses.size(); ++index) {
      const CEdgeUse* const use = uses[index];
      LoopPoint& point = points_.emplace_back();
      point.position = VertexPosition(use->GetEndVertex());
      // The point is where use i ends and the next use starts, so the normal is read from that
      // next use.
      point.normal = normals ? SmoothedNormal(*normals, NextOf(uses, index), default_normal_) : default_normal_;
      if (transformation) {
        transformation->TransformPoint(point.position);
        if (normals) transformation->TransformVector(point.normal);
      }
      point.edge = keep_edges ? use->GetEdge() : nullptr;
    }
    // Turns round only the points just added. Reversal does not move edges to their new arriving
    // points; the openings, which are the loops read reversed here, are added without edges.
    if (reversed) std::reverse(points_.begin() + static_cast<std::ptrdiff_t>(first_new), points_.end());
    // Ends are indices one past a loop's last point: loops of 4 and 3 points are stored as 4, 7,
    // and each loop starts where the one before ended.
    loop_ends_.push_back(static_cast<uint32_t>(points_.size()));
  }
  FreeList<CEdgeUse*>::GiveBack(uses);
}

void PlaneLoopClipper::InterpolateNormal(const CPoint3d& start, const CPoint3d& end, const CPoint3d& cut,
                                         const CVector3d& start_normal, const CVector3d& end_normal,
                                         CVector3d& normal) const {
  if (!carries_normals_) return;
  normal = geometry::InterpolateNormal(start, end, cut, start_normal, end_normal, default_normal_);
}

// Clips each loop segment by segment, starting with the one from its last point to its first. For
// the square (0,0), (2,0), (2,2), (0,2) and the side x > 1, the output is (1,0), (2,0), (2,2),
// (1,2). The point (1,0) has a null edge, because the loop closes along the cut from (1,2), while
// (1,2) keeps the edge it was cut from.
bool PlaneLoopClipper::Clip(const CPlane3d& plane, bool* cut) {
  // The old lists are moved out, so `previous` can point into the input while output is appended
  // to a separate vector.
  std::vector<LoopPoint> input = std::exchange(points_, FreeList<LoopPoint>::Take());
  std::vector<uint32_t> input_ends = std::exchange(loop_ends_, FreeList<uint32_t>::Take());
  bool any_cut = false;
  bool outer_survives = true;
  uint32_t start = 0;
  for (size_t loop = 0; loop < input_ends.size() && outer_survives; ++loop) {
    const uint32_t end = input_ends[loop];
    if (end <= start) continue;
    const size_t first_output = points_.size();
    bool strictly_positive = false;
    const LoopPoint* previous = &input[end - 1];
    int previous_side = geometry::SideOfPlane(plane, previous->position);
    const auto cut_point = [&](const LoopPoint& to, CEdge* edge) {
      LoopPoint crossing;
      geometry::IntersectSegmentWithPlane(previous->position, to.position, plane, crossing.position);
      // This value stays when the clipper carries no normals, since InterpolateNormal then returns
      // without writing.
      crossing.normal = CVector3d(0, 0, 1);
      InterpolateNormal(previous->position, to.position, crossing.position, previous->normal, to.normal,
                        crossing.normal);
      crossing.edge = edge;
      points_.push_back(crossing);
      // Set only when a segment is split. A loop that passes through the plane exactly at its own
      // vertices loses points without raising the flag.
      any_cut = true;
    };
    for (uint32_t index = start; index < end; ++index) {
      const LoopPoint& point = input[index];
      // A repeated point is dropped and `previous` stays put, so no zero-length segment reaches
      // the intersection.
      if (point.position.IsEqual(previous->position, geometry::Tolerance)) continue;
      const int side = geometry::SideOfPlane(plane, point.position);
      if (side == 0) {
        LoopPoint kept = point;
        // Coming up from the negative side, the loop arrives along the cut.
        if (previous_side < 0) kept.edge = nullptr;
        points_.push_back(kept);
      } else if (side < 0) {
        // Leaving the positive side, the loop still runs along its own edge up to the cut, so the
        // new point keeps that edge.
        if (previous_side > 0) cut_point(point, point.edge);
      } else {
        // Coming back, the new point is reached along the cut and gets no edge; the point pushed
        // after it keeps its own, for the rest of the split segment.
        if (previous_side < 0) cut_point(point, nullptr);
        points_.push_back(point);
        strictly_positive = true;
      }
      previous = &point;
      previous_side = side;
    }
    const size_t produced = points_.size() - first_output;
    if (produced < 3) {
      // One or two points left, as from a loop that only touches the plane, make no loop and are
      // taken off again.
      points_.resize(first_output);
    } else {
      loop_ends_.push_back(static_cast<uint32_t>(points_.size()));
    }
    // An outer loop with points in the plane but none beyond it counts as lost, even when three or
    // more were kept.
    if (loop == 0 && (produced == 0 || !strictly_positive)) outer_survives = false;
    start = end;
  }
  FreeList<LoopPoint>::GiveBack(input);
  FreeList<uint32_t>::GiveBack(input_ends);
  if (!outer_survives) {
    points_.clear();
    loop_ends_.clear();
    if (cut) *cut = any_cut;
    return false;
  }
  if (cut) *cut = any_cut;
  return !points_.empty();
}
