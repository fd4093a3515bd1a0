/*
 * Keeps an edge and the edge lists of its two vertices in agreement while edges are made, moved
 * between vertices and erased. The setters check for room first, then record the edge, then change
 * its pointer, and only after that tell the old and the new vertex. A vertex that loses its last
 * edge on the way is erased. Length, midpoint, line and bounds hold no state of their own: they
 * read the vertex positions at each call, so a moved vertex needs no update here.
 */
#include "model/topology/edge.h"

#include "model/entity/dependents_walk.h"
#include "model/topology/edge_use.h"
#include "model/topology/enumerators.h"
#include "model/topology/vertex.h"
#include "quillo/geometry/bounding_box3d.h"
#include "quillo/geometry/proximity.h"
#include "quillo/geometry/transformation.h"
#include "quillo/mfc/exception.h"

constinit const CRuntimeClass CEdge::kClass =
    CRuntimeClass::Persistent<CEdge, CDrawingElement>("CEdge", ClassSchemas::Always(2));

CEdge::CEdge() = default;

// An edge with the same vertex at both ends asks it for 2 places, because AddEdge() then runs on
// it twice. Both pointers are set before either call, so a vertex that looks at the edge while
// adding it finds both ends.
CEdge::CEdge(CVertex* start, CVertex* end, bool split_curves) : start_(start), end_(end) {
  // A full vertex refuses the edge before either end has taken it; the edge is then not made, for undo neither.
  if (!CVertex::HasRoomForEdges(start, start == end ? 2 : 1) || !CVertex::HasRoomForEdges(end, 1)) {
    mfc::ThrowMemoryException();
  }
  if (start_) start_->AddEdge(this, split_curves);
  if (!end_) return;
  try {
    end_->AddEdge(this, split_curves);
  } catch (...) {
    // A constructor that throws runs no destructor: the start must not keep an edge that never was.
    if (start_) start_->edges_.Remove(this);
    throw;
  }
}

CEdge::CEdge(const CEdge& other)
    : CDrawingElement(other),
      start_(other.start_),
      end_(other.end_),
      curve_(other.curve_),
      curve_direction_(other.curve_direction_),
      first_use_(other.first_use_) {}

CEdge::~CEdge() = default;

std::unique_ptr<CEntity> CEdge::Clone() const { return std::make_unique<CEdge>(*this); }

// Exchanges the same fields that the copy constructor copies. A field added to the class has to go
// into both, or a clone swapped back in would restore only part of the edge.
void CEdge::Swap(CEntity& other) {
  CDrawingElement::Swap(other);
  auto& edge = static_cast<CEdge&>(other);
  std::swap(start_, edge.start_);
  std::swap(end_, edge.end_);
  std::swap(first_use_, edge.first_use_);
  std::swap(curve_, edge.curve_);
  std::swap(curve_direction_, edge.curve_direction_);
}

// A second call does nothing. The curve is exploded first, while the edge still has both vertices.
// The loop runs over the addresses of the two members so that each can be nulled before its vertex
// is told, and RemoveEdge() then meets an edge that no longer names that vertex at this end.
void CEdge::Erase() {
  if (IsErased()) return;
  NotifyChanged();
  if (curve_) ExplodeCurve();
  for (CVertex** end : {&start_, &end_}) {
    if (!*end) continue;
    NotifyChanged();
    CVertex* vertex = *end;
    *end = nullptr;
    vertex->RemoveEdge(this, true);
    if (!vertex->HasEdges()) vertex->Erase();
  }
  EraseUses();
  CDrawingElement::Erase();
}

void CEdge::GetLine(CPoint3d& point, CVector3d& direction) const {
  if (!start_ || !end_) {
    point = CPoint3d();
    direction = CVector3d(0, 0, 1);
    return;
  }
  point = start_->GetPosition();
  direction.SetFromPointsAndNormalize(start_->GetPosition(), end_->GetPosition());
}

// Transforms each vertex position before adding it, so the box is that of the transformed segment.
// A missing vertex is passed over, and an edge without vertices leaves the box as it was.
void CEdge::AddToBounds(const CTransformation& transformation, CBoundingBox3d& box) const {
  for (const CVertex* vertex : {start_, end_}) {
    if (vertex) box.Add(transformation * vertex->GetPosition());
  }
}

void CEdge::AddToBounds(CBoundingBox3d& box) const {
  for (const CVertex* vertex : {start_, end_}) {
    if (vertex) box.Add(vertex->GetPosition());
  }
}

// Vertices

CVertex* CEdge::GetCommonVertex(const CEdge* other) const {
  if (!other) return nullptr;
  if (other->UsesVertex(start_)) return start_;
  if (other->UsesVertex(end_)) return end_;
  return nullptr;
}

void CEdge::LeaveVertex(CVertex* vertex) {
  if (!vertex) return;
  vertex->RemoveEdge(this, true);
  if (!vertex->HasEdges()) vertex->Erase();
}

void CEdge::SetStartVertex(CVertex* vertex, bool split_curves) {
  if (vertex == start_) return;
  // Tested before anything is recorded or changed, so that a refusal leaves the edge on its old
  // vertex.
  if (!CVertex::HasRoomForEdges(vertex, 1)) mfc::ThrowMemoryException();
  NotifyChanged();
  CVertex* old = start_;
  // The pointer moves before the old vertex is left, since that vertex may be erased in the call
  // and must not still be an end of this edge.
  start_ = vertex;
  LeaveVertex(old);
  if (vertex) vertex->AddEdge(this, split_curves);
}

void CEdge::SetEndVertex(CVertex* vertex, bool split_curves) {
  if (vertex == end_) return;
  if (!CVertex::HasRoomForEdges(vertex, 1)) mfc::ThrowMemoryException();
  NotifyChanged();
  CVertex* old = end_;
  end_ = vertex;
  LeaveVertex(old);
  if (vertex) vertex->AddEdge(this, split_curves);
}

// The start is tried first, and only one end moves in a call. A null old vertex matches nothing,
// even when an end is missing.
bool CEdge::ReplaceVertex(CVertex* old_vertex, CVertex* new_vertex) {
  if (old_vertex && old_vertex == start_) {
    SetStartVertex(new_vertex, true);
  } else if (old_vertex && old_vertex == end_) {
    SetEndVertex(new_vertex, true);
  } else {
    return false;
  }
  return true;
}

void CEdge::ClearVertex(const CVertex* vertex) {
  if (start_ == vertex) start_ = nullptr;
  if (end_ == vertex) end_ = nullptr;
}

double CEdge::GetLength() const {
  if (!start_ || !end_) return 0;
  return start_->GetPosition().DistanceTo(end_->GetPosition());
}

CPoint3d CEdge::GetMidpoint() const {
  const CPoint3d start = start_ ? start_->GetPosition() : CPoint3d();
  const CPoint3d end = end_ ? end_->GetPosition() : CPoint3d();
  // A missing vertex counts as the origin: with no start and the end at (4, 0, 0) the result is
  // (2, 0, 0). Halving before adding keeps the sum of two huge coordinates from overflowing.
  return CPoint3d(0.5 * start.x + 0.5 * end.x, 0.5 * start.y + 0.5 * end.y, 0.5 * start.z + 0.5 * end.z);
}

bool CEdge::IsPointOnEdge(const CPoint3d& point) const {
  if (!start_ || !end_) return false;
  return geometry::IsPointOnSegment(start_->GetPosition(), end_->GetPosition(), point, geometry::Tolerance);
}

bool CEdge::CanSetLength() const {
  if (curve_ || !start_ || !end_) return false;
  return start_->GetEdgeCount() == 1 || end_->GetEdgeCount() == 1;
}

// The end vertex is returned whichever end moved, as callers have always had it.
CVertex* CEdge::SetLength(double length) {
  if (!start_ || !end_) return nullptr;
  CVertex* moving = nullptr;
  CVertex* fixed = nullptr;
  // An edge count of 1 means that the vertex has this edge alone, so moving it bends no neighbour.
  if (end_->GetEdgeCount() == 1) {
    moving = end_;
    fixed = start_;
  } else if (start_->GetEdgeCount() == 1) {
    moving = start_;
    fixed = end_;
  } else {
    return nullptr;
  }
  CVector3d direction;
  // Measured from the fixed end to the moving one: with the fixed end at the origin and the other
  // at (3, 0, 0), a length of 5 puts the moving vertex at (5, 0, 0).
  direction.SetFromPointsAndNormalize(fixed->GetPosition(), moving->GetPosition());
  moving->SetPosition(fixed->GetPosition() + direction * length);
  return end_;
}

void CEdge::ApplyTransform(const CTransformation& /*transformation*/) { InvalidateFaceBounds(); }

std::unique_ptr<CEnumEdgeUse> CEdge::NewEdgeUseEnumerator() const { return std::make_unique<CEnumEdgeUseEdge>(this); }
std::unique_ptr<CEnumLoop> CEdge::NewLoopEnumerator() const { return std::make_unique<CEnumLoopEdge>(this); }
std::unique_ptr<CEnumFace> CEdge::NewFaceEnumerator() const { return std::make_unique<CEnumFaceEdge>(this); }
