/*
 * An edge answers here for its curve, its radial ring of uses and its drawing flags. Ring queries
 * go through FindInRing, which stops at the first match; a visitor that returns false throughout
 * turns it into a full walk. Methods that change the ring start again from its first use instead.
 * The curve pointer comes with a counted reference and a cached direction, and the methods that
 * set or clear the pointer also reset the direction.
 */
#include <array>

#include "model/entity/dependents_walk.h"
#include "model/entity/erasure_signal.h"
#include "model/scenes/rendering_options.h"
#include "model/topology/arc_curve.h"
#include "model/topology/curve.h"
#include "model/topology/edge.h"
#include "model/topology/edge_use.h"
#include "model/topology/face.h"
#include "model/topology/loop.h"
#include "model/topology/vertex.h"
#include "quillo/geometry/plane3d.h"

namespace {

/// The uses of an edge's radial ring from its first use, for walks that do not change the ring.
template <typename Visit>
CEdgeUse* FindInRing(const CEdge& edge, Visit matches) {
  CEdgeUse* const first = edge.GetFirstUse();
  CEdgeUse* use = first;
  while (use) {
    if (matches(use)) return use;
    use = use->GetPartner();
    // A closed ring ends on returning to its first use, an open one at a null partner.
    if (use == first) break;
  }
  return nullptr;
}

/// The unit tangent of a circular arc curve at a point of its circle, growing with the angle.
CVector3d ArcTangentAt(const CArcCurve& curve, const CPoint3d& point) {
  CVector3d radial;
  radial.SetFromPointsAndNormalize(curve.GetArc().GetCenter(), point);
  // For a normal along z and a point at angle 0, the radial is x, and z cross x gives y, the way
  // the angle grows.
  return curve.GetArc().GetNormal().Cross(radial);
}

}  // namespace

bool CEdge::VisitDependents(DependentsWalk& walk) {
  if (!CDrawingElement::VisitDependents(walk)) return false;
  walk.Visit(start_);
  walk.Visit(end_);
  walk.Visit(curve_);
  return true;
}

void CEdge::InvalidateFaceBounds() const {
  FindInRing(*this, [](CEdgeUse* use) {
    if (CFace* face = use->GetFace()) face->InvalidateBounds();
    return false;
  });
}

// Gives the direction that leads from the point into the edge: for A-B it is B minus A at A, and
// the opposite at B. On an arc, the end of the whole curve is compared, not that of this edge. The
// tangent has unit length, while a straight direction keeps the edge's length.
CVector3d CEdge::GetDirectionFrom(const CPoint3d& point) const {
  CVector3d direction;
  const CVertex* compared = end_;
  const CArcCurve* arc = GetArcCurve();
  if (arc && !arc->GetFlag()) {
    direction = ArcTangentAt(*arc, point);
    compared = arc->GetEndVertex();
  } else if (start_ && end_) {
    direction = end_->GetPosition() - start_->GetPosition();
  }
  if (compared && point.IsEqualWithin(compared->GetPosition(), geometry::Tolerance)) direction = -direction;
  return direction;
}

// The curve

void CEdge::SetCurve(CCurve* curve) {
  NotifyChanged();
  NotifyReferrers(ReferenceEvent::kCurveChanged, curve);
  // The reference to the previous curve is not released here, so code that replaces a curve has to
  // do that itself.
  curve_ = curve;
  curve_direction_ = CurveDirection::kUnknown;
  if (curve_) {
    curve_->AddRef();
    SetParent(curve_, GetParent());
  }
}

// The curve is held in a local because SetCurve clears the member before the release.
void CEdge::ReleaseCurve() {
  CCurve* const curve = curve_;
  if (!curve) return;
  SetCurve(nullptr);
  if (!curve->IsErased()) curve->Release();
}

void CEdge::OnParentSet(CEntity* parent) {
  if (curve_) SetParent(curve_, parent);
}

// Drops the pointer without releasing the reference, which remains the caller's task.
void CEdge::LeaveCurve() {
  NotifyChanged();
  NotifyReferrers(ReferenceEvent::kCurveChanged, nullptr);
  curve_ = nullptr;
  curve_direction_ = CurveDirection::kUnknown;
}

CurveDirection CEdge::GetCurveDirection() const {
  // Computed on first request and then kept, so it must be cleared when the order of the curve
  // changes.
  if (curve_direction_ == CurveDirection::kUnknown && curve_) curve_direction_ = curve_->GetEdgeDirection(this);
  return curve_direction_;
}

void CEdge::ClearCurveDirection() { curve_direction_ = CurveDirection::kUnknown; }

bool CEdge::IsReversedInCurve() const { return GetCurveDirection() == CurveDirection::kAgainst; }

CArcCurve* CEdge::GetArcCurve() const { return CArcCurve::AsCircular(curve_); }

CEdge* CEdge::GetCurveFirstEdge() const { return curve_ ? curve_->GetFirstEdge() : nullptr; }
CEdge* CEdge::GetCurveLastEdge() const { return curve_ ? curve_->GetLastEdge() : nullptr; }
bool CEdge::IsFirstInCurve() const { return curve_ && curve_->GetFirstEdge() == this; }
bool CEdge::IsLastInCurve() const { return curve_ && curve_->GetLastEdge() == this; }

int CEdge::GetCurveEdges(std::vector<CEdge*>& edges) const { return curve_ ? curve_->GetEdges(edges) : 0; }

void CEdge::SetCurveFlag() {
  if (curve_ && !curve_->GetFlag()) curve_->SetFlag(true);
}

// The result tells which point was found: 0 for none, 1 for the midpoint of an open curve, and 2
// to 5 for the quadrant points of a closed one. The output is written only on success.
int CEdge::GetCurveSnapPoint(CPoint3d& point) const {
  if (!curve_ || !start_ || !end_) return 0;
  const CPoint3d& start = start_->GetPosition();
  const CPoint3d& end = end_->GetPosition();
  if (!curve_->IsClosed(true)) {
    CPoint3d midpoint;
    // A midpoint that coincides with an end of the edge is not offered.
    if (!curve_->GetMidpoint(midpoint) || midpoint.IsNear(start) || midpoint.IsNear(end) || !IsPointOnEdge(midpoint)) {
      return 0;
    }
    point = midpoint;
    return 1;
  }
  std::array<CPoint3d, 4> quadrants;
  if (!curve_->GetQuadrantPoints(quadrants)) return 0;
  for (int index = 0; index < 4; ++index) {
    if (!IsPointOnEdge(quadrants[index])) continue;
    // The first quadrant point on the edge decides: if it lies at an end, the later ones are not
    // tried.
    if (quadrants[index].IsNear(start) || quadrants[index].IsNear(end)) return 0;
    point = quadrants[index];
    return index + 2;
  }
  return 0;
}

// Takes the curve away from all the edges collected from it, not just from this one, and gives
// back one reference for each.
void CEdge::ExplodeCurve() {
  CCurve* curve = curve_;
  if (!curve) return;
  curve->NotifyChanged();
  EntitySetOf<CEdge> edges;
  curve->CollectEdgesFrom(start_, edges);
  // This edge leaves too, also when the walk from its start does not reach it.
  edges.Insert(this);
  // The curve is erased, and without recording freed, with its last reference.
  const KeepErasedAlive keep_erased;
  for (CEdge* edge : edges) {
    // The walk may bring in edges that are not on this curve; they hold no reference to it.
    if (edge->curve_ != curve) continue;
    edge->LeaveCurve();
    if (!curve->IsErased() && curve->GetReferenceCount() != 0) curve->Release();
  }
}

// The radial ring

int CEdge::GetUseCount() const {
  int count = 0;
  FindInRing(*this, [&count](CEdgeUse*) {
    ++count;
    return false;
  });
  return count;
}

void CEdge::SetFirstUse(CEdgeUse* use) {
  NotifyChanged();
  first_use_ = use;
}

CEdgeUse* CEdge::FindUseInLoop(const CLoop* loop) const {
  return FindInRing(*this, [loop](CEdgeUse* use) { return use->GetLoop() == loop; });
}

CEdgeUse* CEdge::FindUseInFace(const CFace* face) const {
  return FindInRing(*this, [face](CEdgeUse* use) { return use->GetLoop() && use->GetFace() == face; });
}

CLoop* CEdge::FindLoopInFace(const CFace* face) const {
  const CEdgeUse* use = FindUseInFace(face);
  return use ? use->GetLoop() : nullptr;
}

// Looks at the first use alone, so a face met later in the ring gives false.
bool CEdge::IsFirstUseInFace(const CFace* face) const { return first_use_ && first_use_->GetFace() == face; }

// Returns the first face in this edge's ring order that the other edge bounds as well.
CFace* CEdge::FindCommonFace(const CEdge* other) const {
  if (!other) return nullptr;
  const CEdgeUse* found = FindInRing(*this, [other](CEdgeUse* use) {
    const CFace* face = use->GetFace();
    return face && other->BoundsFace(face);
  });
  return found ? found->GetFace() : nullptr;
}

// Every use after the first is measured against the plane, and the first counts whatever its face.
int CEdge::CountUsesOnPlane(const CPlane3d& plane) const {
  if (!first_use_) return 0;
  int count = 1;
  FindInRing(*this, [&](CEdgeUse* use) {
    const CFace* face = use->GetFace();
    if (use != first_use_ && face && face->GetPlane().IsEqual(plane, false, geometry::Tolerance)) ++count;
    return false;
  });
  return count;
}

CLoop* CEdge::FindInnerLoop() const {
  const CEdgeUse* use =
      FindInRing(*this, [](CEdgeUse* candidate) { return candidate->GetLoop() && !candidate->GetLoop()->IsOuter(); });
  return use ? use->GetLoop() : nullptr;
}

void CEdge::RemoveInnerLoops() {
  const KeepErasedAlive keep_erased;
  // Removing a loop changes the ring, so the search starts afresh each time.
  while (CLoop* loop = FindInnerLoop()) {
    if (CFace* face = loop->GetFace()) face->RemoveLoop(loop, true);
    // A loop that its face does not hold is erased here, so that the walk ends.
    if (!loop->IsErased()) loop->Erase();
  }
}

void CEdge::EraseUses() {
  NotifyChanged();
  // The first use is read again on each turn, because erasing a use can change it.
  while (CEdgeUse* use = first_use_) {
    use->Erase();
    // A use that names another edge leaves that edge's ring, not this one.
    if (first_use_ == use) first_use_ = nullptr;
  }
}

// Flags

bool CEdge::IsSoft(const CRenderingOptions* options) const {
  // Options can only switch softness off; without them the edge's own state counts. IsSmooth
  // follows the same pattern with the second flag.
  if (options && !options->GetFirstEdgeFlag()) return false;
  return CDrawingElement::IsSoft();
}

bool CEdge::IsSmooth(const CRenderingOptions* options) const {
  if (options && !options->GetSecondEdgeFlag()) return false;
  return CDrawingElement::IsSmooth();
}
