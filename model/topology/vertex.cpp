/*
 * Carries the basic life of a vertex: copying, swapping, erasing, archiving, moving and simple
 * searches of its edge list. Face bounds and octrees depend on the position, so SetPosition and
 * ApplyTransform first record the change, then write the position, and only then pass the news on.
 * The searches run in list order, so the earliest match wins.
 */
#include "model/topology/vertex.h"

#include "model/topology/edge.h"
#include "model/topology/edge_use.h"
#include "model/topology/enumerators.h"
#include "model/topology/octree.h"
#include "quillo/geometry/transformation.h"
#include "quillo/mfc/archive.h"
#include "quillo/mfc/archive_operators.h"

constinit const CRuntimeClass CVertex::kClass =
    CRuntimeClass::Persistent<CVertex, CEntity>("CVertex", ClassSchemas::Always(0));

CVertex::CVertex(const CVertex& other) : CEntity(other), position_(other.position_), edges_(other.edges_) {
  InvalidateFaceBounds();
}

std::unique_ptr<CEntity> CVertex::Clone() const { return std::make_unique<CVertex>(*this); }

void CVertex::Swap(CEntity& other) {
  CEntity::Swap(other);
  auto& vertex = static_cast<CVertex&>(other);
  std::swap(position_, vertex.position_);
  edges_.Swap(vertex.edges_);
  COctree::NoteVertexMoved(*this);
}

// The edges let go of the vertex before the base class erases it, so that none keeps an erased
// end.
void CVertex::Erase() {
  for (CEdge* edge : edges_) {
    if (edge) edge->ClearVertex(this);
  }
  CEntity::Erase();
}

// An edge without a parent does not end the search; null comes back only when no edge has one
// either.
CEntity* CVertex::GetParent() const {
  if (CEntity* parent = CEntity::GetParent()) return parent;
  for (const CEdge* edge : edges_) {
    if (CEntity* parent = edge ? edge->GetParent() : nullptr) return parent;
  }
  return nullptr;
}

// Reads in the order in which Store writes, base part first. The edge list is in neither, so
// loading does not restore it here.
void CVertex::Load(CArchive& archive) {
  CEntity::Load(archive);
  archive >> position_;
}

void CVertex::Store(CArchive& archive) const {
  CEntity::Store(archive);
  archive << position_;
}

void CVertex::SetPosition(const CPoint3d& position) {
  NotifyChanged();
  position_ = position;
  InvalidateFaceBounds();
  InvalidateListBounds();
  COctree::NoteVertexMoved(*this);
}

void CVertex::ApplyTransform(const CTransformation& transformation) {
  NotifyChanged();
  position_ = transformation * position_;
  InvalidateFaceBounds();
  COctree::NoteVertexMoved(*this);
}

bool CVertex::IsEndOf(const CEdge* edge) const { return edge && edge->UsesVertex(this); }

CEdge* CVertex::FindEdgeTo(const CVertex* other) const {
  for (CEdge* edge : edges_) {
    if (edge && edge->UsesVertex(other)) return edge;
  }
  return nullptr;
}

// Null as the argument gives the first entry that is not null.
CEdge* CVertex::GetFirstEdgeOtherThan(const CEdge* edge) const {
  for (CEdge* candidate : edges_) {
    if (candidate != edge) return candidate;
  }
  return nullptr;
}

std::unique_ptr<CEnumEdge> CVertex::NewEdgeEnumerator() const { return std::make_unique<CEnumEdgeArray>(this); }
std::unique_ptr<CEnumLoop> CVertex::NewLoopEnumerator() const { return std::make_unique<CEnumLoopVertex>(this); }
std::unique_ptr<CEnumFace> CVertex::NewFaceEnumerator() const { return std::make_unique<CEnumFaceVertex>(this); }
