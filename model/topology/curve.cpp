/*
 * Stores a chain of edges by its first and last edge only; those between are found by stepping
 * through shared vertices to edges whose GetCurve is this curve. GetEdges does the basic walk, and
 * the points, positions and length are built on it. The reference count decides when the curve is
 * erased and also bounds the walk in GetEdgeDirection. The walks follow links that may be broken
 * or circular, so they stop at gaps and at edges already met.
 */
#include "model/topology/curve.h"

#include "model/entity/dependents_walk.h"
#include "model/topology/edge.h"
#include "model/topology/vertex.h"
#include "quillo/geometry/plane3d.h"
#include "quillo/geometry/point3d.h"
#include "quillo/utils/hash_tables.h"

constinit const CRuntimeClass CCurve::kClass =
    CRuntimeClass::Persistent<CCurve, CEntity>("CCurve", {4, 4, 4, 4, 4, 4, 4, 4, 4, 3});

// The copy names the same edges, but they are not told of it and their curve stays as it was. A
// walk on the copy therefore finds no neighbours beyond the first edge.
CCurve::CCurve(const CCurve& other)
    : CEntity(other),
      first_edge_(other.first_edge_),
      last_edge_(other.last_edge_),
      reference_count_(other.reference_count_),
      flag_(other.flag_) {}

std::unique_ptr<CEntity> CCurve::Clone() const { return std::make_unique<CCurve>(*this); }

void CCurve::Swap(CEntity& other) {
  CEntity::Swap(other);
  auto& curve = static_cast<CCurve&>(other);
  std::swap(first_edge_, curve.first_edge_);
  std::swap(last_edge_, curve.last_edge_);
  std::swap(reference_count_, curve.reference_count_);
  std::swap(flag_, curve.flag_);
}

bool CCurve::VisitDependents(DependentsWalk& walk) {
  if (!CEntity::VisitDependents(walk)) return false;
  std::vector<CEdge*> edges;
  GetEdges(edges);
  // The edges are gathered before the first visit, so a visit that changes the chain does not
  // disturb the walk.
  for (CEdge* edge : edges) walk.Visit(edge);
  return true;
}

void CCurve::AddRef() {
  NotifyChanged();
  ++reference_count_;
}

void CCurve::Release() {
  NotifyChanged();
  // The comparison sees the count before the decrease, so only the step from 1 to 0 erases the
  // curve.
  if (reference_count_-- == 1) Erase();
}

// The plain curve's answers

CurveDirection CCurve::GetEdgeDirection(const CEdge* edge) const {
  if (!edge || !first_edge_ || !last_edge_ || first_edge_->GetCurve() != this || last_edge_->GetCurve() != this ||
      reference_count_ <= 0) {
    return CurveDirection::kUnknown;
  }
  // Walking backwards from the edge's start reaches the first edge only when the edge runs along the curve.
  const CEdge* current = edge;
  CVertex* vertex = edge->GetStartVertex();
  for (int32_t steps = 0;; ++steps) {
    CEdge* next = GetNextEdgeAt(current, vertex);
    if (!next) break;
    // With edges a, b, c, a walk from b that meets c started towards the end, and stops at b,
    // which is not the first edge: against. With only two edges the walk would stop at the first
    // edge and look like along, so that case is answered here.
    if (next == last_edge_) {
      if (reference_count_ == 2) return CurveDirection::kAgainst;
      break;
    }
    // The count of references bounds the walk, which could otherwise circle for ever.
    if (steps >= reference_count_) return CurveDirection::kUnknown;
    current = next;
    vertex = next->GetOtherVertex(vertex);
  }
  return current == first_edge_ ? CurveDirection::kAlong : CurveDirection::kAgainst;
}

bool CCurve::IsClosed(bool by_geometry) const {
  // A plain curve has no marker for being closed; only the meeting of its ends can tell.
  if (!by_geometry) return false;
  const CVertex* start = GetStartVertex();
  const CVertex* end = GetEndVertex();
  return start && end && start->GetPosition().IsNear(end->GetPosition());
}

bool CCurve::GetQuadrantPoints(std::array<CPoint3d, 4>& /*points*/) const { return false; }

bool CCurve::AreFacesInPlane() const { return false; }

double CCurve::GetLength() const {
  std::vector<CEdge*> edges;
  GetEdges(edges);
  double length = 0;
  for (const CEdge* edge : edges) length += edge->GetLength();
  return length;
}

CPlane3d CCurve::GetPlane() const { return CPlane3d(0, 0, 1, 0); }

CVector3d CCurve::GetNormal() const {
  CPlane3d plane(0, 0, 1, 0);
  // Unlike GetPlane, which gives a fixed horizontal plane, the normal follows the points of the
  // chain.
  plane.FitToPoints(GetPointPositions());
  return plane.GetNormal();
}

CCurve* CCurve::NewSibling() const {
  auto* sibling = new CCurve;
  sibling->PutFlag(flag_);
  return sibling;
}

// Walking the chain

CVertex* CCurve::StartAlongCurve(const CEdge* edge) const {
  // An edge of unknown direction is treated as running along the curve.
  return edge->GetCurveDirection() == CurveDirection::kAgainst ? edge->GetEndVertex() : edge->GetStartVertex();
}

CVertex* CCurve::EndAlongCurve(const CEdge* edge) const {
  return edge->GetCurveDirection() == CurveDirection::kAgainst ? edge->GetStartVertex() : edge->GetEndVertex();
}

CVertex* CCurve::GetStartVertex() const { return first_edge_ ? StartAlongCurve(first_edge_) : nullptr; }

CVertex* CCurve::GetEndVertex() const { return last_edge_ ? EndAlongCurve(last_edge_) : nullptr; }

// Where several edges of the curve meet, the first in the vertex's own order is taken;
// GetOnlyNextEdgeAt refuses to choose and gives null.
CEdge* CCurve::GetNextEdgeAt(const CEdge* edge, const CVertex* vertex) const {
  if (!vertex) return nullptr;
  for (int index = 0; index < vertex->GetEdgeCount(); ++index) {
    CEdge* candidate = vertex->GetEdge(index);
    if (candidate != edge && candidate && candidate->GetCurve() == this) return candidate;
  }
  return nullptr;
}

CEdge* CCurve::GetOnlyNextEdgeAt(const CEdge* edge, const CVertex* vertex) const {
  if (!vertex) return nullptr;
  CEdge* found = nullptr;
  for (int index = 0; index < vertex->GetEdgeCount(); ++index) {
    CEdge* candidate = vertex->GetEdge(index);
    if (candidate == edge || !candidate || candidate->GetCurve() != this) continue;
    if (found) return nullptr;
    found = candidate;
  }
  return found;
}

// Appends to the list and returns its whole size, so the result counts the chain alone only when
// the list came in empty. A gap ends the walk early and leaves the edges found so far.
int CCurve::GetEdges(std::vector<CEdge*>& edges) const {
  if (!first_edge_) return static_cast<int>(edges.size());
  // A chain that never reaches its last edge would otherwise be walked for ever.
  utils::FlatHashSet<const CEdge*> walked = {first_edge_};
  edges.push_back(first_edge_);
  const CEdge* current = first_edge_;
  CVertex* vertex = EndAlongCurve(first_edge_);
  while (current != last_edge_) {
    CEdge* next = GetNextEdgeAt(current, vertex);
    if (!next || !walked.insert(next).second) break;
    edges.push_back(next);
    vertex = next->GetOtherVertex(vertex);
    current = next;
  }
  return static_cast<int>(edges.size());
}

// A chain of n edges gives n + 1 vertices, and a closed one repeats its first vertex at the end.
// The arc code relies on this when it divides a turn by the count less one.
int CCurve::GetPoints(std::vector<CVertex*>& vertices) const {
  std::vector<CEdge*> edges;
  if (GetEdges(edges) == 0) return static_cast<int>(vertices.size());
  CVertex* vertex = GetStartVertex();
  vertices.push_back(vertex);
  for (const CEdge* edge : edges) {
    vertex = edge->GetOtherVertex(vertex);
    vertices.push_back(vertex);
  }
  return static_cast<int>(vertices.size());
}

std::vector<CPoint3d> CCurve::GetPointPositions() const {
  std::vector<CVertex*> vertices;
  GetPoints(vertices);
  std::vector<CPoint3d> positions;
  positions.reserve(vertices.size());
  // A missing vertex still takes a place, so the positions keep the indexes of the vertices.
  for (const CVertex* vertex : vertices) positions.push_back(vertex ? vertex->GetPosition() : CPoint3d());
  return positions;
}

int CCurve::CollectEdgesFrom(CVertex* vertex, EntitySetOf<CEdge>& edges) const {
  // The set holds the edges that are connected through the curve, whatever the order of the walk.
  std::vector<CVertex*> waiting;
  if (vertex) waiting.push_back(vertex);
  while (!waiting.empty()) {
    CVertex* current = waiting.back();
    waiting.pop_back();
    for (int index = current->GetEdgeCount() - 1; index >= 0; --index) {
      CEdge* edge = current->GetEdge(index);
      // Insert fails for an edge already in the set, which ends loops. Edges that the caller put
      // there beforehand are not walked past.
      if (!edge || edge->GetCurve() != this || !edges.Insert(edge)) continue;
      if (CVertex* other = edge->GetOtherVertex(current)) waiting.push_back(other);
    }
  }
  return edges.GetCount();
}

int CCurve::CountEdgesToEnd() const {
  if (!first_edge_) return 0;
  utils::FlatHashSet<const CEdge*> walked = {first_edge_};
  int count = 1;
  const CEdge* current = first_edge_;
  CVertex* vertex = EndAlongCurve(first_edge_);
  // The walk also stops where the curve forks, at a vertex with two or more further edges of it.
  // The edge leading to the fork is counted.
  while (current != last_edge_ && CountEdgesAt(vertex, current) < 2) {
    CEdge* next = GetNextEdgeAt(current, vertex);
    if (!next || !walked.insert(next).second) break;
    ++count;
    vertex = next->GetOtherVertex(vertex);
    current = next;
  }
  return count;
}

int CCurve::CountEdgesAt(const CVertex* vertex, const CEdge* excluded) const {
  if (!vertex) return 0;
  int count = 0;
  for (int index = 0; index < vertex->GetEdgeCount(); ++index) {
    const CEdge* edge = vertex->GetEdge(index);
    if (edge && edge != excluded && edge->GetCurve() == this) ++count;
  }
  return count;
}

bool CCurve::IsCharacteristicPoint(const CPoint3d& point) const {
  // For an arc curve only one of the two tests can apply: an open arc has a midpoint, a full
  // circle has quadrant points.
  if (CPoint3d midpoint; GetMidpoint(midpoint) && midpoint.IsNear(point)) return true;
  std::array<CPoint3d, 4> quadrants;
  if (!GetQuadrantPoints(quadrants)) return false;
  return std::ranges::any_of(quadrants, [&](const CPoint3d& quadrant) { return quadrant.IsNear(point); });
}
