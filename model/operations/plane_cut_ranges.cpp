/*
 * Walks a face's loops past a cutting plane, pairs the crossings into ranges on the cut line and
 * reduces them to the stretches inside the face. Both compute methods set the line first, because
 * parameters are measured on it, and then take the outer loop before the holes. In-plane edges
 * become tagged ranges and crossing pairs untagged ones; the closing merge subtracts holes and
 * tagged pieces from the untagged ranges. The crossing count and the pending point are shared by
 * all walks, so one loop has to be walked to its end before the next begins.
 */
#include "model/operations/plane_cut_ranges.h"

#include "model/operations/free_list.h"
#include "model/operations/loop_point_array.h"
#include "model/operations/plane_loop_clipper.h"
#include "model/topology/edge_use.h"
#include "model/topology/face.h"
#include "model/topology/loop.h"
#include "model/topology/loop_ring.h"
#include "model/topology/opening.h"
#include "quillo/geometry/plane3d.h"
#include "quillo/geometry/plane_cut.h"
#include "quillo/geometry/tolerance.h"
#include "quillo/geometry/transformation.h"

PlaneCutRanges::PlaneCutRanges() : line_(CPoint3d(), CVector3d(0, 0, 1)), ranges_(FreeList<CutRange>::Take()) {}

PlaneCutRanges::~PlaneCutRanges() { FreeList<CutRange>::GiveBack(ranges_); }

void PlaneCutRanges::AddRange(const CPoint3d& a, const CPoint3d& b, bool swap, CEdge* edge) {
  if (a.IsEqual(b, geometry::Tolerance)) return;
  CutRange& added = ranges_.emplace_back();
  added.range = {ParameterOf(a), ParameterOf(b)};
  if (swap) added.range.Swap();
  added.edge = edge;
}

// A closed loop leaves the positive side as often as it comes back, so each full walk adds an even
// number of crossings. That is why the counter can run on without a reset and still never pair
// points of two loops.
void PlaneCutRanges::AddCrossing(const CPoint3d& point, bool swap) {
  if (crossing_count_ % 2 == 0) {
    pending_crossing_ = point;
  } else {
    AddRange(pending_crossing_, point, swap, nullptr);
  }
  ++crossing_count_;
}

bool PlaneCutRanges::WalkPoints(std::span<const LoopPoint> points, const CPlane3d& plane, bool reversed) {
  const size_t count = points.size();
  size_t first = 0;
  while (first < count && geometry::SideOfPlane(plane, points[first].position) == 0) ++first;
  // Reached by an empty loop or one with every point in the plane: there is no side to start from,
  // and nothing has been added yet.
  if (first == count) return false;
  const LoopPoint* a = &points[first];
  int a_side = geometry::SideOfPlane(plane, a->position);
  // Ranges run from where the loop leaves the positive side to where it comes back, so that an outer loop's and its
  // holes' run opposite ways.
  const bool swap = (a_side < 0) != reversed;
  // Taking `count` steps from the first point off the plane ends on that same point, so the
  // closing segment is handled like the others and every pair opened gets closed.
  for (size_t step = 1; step <= count; ++step) {
    const LoopPoint& c = points[(first + step) % count];
    const int c_side = geometry::SideOfPlane(plane, c.position);
    // Only joining or leaving the positive side counts as a crossing. Sides +, 0, - give one, at
    // the middle point; +, 0, + give two at the same point; -, 0, - give none.
    if (c_side == 0) {
      if (a_side == 0) {
        AddRange(a->position, c.position, swap, c.edge);
      } else if (a_side > 0) {
        AddCrossing(c.position, swap);
      }
    } else if (a_side == 0) {
      if (c_side > 0) AddCrossing(a->position, swap);
    } else if (a_side != c_side) {
      CPoint3d crossing;
      geometry::IntersectSegmentWithPlane(a->position, c.position, plane, crossing);
      AddCrossing(crossing, swap);
    }
    a = &c;
    a_side = c_side;
  }
  return true;
}

bool PlaneCutRanges::CollectLoop(const CLoop& loop, const CPlane3d& plane, const CTransformation* transformation,
                                 bool reversed) {
  // The points as a clipper reads them: from the first use's start vertex, each with the edge arriving at it.
  std::vector<LoopPoint> points = FreeList<LoopPoint>::Take();
  for (CEdgeUse* use : RingOf(&loop)) {
    LoopPoint& point = points.emplace_back();
    point.position = VertexPosition(use->GetEndVertex());
    if (transformation) transformation->TransformPoint(point.position);
    point.edge = use->GetEdge();
  }
  // Uses AB, BC, CA yield the end points B, C, A; the rotation makes that A, B, C, carrying edges
  // CA, AB, BC.
  if (!points.empty()) std::rotate(points.begin(), points.end() - 1, points.end());
  // A loop read reversed is walked as it runs, with its ranges turned round instead.
  const bool off_plane = WalkPoints(points, plane, reversed);
  FreeList<LoopPoint>::GiveBack(points);
  return off_plane;
}

bool PlaneCutRanges::ComputeForClipper(const PlaneLoopClipper& clipper, const CPlane3d& plane) {
  ranges_.clear();
  if (!plane.IntersectPlane(clipper.GetFacePlane(), line_)) return false;
  const LoopPointArray loops = clipper.GetLoops();
  for (size_t loop = 0; loop < loops.GetLoopCount(); ++loop) {
    if (!WalkPoints(loops.GetLoop(loop), plane, false)) return false;
    // An outer loop that gives no range leaves nothing for holes to be cut from, so the other
    // loops are not walked.
    if (loop == 0 && ranges_.empty()) return false;
  }
  MergeRanges();
  return !ranges_.empty();
}

bool PlaneCutRanges::ComputeForFace(const CFace& face, const CPlane3d& plane, ITavikView* view) {
  ranges_.clear();
  if (!plane.IntersectPlane(face.GetPlane(), line_)) return false;
  for (int index = 0; index < face.GetLoopCount(); ++index) {
    if (const CLoop* loop = face.GetLoop(index)) CollectLoop(*loop, plane, nullptr, false);
    if (index == 0 && ranges_.empty()) return false;
  }
  // The openings that glued components cut are holes too; one that runs as the face does is read reversed.
  const std::unique_ptr<CEnumOpeningLoop> openings = face.NewOpeningLoopEnumerator(view);
  for (COpeningLoop* opening = nullptr; openings->Next(opening);) {
    if (const CLoop* loop = opening->GetLoop()) {
      CollectLoop(*loop, plane, &opening->GetLoopTransformation(), opening->IsSameOrientation());
    }
  }
  MergeRanges();
  return !ranges_.empty();
}

void PlaneCutRanges::MergeRanges() {
  size_t front = 0;
  // Moves the tagged ranges to the front, so that the index `tagged_count` alone separates the two
  // kinds in the loops below.
  for (size_t index = 0; index < ranges_.size(); ++index) {
    if (ranges_[index].edge) std::swap(ranges_[front++], ranges_[index]);
  }
  const size_t tagged_count = front;
  // A hole's range runs against the range that holds it: exchanging their second ends cuts the hole out.
  for (size_t k = tagged_count; k < ranges_.size(); ++k) {
    for (size_t m = tagged_count; m < ranges_.size(); ++m) {
      if (m == k) continue;
      geometry::ParamRange& outer = ranges_[m].range;
      geometry::ParamRange& inner = ranges_[k].range;
      if (!outer.HasOppositeDirection(inner) || !outer.Contains(inner)) continue;
      // With outer (0, 10) and hole (6, 4) the exchange gives (0, 4) and (6, 10). It also sorts
      // out a notched outer loop walked from its negative side: (3, 1) inside (0, 4) becomes (3,
      // 4) and (0, 1).
      std::swap(outer.second, inner.second);
      break;
    }
  }
  for (size_t t = 0; t < tagged_count; ++t) {
    // Copied, since the push_back below may reallocate the vector while this range is still being
    // compared.
    const geometry::ParamRange along_edge = ranges_[t].range;
    for (size_t u = tagged_count; u < ranges_.size(); ++u) {
      if (!ranges_[u].range.Contains(along_edge)) continue;
      geometry::ParamRange first;
      geometry::ParamRange second;
      const int pieces = ranges_[u].range.Subtract(along_edge, first, second);
      if (pieces == 0) {
        ranges_.erase(ranges_.begin() + static_cast<std::ptrdiff_t>(u));
        break;
      }
      ranges_[u].range = first;
      // Taking (3, 5) out of (0, 10) leaves two pieces: one replaces the range in place, the other
      // goes to the end, where later tagged pieces can still be cut from it.
      if (pieces == 2) ranges_.push_back({second, nullptr});
    }
  }
}
