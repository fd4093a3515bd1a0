/*
 * Walks the links between vertices, edges, uses, loops and faces behind a common Next(), which
 * gives one item and returns false at the end. Ring walks share Yield() and remember the current
 * use; walks that give loops, faces, vertices or edges by way of uses wrap one of these. The
 * enumerators around a vertex instead collect their results on construction. The last function
 * draws on a vertex enumerator to test whether its points lie in one plane.
 */
#include "model/topology/enumerators.h"

#include <algorithm>

#include "model/topology/edge.h"
#include "model/topology/edge_use.h"
#include "model/topology/face.h"
#include "model/topology/loop.h"
#include "model/topology/vertex.h"
#include "quillo/geometry/plane3d.h"
#include "quillo/geometry/plane_fitting.h"

namespace {

// A null in the list would read as the end, so the lists passed here are filled through
// AppendOnce(), which drops nulls.
template <typename T>
bool NextOf(const std::vector<T*>& elements, size_t& index, T*& element) {
  element = index < elements.size() ? elements[index++] : nullptr;
  return element != nullptr;
}

/// Calls `visit` with each use of the edges of the vertex, by edge in list order and in ring order.
template <typename Visit>
void ForEachUseAround(const CVertex* vertex, Visit visit) {
  for (int index = 0; index < CVertex::GetEdgeCount(vertex); ++index) {
    CEnumEdgeUseEdge uses(vertex->GetEdge(index));
    for (CEdgeUse* use = nullptr; uses.Next(use);) visit(use);
  }
}

/// Yields the element of the next use of `uses` that `element_of` gives.
template <typename Uses, typename T, typename ElementOf>
bool NextThroughUse(Uses& uses, T*& element, ElementOf element_of) {
  // The result tells whether there was a use, not whether it had an element: a use without a face
  // gives true and a null face. Callers must go by the result to find the end.
  CEdgeUse* use = nullptr;
  const bool more = uses.Next(use);
  element = more ? element_of(*use) : nullptr;
  return more;
}

// Keeps the order in which elements are first met; a face that meets the vertex along two edges is
// listed once.
template <typename T>
void AppendOnce(std::vector<T*>& elements, T* element) {
  if (element && std::find(elements.begin(), elements.end(), element) == elements.end()) elements.push_back(element);
}

}  // namespace

bool CEnumEdgeArray::Next(CEdge*& edge) {
  // The count is read at each call, so edges added at the end during the walk are given too.
  if (index_ >= CVertex::GetEdgeCount(vertex_)) {
    edge = nullptr;
    return false;
  }
  edge = vertex_->GetEdge(index_++);
  return true;
}

// The loops are gathered now, so later changes around the vertex do not alter what Next() gives.
CEnumLoopVertex::CEnumLoopVertex(const CVertex* vertex) {
  ForEachUseAround(vertex, [this](CEdgeUse* use) { AppendOnce(loops_, use->GetLoop()); });
}

bool CEnumLoopVertex::Next(CLoop*& loop) { return NextOf(loops_, index_, loop); }

CEnumFaceVertex::CEnumFaceVertex(const CVertex* vertex) {
  ForEachUseAround(vertex, [this](CEdgeUse* use) { AppendOnce(faces_, use->GetFace()); });
}

bool CEnumFaceVertex::Next(CFace*& face) { return NextOf(faces_, index_, face); }

bool CEnumVertexSet::Next(CVertex*& vertex) {
  vertex = nullptr;
  if (position_ == set_.end()) return false;
  // A member of the set that is not a vertex gives null with true, and the walk goes on.
  vertex = DynamicDownCast<CVertex>(*position_++);
  return true;
}

// Rings

bool CEnumEdgeUseRing::Yield(CEdgeUse* next, CEdgeUse*& use) {
  // At the end current_ becomes null, as it was before the first call; without done_ the next call
  // would start the ring again.
  done_ = next == nullptr;
  current_ = use = next;
  return use != nullptr;
}

CEnumEdgeUseEdge::CEnumEdgeUseEdge(const CEdge* edge) : first_(edge ? edge->GetFirstUse() : nullptr) {}

// The use last given must stay in the ring until the next call. Unlinking makes it its own
// partner, so the walk could not get past it.
bool CEnumEdgeUseEdge::Next(CEdgeUse*& use) {
  CEdgeUse* next = done_ ? nullptr : current_ ? current_->GetPartner() : first_;
  // The test of current_ lets the first call give first_ itself; after that, meeting it again
  // means the ring is closed.
  if (current_ && next == first_) next = nullptr;
  return Yield(next, use);
}

bool CEnumLoopEdge::Next(CLoop*& loop) {
  return NextThroughUse(uses_, loop, [](const CEdgeUse& use) { return use.GetLoop(); });
}

// Nothing is filtered, so a face that uses the edge twice is given twice.
bool CEnumFaceEdge::Next(CFace*& face) {
  return NextThroughUse(uses_, face, [](const CEdgeUse& use) { return use.GetFace(); });
}

bool CEnumEdgeUsePartners::Next(CEdgeUse*& use) {
  // Starts one past start_, so in a ring A, B, C entered at B it gives C, then A. A use alone in
  // its ring is its own partner and gives nothing.
  CEdgeUse* next = done_ || !start_ ? nullptr : current_ ? current_->GetPartner() : start_->GetPartner();
  if (next == start_) next = nullptr;
  return Yield(next, use);
}

// Loops

bool CEnumEdgeUseLoop::NextInDirection(CEdgeUse*& use, bool forward) {
  // Both directions begin with the loop's first use: a loop A, B, C gives A, C, B when walked
  // backward.
  CEdgeUse* const first = loop_ ? loop_->GetFirstEdgeUse() : nullptr;
  CEdgeUse* next = done_ ? nullptr : current_ ? current_->GetAdjacent(forward) : first;
  if (current_ && next == first) next = nullptr;
  return Yield(next, use);
}

bool CEnumVertexLoop::Next(CVertex*& vertex) {
  // Taking the start of each use gives one vertex per use, so a closed loop does not repeat its
  // first vertex at the end.
  return NextThroughUse(uses_, vertex, [](const CEdgeUse& use) { return use.GetStartVertex(); });
}

bool CEnumEdgeLoop::Next(CEdge*& edge) {
  return NextThroughUse(uses_, edge, [](const CEdgeUse& use) { return use.GetEdge(); });
}

// Filters

CEdge* CEdgeListFilter::NextListedEdge() {
  while (list_ && index_ < static_cast<int>(list_->size())) {
    // The index moves past entries that are not edges, so they are skipped for good.
    if (auto* edge = DynamicDownCast<CEdge>((*list_)[index_++])) return edge;
  }
  return nullptr;
}

bool CEnumUnusedEdges::Next(CEdge*& edge) {
  edge = nullptr;
  while (CEdge* const candidate = NextListedEdge()) {
    if (candidate->GetUseCount() == 0) {
      edge = candidate;
      return true;
    }
  }
  return false;
}

bool CEnumMultiUseEdges::Next(CEdge*& edge) {
  edge = nullptr;
  while (CEdge* const candidate = ended_ ? nullptr : NextListedEdge()) {
    const int uses = candidate->GetUseCount();
    if (uses > 2) {
      // An edge with more than two uses ends the whole enumeration, not just its own turn. Use
      // counts of 1, 2, 3, 2 give the second edge and then false; the last one is never reached,
      // even by further calls.
      ended_ = true;
      return false;
    }
    if (uses == 2) {
      edge = candidate;
      return true;
    }
  }
  return false;
}

bool CIterateFaces::Next(CEntity*& entity) {
  entity = nullptr;
  if (!list_ || index_ >= static_cast<int>(list_->size())) return false;
  // Entries are given as they stand, with no test that they are faces.
  entity = (*list_)[index_++];
  return true;
}

// Feeds points to the collector until it has a plane, then tests the vertices still to come
// against it. The enumerator is read from where it stands and is not rewound, so a caller that
// needs the vertices again must start a new one.
VertexPlaneFit GetPlaneOfVertices(CEnumVertex& vertices, CPlane3d& plane) {
  geometry::CPlaneFromPoints collector;
  CPlane3d found;
  CVertex* vertex = nullptr;
  while (!collector.GetPlane(found)) {
    if (!vertices.Next(vertex)) return VertexPlaneFit::kTooFewPoints;
    if (vertex) collector.AddPoint(vertex->GetPosition());
  }
  if (!found.IsValid()) return VertexPlaneFit::kNoPlane;
  while (vertices.Next(vertex)) {
    // The first vertex off the plane ends the test, leaving the rest unread.
    if (vertex && !vertex->GetPosition().IsOnPlane(found)) return VertexPlaneFit::kOffPlane;
  }
  // Written only on success; the other results leave the caller's plane as it was.
  plane = found;
  return VertexPlaneFit::kOnPlane;
}
