/*
 * Answers questions about the surroundings of a vertex by walking its edge list and asking each
 * edge for its uses, curve or far end. Loops and faces are not stored at the vertex, so counting
 * them and emptying face bounds go through enumerators built on it. Null entries in the list are
 * skipped.
 */
#include "model/components/component.h"
#include "model/topology/arc_curve.h"
#include "model/topology/curve.h"
#include "model/topology/edge.h"
#include "model/topology/enumerators.h"
#include "model/topology/face.h"
#include "model/topology/vertex.h"

bool CVertex::IsInFace(const CFace* face) const {
  for (const CEdge* edge : edges_) {
    if (edge && edge->BoundsFace(face)) return true;
  }
  return false;
}

CEdgeUse* CVertex::FindEdgeUseInLoop(const CLoop* loop) const {
  for (const CEdge* edge : edges_) {
    if (CEdgeUse* use = edge ? edge->FindUseInLoop(loop) : nullptr) return use;
  }
  return nullptr;
}

CEdgeUse* CVertex::FindEdgeUseInFace(const CFace* face) const {
  for (const CEdge* edge : edges_) {
    if (CEdgeUse* use = edge ? edge->FindUseInFace(face) : nullptr) return use;
  }
  return nullptr;
}

int CVertex::GetLoopCount() const { return CEnumLoopVertex(this).GetCount(); }

int CVertex::GetFaceCount() const { return CEnumFaceVertex(this).GetCount(); }

void CVertex::InvalidateFaceBounds() const {
  CEnumFaceVertex faces(this);
  for (CFace* face = nullptr; faces.Next(face);) face->InvalidateBounds();
}

void CVertex::InvalidateListBounds() const {
  // The edges of a vertex all belong to one list.
  for (const CEdge* edge : edges_) {
    // An edge without a component is passed over, so one such edge at the front does not keep the
    // bounds from being emptied.
    if (CComponent* const list = edge ? edge->GetParentComponent() : nullptr) {
      list->InvalidateBounds();
      return;
    }
  }
}

// The outputs are meaningful only on true. With three curve edges the first two are still filled
// in, but the count of 3 gives false; with one, the count check stops before the null second is
// read.
bool CVertex::FindCurveEdgePair(CEdge*& first, CEdge*& second) const {
  first = second = nullptr;
  int count = 0;
  for (CEdge* edge : edges_) {
    if (!edge || !edge->GetCurve()) continue;
    if (count == 0) first = edge;
    if (count == 1) second = edge;
    ++count;
  }
  return count == 2 && first->GetCurve() == second->GetCurve();
}

// On false the output is untouched when no edge qualified, but holds the first direction found
// when a second one disagreed.
bool CVertex::GetPerpendicularEdgeDirection(const CVector3d& direction, CVector3d& perpendicular) const {
  bool found = false;
  for (const CEdge* edge : edges_) {
    if (!edge) continue;
    CVector3d leaving;
    const CArcCurve* arc = edge->GetArcCurve();
    if (arc && !arc->GetFlag()) {
      CVector3d radial;
      radial.SetFromPointsAndNormalize(arc->GetArc().GetCenter(), position_);
      // Normal cross radius is the tangent in the arc's turning direction. With normal (0,0,1) and
      // the vertex at (1,0,0) from the centre it is (0,1,0), which leaves the start vertex; at the
      // end vertex it points onwards past the arc, hence the sign change.
      leaving = arc->GetArc().GetNormal().Cross(radial);
      if (arc->GetEndVertex() == this) leaving = -leaving;
    } else if (const CVertex* other = edge->GetOtherVertex(this)) {
      leaving.SetFromPointsAndNormalize(position_, other->GetPosition());
    }
    if (std::abs(leaving.Dot(direction)) >= geometry::Tolerance) continue;
    if (!found) {
      perpendicular = leaving;
      found = true;
    } else if (!leaving.IsParallelUnit(perpendicular)) {
      return false;
    }
  }
  return found;
}
