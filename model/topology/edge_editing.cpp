/*
 * Edges are split, divided, joined and erased here, and the vertices, curves, loops and faces
 * around them are brought along. An edge leads to a radial ring of uses, through which loops and
 * faces refer to it; edits that change this ring walk a copy taken by CollectRing. An edge on a
 * curve holds one reference to it, so leaving the curve is paired with a release. Splits and joins
 * check for room at a vertex before their first change, so that a throw there leaves the topology
 * as it was. Erasing settles the faces first, in EraseMergingFaces, and then detaches the curve
 * and the ends in EraseWithoutFaces.
 */
#include <cmath>
#include <numbers>
#include <vector>

#include "model/components/component.h"
#include "model/components/layer.h"
#include "model/entity/entity_set.h"
#include "model/entity/erasure_signal.h"
#include "model/topology/arc_curve.h"
#include "model/topology/curve.h"
#include "model/topology/edge.h"
#include "model/topology/edge_use.h"
#include "model/topology/enumerators.h"
#include "model/topology/face.h"
#include "model/topology/loop.h"
#include "model/topology/octree.h"
#include "model/topology/vertex.h"
#include "quillo/geometry/proximity.h"
#include "quillo/mfc/exception.h"
#include "quillo/utils/to_integer.h"

namespace {

constexpr double kTolerance = geometry::Tolerance;

// Copies the ring before it is walked, because splitting a use or giving it to another edge
// relinks the ring under a live enumerator.
std::vector<CEdgeUse*> CollectRing(const CEdge& edge) {
  std::vector<CEdgeUse*> uses;
  CEnumEdgeUseEdge ring(&edge);
  for (CEdgeUse* use = nullptr; ring.Next(use);) uses.push_back(use);
  return uses;
}

CPoint3d Interpolate(const CPoint3d& a, const CPoint3d& b, double t) {
  return CPoint3d((1 - t) * a.x + t * b.x, (1 - t) * a.y + t * b.y, (1 - t) * a.z + t * b.z);
}

/// A loop that runs along the arc being rebuilt: the use just before the arc's run, after which the new uses go, and
/// whether the loop runs from the arc's start to its end. The use is null for a loop that is the arc alone.
struct ArcSide {
  CLoop* loop;
  CEdgeUse* outside;
  bool along;
};

// Walks back from each use of the arc's first edge to the use before the run. Uses without a loop
// are skipped, and a third use with a loop makes the result false, so at most two sides come out.
bool FindArcSides(const CEdge& first_edge, const EntitySetOf<CEdge>& arc_edges, std::vector<ArcSide>& sides) {
  const int length = arc_edges.GetCount();
  for (CEdgeUse* use : CollectRing(first_edge)) {
    if (!use->GetLoop()) continue;
    if (sides.size() == 2) return false;
    CEdgeUse* outside = use->GetPrevious();
    // The step limit ends the walk in a loop made of the arc alone, where it would circle. With 4
    // arc edges, four steps back are allowed, and a fifth use still on the arc sets the result to
    // null.
    for (int steps = 0; outside && arc_edges.Contains(outside->GetEdge()); ++steps) {
      outside = steps < length ? outside->GetPrevious() : nullptr;
    }
    // Two reversals cancel out: an edge stored against the curve and used in reverse is walked in
    // the curve's direction, just like one with neither flag. Only one of the two set means that
    // the loop runs against the arc.
    sides.push_back({use->GetLoop(), outside, first_edge.IsReversedInCurve() == use->IsReversed()});
  }
  return true;
}

/// New uses of the edges, which run from `from` on, one after the other after `previous` in the loop.
void LinkUses(CLoop* loop, CEdgeUse* previous, const std::vector<CEdge*>& edges, CVertex* from) {
  for (CEdge* edge : edges) {
    // With edges A-B and C-B starting from A, the first is used forwards and reaches B; the second
    // does not start at B, so it is used in reverse and reaches C. Neighbours in the list must
    // therefore share a vertex.
    const bool reversed = edge->GetStartVertex() != from;
    previous = new CEdgeUse(edge, reversed, previous, loop);
    from = edge->GetOtherVertex(from);
  }
}

/// Erases the edges of the old arc but the first, and cuts the first loose from its curve, its vertices and its uses.
/// The new edges copy the display properties and attributes of the first edge, which erasing would take away: it leaves
/// the topology with the others, but is erased only once the new arcs stand.
void ClearOldArc(const std::vector<CEdge*>& old_edges, CEdge* first_edge, CComponent* component) {
  for (CEdge* edge : old_edges) {
    if (edge == first_edge) continue;
    if (component) component->RemoveElement(edge);
    edge->Erase();
  }
  first_edge->ExplodeCurve();
  first_edge->SetStartVertex(nullptr, false);
  first_edge->SetEndVertex(nullptr, false);
  // The uses kept in ArcSide are not among these, since that search stops only at an edge outside
  // the arc.
  first_edge->EraseUses();
}

/// An end that the new arcs miss goes back to the vertex there: the old end while it lives, else one of the octree,
/// which may be a fresh one.
void RejoinEnds(const std::vector<CEdge*>& new_edges, const WatchedPtr<CVertex>& old_start,
                const CPoint3d& start_position, const WatchedPtr<CVertex>& old_end, const CPoint3d& end_position,
                COctree& octree) {
  // The ends are asked of the curves, not of the edges, because an edge may be stored against its
  // curve. The list must not be empty.
  CVertex* first_vertex = new_edges.front()->GetCurve()->GetStartVertex();
  if (first_vertex && !first_vertex->GetPosition().IsEqualWithin(start_position, kTolerance)) {
    new_edges.front()->ReplaceVertex(first_vertex,
                                     old_start ? old_start.get() : octree.FindOrCreateVertex(start_position));
  }
  CVertex* last_vertex = new_edges.back()->GetCurve()->GetEndVertex();
  if (last_vertex && !last_vertex->GetPosition().IsEqualWithin(end_position, kTolerance)) {
    new_edges.back()->ReplaceVertex(last_vertex, old_end ? old_end.get() : octree.FindOrCreateVertex(end_position));
  }
}

}  // namespace

// Cuts A-B at M so that this edge becomes A-M and the returned one is M-B. Null comes back, with
// nothing changed, when an end is absent or the vertex is null, already an end, or off the
// segment. The caller must add the new edge to the component.
CEdge* CEdge::SplitAtPoint(CVertex* vertex) {
  if (!start_ || !end_ || !vertex || vertex == start_ || vertex == end_) return nullptr;
  if (!geometry::IsPointOnSegment(start_->GetPosition(), end_->GetPosition(), vertex->GetPosition(), kTolerance)) {
    return nullptr;
  }
  // Both halves will meet at the vertex, hence room for two, and the check comes before anything
  // is modified.
  if (!CVertex::HasRoomForEdges(vertex, 2)) mfc::ThrowMemoryException();
  NotifyChanged();
  CEntity* parent = GetParent();
  // The direction may be computed only on request from the curve, so it is read while the edge
  // still has its old end.
  const bool reversed_in_curve = IsReversedInCurve();
  const bool was_first = IsFirstInCurve();
  const bool was_last = IsLastInCurve();

  CVertex* old_end = end_;
  old_end->RemoveEdge(this, false);
  end_ = vertex;
  vertex->AddEdge(this, false);
  auto* new_edge = new CEdge(vertex, old_end, false);

  if (curve_) {
    new_edge->SetCurve(curve_);
    // SetCurve has just given the curve the parent of the new edge, which has not joined a
    // component yet; this puts the parent of the old edge back.
    SetParent(curve_, parent);
    // In a curve that runs along A-B, the new piece M-B follows this one and can only take over
    // the last place. Where the curve runs from B to A, M-B comes before A-M and can only take
    // over the first place.
    if (was_first && reversed_in_curve) curve_->SetFirstEdge(new_edge);
    if (was_last && !reversed_in_curve) curve_->SetLastEdge(new_edge);
  }
  for (CEdgeUse* use : CollectRing(*this)) use->SplitForEdge(new_edge);
  new_edge->CopyDisplayProperties(*this);
  if (curve_) {
    std::vector<CCurve*> curves;
    curve_->SplitIntoChains(curves);
  }
  return new_edge;
}

// A count below 2 changes nothing. The optional list receives only the added edges for a straight
// edge, whose first part remains this object, but all the edges for an arc, where this object is
// erased too.
void CEdge::Divide(int count, std::vector<CEdge*>* edges) {
  if (count < 2) return;
  if (GetArcCurve()) {
    DivideArc(count, edges);
  } else {
    DivideStraight(count, edges);
  }
}

void CEdge::DivideStraight(int count, std::vector<CEdge*>* edges) {
  if (!start_ || !end_) return;
  auto* component = DynamicDownCast<CComponent>(GetParent());
  // Both positions are copied up front, since the first split already moves this edge's end.
  const CPoint3d start = start_->GetPosition();
  const CPoint3d end = end_->GetPosition();
  CEdge* current = this;
  for (int index = 1; index < count; ++index) {
    // For a count of 4 on a length of 8, the vertices fall at 2, 4 and 6. Measuring from the
    // original ends keeps rounding from adding up over the splits.
    auto* vertex = new CVertex(Interpolate(start, end, static_cast<double>(index) / count));
    CEdge* next = current->SplitAtPoint(vertex);
    // A refused split leaves the vertex unused, so it is erased; the parts already cut off stay.
    if (!next) {
      vertex->Erase();
      return;
    }
    if (component) component->AddElement(next);
    if (edges) edges->push_back(next);
    // The new edge is the remainder up to the original end, so the next cut has to be made there.
    current = next;
  }
}

// The old arc, its edges and the vertices that only they held are erased on the way, and without recording freed at the
// end: what the rebuilding needs of them is read beforehand, and the octree swaps in fresh vertices for erased ones.
void CEdge::DivideArc(int count, std::vector<CEdge*>* edges) {
  CArcCurve* arc = GetArcCurve();
  // Only a call on the arc's last edge divides it; on its other edges the call has no effect.
  if (arc->GetLastEdge() != this) return;
  auto* component = DynamicDownCast<CComponent>(GetParent());
  const KeepErasedAlive keep_erased;

  std::vector<CEdge*> old_edges;
  arc->GetEdges(old_edges);
  EntitySetOf<CEdge> arc_edges;
  arc_edges.InsertVector(old_edges);
  std::vector<ArcSide> sides;
  CEdge* first_edge = arc->GetFirstEdge();
  // This is the last way out before anything is erased, so an arc whose first edge has more than
  // two looped uses stays intact.
  if (!first_edge || !FindArcSides(*first_edge, arc_edges, sides)) return;

  // Only a division that goes ahead fills the cached octree, which it frees when it ends.
  std::vector<CVertex*> chain;
  arc->GetPoints(chain);
  COctree& octree = GetVertexOctree(component);
  for (CVertex* vertex : chain) octree.FindOrInsertVertex(vertex);

  const CArc3d geometry = arc->GetArc();
  // A full circle counts as a whole turn whatever the difference between its two stored angles.
  const double sweep =
      geometry.IsFullCircle(true) ? 2 * std::numbers::pi : geometry.GetEndAngle() - geometry.GetStartAngle();
  // Rounding up keeps the parts at least as fine as before: 10 edges divided by 4 give 2.5, so
  // each part gets 3 edges. The cast matters, as integer division would already have cut this to
  // 2.
  const int segments = static_cast<int>(std::ceil(static_cast<double>(old_edges.size()) / count));
  const double step = sweep / count;
  // The end vertices can go with the old edges, so they are watched and their positions are
  // copied.
  const WatchedPtr<CVertex> old_start = arc->GetStartVertex();
  const WatchedPtr<CVertex> old_end = arc->GetEndVertex();
  const CPoint3d start_position = old_start ? old_start->GetPosition() : CPoint3d();
  const CPoint3d end_position = old_end ? old_end->GetPosition() : CPoint3d();

  ClearOldArc(old_edges, first_edge, component);

  std::vector<CEdge*> new_edges;
  for (int index = 1; index <= count; ++index) {
    // A half circle from angle 0 with a count of 2 gives the parts 0 to π/2 and π/2 to π.
    const double from = geometry.GetStartAngle() + (index - 1) * step;
    CArcCurve* part = arc->BuildEdges(from, from + step, segments, component, octree);
    if (part) part->GetEdges(new_edges);
  }
  if (component) component->RemoveElement(first_edge);
  first_edge->Erase();
  if (!new_edges.empty()) RejoinEnds(new_edges, old_start, start_position, old_end, end_position, octree);
  // Read after RejoinEnds, which may have replaced these vertices; LinkUses compares vertices by
  // pointer.
  CVertex* arc_start = new_edges.empty() ? nullptr : new_edges.front()->GetCurve()->GetStartVertex();
  CVertex* arc_end = new_edges.empty() ? nullptr : new_edges.back()->GetCurve()->GetEndVertex();
  FreeVertexOctrees();

  if (edges) edges->insert(edges->end(), new_edges.begin(), new_edges.end());
  // A loop that runs against the arc meets the last edge first and enters at the arc's end.
  const std::vector<CEdge*> backwards(new_edges.rbegin(), new_edges.rend());
  for (const ArcSide& side : sides) {
    if (side.along) {
      LinkUses(side.loop, side.outside, new_edges, arc_start);
    } else {
      LinkUses(side.loop, side.outside, backwards, arc_end);
    }
  }
}

// Turns A-V and V-B into a single A-B held by this edge and erases the other. Straight edges are
// not tested for lying in line, which is up to the caller. False means that nothing was changed.
bool CEdge::MergeCollinear(CEdge* other, CVertex* vertex, CComponent* component, bool heal) {
  if (!other || other == this) return false;
  if (!vertex) {
    // Without a given vertex, the start is tried before the end, so the start wins if the edges
    // share both.
    for (CVertex* end : {start_, end_}) {
      if (!vertex && end && other->UsesVertex(end)) vertex = end;
    }
  }
  // A third edge at the vertex would be left hanging on the inside of the joined edge, so exactly
  // two are required.
  if (!vertex || vertex->GetEdgeCount() != 2) return false;
  CVertex* const far_end = other->GetOtherVertex(vertex);
  if (!CVertex::HasRoomForEdges(far_end, 1)) mfc::ThrowMemoryException();

  // The merged curve, and the other edge itself, may be erased and freed before this ends.
  const KeepErasedAlive keep_erased;
  CCurve* merged_curve = other->curve_;
  CArcCurve* kept = nullptr;
  if (curve_ != merged_curve) {
    kept = GetArcCurve();
    CArcCurve* merged = other->GetArcCurve();
    // Edges of different curves join only if both curves are arcs and the arcs are equal.
    if (!kept || !merged || !kept->GetArc().IsEqual(merged->GetArc())) return false;
    std::vector<CEdge*> moving;
    merged->GetEdges(moving);
    for (CEdge* edge : moving) {
      // SetCurve and LeaveCurve do not give back the reference to the previous curve, so it is
      // released here, once for each moving edge. The last release can erase the curve, hence the
      // test.
      if (!merged->IsErased()) merged->Release();
      // The other edge goes away below: on the joined curve it would lie inside it, and erasing it would break the
      // curve up.
      if (edge == other) {
        other->LeaveCurve();
      } else {
        edge->SetCurve(kept);
      }
    }
  } else if (curve_) {
    // Two edges of the same curve are refused; past this point both have no curve or the arcs have
    // been joined.
    return false;
  }

  // Both lengths are measured before the ends move. The longer edge decides material and layer:
  // with lengths 2 and 5 this edge takes those of the other, while on a tie it keeps its own. A
  // null material or the default layer does not override a set one.
  const double length = GetLength();
  const double other_length = other->GetLength();
  if (other->GetMaterial() && (!GetMaterial() || length < other_length)) SetMaterial(other->GetMaterial());
  if (!CLayer::IsDefaultLayer(other->GetOwnLayer()) &&
      (CLayer::IsDefaultLayer(GetOwnLayer()) || length < other_length)) {
    SetLayer(other->GetOwnLayer());
  }
  InvalidateFaceBounds();

  // Whichever end sat on the shared vertex is replaced, so the direction is kept: A-V becomes A-B,
  // and V-A becomes B-A.
  vertex->RemoveEdge(this, true);
  far_end->AddEdge(this, false);
  NotifyChanged();
  (start_ == vertex ? start_ : end_) = far_end;
  if (kept) {
    // The arc now reaches further than before, so its ends are found again from this edge before
    // it is refitted.
    kept->ResetEndsFrom(this);
    kept->Refit(true, false);
  }

  other->NotifyChanged();
  // The uses go first, so that the loops pass through the lengthened edge alone and the other can
  // be erased without its faces.
  other->EraseUses();
  other->EraseWithoutFaces(component, heal);
  return true;
}

// Takes the edge off its curve and vertices and leaves faces to the caller. Without a component
// the result is false even when the edge is erased.
bool CEdge::EraseWithoutFaces(CComponent* component, bool heal) {
  const KeepErasedAlive keep_erased;
  NotifyChanged();
  if (CCurve* curve = curve_) {
    curve->NotifyChanged();
    const bool first = IsFirstInCurve();
    const bool last = IsLastInCurve();
    // An end edge can leave and the rest remains one run; an inner edge would cut it in two. Of
    // three edges in a row, erasing the third keeps the other two on the curve, while erasing the
    // second explodes it.
    if (first || last) {
      CEdge* other_end = first ? curve->GetLastEdge() : curve->GetFirstEdge();
      LeaveCurve();
      // LeaveCurve only clears the pointer, so the reference is given back here, through the local
      // copy. It may have been the last one.
      curve->Release();
      if (!curve->IsErased() && curve->GetReferenceCount() > 0 && other_end && other_end != this) {
        curve->ResetEndsFrom(other_end);
      }
    } else {
      ExplodeCurve();
    }
  }
  for (CVertex** end : {&start_, &end_}) {
    CVertex* vertex = *end;
    if (!vertex || vertex->IsErased()) {
      *end = nullptr;
      continue;
    }
    if (component) component->InvalidateBoundsIfOutside(vertex->GetPosition());
    // The vertex must no longer list this edge when it is erased or healed.
    vertex->RemoveEdge(this, true);
    vertex->EraseOrHeal(component, heal);
    *end = nullptr;
  }
  if (component) return CDrawingElement::EraseFromComponent(component);
  // An edge of no component would otherwise be lost: nothing else holds it.
  if (!GetParentComponent()) Erase();
  return false;
}

// Looks for the first pair of uses across which faces can become one. Equal results mean that a
// single loop passes the edge both ways; otherwise the first face is the one to keep and the
// second the one to merge into it.
bool CEdge::FindMergeableFaces(CFace*& first, CFace*& second, bool check_orientation) const {
  const std::vector<CEdgeUse*> uses = CollectRing(*this);
  if (uses.size() < 2) return false;
  for (size_t i = 0; i + 1 < uses.size(); ++i) {
    for (size_t j = i + 1; j < uses.size(); ++j) {
      const CEdgeUse* u = uses[i];
      const CEdgeUse* w = uses[j];
      CFace* face_u = u->GetFace();
      CFace* face_w = w->GetFace();
      if (!face_u || !face_w) continue;
      if (face_u == face_w) {
        // Two passes in opposite directions within one loop mark an edge with the same face on
        // both sides. Other pairs in one face are passed over.
        if (u->GetLoop() == w->GetLoop() && u->IsReversed() != w->IsReversed()) {
          first = second = face_u;
          return true;
        }
        continue;
      }
      const CVector3d normal_u = face_u->GetNormal();
      const CVector3d normal_w = face_w->GetNormal();
      if (!normal_u.IsParallelUnit(normal_w) || !AreFacesCoplanar(face_u, face_w)) continue;
      if (check_orientation) {
        const bool same_facing = normal_u.Dot(normal_w) > 0;
        // Faces with the same facing must use a shared edge in opposite directions, and faces with
        // opposite facing in the same direction. A pair that breaks this ends the whole search,
        // not just this pair.
        if (same_facing == (u->IsReversed() == w->IsReversed())) return false;
      }
      const bool inner_u = !u->GetLoop()->IsOuter();
      const bool inner_w = !w->GetLoop()->IsOuter();
      // If just one of the loops is a hole, its face surrounds the other and becomes the first, so
      // it survives. Two holes cannot be joined this way.
      if (inner_u && inner_w) return false;
      first = inner_w ? face_w : face_u;
      second = inner_w ? face_u : face_w;
      return true;
    }
  }
  return false;
}

// Fits one plane through the outer vertices of both faces together. A face that is null or has no
// outer loop adds no points, so the other is then judged alone; two points or fewer give false.
bool AreFacesCoplanar(const CFace* first, const CFace* second) {
  std::vector<CPoint3d> points;
  for (const CFace* face : {first, second}) {
    const CLoop* loop = face ? face->GetOuterLoop() : nullptr;
    if (!loop) continue;
    const std::unique_ptr<CEnumVertex> vertices = loop->NewVertexEnumerator();
    for (CVertex* vertex = nullptr; vertices->Next(vertex);) {
      if (vertex) points.push_back(vertex->GetPosition());
    }
  }
  if (points.size() <= 2) return false;
  CPlane3d plane;
  return plane.FitToPoints(points);
}

// Unlike SplitAtPoint, this does not require the vertex to lie on the edge, adds the new edge to
// the component itself, and absorbs edges that already join the vertex to either end.
CEdge* CEdge::SplitAt(CVertex* vertex) {
  if (!start_ || !end_ || !vertex || vertex == start_ || vertex == end_) return nullptr;
  if (!CVertex::HasRoomForEdges(vertex, 2)) mfc::ThrowMemoryException();
  NotifyChanged();
  // Absorbing the edges below can erase, and with recording off free, entities met later.
  const KeepErasedAlive keep_erased;
  // Both lookups come before the relinking, after which they could find this edge or the new one
  // instead.
  CEdge* const to_start = vertex->FindEdgeTo(start_);
  CEdge* const to_end = vertex->FindEdgeTo(end_);
  CComponent* const component = GetParentComponent();
  const CurveDirection direction = GetCurveDirection();
  const bool was_first = IsFirstInCurve();
  const bool was_last = IsLastInCurve();

  CVertex* const old_end = end_;
  old_end->RemoveEdge(this, true);
  end_ = vertex;
  vertex->AddEdge(this, false);
  auto* const new_edge = new CEdge(vertex, old_end, false);
  if (component) component->AddElement(new_edge);
  for (CEdgeUse* use : CollectRing(*this)) use->SplitForEdge(new_edge);
  new_edge->CopyDisplayProperties(*this);

  if (CCurve* curve = curve_) {
    new_edge->SetCurve(curve);
    SetParent(curve, component);
    if (was_first && direction == CurveDirection::kAgainst) curve->SetFirstEdge(new_edge);
    if (was_last && direction != CurveDirection::kAgainst) curve->SetLastEdge(new_edge);
  }
  for (auto [survivor, absorbed] : {std::pair{this, to_start}, std::pair{new_edge, to_end}}) {
    // Absorbing the first edge may already have erased an edge of the second pair.
    if (!absorbed || absorbed->IsErased() || survivor->IsErased()) continue;
    survivor->MergeCoincident(absorbed, component);
    // MergeCoincident takes over the uses but need not erase the absorbed edge, so that is
    // finished here.
    if (absorbed->IsErased()) continue;
    if (component) component->RemoveElement(absorbed);
    absorbed->Erase();
  }
  if (curve_ && !curve_->IsErased()) {
    std::vector<CCurve*> curves;
    curve_->SplitIntoChains(curves);
  }
  return new_edge;
}

// Moves the uses of an edge between the same two vertices onto this one. Other pairs of edges are
// left alone, and erasing the emptied edge is left to the caller.
void CEdge::MergeCoincident(CEdge* other, CComponent* component) {
  if (!other || other == this) return;
  const bool same_direction = other->start_ == start_ && other->end_ == end_;
  const bool opposite = other->start_ == end_ && other->end_ == start_;
  if (!same_direction && !opposite) return;
  const KeepErasedAlive keep_erased;
  other->NotifyReferrers(ReferenceEvent::kMerged, this);
  // The result stays hidden only if both edges were, while a flip bit on either one is enough.
  if (!other->IsHiddenFlagSet()) SetHidden(false);
  if (other->GetFlipBit()) SetFlipBit(true);
  NotifyChanged();

  // Two edges without curves share none.
  if (other->curve_ && other->curve_ == curve_) {
    CCurve* const curve = curve_;
    curve->NotifyChanged();
    // Setting the same curve again discards the cached direction and adds a reference: a count of
    // 5 rises to 6 here and ends at 4 after the two releases.
    SetCurve(curve);
    if (curve->GetFirstEdge() == other) curve->SetFirstEdge(this);
    if (curve->GetLastEdge() == other) curve->SetLastEdge(this);
    other->LeaveCurve();
    // With the reference just taken, this leaves the curve one fewer: the other edge's.
    curve->Release();
    curve->Release();
  } else if (other->curve_) {
    other->ExplodeCurve();
  }

  // The loop must keep its walking direction. If the other edge is B-A and this one A-B, a forward
  // use of the other ran from B to A and has to become a reversed use here.
  for (CEdgeUse* use : CollectRing(*other)) use->SetEdge(this, opposite ? !use->IsReversed() : use->IsReversed());

  const int passes = GetUseCount();
  if (passes < 2) return;
  // Each pass repairs one pair, and the number of uses at the start limits the passes.
  for (int pass = 0; pass < passes; ++pass) {
    if (!RepairFacesUsingTwice(component)) return;
  }
}

// Repairs the first pair of uses that belong to one face, then returns, since the collected uses
// are out of date after a change. True asks for another pass; false means that no pair was found
// or the edge has been erased.
bool CEdge::RepairFacesUsingTwice(CComponent* component) {
  const std::vector<CEdgeUse*> uses = CollectRing(*this);
  for (size_t i = 0; i + 1 < uses.size(); ++i) {
    for (size_t j = i + 1; j < uses.size(); ++j) {
      CFace* const face = uses[i]->GetFace();
      if (!face || face != uses[j]->GetFace()) continue;
      if (uses[i]->GetLoop() != uses[j]->GetLoop()) {
        face->MergeLoopsAcrossEdge(uses[i], uses[j]);
        return true;
      }
      CLoop* const split = face->SplitAtEdge(this);
      if (split) {
        CFace* const split_face = split->GetFace();
        if (component && split_face && split_face != face) component->AddElement(split_face);
      } else {
        // Without a split-off loop, the first loop left without uses is removed from the face.
        for (int index = 0; index < face->GetLoopCount(); ++index) {
          CLoop* const loop = face->GetLoop(index);
          if (loop && !loop->GetFirstEdgeUse()) {
            face->RemoveLoop(loop, true);
            break;
          }
        }
        if (!GetParentComponent() && !HasUses()) {
          Erase();
          return false;
        }
      }
      // Fewer than three edge uses cannot enclose a polygon, so such a face is erased if a
      // component is given.
      if (face->GetEdgeUseCount() < 3 && component) face->EraseFromComponent(component);
      return true;
    }
  }
  return false;
}

// Tries to merge the faces on both sides, then removes the holes along the edge, then erases the
// faces still using it, and last the edge. A remaining face on a hidden layer keeps the edge
// alive, and the result is then false.
bool CEdge::EraseMergingFaces(CComponent* component, bool check_orientation, bool heal) {
  const KeepErasedAlive keep_erased;
  NotifyChanged();
  if (curve_) curve_->NotifyChanged();
  // A face that leaves no component would be lost: without one given, a face goes through its own.
  const auto erase_face = [component](CFace* face) {
    CComponent* const owner = component ? component : face->GetParentComponent();
    if (owner) {
      face->EraseFromComponent(owner);
    } else {
      face->Erase();
    }
  };
  const auto is_on_hidden_layer = [](const CFace* face) {
    const CLayer* const layer = face->GetLayer();
    return layer && layer->IsHidden();
  };

  CFace* first = nullptr;
  CFace* second = nullptr;
  if (FindMergeableFaces(first, second, check_orientation)) {
    if (first == second) {
      CLoop* const split = first->SplitAtEdge(this);
      CFace* const split_face = split ? split->GetFace() : nullptr;
      if (component && split_face && split_face != first) component->AddElement(split_face);
    } else if (!is_on_hidden_layer(first) && !is_on_hidden_layer(second)) {
      first->MergeWith(second, this);
      erase_face(second);
    }
  }
  // Done before the faces are collected, so that a face which merely has a hole along this edge
  // loses the hole and is not erased.
  RemoveInnerLoops();

  // The set holds a face once, even when several uses lead to it.
  EntitySetOf<CFace> faces;
  for (CEdgeUse* use : CollectRing(*this)) faces.Insert(use->GetFace());
  CFace* hidden = nullptr;
  for (CFace* face : faces.ToVector()) {
    if (face->IsErased()) continue;
    if (is_on_hidden_layer(face)) {
      if (!hidden) hidden = face;
      continue;
    }
    erase_face(face);
  }
  if (hidden) {
    // The edge still bounds the hidden face, so it moves to that layer and is kept.
    SetLayer(hidden->GetLayer());
    return false;
  }
  return EraseWithoutFaces(component, heal);
}

bool CEdge::EraseFromComponent(CComponent* component) { return EraseMergingFaces(component, true, true); }
