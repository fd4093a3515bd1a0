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

template <typename T>
void AppendOnce(std::vector<T*>& elements, T* element) {
  if (element && std::find(elements.begin(), elements.end(), element) == elements.end()) elements.push_back(element);
}

}  // namespace

bool CEnumEdgeArray::Next(CEdge*& edge) {
  if (index_ >= CVertex::GetEdgeCount(vertex_)) {
    edge = nullptr;
    return false;
  }
  edge = vertex_->GetEdge(index_++);
  return true;
}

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
  vertex = DynamicDownCast<CVertex>(*position_++);
  return true;
}

// Rings

CEnumEdgeUseEdge::CEnumEdgeUseEdge(const CEdge* edge) : first_(edge ? edge->GetFirstUse() : nullptr) {}

bool CEnumEdgeUseEdge::Next(CEdgeUse*& use) {
  CEdgeUse* next = done_ ? nullptr : current_ ? current_->GetPartner() : first_;
  if (current_ && next == first_) next = nullptr;
  done_ = next == nullptr;
  current_ = use = next;
  return use != nullptr;
}

bool CEnumLoopEdge::Next(CLoop*& loop) {
  CEdgeUse* use = nullptr;
  const bool more = uses_.Next(use);
  loop = more ? use->GetLoop() : nullptr;
  return more;
}

bool CEnumFaceEdge::Next(CFace*& face) {
  CEdgeUse* use = nullptr;
  const bool more = uses_.Next(use);
  face = more ? use->GetFace() : nullptr;
  return more;
}

bool CEnumEdgeUsePartners::Next(CEdgeUse*& use) {
  CEdgeUse* next = done_ || !start_ ? nullptr : current_ ? current_->GetPartner() : start_->GetPartner();
  if (next == start_) next = nullptr;
  done_ = next == nullptr;
  current_ = use = next;
  return use != nullptr;
}

// Loops

bool CEnumEdgeUseLoop::NextInDirection(CEdgeUse*& use, bool forward) {
  CEdgeUse* const first = loop_ ? loop_->GetFirstEdgeUse() : nullptr;
  CEdgeUse* next = done_ ? nullptr : current_ ? current_->GetAdjacent(forward) : first;
  if (current_ && next == first) next = nullptr;
  done_ = next == nullptr;
  current_ = use = next;
  return use != nullptr;
}

bool CEnumVertexLoop::Next(CVertex*& vertex) {
  CEdgeUse* use = nullptr;
  const bool more = uses_.Next(use);
  vertex = more ? use->GetStartVertex() : nullptr;
  return more;
}

bool CEnumEdgeLoop::Next(CEdge*& edge) {
  CEdgeUse* use = nullptr;
  const bool more = uses_.Next(use);
  edge = more ? use->GetEdge() : nullptr;
  return more;
}

// Filters

bool CEnumUnusedEdges::Next(CEdge*& edge) {
  edge = nullptr;
  while (list_ && index_ < static_cast<int>(list_->size())) {
    auto* candidate = DynamicDownCast<CEdge>((*list_)[index_++]);
    if (candidate && candidate->GetUseCount() == 0) {
      edge = candidate;
      return true;
    }
  }
  return false;
}

bool CEnumMultiUseEdges::Next(CEdge*& edge) {
  edge = nullptr;
  while (list_ && index_ < static_cast<int>(list_->size())) {
    auto* candidate = DynamicDownCast<CEdge>((*list_)[index_++]);
    if (!candidate) continue;
    const int uses = candidate->GetUseCount();
    if (uses > 2) return false;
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
  entity = (*list_)[index_++];
  return true;
}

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
    if (vertex && !vertex->GetPosition().IsOnPlane(found)) return VertexPlaneFit::kOffPlane;
  }
  plane = found;
  return VertexPlaneFit::kOnPlane;
}
